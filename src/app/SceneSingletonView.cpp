// View set-up: the visible scene and cameras for the aspect settings, the letterbox bars, the shift
// beside the desktop settings panel, the render resolution, glow and the camera split, quality,
// frame rate, screen resolution and note speed. All arithmetic is single precision.

#include <algorithm>

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "platform/core/active.h"
#include "platform/core/log.h"
#include "platform/render/scene.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "platform/ui/rect.h"
#include "platform/render/view_state.h"
#include "render/CreateVideo.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/shell/SettingsPanelClass.h"
#include "playback/Syncer.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {
// World units: 10 high times 16/9, so a 16:9 frame is exactly kHeight tall. The other frames keep
// this width and vary only in height.
constexpr float kSceneWidth = 17.777779f;
constexpr float kWideAspect = 1.7777778f;  // 16:9
constexpr float kTallAspect = 0.5625f;     // 9:16
constexpr float kHalfHeight = 5;
constexpr float kHeight = 10;
constexpr float kBarDepthScale = 30;
constexpr float kBarDepth = 7;
constexpr float kCameraDepth = -10;

// The aspect settings with a fixed frame: its height, aspect and half height, and the
// reflection probe's height for it.
struct FixedFrame {
    // Matched against AspectRatio letter for letter, so it has to equal the stored setting.
    const char* name;
    float height, aspect, halfHeight, probeHeight;
};
// Each row has to keep height = kSceneWidth / aspect and halfHeight = height / 2, for example
// 17.7778 / 0.5625 = 31.605 and half of that 15.8025. SetAspect takes the zoom from aspect and
// halfHeight but the bars from height, so a row that disagrees with itself leaves the bars off the
// frame's edge.
constexpr FixedFrame kFixedFrames[] = {
    {"16:9", kHeight, kWideAspect, kHalfHeight, 45},
    {"1:1", kSceneWidth, 1, 8.888889f, 45},
    {"9:16", 31.605f, kTallAspect, 15.8025f, 90},
};
// Returns a pointer into the static table, or null for "fillWindow" and any unknown setting.
const FixedFrame* FindFixedFrame(const std::string& aspect) {
    for (const FixedFrame& f : kFixedFrames)
        if (aspect == f.name) return &f;
    return nullptr;
}

void SetProbeHeight(const Handle<ReflectionProbe>& probe, float height) {
    if (probe) probe->size.y = height;
}
}  // namespace

// Decides whether SetAspect moves the scene beside the settings panel. Every condition has to
// hold; an open syncer, MIDI editing or the help view each keep the scene centred.
bool SceneSingleton::GetMinimized() {
    const bool panelOpen = UIManager && UIManager->SettingsPanelOpen;
    const bool helpOpen = UIManager && UIManager->HelpClass;
    return MinimizeVisualOn && panelOpen && !SyncerOpen && UseDesktopUI && !MIDIEditingOn && !helpOpen;
}

