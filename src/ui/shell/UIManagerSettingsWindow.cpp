// The settings window and its tabs, the main menu, the touch layout's settings indicator, the
// desktop back button, and the record and camera buttons that the frame and the indicator share.

#include <algorithm>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "library/SettingsPlayer.h"
#include "playback/AudioSettingsClass.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/settings_panels/tabs/SettingsInput.h"
#include "ui/settings_panels/tabs/SettingsVisual.h"
#include "editor/EditorButtons.h"
#include "ui/shell/HideButton.h"
#include "ui/shell/Menu.h"
#include "ui/shell/SettingsIndicator.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/ModalWindowRecordSettings.h"
#include "ui/shell/UIManager.h"

namespace {

using ShellControls::DesktopLayout;

// Opens, closes and swaps the panels of the settings shell: the window with its tabs, the main
// menu and the touch layout's indicator. SettingsPanelOpen and SettingsIndicatorOpen record what
// should be showing, and the menu uses them to decide what comes back when it closes. Windows are
// made on first use and then hidden and shown again, while tabs are destroyed and made anew at
// each switch. Detail panels and the preset gallery take the place of the tabs, which return
// through ShowTabsAgain. The remaining methods copy playback, recording and camera state onto
// buttons that exist in several panels.
void SetGroupAlpha(GameObject* go, float alpha) {
    if (!go) return;
    if (auto group = go->GetComponent<CanvasGroup>()) group->alpha = alpha;
}

void PlayState(GameObject* go, const std::string& state) {
    if (!go) return;
    if (auto animator = go->GetComponent<Animator>()) {
        // The speed stays set on the animator for whatever it plays later. At 2.5, a one-second
        // clip takes 0.4 seconds.
        animator->speed = 2.5f;
        animator->Play(state);
    }
}

// Starts nearly transparent so the panel does not flash at full strength before the animation
// takes over. The object needs an Animator to bring the alpha up again.
void FadeIn(GameObject* go) {
    SetGroupAlpha(go, 0.01f);
    PlayState(go, "Fade-in");
}

// Shown at once: the animator leaves any fade so that it no longer drives the alpha.
void ShowAtOnce(GameObject* go) {
    if (!go) return;
    // The state is checked first because not every prefab need have an "Idle" state. The alpha is
    // set afterwards, once the fade no longer drives it.
    if (auto animator = go->GetComponent<Animator>(); animator && animator->HasState("Idle")) animator->Play("Idle");
    SetGroupAlpha(go, 1);
}

// SettingsCanvas is used without a test, so callers run CheckSettingsCanvasActive first. The scale
// is set back to 1 after parenting, so the panel takes its size from the canvas alone.
Handle<GameObject> InstantiateOnCanvas(UIManager& ui, const std::string& path) {
    Handle<GameObject> go = Instantiate(path, nullptr);
    go->transform()->SetParent(ui.SettingsCanvas->transform(), false);
    go->transform()->localScale = {1, 1, 1};
    return go;
}

void TintImage(const Handle<Button>& button, Color color) {
    if (!button) return;
    if (auto image = button->GetComponent<UIImage>()) image->color = color;
}

const char* const kCameraOnIcon = "Icons/cameraIconBlue.imageset/cameraIconBlue x3";
const char* const kCameraOffIcon = "Icons/cameraIconGray.imageset/cameraIconGray x3";

// One row per tab: the key passed to SettingsTabButtonAction, the touch prefab's path, to which
// the desktop layout adds "Desktop", and the icon. A new tab needs a row here as well as a slot in
// that method's selection; with either missing, no panel is made.
struct TabRow {
    const char* tab;
    const char* resource;
    const char* icon;
};
// The colour tab's icon is set apart: it keeps its own colours.
constexpr TabRow kTabs[] = {
    {"color", "UI/SettingsColorTabPanel", "Icons/tab1.imageset/tab1 x3-1"},
    {"visualSettings", "UI/SettingsVisualTabPanel", "Icons/visualSettingsIcon x3 white"},
    {"piece", "UI/SettingsPieceTabPanel", "Icons/tab2_white.imageset/tab2_white_3x"},
    {"player", "UI/SettingsPlayerTabPanel", "Icons/ic_play_arrow_white.imageset/ic_play_arrow_white_3x"},
    {"input", "UI/SettingsInputTabPanel", "Icons/midiIcon_white.imageset/midiIcon_white_3x"},
    {"advanced", "UI/SettingsAdvancedTabPanel", "Icons/settingsWhite.imageset/settings white x3"},
};

}  // namespace

