// The UI manager's life cycle and per-frame work: frame-rate readout, pointer routing, the
// settings surface on a press, the saber switch-on, removal of faded panels, the settings canvas
// and its scaler, the layout switch and closing every window.

#include "ui/shell/UIManager.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/devices/input.h"
#include "platform/render/scene.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"
#include "platform/media/video.h"
#include "settings/Preferences.h"
#include "playback/Syncer.h"
#include "ui/shell/ModalWindowRecordSettings.h"
#include "ui/shell/PointerOverUI.h"
#include "platform/render/sprite.h"
#include "ui/shell/SettingsIndicator.h"
#include "ui/shell/SettingsTemplates.h"
#include "ui/shell/ShellTemplates.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/TabTemplates.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "library/SettingsPlayer.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {
// A press released before the frame that sees it (a quick tap, or a slow frame) is held for
// that frame all the same.
bool PointerHeld() {
    EventSystem* es = EventSystem::Current();
    return Input::GetMouseButton(0) || Input::GetMouseButtonDown(0) || (es && es->pointerHeld(0));
}

// A slot holds a live window when its component or its panel object is alive.
template <class T>
bool Open(const Handle<T>& component, const Handle<GameObject>& panel = {}) {
    return static_cast<bool>(component) || static_cast<bool>(panel);
}

bool Shown(const Handle<GameObject>& panel) {
    return panel && panel->activeSelf();
}
}  // namespace

void UIManager::Awake() {
    TakeSingleton(Instance, this);
    SetLibraryFolders();
    RegisterShellTemplates();
    RegisterLibraryTemplates();
    RegisterRecordSettingsTemplate();
    RegisterSettingsTemplates();
    RegisterTabTemplates();
    // The handler is static and not tied to one manager, so it looks the instance up on each click
    // instead of capturing this; with no manager the click is dropped.
    SegmentedControl::SegmentedControlHandler = [](const std::string& name, int segment) {
        if (UIManager* ui = Instance.Get()) ui->segmentedControlHandler(name, segment);
    };
    playButtonSprite = Sprite::Load("Icons/playIcon");
    pauseButtonSprite = Sprite::Load("Icons/pauseIcon");
}

Routine UIManager::StartUIManager() {
    return StartUIManagerRoutine();
}

Routine UIManager::StartUIManagerRoutine() {
    UpdateCanvasScaler();
    UpdateColorUI(false);
    if (EditorBackground) EditorBackground->SetActive(false);
    if (ParticleAnimation* particles = ParticleAnimation::Instance.Get()) particles->SetEmitterRenderQueue();
    // The emitter render queue and the video layers' event hooks belong to the particle and layer
    // code; their players subscribe where they are made.
    co_return;
}

// The pointer is routed before faded panels are removed, so OpenSettingsSurfaceOnPress reads
// modalWindowShowing as DestroyFadedPanels last worked it out. Frame-rate sampling also runs while
// a video is being created; pointer routing does not.
void UIManager::Update() {
    UpdateFrameRateText();
    ::SceneSingleton* s = SceneSingleton::Instance.Get();
    if (s && !s->isCreatingVideo) {
        // The undo and redo shortcuts are read by the state object each frame.
        const bool held = PointerHeld();
        RoutePointer(held);
    }
    // Only the built-in player is followed: the media back end shows its frames without it.
    if (s && !s->GetUseAVProVideo() && s->KeyboardSaberOn && !s->isRenderingVideo && s->KeyboardSaberTurningOn) {
        if (Renderer* saber = keyboardSaberRenderer.Get()) {
            // The saber stays hidden until its player reports playing. The first frame that finds
            // it playing shows it and clears the flag, after which this block leaves the renderer
            // alone.
            saber->SetEnabled(keyboardSaberPlayer && keyboardSaberPlayer->isPlaying());
            if (saber->enabled()) s->KeyboardSaberTurningOn = false;
        }
    }
    if (s && s->isRecording) AnimateRecordButton();
    CheckScreenshotKey();
    DestroyFadedPanels();
}

