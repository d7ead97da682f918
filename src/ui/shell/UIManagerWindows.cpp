// The modal windows: opening with the parts a caller asks for, closing with the settings window
// or the detail panel shown again, the panels behind a window, and the dispatch of a chosen row.

#include <initializer_list>
#include <type_traits>
#include <utility>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/shell/HelpClass.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowCheckboxAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/ModalWindowTutorial.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/settings_panels/FixedSettingsPanel.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/settings_saves/SaveUI.h"
#include "ui/shell/SpecialAlert.h"
#include "ui/shell/UIManager.h"

namespace {

// With no scene yet, the touch layout is assumed.
bool DesktopLayout() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    return s && s->UseDesktopUI;
}

// The editor's toolbar lives in the settings panel: an alert over the editor leaves the panel as it
// is, or the toolbar would vanish under the alert and the settings bar come back over the roll.
bool Editing() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    return s && s->MIDIEditingOn;
}

// Lets one ShowParts list mix handles to objects with handles to components. An empty handle gives
// null, which ShowParts skips, so a template may lack any part.
template <class T>
GameObject* Obj(const Handle<T>& part) {
    if constexpr (std::is_same_v<T, GameObject>)
        return part.Get();
    else
        return part ? part->gameObject() : nullptr;
}

// Shows or hides each part that the template has.
void ShowParts(std::initializer_list<std::pair<GameObject*, bool>> parts) {
    for (auto [go, shown] : parts)
        if (go) go->SetActive(shown);
}

// A window of one kind: the one open is replaced at once, the new one fades in on the canvas.
template <class W>
W* OpenWindow(UIManager& ui, const std::string& path, Handle<W>& slot, Handle<GameObject>& panel,
              bool keepSettingsPanel) {
    ui.CheckSettingsCanvasActive();
    // Either handle alone is enough to find the old window. Its object is picked before the
    // handles are emptied, and they are emptied before it is destroyed, so code that runs during
    // the destruction does not find the dying window through them.
    if (panel || slot) {
        GameObject* old = panel ? panel.Get() : slot->gameObject();
        slot.Reset();
        panel.Reset();
        DestroyImmediate(old);
    }
    Handle<GameObject> go = Instantiate(path, ui.SettingsCanvas->transform());
    go->transform()->localScale = {1, 1, 1};
    panel = go;
    // Null if the template carries no W. The panel handle is set all the same, and the callers
    // return before they touch any part.
    slot = go->GetComponent<W>();
    if (auto wm = go->GetComponent<WindowManager>()) {
        // The speed has to be in place before OpenWindow starts the fade.
        wm->animationSpeed = 2.5f;
        wm->OpenWindow();
    }
    // Only hides the object; SettingsPanelOpen stays as it was, and the close methods read it to
    // decide whether the settings window comes back.
    if (ui.SettingsPanel && !keepSettingsPanel) ui.SettingsPanel->SetActive(false);
    return slot.Get();
}

// Starts the close but leaves the handle alone, so a set handle does not prove that a window is
// open. WindowOpen makes that test, and the next OpenWindow of the same kind clears away whatever
// is left.
void CloseWindow(const Handle<GameObject>& panel) {
    if (!panel) return;
    if (auto wm = panel->GetComponent<WindowManager>()) wm->CloseWindow();
}

}  // namespace