void UIManager::ShowCameraViewButton(const Handle<Button>& button) {
    if (!button) return;
    auto image = button->GetComponent<UIImage>();
    if (!image) return;
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    // A missing scene counts as off. The blue icon is drawn in plain white tint so its own colours
    // show, the grey one dimmed and partly transparent.
    const bool on = s && s->CameraViewOn;
    image->sprite = Sprite::Load(on ? kCameraOnIcon : kCameraOffIcon);
    image->color = on ? Color{1, 1, 1, 1} : Color{0.6f, 0.6f, 0.6f, 0.7f};
}

void UIManager::HideTooltip() {
    if (!SettingsCanvas) return;
    Transform* host = SettingsCanvas->transform()->Find("Tooltip");
    // Each link may be absent: no "Tooltip" child gives an empty handle, and the tooltip object
    // itself is tested before it is hidden.
    if (auto tooltip = host ? host->gameObject()->GetComponent<TooltipHost>() : Handle<TooltipHost>();
        tooltip && tooltip->tooltipObject)
        tooltip->tooltipObject->SetActive(false);
}

// ---------------------------------------------------------------- the settings window

void UIManager::OpenSettingsPanel(bool openCollapsed) {
    // Must come before anything is instantiated, as InstantiateOnCanvas relies on the canvas.
    CheckSettingsCanvasActive();
    const bool desktop = DesktopLayout();
    // An existing window is shown again with its tabs as they were; one is instantiated only when
    // the handle is empty, and its frame component is fetched at that moment.
    if (SettingsPanel) {
        ShowSettingsPanel(false);
    } else {
        SettingsPanel = InstantiateOnCanvas(*this, desktop ? "UI/Settings Prefab Desktop" : "UI/Settings Prefab");
        SettingsPanelClass = SettingsPanel->GetComponent<::SettingsPanelClass>();
    }
    // The touch layout shows either the window or the indicator, so opening one clears the other's
    // flag. On the desktop a normal open appears without a fade, and a collapsed one fades in.
    if (!desktop) {
        SettingsIndicatorOpen = false;
        FadeIn(SettingsPanel.Get());
        HideSettingsIndicator();
    } else if (openCollapsed) {
        FadeIn(SettingsPanel.Get());
        HideSettingsIndicator();
    } else {
        ShowAtOnce(SettingsPanel.Get());
    }
    Log("OpenSettingsPanel");
    SettingsPanelOpen = true;
    KeepHelpInFront(*SettingsPanel);
    SceneSingleton* s = SceneSingleton::Instance.Get();
    // With the visual minimised, the view's aspect depends on the window, so it is set again and
    // the track is sought to its current time afterwards.
    if (s && s->MinimizeVisualOn) {
        s->SetAspect(false, false, false);
        if (MIDIControl* midi = MIDIControl::Instance.Get())
            midi->StartCoroutine(midi->SeekToTrackTime(true, true, false, true, false, true));
    }
    if (!desktop) return;
    ::SettingsPanelClass* frame = SettingsPanelClass.Get();
    if (!frame) return;
    // A desktop frame without any child has no tab yet and gets the piece tab. That call also
    // overwrites lastOpenTab, which is why MenuButtonAction copies the name before it reopens the
    // window.
    if (frame->DesktopParentPanel && frame->DesktopParentPanel->transform()->childCount() == 0)
        SettingsTabButtonAction("piece");
    // Collapsing comes last, after the frame has received its first tab.
    if (openCollapsed && frame->HideButtonComponent) frame->HideButtonComponent->HideButtonDesktopAction(true);
}