// Works out the visible size first, then the camera, then the bars, and only then calls whatever
// lays itself out by them. forRender drops the panel shift and the bars, panelHidden drops just
// the shift, and keepKeyboardLayout leaves the keyboard placement and the MIDI editor interface
// alone.
void SceneSingleton::SetAspect(bool forRender, bool keepKeyboardLayout, bool panelHidden) {
    // Comes before the canvas rect is read below, so the panel's share is measured after the
    // scaler's update.
    if (UIManager) UIManager->UpdateCanvasScaler();

    const int screenW = UIScreen::width();
    const int screenH = UIScreen::height();
    VisualizationAspectRatio = static_cast<float>(screenW) / static_cast<float>(screenH);
    cameraSizeScaler = 1;

    // Canvas units, which SettingsPanelWidth is subtracted from; screen pixels stand in when there
    // is no canvas.
    float canvasW = static_cast<float>(screenW), canvasH = static_cast<float>(screenH);
    if (UIManager && UIManager->SettingsCanvas) {
        RectTransform* rt = GetRect(UIManager->SettingsCanvas.Get());
        canvasW = rt->width();
        canvasH = rt->height();
    }

    const bool shifted = !forRender && !panelHidden && GetMinimized();
    // Only the area beside the panel counts as the view: a 1920 x 1080 canvas with a 480 wide
    // panel gives 1440 / 1080 = 1.333.
    if (shifted) VisualizationAspectRatio = (canvasW - SettingsPanelWidth) / canvasH;

    Log("Aspect: ", AspectRatio);
    SetProbeHeight(ReflectionProbe, 45);

    Handle<GameObject> letterbox = UIManager ? UIManager->Letterbox : Handle<GameObject>();
    SetActive(letterbox, !forRender);

    const float r = VisualizationAspectRatio;
    // View aspect divided by frame aspect. Above 1 the view is wider than the frame and bars go to
    // the sides, below 1 they go above and below. An unknown setting leaves it at 1 and keeps the
    // camera's current size.
    float s = 1;
    float y = kHalfHeight;
    float orthoSize = mainCamera ? mainCamera->orthographicSize : kHalfHeight;
    // MIDI editing fills the window whatever aspect is chosen.
    if (AspectRatio == "fillWindow" || MIDIEditingOn) {
        s = r / kWideAspect;
        // The full scene width stays visible and only the height changes. At a 4:3 view s is 0.75,
        // the half height 6.667 and the scene height 13.333, so the visible width is 13.333 *
        // 1.333 = 17.778.
        orthoSize = kHalfHeight / s;
        SetActive(letterbox, false);
        scalerForKeyboardWidth = s;
        sceneWidth = kSceneWidth;
        sceneHeight = kHeight / s;
        y = orthoSize;
    } else if (const FixedFrame* frame = FindFixedFrame(AspectRatio)) {
        // The frame keeps its size; the camera shows all of it, with bars where the window is
        // wider or taller (a render always shows exactly the frame).
        SetActive(letterbox, !forRender);
        scalerForKeyboardWidth = 1;
        sceneWidth = kSceneWidth;
        sceneHeight = frame->height;
        s = r / frame->aspect;
        // A wider view already shows the whole frame at its own half height. A taller one has to
        // zoom out: the 16:9 frame in a 4:3 view needs 5 / 0.75 = 6.667.
        orthoSize = (s > 1 || forRender) ? frame->halfHeight : frame->halfHeight / s;
        SetProbeHeight(ReflectionProbe, frame->probeHeight);
        // The frame's centre, not orthoSize, so the frame's bottom stays at world y 0 and the
        // spare space splits evenly above and below.
        y = frame->halfHeight;
    }
    if (mainCamera) mainCamera->orthographicSize = orthoSize;

    // Minus the panel's share of the window times half the visible width.
    float x = 0;
    if (shifted) {
        // The main camera draws to the whole window, so its aspect is the window's.
        const float cameraAspect = static_cast<float>(screenW) / static_cast<float>(screenH);
        // Moving the camera left makes the scene appear further right. With a 480 panel on a 1920
        // x 1080 window and fillWindow, orthoSize is 6.667, the visible width 23.704 and x = 0.25
        // * -11.852 = -2.963. The view then spans -14.815 to 8.889, and the scene's left edge at
        // -8.889 meets the panel's edge.
        x = (SettingsPanelWidth / canvasW) * (2 * orthoSize * cameraAspect * -0.5f);
    }

    if (AspectRatio != "fillWindow" && !forRender && UIManager) {
        Transform* bottom = UIManager->LetterboxBottom ? UIManager->LetterboxBottom->transform() : nullptr;
        Transform* top = UIManager->LetterboxTop ? UIManager->LetterboxTop->transform() : nullptr;
        const float g = orthoSize;
        if (s > 1) {
            // Half of the spare width goes to each side. At r = 2.333 and g = 5 the view is 23.333
            // wide, so w = 2.778 and the bar centres lie at x = -10.278 and 10.278. Here the
            // "bottom" bar serves as the left one and "top" as the right one.
            const float w = (2 * g * r - sceneWidth) * 0.5f;
            const Vector3 scale(w, sceneHeight, kBarDepthScale);
            if (bottom) {
                bottom->localScale = scale;
                bottom->SetPosition({-0.5f * w - 0.5f * sceneWidth, 0.5f * sceneHeight, kBarDepth});
            }
            if (top) {
                top->localScale = scale;
                top->SetPosition({0.5f * w + 0.5f * sceneWidth, 0.5f * sceneHeight, kBarDepth});
            }
        } else {
            // An exact fit needs no bars, so s == 1 turns them off again.
            SetActive(letterbox, s < 1);
            // For the 16:9 frame in a 4:3 view, h = (13.333 - 10) / 2 = 1.667, with bar centres at
            // y = -0.833 and 10.833.
            const float h = (2 * g - sceneHeight) * 0.5f;
            const Vector3 scale(sceneWidth, h, kBarDepthScale);
            if (bottom) {
                bottom->localScale = scale;
                bottom->SetPosition({0, -0.5f * h, kBarDepth});
            }
            if (top) {
                top->localScale = scale;
                top->SetPosition({0, 0.5f * h + sceneHeight, kBarDepth});
            }
        }
    }

    if (mainCamera) mainCamera->transform()->SetPosition({x, y, kCameraDepth});
    if (ReflectorProbeObject) ReflectorProbeObject->transform()->SetPosition({0.5f * x, y, 0});
    // Both cameras need the same size, or the overlay's layers would not line up with the main
    // camera's picture.
    if (overlayCamera && mainCamera) overlayCamera->orthographicSize = mainCamera->orthographicSize;

    if (!keepKeyboardLayout && KeyboardAnimation) KeyboardAnimation->SetKeyboardPositionAndScale();
    if (Background::Instance) Background::Instance->SetBackgroundFrame();
    if (UIManager) UIManager->UpdateVideoFrame();
    if (UIManager) UIManager->UpdateCameraView();
    if (UIManager && UIManager->Syncer) UIManager->Syncer->OnResize();
    // Has to follow the scene size set above, as the fill case derives the video height from
    // sceneWidth and sceneHeight.
    SetVideoResolution();

    if (UIManager) {
        if (UIManager->DynamicSettingsPanelClass) UIManager->DynamicSettingsPanelClass->UpdatePanelLayout();
        // Switching a panel off and on makes its layout rebuild for the new size.
        auto relay = [](GameObject* panel) {
            // A panel that is off stays off; the relay must not open it.
            if (!panel || !panel->activeSelf()) return;
            panel->SetActive(false);
            panel->SetActive(true);
        };
        if (UIManager->SettingsPanelClass) relay(UIManager->SettingsPanelClass->NavigationPanel.Get());
        relay(UIManager->SettingsPieceTabPanel.Get());
        if (MIDIEditingOn && !keepKeyboardLayout && UIManager->SettingsIndicator)
            UIManager->UpdateMIDIEditorInterface();
        if (AspectGuideOn) UIManager->UpdateAspectGuide();
    }
    if (KeyboardAnimation) KeyboardAnimation->SetLockedImageWidth();
    if (NoteAnimation) NoteAnimation->SetNotesUVOffset();
}