// The one window kind here that can leave the settings panel in view, either at the caller's wish
// or because the editor is on. The leading :: in the body names the type, since inside this class
// the plain name is the handle member that OpenWindow fills.
void UIManager::OpenModalAlertWindow(bool showText, bool showInput1, bool showInput2, bool showCancel,
                                     bool showButton2, bool showButton3, bool showOk, float fontSize,
                                     bool showCheckbox, bool showButton4, std::optional<Color> titleColor,
                                     bool keepSettingsPanel) {
    ::ModalWindowAlert* w = OpenWindow(*this, "UI/Alert Modal Window", ModalWindowAlert,
                                       ModalWindowAlertPanel, keepSettingsPanel || Editing());
    if (DesktopLayout()) HideTooltip();
    if (!w) return;
    if (w->modalWindowTextComponent) w->modalWindowTextComponent->fontSize = fontSize;
    ShowParts({
        {Obj(w->modalWindowText), showText},
        {Obj(w->modalWindowInputField1), showInput1},
        {Obj(w->modalWindowInputField2), showInput2},
        {Obj(w->modalWindowInputFields), showInput1 || showInput2},
        {Obj(w->modalAlertCheckboxPanel), showCheckbox},
        {Obj(w->modalWindowCancelButton), showCancel},
        {Obj(w->modalWindowButton2), showButton2},
        {Obj(w->modalWindowButton3), showButton3},
        {Obj(w->modalWindowButton4), showButton4},
        {Obj(w->modalWindowOkButton), showOk},
    });
    // Nothing has to show the spacer again later, because each opening makes a fresh window from
    // the template.
    if (showCheckbox) ShowParts({{Obj(w->modalWindowInputSpacer2), false}});
    // Without a colour the title and separator keep the template's own.
    if (titleColor) {
        if (w->modalWindowTitle) w->modalWindowTitle->color = *titleColor;
        if (w->modalWindowSeparator) w->modalWindowSeparator->color = *titleColor;
    }
    // Button 4 sits apart and does not count for the row's height.
    const bool anyButton = showCancel || showButton2 || showButton3 || showOk;
    // The checkbox counts as a field here. OK with one input gives the button row a height of 5,
    // OK alone gives 3, and button 4 alone gives 1, as if there were no buttons.
    const bool anyField = showInput1 || showInput2 || showCheckbox;
    if (w->modalWindowButtons)
        if (auto element = w->modalWindowButtons->GetComponent<LayoutElement>())
            element->flexibleHeightValue = !anyButton ? 1.0f : (anyField ? 5.0f : 3.0f);
}

// Passes false for keepSettingsPanel, so the settings panel is hidden even while the editor is on.
// ModalWindowHidesSettingsPanel relies on that: it makes its editor exception for the shared alert
// alone.
void UIManager::OpenModalCheckboxWindow(bool showText, bool showCheckbox1, bool showCheckbox2,
                                        bool showCancel, bool showButton2, bool showButton3, bool showOk) {
    ::ModalWindowCheckboxAlert* w =
        OpenWindow(*this, "UI/Checkbox Alert Modal Window", ModalWindowCheckboxAlert,
                   ModalWindowCheckboxAlertPanel, false);
    if (!w) return;
    ShowParts({
        {Obj(w->modalWindowCheckboxText), showText},
        {Obj(w->modalWindowCheckbox1), showCheckbox1},
        {Obj(w->modalWindowCheckbox2), showCheckbox2},
        {Obj(w->modalWindowCheckboxCancelButton), showCancel},
        {Obj(w->modalWindowCheckboxButton2), showButton2},
        {Obj(w->modalWindowCheckboxButton3), showButton3},
        {Obj(w->modalWindowCheckboxOkButton), showOk},
    });
}

void UIManager::OpenModalTutorialWindow(bool showText, bool showCancel, bool showButton2, bool showButton3,
                                        bool showOk, bool showImage, float fontSize, bool showButton4,
                                        TextAnchor textAlignment, std::optional<Color> textColor) {
    ::ModalWindowTutorial* w =
        OpenWindow(*this, "UI/Tutorial Modal Window", ModalWindowTutorial, ModalWindowTutorialPanel, false);
    if (!w) return;
    ShowParts({
        {Obj(w->modalWindowTutorialImagePanel), showImage},
        {Obj(w->modalWindowTutorialImageSpacer), showImage},
        {Obj(w->modalWindowTutorialText), showText},
    });
    if (Label* body = w->modalWindowTutorialTextComponent.Get()) {
        // The cast drops the fraction, so a size of 17.9 is shown as 17.
        body->fontSize = static_cast<float>(static_cast<int>(fontSize));
        body->alignment = textAlignment;
        // Unlike the alert's title, the text does not keep the template's colour when none is
        // given: it turns white.
        body->color = textColor.value_or(Color{1, 1, 1, 1});
    }
    ShowParts({
        {Obj(w->modalWindowTutorialCancelButton), showCancel},
        {Obj(w->modalWindowTutorialButton2), showButton2},
        {Obj(w->modalWindowTutorialButton3), showButton3},
        {Obj(w->modalWindowTutorialButton4), showButton4},
        {Obj(w->modalWindowTutorialOkButton), showOk},
    });
}