// Shows an existing window again and does nothing if there is none. reactivateTabs forces the tabs
// back even while a detail panel or the gallery is still registered. SettingsPanelOpen is left to
// the caller.
void UIManager::ShowSettingsPanel(bool reactivateTabs) {
    if (!SettingsPanel) return;
    KeepHelpInFront(*SettingsPanel);
    SettingsPanel->SetActive(true);
    ::SettingsPanelClass* frame = SettingsPanelClass.Get();
    if (frame && frame->NavigationPanel) frame->NavigationPanel->SetActive(true);
    if (DesktopLayout()) {
        if (frame && frame->PlaybackControls) {
            frame->PlaybackControls->SetActive(true);
            RectTransform* rt = GetRect(frame->PlaybackControls.Get());
            // Only the left edge moves, to 560; the bottom offset is read back and kept.
            rt->SetOffsetMin({560, rt->offsetMin().y});
        }
    } else {
        if (frame && frame->PlaybackControls) frame->PlaybackControls->SetActive(false);
        if (auto image = SettingsPanel->GetComponent<UIImage>()) image->SetEnabled(true);
    }
    // An open detail panel or gallery stands where the tabs would be, so without an explicit
    // request the tabs stay away while either handle is set.
    if (reactivateTabs || (!DynamicSettingsPanelClass && !PresetGallery)) {
        for (GameObject* tab : {SettingsPieceTabPanel.Get(), SettingsColorTabPanel.Get(), SettingsVisualTabPanel.Get(),
                                SettingsPlayerTabPanel.Get(), SettingsInputTabPanel.Get(),
                                SettingsAdvancedTabPanel.Get()})
            if (tab) tab->SetActive(true);
        ShowHideMainSettingsPanel(true);
    }
    // A setting may have changed while the window was away; the open panel shows it now.
    if (DynamicSettingsPanelClass) DynamicSettingsPanelClass->SetControls();
    SetHelpButtonActive();
}

// Hides the window but keeps the object and its handles, so the next open can reuse them. The flag
// is cleared in both cases; callers that want the window back later, such as MenuButtonAction, set
// it again afterwards.
void UIManager::CloseSettingsPanel(bool animated) {
    SettingsPanelOpen = false;
    Log("CloseSettingsPanel");
    if (SettingsPanel) {
        if (animated)
            PlayState(SettingsPanel.Get(), "Fade-out");
        else
            SettingsPanel->SetActive(false);
    }
    if (SceneSingleton* s = SceneSingleton::Instance.Get(); s && s->MinimizeVisualOn) s->SetAspect(false, false, false);
    if (DesktopLayout()) HideTooltip();
}

void UIManager::CloseSettingsButtonAction() {
    if (::SettingsPanelClass* frame = SettingsPanelClass.Get(); frame && frame->HideButtonComponent)
        frame->HideButtonComponent->HideButtonDesktopAction(true);
    // Hidden at once without a fade, and SettingsPanelOpen keeps its value, unlike in
    // CloseSettingsPanel.
    if (SettingsPanel) SettingsPanel->SetActive(false);
}