// Sorts the pointer into three cases: over the UI, a press on the scene, or neither.
// pointerPressHandled marks a press already taken by the scene, so dragging it onto the UI does
// not hide the transform boxes.
void UIManager::RoutePointer(bool held) {
    ::SceneSingleton& s = *SceneSingleton::Instance;
    if (isOverUI()) {
        if (!pointerPressHandled && held) HideTransformBoxes();
        if (!held) pointerPressHandled = false;
    } else {
        const bool boxHit = VideoBoxHit();
        if (held && !s.SyncerOpen && !Open(CreateVideo, CreateVideoParentPanel) &&
            !Open(SaveUI, SaveUIPanel) && !Open(ResetSettings, ResetSettingsPanel)) {
            if (s.MIDIEditingOn) {
                pressStartedOnVideoBox = false;
            } else {
                // Written again on each held frame, so after the release it tells whether the last
                // held frame was on the box; the else branch below then leaves the video's UI
                // shown.
                pressStartedOnVideoBox = boxHit;
            }
            pointerPressHandled = true;
            if (s.MIDIEditingOn || !boxHit) {
                // The keys played with the mouse take the press from here (keyboard layer).
                if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) {
                    const Vector3 p = PointerWorldPoint();
                    // Only the keyboard's lower edge limits the press: with keyboardTop 2 and
                    // keyboardHeight 3, any y from -1 up counts. The x passed on is shifted by
                    // half the scene width, so with sceneWidth 16 an x of -8 becomes 0.
                    if (p.y >= keyboard->keyboardTop - s.keyboardHeight)
                        keyboard->AnalyzeMousePitch(p.x + s.sceneWidth * 0.5f, p.y, "down");
                }
                OpenSettingsSurfaceOnPress();
                // Leaving here keeps the key down; falling through would send the "up" below in
                // the same frame.
                return;
            }
        } else {
            if (!boxHit && !pressStartedOnVideoBox && performanceVideoUI)
                performanceVideoUI->SetActive(false);
            pointerPressHandled = false;
        }
    }
    // The key played with the pointer is released once the press has ended.
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get(); keyboard && keyboard->mousePitch != -1) {
        // A held press that moves onto the UI or the video box also gets here, so its key is
        // released without waiting for the button.
        const Vector3 p = PointerWorldPoint();
        keyboard->AnalyzeMousePitch(p.x + s.sceneWidth * 0.5f, p.y, "up");
    }
}

Vector3 UIManager::PointerWorldPoint() {
    ::SceneSingleton& s = *SceneSingleton::Instance;
    Camera* camera = s.mainCamera.Get();
    if (!camera) return {};
    EventSystem* es = EventSystem::Current();
    const Vector2 pointer = Input::MousePresent() ? Vector2{Input::MouseX(), Input::MouseY()}
                                                  : (es ? es->pointerPosition() : Vector2{});
    return camera->ScreenToWorldPoint({pointer.x, pointer.y, camera->nearClipPlane});
}

void UIManager::OpenSettingsSurfaceOnPress() {
    ::SceneSingleton& s = *SceneSingleton::Instance;
    const bool free = !modalWindowShowing && !Open(Menu, MenuPanel) && !Open(HelpClass, HelpParentPanel) &&
                      !Open(CreateVideo, CreateVideoParentPanel) && !Open(SaveUI, SaveUIPanel) &&
                      !Open(ResetSettings, ResetSettingsPanel) && !s.SyncerOpen && !SplashPanel;
    if (!free) return;
    if (s.UseDesktopUI) {
        if (!Shown(SettingsPanel)) OpenSettingsPanel(true);
    } else if (!SettingsPanel && !Shown(SettingsIndicatorPanel)) {
        ShowSettingsIndicator();
    }
}