void UIManager::OpenSpecialAlertWindow(bool showText, bool showSwitch, bool showCancel, bool showButton2,
                                       bool showButton3, bool showOk, float fontSize) {
    ::SpecialAlert* w = OpenWindow(*this, "UI/SpecialAlertPanel", SpecialAlert, SpecialAlertPanel, false);
    if (!w) return;
    ShowParts({{Obj(w->SpecialAlertText), showText}});
    if (w->SpecialAlertTextComponent) w->SpecialAlertTextComponent->fontSize = fontSize;
    ShowParts({
        {Obj(w->SwitchPanel), showSwitch},
        {Obj(w->SpecialAlertCancelButton), showCancel},
        {Obj(w->SpecialAlertButton2), showButton2},
        {Obj(w->SpecialAlertButton3), showButton3},
        {Obj(w->SpecialAlertOkButton), showOk},
    });
    // The switch does not count as a button: a window with the switch alone gets a height of 1,
    // and adding OK makes it 5.
    const bool anyButton = showCancel || showButton2 || showButton3 || showOk;
    if (w->SpecialAlertButtons)
        if (auto element = w->SpecialAlertButtons->GetComponent<LayoutElement>())
            element->flexibleHeightValue = anyButton ? 5.0f : 1.0f;
}

void UIManager::OpenModalScrollerWindow(std::vector<ScrollerRowData>& rows, bool showCancel, bool showButton2,
                                        bool showButton3, bool showButton4, bool showOk, bool showText,
                                        TextAnchor textAlignment) {
    ::ModalWindowScrollSelection* w =
        OpenWindow(*this, "UI/Scroll Selection Modal Window", ModalWindowScrollSelection,
                   ModalWindowScrollSelectionPanel, false);
    if (!w) return;
    // The window keeps a pointer to the caller's rows, not a copy. The caller still owns the
    // vector and must keep it alive for as long as the window may read it, so a local that dies on
    // return will not do.
    w->initialData = &rows;
    if (w->modalWindowScrollerText) w->modalWindowScrollerText->alignment = textAlignment;
    ShowParts({
        {Obj(w->modalWindowScrollerCancelButton), showCancel},
        {Obj(w->modalWindowScrollerButton2), showButton2},
        {Obj(w->modalWindowScrollerButton3), showButton3},
        {Obj(w->modalWindowScrollerButton4), showButton4},
        {Obj(w->modalWindowScrollerOkButton), showOk},
        {Obj(w->modalWindowScrollerTextPanel), showText},
    });
}

// The earlier panel is brought back straight after the close is started. Pass false when another
// window is about to take its place.
void UIManager::CloseModalScrollerWindow(bool reopenPrevious) {
    CloseWindow(ModalWindowScrollSelectionPanel);
    if (reopenPrevious) ShowHidePreviousWindow(true);
}

// The second half runs even if there is no alert panel, so a call can also serve to bring the
// settings window back.
void UIManager::CloseModalAlertWindow(bool animated) {
    Log("Close Modal Alert Window");
    if (ModalWindowAlertPanel) {
        // While it fades out, what lies behind it answers again.
        if (ModalWindowAlert && ModalWindowAlert->backdrop) ModalWindowAlert->backdrop->raycastTarget = false;
        // The short way only deactivates the object and does not tell its WindowManager.
        // WindowOpen still reports the window as closed, because it asks for activeInHierarchy
        // before isOn.
        if (animated)
            CloseWindow(ModalWindowAlertPanel);
        else
            ModalWindowAlertPanel->SetActive(false);
    }
    // The help window stands in for the settings window until it closes, which brings it back.
    if (!SettingsPanelOpen || Editing() || HelpParentPanel) return;
    // In the touch layout a category panel stands in place of the settings window; every one of
    // them counts, or the window would come back over the panel the alert was raised from.
    const bool categoryPanelOpen = BackgroundSettings || NoteSettings || NoteTextureSettings || SaberSettings ||
                                   GlowSettings || KeyboardSettings || LightSettings || ParticleSettings ||
                                   VideoSettings || CameraSettings || MIDISettingsClass || AudioSettingsClass ||
                                   DynamicSettingsPanelClass || PresetGallery;
    // With NoteSettings open, the touch layout leaves the settings window hidden, while the
    // desktop layout shows it whatever category panel is open.
    if (DesktopLayout() || !categoryPanelOpen) ShowSettingsPanel(false);
}