void UIManager::SettingsTabButtonAction(const std::string& tab) {
    // The old tab goes first, which also empties the slots, so a tab that fails to load leaves an
    // empty slot and not a handle to the previous panel.
    DestroyOpenMainSettingsPanels();
    lastOpenTab = tab;
    const bool desktop = DesktopLayout();
    ::SettingsPanelClass* frame = SettingsPanelClass.Get();
    Transform* parent = nullptr;
    if (desktop && frame && frame->DesktopParentPanel)
        parent = frame->DesktopParentPanel->transform();
    else if (!desktop && SettingsPanel)
        parent = SettingsPanel->transform();

    UIImage* icon = frame ? frame->tabImage.Get() : nullptr;
    // The other icons are white shapes that take the blue tint; the colour tab's icon gets plain
    // white, which leaves its colours unchanged.
    if (icon) icon->color = tab == "color" ? Color{1, 1, 1, 1} : UIBlueColor;
    const TabRow* row = nullptr;
    for (const TabRow& r : kTabs)
        if (tab == r.tab) row = &r;
    // Chooses which member receives the new panel. An unknown key gives null, no panel is made,
    // and just the icon tint, help button and navigation buttons are updated.
    Handle<GameObject>* slot = tab == "color"            ? &SettingsColorTabPanel
                               : tab == "visualSettings" ? &SettingsVisualTabPanel
                               : tab == "piece"          ? &SettingsPieceTabPanel
                               : tab == "player"         ? &SettingsPlayerTabPanel
                               : tab == "input"          ? &SettingsInputTabPanel
                               : tab == "advanced"       ? &SettingsAdvancedTabPanel
                                                         : nullptr;
    if (row && slot && parent) {
        // "piece" loads "UI/SettingsPieceTabPanel" in the touch layout and
        // "UI/SettingsPieceTabPanelDesktop" on the desktop.
        const std::string resource = std::string(row->resource) + (desktop ? "Desktop" : "");
        try {
            Handle<GameObject> panel = Instantiate(resource, nullptr);
            panel->transform()->SetParent(parent, false);
            panel->transform()->localScale = {1, 1, 1};
            // The touch window's tab bar stays above the tab, so the other tabs can still be
            // reached; its playback bar is put away while tabs show, so the tab starts right
            // under the tab bar.
            if (!desktop && frame && frame->NavigationPanel)
                GetRect(panel.Get())->Stretch(0, 0, 0, -GetRect(frame->NavigationPanel.Get())->offsetMin().y);
            *slot = panel;
            // Just the colour tab's component handle is filled here, so code asking whether a tab
            // is open has to test the panel handle too, as BackButtonDesktopAction does.
            if (tab == "color") SettingsColor = panel->GetComponent<::SettingsColor>();
        } catch (const TemplateNotFound& e) {
            // A tab whose panel has not been made yet opens empty.
            Log("SettingsTabButtonAction - ", e.what());
        }
        // Stands after the try block, so the icon changes even when the tab's panel could not be
        // found.
        if (icon) icon->sprite = Sprite::Load(row->icon);
    }
    if (tab == "player") ReloadScrollers();
    SetHelpButtonActive();
    if (frame) frame->UpdateNavigationButtons(tab);
}

// Clears whatever fills the tab area: the tabs, the preset gallery and the detail panel. The
// window frame itself stays.
void UIManager::DestroyOpenMainSettingsPanels() {
    auto close = [](Handle<GameObject>& panel, auto& component) {
        if (!panel && !component) return;
        if (GameObject* go = panel.Get()) {
            // Deactivated before being destroyed, so the panel is off the screen at once, whenever
            // the destruction itself takes effect.
            go->SetActive(false);
            Destroy(go);
        }
        // Both handles are emptied, because ShowSettingsPanel and the back button take either a
        // set component or a set panel as a sign that something is open.
        component.Reset();
        panel.Reset();
    };
    close(SettingsColorTabPanel, SettingsColor);
    close(SettingsVisualTabPanel, SettingsVisual);
    close(SettingsPieceTabPanel, SettingsPiece);
    close(SettingsPlayerTabPanel, SettingsPlayer);
    close(SettingsInputTabPanel, SettingsInput);
    close(SettingsAdvancedTabPanel, SettingsAdvanced);
    close(PresetGalleryPanel, PresetGallery);
    close(DynamicSettingsPanel, DynamicSettingsPanelClass);
}

// ---------------------------------------------------------------- the main menu

void UIManager::MenuButtonAction() {
    Log("MenuButtonAction");
    // Happens on both paths: the menu replaces the tabs when it opens, and the last tab is made
    // anew when it closes.
    DestroyOpenMainSettingsPanels();
    if (!Menu) {
        if (SettingsPanelOpen) {
            CloseSettingsPanel(true);
            // Closing the menu brings the panel back.
            SettingsPanelOpen = true;
        }
        OpenMenuPanel();
    } else {
        // A window made anew opens its first tab, which would take the place of the last one.
        const std::string tab = lastOpenTab;
        CloseMenuPanel(false);
        // CloseMenuPanel may have opened the piece tab in an empty desktop frame; this replaces it
        // with the tab that was open before the menu.
        if (SettingsPanelOpen) SettingsTabButtonAction(tab);
    }
}

void UIManager::OpenMenuPanel() {
    Log("OpenMenuPanel");
    CheckSettingsCanvasActive();
    if (MenuPanel) {
        MenuPanel->SetActive(true);
    } else {
        MenuPanel = InstantiateOnCanvas(*this, "UI/Menu Prefab");
        Menu = MenuPanel->GetComponent<::Menu>();
    }
    SetGroupAlpha(MenuPanel.Get(), 0.01f);
    // SettingsIndicatorOpen is not cleared here, so CloseMenuPanel can tell that the indicator was
    // showing and bring it back.
    HideSettingsIndicator();
    PlayState(MenuPanel.Get(), "Fade-in");
    Log("OpenMenuPanel");
}