// Turns the VideoResolution preset into pixels for the current aspect. With an unknown preset a
// fixed aspect keeps its present size, while the fill case keeps the width and recomputes the
// height.
void SceneSingleton::SetVideoResolution() {
    int width = videoWidth;
    bool known = true;
    if (VideoResolution == "720p") {
        width = 1280;
    } else if (VideoResolution == "1080p") {
        width = 1920;
    } else if (VideoResolution == "4K") {
        width = 3840;
    } else {
        known = false;
    }
    // Falls through to 2160 for an unknown preset too, but the value is used only when known is
    // true.
    const int shortSide = width == 1280 ? 720 : width == 1920 ? 1080 : 2160;

    if (AspectRatio == "16:9") {
        if (known) {
            videoWidth = width;
            videoHeight = shortSide;
        }
    } else if (AspectRatio == "1:1") {
        if (known) {
            // The square takes the preset's long side, so "1080p" gives 1920 x 1920.
            videoWidth = width;
            videoHeight = width;
        }
    } else if (AspectRatio == "9:16") {
        if (known) {
            // Portrait swaps the sides: "1080p" gives 1080 x 1920.
            videoWidth = shortSide;
            videoHeight = width;
        }
    } else {
        videoWidth = width;
        // Follows the visible scene: "1080p" in a 4:3 window gives 13.333 / 17.778 * 1920 = 1440.
        // The cast drops the fraction, and an odd side then loses one pixel so that both end up
        // even.
        videoHeight = static_cast<int>(sceneHeight / sceneWidth * static_cast<float>(width));
        if (videoWidth % 2 != 0) videoWidth -= 1;
        if (videoHeight % 2 != 0) videoHeight -= 1;
    }
    if (UIManager && UIManager->CreateVideo) UIManager->CreateVideo->UpdateCreateVideoResolutionLabel();
}