namespace {

bool WindowOpen(const Handle<GameObject>& panel) {
    if (!panel || !panel->activeInHierarchy()) return false;
    Handle<WindowManager> window = panel->GetComponent<WindowManager>();
    return window && window->isOn();
}

}  // namespace

bool UIManager::ModalWindowHidesSettingsPanel() const {
    // Over the editor the shared alert leaves the settings panel shown; each window's close shows it again.
    return (WindowOpen(ModalWindowAlertPanel) && !Editing()) || WindowOpen(ModalWindowCheckboxAlertPanel) ||
           WindowOpen(ModalWindowTutorialPanel) || WindowOpen(SpecialAlertPanel);
}

// A help window that exists but is hidden does not count as being in front.
bool UIManager::HelpInFront() const { return HelpParentPanel && HelpParentPanel->activeInHierarchy(); }

void UIManager::KeepHelpInFront(GameObject& panel) const {
    if (!HelpInFront()) return;
    Transform* moved = panel.transform();
    Transform* help = HelpParentPanel->transform();
    // Sibling indices can be compared only under one parent; elsewhere the order is left alone.
    if (help->parent() != moved->parent()) return;
    const int below = help->GetSiblingIndex();
    // Later siblings are drawn on top. A panel at 5 with help at 3 moves to 3 and pushes help up
    // to 4. A panel already below must not be moved: going from 2 to 3 would let help slip down to
    // 2 and put the panel over it.
    if (moved->GetSiblingIndex() > below) moved->SetSiblingIndex(below);
}

// Ends with the panel under the lowest open window, whatever order the loop takes. With the panel
// at 6 and windows at 5 and 3, it goes to 5 and then to 3; met the other way round, it goes to 3
// and stays there.
void UIManager::PutUnderOpenModalWindows(GameObject& panel) const {
    Transform* moved = panel.transform();
    for (const Handle<GameObject>* window : {&ModalWindowAlertPanel, &ModalWindowCheckboxAlertPanel,
                                             &ModalWindowTutorialPanel, &SpecialAlertPanel}) {
        if (!WindowOpen(*window) || (*window)->transform()->parent() != moved->parent()) continue;
        // Read anew for each window, since an earlier move may have shifted the siblings.
        const int below = (*window)->transform()->GetSiblingIndex();
        if (moved->GetSiblingIndex() > below) moved->SetSiblingIndex(below);
    }
}

void UIManager::CloseModalAlertAction() {
    CloseModalAlertWindow(true);
}

void UIManager::CloseSpecialAlertWindow() {
    Log("Close Special Alert Window");
    CloseWindow(SpecialAlertPanel);
    if (SettingsPanelOpen &&
        !(BackgroundSettings || NoteSettings || SaberSettings || ParticleSettings || GlowSettings))
        ShowSettingsPanel(false);
}