// Returning to the scene drops both flags and closes the window. Otherwise the indicator is tested
// before the window, so it wins if both flags are set. The menu fades out last, after what lies
// behind it has been restored.
void UIManager::CloseMenuPanel(bool returnToScene) {
    if (returnToScene) {
        SettingsPanelOpen = false;
        SettingsIndicatorOpen = false;
        CloseSettingsPanel(true);
    } else if (SettingsIndicatorOpen) {
        ShowSettingsIndicator();
    } else if (SettingsPanelOpen) {
        OpenSettingsPanel(false);
    } else {
        CloseSettingsPanel(true);
    }
    Log("CloseMenuPanel");
    PlayState(MenuPanel.Get(), "Fade-out");
}

void UIManager::CloseMenuPanelReturnToScene() {
    CloseMenuPanel(true);
}

// ---------------------------------------------------------------- the settings indicator

void UIManager::ShowSettingsIndicator() {
    Log("Show settings indicator");
    settingsIndicatorNeverShown = false;
    CheckSettingsCanvasActive();
    // The desktop has no indicator of its own: asking for it opens the settings window instead,
    // and SettingsIndicatorOpen is left unchanged.
    if (DesktopLayout()) {
        OpenSettingsPanel(false);
    } else {
        if (!SettingsIndicator) {
            SettingsIndicatorPanel = InstantiateOnCanvas(*this, "UI/Settings Indicator Prefab");
            SettingsIndicator = SettingsIndicatorPanel->GetComponent<::SettingsIndicator>();
        }
        if (GameObject* indicator = SettingsIndicator ? SettingsIndicator->gameObject() : nullptr) {
            indicator->SetActive(true);
            FadeIn(indicator);
            // A notice that stands already stays above the bar (the welcome closed under it).
            PutUnderOpenModalWindows(*indicator);
            KeepHelpInFront(*indicator);
        }
        // Closing the window clears SettingsPanelOpen, so after this branch the indicator's flag
        // alone is set.
        if (SettingsPanel) CloseSettingsPanel(true);
        SettingsIndicatorOpen = true;
    }
    if (SettingsIndicator) SettingsIndicator->SetControls();
}

// Goes through the indicator's WindowManager and leaves SettingsIndicatorOpen alone; callers that
// mean to give the indicator up clear the flag themselves.
void UIManager::HideSettingsIndicator() {
    if (!SettingsIndicator) return;
    if (auto wm = SettingsIndicator->GetComponent<WindowManager>()) wm->CloseWindow();
}

void UIManager::SettingsIndicatorTapped() {
    OpenSettingsPanel(false);
}

// ---------------------------------------------------------------- back

void UIManager::BackButtonDesktopAction() {
    // Goes back one level per press, innermost first: a detail panel, then the preset gallery,
    // then the tab with its window. A press handled at one level returns before the next is looked
    // at.
    if (DynamicSettingsPanelClass || DynamicSettingsPanel) {
        const std::string name = DynamicSettingsPanel ? DynamicSettingsPanel->name : "";
        const auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
        // The panel's name decides where back leads. Names without "Lighting" return to the tabs.
        // Of the lighting panels, "Texture" is tested before "Note", so a name holding both leads
        // to the texture settings.
        if (!has("Lighting")) {
            CloseDynamicSettingsAction();
        } else if (has("Texture")) {
            CloseDynamicSettingsAction();
            CreateTextureSettingsDynamic();
        } else if (has("Note")) {
            CloseDynamicSettingsAction();
            NoteSettingsButtonAction();
        }
        return;
    }
    if (PresetGallery || PresetGalleryPanel) {
        ClosePresetGallery();
        return;
    }
    const bool tabOpen = SettingsColor || SettingsVisual || SettingsPiece || SettingsPlayer || SettingsInput ||
                         SettingsAdvanced || SettingsColorTabPanel || SettingsVisualTabPanel || SettingsPieceTabPanel ||
                         SettingsPlayerTabPanel || SettingsInputTabPanel || SettingsAdvancedTabPanel;
    if (!tabOpen) return;
    if (::SettingsPanelClass* frame = SettingsPanelClass.Get(); frame && frame->HideButtonComponent)
        frame->HideButtonComponent->HideButtonDesktopAction(true);
    if (SettingsPanel) SettingsPanel->SetActive(false);
}