// Writes the bloom values, then divides the layers between the two cameras. factor scales the
// intensity for this call only and is not stored.
void SceneSingleton::SetBloom(float factor) {
    const bool bloomWanted = BloomOn && GlowMasterOn;
    if (UIManager && UIManager->postProcessVolume) UIManager->postProcessVolume->SetEnabled(bloomWanted);

    if (PostProcessingVolume && PostProcessingVolume->profile) {
        const float i = BloomIntensity;
        // The fourth power above 1 gives the upper range far more strength, and both formulas meet
        // at 1. An intensity of 0.5 ends as 2 and 1.5 as 5.0625 * 4 = 20.25, at factor 1.
        const float b = i > 1 ? i * i * i * i : i;
        BloomSettings& bloom = *PostProcessingVolume->profile;
        bloom.intensity = b * 4 * factor;
        bloom.threshold = BloomThreshold;
        bloom.scatter = BloomScatter;
    }

    // Unlike bloomWanted, this is also off during MIDI editing, so the volume can be enabled while
    // the camera setup is the one without glow.
    const bool glowOn = BloomOn && GlowMasterOn && !MIDIEditingOn;
    if (!mainCamera) return;
    mainCamera->postProcessing = glowOn;
    Handle<AdditionalCameraData> mainData = mainCamera->GetComponent<AdditionalCameraData>();
    if (!mainData) mainData = mainCamera->gameObject()->AddComponent<AdditionalCameraData>();
    auto setFeatures = [&](bool mainFeature, bool bloomFeature) {
        if (UniversalRenderDataMain) UniversalRenderDataMain->SetFeature(0, mainFeature);
        if (UniversalRenderDataBloom) UniversalRenderDataBloom->SetFeature(0, bloomFeature);
    };

    if (!glowOn) {
        // One camera draws all ten layers here. In each glow setup below, the two masks together
        // name the same ten, each once; a new layer has to be added to all three setups or it
        // vanishes in some of them.
        mainCamera->cullingMask =
            LayerMask::GetMask({"Default", "TransparentFX", "Water", "UI", "Keyboard", "Particles",
                                "Letterbox", "Saber", "Notes", "Background"});
        if (overlayCamera) overlayCamera->SetEnabled(false);
        mainData->rendererIndex = 1;
        mainCamera->stack.clear();
        setFeatures(true, false);
        return;
    }

    // Only the main camera's layers receive the glow; the overlay draws the rest over them.
    if (BloomAffectsParticles) {
        mainCamera->cullingMask = LayerMask::GetMask({"Notes", "Particles", "Background"});
        if (overlayCamera)
            overlayCamera->cullingMask = LayerMask::GetMask(
                {"Default", "TransparentFX", "Water", "UI", "Keyboard", "Letterbox", "Saber"});
        setFeatures(false, true);
    } else {
        mainCamera->cullingMask = LayerMask::GetMask({"Notes", "Background"});
        if (overlayCamera)
            overlayCamera->cullingMask = LayerMask::GetMask(
                {"Default", "Particles", "TransparentFX", "Water", "UI", "Keyboard", "Letterbox", "Saber"});
        setFeatures(true, false);
    }
    mainData->rendererIndex = 0;
    // Emptied before the push, so repeated calls never stack the overlay twice.
    mainCamera->stack.clear();
    if (overlayCamera) {
        overlayCamera->SetEnabled(true);
        mainCamera->stack.push_back(overlayCamera);
    }
}