// Tests the pointer's ray against a box around the video quad. The ray is moved into the quad's
// local space, where the box is aligned with the axes, and is then cut against each pair of faces
// in turn. It hits when one stretch of the ray lies between all three pairs.
bool UIManager::VideoBoxHit() {
    ::SceneSingleton& s = *SceneSingleton::Instance;
    GameObject* box = performanceVideoObject.Get();
    Camera* camera = s.mainCamera.Get();
    if (s.MIDIEditingOn || !s.VideoTransformBoxOn || !box || !box->activeInHierarchy() || !camera)
        return false;
    EventSystem* es = EventSystem::Current();
    const Vector2 pointer = Input::MousePresent() ? Vector2{Input::MouseX(), Input::MouseY()}
                                                  : (es ? es->pointerPosition() : Vector2{});
    const Ray ray = camera->ScreenPointToRay({pointer.x, pointer.y, 0});
    // The box collider of the quad, in its local units: the quad's 10 x 10 plus a margin.
    const Vector3 scale = box->transform()->localScale;
    // Dividing by the scale keeps the margin the same size once scaled back: with scale.x 0.1 the
    // half width is 0.5 / 0.1 * 0.5 + 5 = 7.5 local units, or 0.75 for a quad of half width 0.5. A
    // zero scale gets no margin instead of a division by zero.
    const Vector3 half{(scale.x != 0 ? 0.5f / scale.x : 0) * 0.5f + 5, 0.5f,
                       (scale.z != 0 ? 0.5f / scale.z : 0) * 0.5f + 5};
    const Vector3 o = box->transform()->InverseTransformPoint(ray.origin);
    // A direction must not take the translation, so it is the difference of two transformed
    // points. It is left unnormalised, which keeps t the same distance along the ray as in world
    // space.
    const Vector3 d = box->transform()->InverseTransformPoint(ray.origin + ray.direction) - o;
    // Starting at 0 rules out a box that lies wholly behind the ray's origin.
    float t0 = 0, t1 = 1e30f;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, hs[3] = {half.x, half.y, half.z};
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to a pair of faces misses when its origin lies outside them and otherwise
        // sets no limit; handling it here also avoids dividing by almost zero.
        if (std::fabs(ds[a]) < 1e-12f) {
            if (os[a] < -hs[a] || os[a] > hs[a]) return false;
            continue;
        }
        // For example, half size 7.5, origin 10 and direction -2 give n = 8.75 and f = 1.25; the
        // swap makes 1.25 the entry and 8.75 the exit.
        float n = (-hs[a] - os[a]) / ds[a], f = (hs[a] - os[a]) / ds[a];
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

void UIManager::UpdateFrameRateText() {
    ::SceneSingleton* s = SceneSingleton::Instance.Get();
    // A frame without elapsed time (the first, or a stopped clock) says nothing about the rate.
    if (const float dt = Time::unscaledDeltaTime(); dt > 0) framerateHistory.push_back(1.0f / dt);
    const int framerate = s ? s->Framerate : 60;
    // The history holds as many samples as the frame rate, about one second at full speed, and 10
    // samples for a setting of 10 or less. While a video is created, RenderFramerate takes its
    // place.
    int window = framerate >= 11 ? framerate : 10;
    if (s && s->isCreatingVideo) window = framerate >= 11 ? s->RenderFramerate : 10;
    const std::size_t keep = static_cast<std::size_t>(std::max(window, 0));
    if (framerateHistory.size() > keep)
        framerateHistory.erase(framerateHistory.begin(),
                               framerateHistory.begin() + static_cast<long>(framerateHistory.size() - keep));
    // This is the mean of the per-frame rates: frames of 10 ms and 30 ms give 100 and 33.3, so
    // 66.7. With an empty history the last average stays and nothing is divided by zero.
    if (!framerateHistory.empty())
        avgFrameRate = std::accumulate(framerateHistory.begin(), framerateHistory.end(), 0.0f) /
                       static_cast<float>(framerateHistory.size());
    // nearbyint rounds halves to even in the default rounding mode.
    const std::string text = std::to_string(static_cast<long>(std::nearbyint(avgFrameRate))) + " FPS";
    if (SettingsIndicator && SettingsIndicator->settingsIndicatorFramerateText)
        SettingsIndicator->settingsIndicatorFramerateText->text = text;
    if (InSceneFPS && InSceneFPS->activeInHierarchy())
        if (auto label = InSceneFPS->GetComponentInChildren<Label>()) label->text = text;
    if (s) s->currentFramerate = avgFrameRate;
}

bool UIManager::HasFadedOut(GameObject* panel) {
    if (!panel) return false;
    auto group = panel->GetComponent<CanvasGroup>();
    if (!group || group->alpha >= 0.001f) return false;
    auto animator = panel->GetComponent<Animator>();
    // A panel still in "Fade-in" can have an alpha near 0 because it has only just opened; without
    // this test it could be removed before it appears. Without an animator the alpha alone
    // decides.
    return !animator || !animator->GetCurrentAnimatorStateInfo(0).IsName("Fade-in");
}

// Finishes what a fade-out began: the panel is destroyed and its two slots are cleared together,
// because Open reads either one as an open window. Without a settings canvas it returns early and
// modalWindowShowing keeps its value.
void UIManager::DestroyFadedPanels() {
    GameObject* canvas = SettingsCanvas.Get();
    if (!canvas) return;
    if (GameObject* tooltip = TooltipManagerObject.Get()) {
        Transform* t = tooltip->transform();
        // Panels added to the canvas later would otherwise follow the tooltip in sibling order. A
        // tooltip under another parent is left alone.
        if (t->parent() == canvas->transform() &&
            t->GetSiblingIndex() != canvas->transform()->childCount() - 1)
            t->SetAsLastSibling();
    }
    if (GameObject* indicator = SettingsIndicatorPanel.Get();
        indicator && indicator->activeSelf() && !settingsIndicatorNeverShown && HasFadedOut(indicator))
        indicator->SetActive(false);
    if (HasFadedOut(SettingsPanel.Get())) {
        Destroy(SettingsPanel);
        SettingsPanel.Reset();
        SettingsPanelClass.Reset();
    }
    if (HasFadedOut(MenuPanel.Get())) {
        Destroy(MenuPanel);
        MenuPanel.Reset();
        Menu.Reset();
    }
    // Worked out anew on each call: it turns true when any modal panel below has not yet faded
    // out, so a window in the middle of its fade still counts as showing.
    modalWindowShowing = false;
    auto modal = [this](Handle<GameObject>& panel, auto& component) {
        if (!panel) return;
        if (HasFadedOut(panel.Get())) {
            Destroy(panel);
            panel.Reset();
            component.Reset();
        } else {
            modalWindowShowing = true;
        }
    };
    modal(ModalWindowAlertPanel, ModalWindowAlert);
    modal(ModalWindowCheckboxAlertPanel, ModalWindowCheckboxAlert);
    modal(ModalWindowScrollSelectionPanel, ModalWindowScrollSelection);
    modal(ModalWindowTutorialPanel, ModalWindowTutorial);
    modal(ModalWindowRecordSettingsPanel, ModalWindowRecordSettings);
}

void UIManager::CheckSettingsCanvasActive() {
    if (!SettingsCanvas) {
        SettingsCanvas = CreateCanvas("SettingsCanvas");
        CanvasScaler* scaler = SettingsCanvas->GetComponent<CanvasScaler>().Get();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {800, 450};
        scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
        scaler->matchWidthOrHeight = 0.5f;
        SettingsCanvasScaler = Handle<CanvasScaler>(scaler);
        if (!TooltipManagerObject)
            if (auto host = BuildTooltipHost(SettingsCanvas->transform()))
                TooltipManagerObject = host->gameObject();
    }
    UpdateCanvasScaler();
}

// Chooses the scale from the layout and the open window, so it has to run again after
// UseDesktopUI, SyncerOpen or the Create Video and help slots change. A larger reference
// resolution draws everything smaller and so gives a window more room.
void UIManager::UpdateCanvasScaler() {
    if (!SettingsCanvasScaler && SettingsCanvas)
        SettingsCanvasScaler = SettingsCanvas->GetComponent<CanvasScaler>();
    CanvasScaler* scaler = SettingsCanvasScaler.Get();
    GameObject* canvasObject = SettingsCanvas.Get();
    if (!scaler || !canvasObject) return;
    const ::SceneSingleton* s = SceneSingleton::Instance.Get();
    const bool desktop = s && s->UseDesktopUI;
    const bool syncer = s && s->SyncerOpen;
    auto withScreenSize = [scaler](float w, float h) {
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {w, h};
        scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
        scaler->matchWidthOrHeight = 0.5f;
    };
    scaler->SetEnabled(true);
    if (!desktop) {
        if (syncer)
            withScreenSize(1300, 600);
        else
            withScreenSize(800, 450);
    } else {
        scaler->referencePixelsPerUnit = 100;
        // The order settles overlaps: Create Video's size wins over help and the syncer, and those
        // win over the tutorial build.
        if (Open(CreateVideo, CreateVideoParentPanel)) {
            withScreenSize(1000, 600);
        } else if (Open(HelpClass, HelpParentPanel) || syncer) {
            withScreenSize(1200, 775);
        } else if (s && s->TutorialVideoBuild) {
            scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
            scaler->referenceResolution = {1280, 720};
            scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
        } else {
            scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
            const float dpi = UIScreen::dpi();
            // A density of 107 is scale 1, so 214 gives 2; a reported density of 0 falls back to
            // 1.
            scaler->scaleFactor = dpi == 0 ? 1 : dpi / 107;
            // The scale has to take effect before the rectangle is read, or the test below would
            // measure the canvas at its previous scale.
            scaler->Apply();
            Canvas::ForceUpdateCanvases();
            const Rect r = GetRect(canvasObject)->rect();
            // The rectangle is in canvas units, so a 1600 x 900 window at scale 2 measures 800 x
            // 450. That is below the minimum, and the scaler switches to a 980 x 551 reference
            // with Expand, which keeps the canvas at least that large in both directions.
            if (r.width < 980 || r.height < 551) {
                scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
                scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
                scaler->referenceResolution = {980, 551};
                scaler->Apply();
                Canvas::ForceUpdateCanvases();
            }
            return;
        }
    }
    scaler->Apply();
}

float UIManager::GetCanvasScaleFactor() {
    CanvasScaler* scaler = SettingsCanvasScaler.Get();
    if (!scaler || !scaler->enabled() || !SettingsCanvas) return 1;
    return SettingsCanvas->transform()->localScale.x;
}

void UIManager::UIModeControlAction(int segment) {
    ::SceneSingleton& s = *SceneSingleton::Instance;
    // This must be set first, because CloseOpenWindows already picks a canvas scale from it. Any
    // segment but 1 selects the touch layout.
    s.UseDesktopUI = segment == 1;
    if (::Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
    CloseOpenWindows();
    OpenSettingsPanel(false);
    SettingsTabButtonAction("advanced");
    // Needed once more at the end: CloseOpenWindows updates the scaler before it clears the slots,
    // so a Create Video or help window that was open until then no longer affects the size chosen
    // here.
    UpdateCanvasScaler();
}

bool UIManager::isOverUI() {
    const ::SceneSingleton* s = SceneSingleton::Instance.Get();
    if ((s && s->isCreatingVideo) || Open(CreateVideo, CreateVideoParentPanel)) return true;
    if (!SettingsCanvas) return false;
    return PointerOverUI::IsPointerOverUI(SettingsCanvas->GetComponent<Canvas>().Get());
}

// Destroys windows at once, without waiting for a fade as DestroyFadedPanels does. Two are treated
// differently: the syncer is closed through its own CloseAction, and the indicator is only
// switched off, so its object stays for the next showing.
void UIManager::CloseOpenWindows() {
    SettingsPanelOpen = false;
    SettingsIndicatorOpen = false;
    if (SettingsCanvas) UpdateCanvasScaler();
    if (::Syncer* sync = Syncer.Get()) sync->CloseAction();
    auto close = [](Handle<GameObject>& panel, auto& component) {
        if (!component && !panel) return;
        Destroy(panel);
        panel.Reset();
        component.Reset();
    };
    close(CreateVideoParentPanel, CreateVideo);
    close(SaveUIPanel, SaveUI);
    close(ResetSettingsPanel, ResetSettings);
    close(HelpParentPanel, HelpClass);
    close(SettingsColorTabPanel, SettingsColor);
    close(SettingsVisualTabPanel, SettingsVisual);
    close(SettingsPieceTabPanel, SettingsPiece);
    close(SettingsPlayerTabPanel, SettingsPlayer);
    close(SettingsInputTabPanel, SettingsInput);
    close(SettingsAdvancedTabPanel, SettingsAdvanced);
    if (SettingsIndicatorPanel) SettingsIndicatorPanel->SetActive(false);
    close(SettingsPanel, SettingsPanelClass);
    close(MenuPanel, Menu);
    close(DynamicSettingsPanel, DynamicSettingsPanelClass);
    close(PresetGalleryPanel, PresetGallery);
    close(NoteSettingsPanel, NoteSettings);
    close(KeyboardSettingsPanel, KeyboardSettings);
    close(LightSettingsPanel, LightSettings);
    close(ParticleSettingsPanel, ParticleSettings);
    close(MIDISettingsPanel, MIDISettingsClass);
    close(AudioSettingsPanel, AudioSettingsClass);
    close(VideoSettingsPanel, VideoSettings);
    close(CameraSettingsPanel, CameraSettings);
    close(BackgroundSettingsPanel, BackgroundSettings);
    close(SaberSettingsPanel, SaberSettings);
    close(GlowSettingsPanel, GlowSettings);
    close(NoteTextureSettingsPanel, NoteTextureSettings);
    // modalWindowShowing is not written here; DestroyFadedPanels works it out again from these
    // emptied slots.
    close(ModalWindowAlertPanel, ModalWindowAlert);
    close(ModalWindowCheckboxAlertPanel, ModalWindowCheckboxAlert);
    close(ModalWindowRecordSettingsPanel, ModalWindowRecordSettings);
    close(ModalWindowScrollSelectionPanel, ModalWindowScrollSelection);
    close(ModalWindowTutorialPanel, ModalWindowTutorial);
}