void UIManager::CloseDynamicSettingsAction() {
    Destroy(DynamicSettingsPanel);
    DynamicSettingsPanel.Reset();
    // The handles must be empty before the tabs return, because ShowSettingsPanel calls
    // SetControls on a detail panel that is still registered.
    DynamicSettingsPanelClass.Reset();
    CloseDetailPanelShowTabs();
}

void UIManager::ClosePresetGallery() {
    // Dropped before the scaler and aspect are updated, so neither finds an open gallery through
    // this handle. The panel object is destroyed after them.
    PresetGallery.Reset();
    // The gallery's layout set the canvas's scaling and, with the view minimised, its aspect.
    UpdateCanvasScaler();
    if (SceneSingleton* s = SceneSingleton::Instance.Get(); s && s->MinimizeVisualOn) s->SetAspect(false, false, false);
    Destroy(PresetGalleryPanel);
    PresetGalleryPanel.Reset();
    ShowTabsAgain();
}

void UIManager::CloseDetailPanelShowTabs() {
    if (SceneSingleton* s = SceneSingleton::Instance.Get(); s && s->GetMinimized()) s->SetAspect(false, false, false);
    ShowTabsAgain();
}

void UIManager::ShowTabsAgain() {
    // Passing true brings the tabs back whatever else is registered. The visual, player and input
    // tabs then reread their controls, since a detail panel may have changed values they show.
    ShowSettingsPanel(true);
    if (::SettingsVisual* visual = SettingsVisual.Get()) visual->SetControls();
    if (::SettingsPlayer* player = SettingsPlayer.Get()) player->SetControls();
    if (::SettingsInput* input = SettingsInput.Get()) input->SetControls();
}

void UIManager::ShowShellTimeLabels() {
    if (::SettingsIndicator* indicator = SettingsIndicator.Get()) {
        ShellControls::ShowTrackTime(indicator->PlaybackSliderScene, indicator->TimePlayedLabelScene,
                                     indicator->TimeLeftLabelScene);
        ShellControls::ShowEditorTrackTime(indicator->MIDIEditorButtons, indicator->EditorButtons);
    }
    if (::SettingsPanelClass* frame = SettingsPanelClass.Get()) {
        ShellControls::ShowTrackTime(frame->PlaybackSlider, frame->TimePlayedLabel, frame->TimeLeftLabel);
        ShellControls::ShowEditorTrackTime(frame->MIDIEditorButtons, frame->EditorButtons);
    }
}

void UIManager::ShowShellPlayButtons() {
    ::SettingsPanelClass* frame = SettingsPanelClass.Get();
    if (frame) ShellControls::ShowPlayState(frame->PlayButton);
    // The indicator's button is updated in the touch layout alone, though the indicator object may
    // exist on the desktop too.
    if (::SettingsIndicator* indicator = SettingsIndicator.Get(); indicator && !DesktopLayout())
        ShellControls::ShowPlayState(indicator->PlayButtonScene);
    if (::EditorButtons* toolbar = EditorButtons.Get()) ShellControls::ShowPlayState(toolbar->PlayButton);
    // The panels' own play buttons, so a start or stop that no button made shows on them too.
    if (::SettingsPlayer* tab = SettingsPlayer.Get()) ShellControls::ShowPlayState(tab->PlayButtonPlayer);
    if (::VideoSettings* video = VideoSettings.Get()) ShellControls::ShowPlayState(video->PlayButtonVideoSettings);
    if (::MIDISettingsClass* midi = MIDISettingsClass.Get()) ShellControls::ShowPlayState(midi->PlayButtonMIDISettings);
    if (::AudioSettingsClass* audio = AudioSettingsClass.Get())
        ShellControls::ShowPlayState(audio->PlayButtonAudioSettings);
}

// ---------------------------------------------------------------- record and camera buttons