void SceneSingleton::SetQualityLevel() {
    QualitySettings::SetQualityLevel(isCreatingVideo ? 4 : 0, true);
    // Set after the level, so shadows end up off whichever level was chosen.
    QualitySettings::shadowsEnabled = false;
    QualitySettings::shadowCascades = 0;
}

// Video rendering takes precedence over audio rendering, and the user's Framerate applies only
// when neither runs.
void SceneSingleton::SetFramerate() {
    if (UIManager) UIManager->framerateHistory = {};
    if (isRenderingVideo) {
        Time::SetVSyncCount(0);
        Time::SetTargetFrameRate(-1);
    } else if (isRenderingAudio) {
        Time::SetVSyncCount(1);
        Time::SetTargetFrameRate(60);
    } else {
        // Only 30 and 60 use vsync; any other rate relies on the target alone.
        Time::SetVSyncCount(Framerate == 30 ? 2 : Framerate == 60 ? 1 : 0);
        Time::SetTargetFrameRate(Framerate);
    }
    // A swap interval of 2 is not portable: the frame loop syncs every refresh and the frame
    // pacing holds every second one.
}

void SceneSingleton::SwitchResolution() {
    // "720p" and "1080p" are window sizes, made to fit the display's work area with the window's
    // frame; any other value is full screen, which keeps the display's own mode and refresh rate.
    const auto [width, height] = ResolutionSize(Resolution);
    // Zero width is ResolutionSize's mark for a value that is not a window size.
    if (width == 0) {
        Screen::SetResolution(Screen::width(), Screen::height(), true);
        return;
    }
    Screen::SetResolution(width, height, false);
}

std::pair<int, int> SceneSingleton::ResolutionSize(const std::string& resolution) {
    if (resolution == "720p") return {1280, 720};
    if (resolution == "1080p") return {1920, 1080};
    return {0, 0};
}

// Reads the choice from the actual window rather than the setting. The result is empty without a
// window, or when its size matches neither choice.
std::string SceneSingleton::ShownResolution() {
    const Window* window = Window::Main();
    if (!window) return "";
    if (window->IsFullscreen()) return "fullscreen";
    // On a small screen both sizes fit to the same one: the stored choice wins the tie.
    const SceneSingleton* s = Instance.Get();
    const std::string stored = s ? s->Resolution : "";
    for (const std::string& choice : {stored, std::string("720p"), std::string("1080p")}) {
        const auto [width, height] = ResolutionSize(choice);
        // A stored value that is no window size has width 0 and is passed over.
        if (width > 0 && window->HasSizeWithin(width, height)) return choice;
    }
    return "";
}

// Sets the scroll speed and, from it, the delay, so the speed has to be final before the last
// line.
void SceneSingleton::SetPhysicalAnimationSpeed() {
    if (NoteOperations) NoteOperations->CalculatePhysicalSpeedForWholePiece();
    const float wholePiece = NoteOperations ? NoteOperations->SpeedForWholePiece : AnimationSpeed;
    float speed = AnimationSpeed;
    if (MIDIEditingOn) {
        if (EditorZoom < 0) {
            speed = wholePiece;
        } else {
            const float zoom = EditorZoom / 100;
            // The cube gives fine control at low zoom: 0 is the whole-piece speed and 100 is
            // MaxEditorSpeed. With speeds 1 and 9, a zoom of 50 gives 1 + 0.125 * 8 = 2.
            speed = wholePiece + zoom * zoom * zoom * (MaxEditorSpeed - wholePiece);
        }
    }
    // The floor keeps the division below away from zero, and from a negative speed.
    physicalAnimationSpeed = std::max(2 * speed, 0.01f);
    const float extent =
        (AnimationDirection == "left" || AnimationDirection == "right") ? animationWidth : animationHeight;
    // Time to cross the animation's extent along its direction plus the buffer: an extent of 10, a
    // buffer of 2 and a physical speed of 3 give 4.
    pianoRollDelay = (extent + PianoRollDistanceBuffer) / physicalAnimationSpeed;
}