// Hides or brings back whatever stood behind a window. The first detail panel found is the only
// one handled, and with none found the settings window takes its place. The indicator goes off
// first and returns only on showing, when the settings window is not open.
void UIManager::ShowHidePreviousWindow(bool show) {
    HideSettingsIndicator();
    // The detail panels in the order they are looked for; the component's refresh lands with it.
    const std::pair<bool, GameObject*> panels[] = {
        {static_cast<bool>(BackgroundSettings), BackgroundSettingsPanel.Get()},
        {static_cast<bool>(DynamicSettingsPanelClass), DynamicSettingsPanel.Get()},
        {static_cast<bool>(PresetGallery), PresetGalleryPanel.Get()},
        {static_cast<bool>(SaberSettings), SaberSettingsPanel.Get()},
        {static_cast<bool>(NoteTextureSettings), NoteTextureSettingsPanel.Get()},
        {static_cast<bool>(NoteSettings), NoteSettingsPanel.Get()},
        {static_cast<bool>(GlowSettings), GlowSettingsPanel.Get()},
        {static_cast<bool>(MIDISettingsClass), MIDISettingsPanel.Get()},
        {static_cast<bool>(AudioSettingsClass), AudioSettingsPanel.Get()},
        {static_cast<bool>(VideoSettings), VideoSettingsPanel.Get()},
        {static_cast<bool>(CameraSettings), CameraSettingsPanel.Get()},
        {static_cast<bool>(KeyboardSettings), KeyboardSettingsPanel.Get()},
        {static_cast<bool>(LightSettings), LightSettingsPanel.Get()},
        {static_cast<bool>(ParticleSettings), ParticleSettingsPanel.Get()},
    };
    // The loop tells two rows by position: 1 is the dynamic panel and 2 the preset gallery. A row
    // added above them or a change of order must be matched in the tests on i below.
    for (std::size_t i = 0; i < std::size(panels); ++i) {
        const auto& [open, panel] = panels[i];
        // Either handle is enough. A panel hidden by an earlier call still has its handle, which
        // is how a later call with show = true finds it again.
        if (!open && !panel) continue;
        if (show) {
            if (i == 1)
                ShowDynamicSettingsPanel();
            else if (panel) {
                panel->SetActive(true);
                // The controls are refreshed after the panel is shown, so they pick up settings
                // that changed while it was hidden.
                if (auto fixed = panel->GetComponent<FixedSettingsPanel>()) fixed->SetControls();
                if (i == 2 && PresetGallery) PresetGallery->SetControls();
            }
            if (!SettingsPanelOpen) ShowSettingsIndicator();
        } else {
            if (panel) panel->SetActive(false);
            // SettingsPanelOpen is not cleared, so the next call with show = true still knows that
            // the settings window was in use.
            if (SettingsPanelOpen && SettingsPanel) SettingsPanel->SetActive(false);
        }
        return;
    }
    if (show) {
        if (SettingsPanelOpen)
            ShowSettingsPanel(false);
        else
            ShowSettingsIndicator();
    } else if (SettingsPanelOpen && SettingsPanel) {
        SettingsPanel->SetActive(false);
    }
}

void UIManager::ShowHideMainSettingsPanel(bool show) {
    GameObject* parent = SettingsPanel.Get();
    // On the desktop the tagged panels are looked for under DesktopParentPanel. If the frame or
    // that parent is missing, the search falls back to SettingsPanel.
    if (DesktopLayout())
        if (::SettingsPanelClass* frame = SettingsPanelClass.Get(); frame && frame->DesktopParentPanel)
            parent = frame->DesktopParentPanel.Get();
    if (!parent) return;
    // Only direct children are checked, so a tagged object nested deeper keeps its state.
    for (Transform* child : parent->transform()->children())
        if (child->gameObject()->tag == "MainSettingsPanel") child->gameObject()->SetActive(show);
}

// Routes a click by the exact name of the list. A renamed list must be renamed here too, or its
// clicks do nothing. Each target is checked before the call, so a click that arrives after its
// panel has gone is dropped.
void UIManager::ScrollerRowSelected(int row, const std::string& scrollerName) {
    // Handlers of lists whose panels have not landed yet take nothing here.
    if (scrollerName == "HelpTableOfContentsScroller") {
        if (auto help = HelpClass.As<::HelpClass>()) help->HelpSectionClicked(row);
    } else if (scrollerName == "SaveFileScroller") {
        SaveFileScrollerRowSelected(row);
    } else if (scrollerName == "PieceScroller" || scrollerName == "PieceScrollerPlayer") {
        // Both piece lists share one handler, which gets the row but not which list it came from.
        PieceScrollerRowSelected(row);
    } else if (scrollerName == "ColorTimeScroller") {
        if (::SettingsColor* colors = SettingsColor.Get()) colors->ColorSaveSelected(row);
    } else if (scrollerName == "MIDIInputScroller") {
        if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->MIDIInputScrollerAction(row);
    } else if (scrollerName == "SettingsSaveScroller") {
        if (SaveUI) SaveUI->SettingsSaveScrollerRowSelected(row);
    } else if (scrollerName == "PresetScroller") {
        if (PresetGallery) PresetGallery->PresetScrollerRowSelected(row);
    } else if (scrollerName == "AudioInputScroller") {
        if (MIDIControl* media = MIDIControl::Instance.Get()) media->AudioInputScrollerAction(row);
    } else if (scrollerName == "VideoInputScroller") {
        if (MIDIControl* media = MIDIControl::Instance.Get()) media->VideoInputScrollerAction(row);
    }
}