void UIManager::SetRecordTypeButtonColors() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    const auto tint = [this](const Handle<Button>& button, bool on) {
        // A type that is switched on is blue; the others are white at the inactive alpha.
        TintImage(button, on ? UIBlueColor : Color{1, 1, 1, inactiveButtonAlpha});
    };
    // The video button is tinted on the indicator alone; the window frame gets the MIDI and audio
    // colours.
    if (::SettingsIndicator* indicator = SettingsIndicator.Get()) {
        tint(indicator->recordMIDIButton, s->RecordMIDI);
        tint(indicator->recordAudioButton, s->RecordAudio);
        tint(indicator->recordVideoButton, s->RecordVideo);
    }
    if (::SettingsPanelClass* frame = SettingsPanelClass.Get()) {
        tint(frame->recordMIDIButton, s->RecordMIDI);
        tint(frame->recordAudioButton, s->RecordAudio);
    }
    if (::ModalWindowRecordSettings* window = ModalWindowRecordSettings.Get()) window->SetControls();
}

// Takes the scene's field by reference, so the flip changes the setting itself. Saving follows the
// flip so that the new value is stored, and then the buttons and the record window are brought up
// to date.
void UIManager::ToggleRecordType(bool& recordType) {
    recordType = !recordType;
    if (::Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
    SetRecordTypeButtonColors();
}

void UIManager::RecordMIDIButtonAction() {
    ToggleRecordType(SceneSingleton::Instance->RecordMIDI);
}

void UIManager::RecordAudioButtonAction() {
    ToggleRecordType(SceneSingleton::Instance->RecordAudio);
}

void UIManager::RecordVideoButtonAction() {
    ToggleRecordType(SceneSingleton::Instance->RecordVideo);
}

void UIManager::CameraViewButtonTapped() {
    SceneSingleton& s = *SceneSingleton::Instance;
    // The flag is flipped before the save and before the calls below, so that they work from the
    // new state. Unlike Preferences and MIDIControl, the scene is not tested and must exist.
    s.CameraViewOn = !s.CameraViewOn;
    if (::Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
    if (MIDIControl* media = MIDIControl::Instance.Get()) media->UpdateVideoInputs();
    ToggleCameraView();
}

void UIManager::AnimateRecordButton() {
    // One unit of alpha takes 1.1 seconds, so the way between 1 and 0.15 takes 0.85 × 1.1, about
    // 0.94 seconds, whatever the frame rate.
    const float step = Time::deltaTime() / 1.1f;
    if (recordButtonAlphaFalling) {
        recordButtonAlpha -= step;
        // Clamping keeps a long frame from overshooting: from 0.2, a frame of 0.11 seconds takes
        // off 0.1 and lands on 0.1, which is raised to 0.15, and the next call starts rising.
        if (recordButtonAlpha <= 0.15f) {
            recordButtonAlpha = 0.15f;
            recordButtonAlphaFalling = false;
        }
    } else {
        recordButtonAlpha += step;
        if (recordButtonAlpha >= 1) {
            recordButtonAlpha = 1;
            recordButtonAlphaFalling = true;
        }
    }
    const Color tint{1, 1, 1, recordButtonAlpha};
    const MIDIControl* midi = MIDIControl::Instance.Get();
    // The time shown is counted from the start stored in MIDIControl; without a MIDIControl it is
    // zero.
    const std::string recorded =
        TimeToMinutesSeconds(midi ? static_cast<float>(Time::time()) - midi->timeRecordingStarted : 0.0f);
    // Tint and time are worked out once, so the indicator and the window frame pulse together and
    // show the same figure.
    if (::SettingsIndicator* indicator = SettingsIndicator.Get()) {
        if (indicator->RecordButton && indicator->RecordButton->targetGraphic)
            indicator->RecordButton->targetGraphic->color = tint;
        if (indicator->TimeRecordedText) indicator->TimeRecordedText->text = recorded;
    }
    if (::SettingsPanelClass* frame = SettingsPanelClass.Get()) {
        if (frame->RecordButton && frame->RecordButton->targetGraphic) frame->RecordButton->targetGraphic->color = tint;
        if (frame->TimeRecordedText) frame->TimeRecordedText->text = recorded;
    }
    // The player tab's record button follows once the tab lands.
}
