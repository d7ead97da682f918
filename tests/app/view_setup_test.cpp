/*
 * Checks the numbers that the state object derives for the view: camera size and position,
 * letterbox bars, video size, glow, frame rate and note speed. A test puts inputs on the state
 * object or the window hub, calls a setter and reads the results from the cameras, the bars, the
 * state object or global engine settings. SetAspect has the widest reach, as it also brings the
 * video size up to date. The window size is a global override, so the fixture sets it before each
 * test and clears it afterwards, with an engine reset at both ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "platform/core/engine.h"
#include "platform/render/scene.h"
#include "platform/core/time.h"
#include "platform/ui/rect.h"
#include "platform/render/view_state.h"
#include "ui/shell/UIManager.h"

namespace {

// A scene holding what the view set-up touches: the state object, the window hub with its
// settings canvas and letterbox, both cameras, the probe and the post-processing volumes.
class ViewSetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        UIScreen::SetOverride(1920, 1080);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        state->UIManager = ui;

        ui->SettingsCanvas = GameObject::Create("Settings Canvas");
        SetCanvas(1920, 1080);
        ui->Letterbox = GameObject::Create("Letterbox");
        // Both bars are children of the letterbox, so one active flag on the parent, the one
        // LetterboxShown reads, covers the pair.
        ui->LetterboxTop = GameObject::Create("Top", ui->Letterbox->transform());
        ui->LetterboxBottom = GameObject::Create("Bottom", ui->Letterbox->transform());
        ui->postProcessVolume = GameObject::Create("UI Volume")->AddComponent<PostProcessVolume>();

        state->mainCamera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        state->overlayCamera = GameObject::Create("Overlay Camera")->AddComponent<Camera>();
        state->ReflectionProbe = GameObject::Create("Probe")->AddComponent<ReflectionProbe>();
        state->ReflectorProbeObject = GameObject::Create("Reflector");
        state->PostProcessingVolume = GameObject::Create("Volume")->AddComponent<PostProcessVolume>();
        state->UniversalRenderDataMain = std::make_shared<RendererData>();
        state->UniversalRenderDataBloom = std::make_shared<RendererData>();
    }
    void TearDown() override {
        UIScreen::ClearOverride();
        Engine::Reset();
    }

    // Keeps the canvas the same size as the window, so that a layout reading both sees one size.
    // The view follows only after another SetAspect.
    void SetWindow(int w, int h) {
        UIScreen::SetOverride(w, h);
        SetCanvas(static_cast<float>(w), static_cast<float>(h));
    }
    void SetCanvas(float w, float h) { GetRect(ui->SettingsCanvas.Get())->SetSizeDelta({w, h}); }

    float Ortho() const { return state->mainCamera->orthographicSize; }
    Vector3 CameraPos() const { return state->mainCamera->transform()->position(); }
    Vector3 BarScale() const { return ui->LetterboxTop->transform()->localScale; }
    bool LetterboxShown() const { return ui->Letterbox->activeSelf(); }

    Handle<SceneSingleton> state;
    Handle<UIManager> ui;
};

// One window and aspect with the view expected from them. ortho is half the height the camera sees
// and sceneHeight the height of the frame, so the two part when bars stand above and below.
struct AspectCase {
    int width, height;
    const char* aspect;
    float ortho, cameraY, sceneHeight;
    bool letterbox;
    float barWidth, barHeight;  // scale x and y of both bars
    float probeHeight;
};

}  // namespace

TEST_F(ViewSetupTest, AspectLayoutsReproduceTheWorkedValues) {
    // The frame is 17.777779 wide in every row and the camera stands at half its height. At
    // 2560x1080 the camera sees 23.703704 by 10, and the spare 5.925926 makes two bars of
    // 2.962963. At 1440x1080 the full width needs a height of 13.333333, so ortho is 6.6666665 and
    // each bar (13.333333 - 10) / 2. The 15.8025 of the last row and the 15.80247 before it are
    // different values to EXPECT_FLOAT_EQ.
    const AspectCase cases[] = {
        // Bars left and right of a 16:9 frame in a wider window.
        {2560, 1080, "16:9", 5, 5, 10, true, 2.962963f, 10, 45},
        // A 4:3 window: the frame fills the width, bars above and below.
        {1440, 1080, "16:9", 6.6666665f, 5, 10, true, 17.777779f, 1.6666665f, 45},
        // Exactly 16:9: no bars shown.
        {1920, 1080, "16:9", 5, 5, 10, false, 17.777779f, 0, 45},
        {1920, 1080, "1:1", 8.888889f, 8.888889f, 17.777779f, true, 6.913581f, 17.777779f, 45},
        {1080, 1920, "1:1", 15.80247f, 8.888889f, 17.777779f, true, 17.777779f, 6.913581f, 45},
        {1080, 1920, "9:16", 15.8025f, 15.8025f, 31.605f, false, 17.777779f, 0, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.aspect);
        SetWindow(c.width, c.height);
        state->AspectRatio = c.aspect;
        state->SetAspect(false, false, false);
        EXPECT_FLOAT_EQ(Ortho(), c.ortho);
        EXPECT_FLOAT_EQ(state->overlayCamera->orthographicSize, c.ortho);
        EXPECT_FLOAT_EQ(CameraPos().y, c.cameraY);
        EXPECT_FLOAT_EQ(CameraPos().x, 0);
        EXPECT_FLOAT_EQ(CameraPos().z, -10);
        EXPECT_FLOAT_EQ(state->sceneWidth, 17.777779f);
        EXPECT_FLOAT_EQ(state->sceneHeight, c.sceneHeight);
        EXPECT_EQ(LetterboxShown(), c.letterbox);
        // A bar is the small rest of a subtraction, so rounding weighs more on it; around an
        // expected 0, EXPECT_FLOAT_EQ would allow almost no error.
        EXPECT_NEAR(BarScale().x, c.barWidth, 1e-5f);
        EXPECT_NEAR(BarScale().y, c.barHeight, 1e-5f);
        EXPECT_FLOAT_EQ(BarScale().z, 30);
        EXPECT_FLOAT_EQ(state->ReflectionProbe->size.y, c.probeHeight);
        EXPECT_FLOAT_EQ(state->scalerForKeyboardWidth, 1);
        EXPECT_FLOAT_EQ(state->cameraSizeScaler, 1);
    }
}

TEST_F(ViewSetupTest, BarsArePlacedBesideOrAroundTheFrame) {
    SetWindow(2560, 1080);
    state->AspectRatio = "16:9";
    state->SetAspect(false, false, false);
    const float w = 2.962963f;
    Vector3 bottom = ui->LetterboxBottom->transform()->position();
    Vector3 top = ui->LetterboxTop->transform()->position();
    // The bottom bar goes left and the top bar right. A centre lies half a bar beyond the frame's
    // edge: 0.5 * 2.962963 + 8.888889 = 10.37037.
    EXPECT_NEAR(bottom.x, -0.5f * w - 8.888889f, 1e-5f);
    EXPECT_NEAR(top.x, 0.5f * w + 8.888889f, 1e-5f);
    EXPECT_FLOAT_EQ(bottom.y, 5);
    EXPECT_FLOAT_EQ(top.z, 7);

    // The same bars are laid out again without a reset, so x must return to 0. The frame runs from
    // y = 0 to 10, which puts the centres at about -0.8333 and 10.8333.
    SetWindow(1440, 1080);
    state->SetAspect(false, false, false);
    const float h = 1.6666665f;
    bottom = ui->LetterboxBottom->transform()->position();
    top = ui->LetterboxTop->transform()->position();
    EXPECT_NEAR(bottom.y, -0.5f * h, 1e-5f);
    EXPECT_NEAR(top.y, 0.5f * h + 10, 1e-5f);
    EXPECT_FLOAT_EQ(bottom.x, 0);
    EXPECT_FLOAT_EQ(bottom.z, 7);
}

TEST_F(ViewSetupTest, FillWindowFollowsTheWindowAndHidesTheLetterbox) {
    SetWindow(1080, 1080);
    state->AspectRatio = "fillWindow";
    state->SetAspect(false, false, false);
    // A square window has ratio 1, and 1 / 1.7777778 = 0.5625. The half height becomes 5 / 0.5625
    // = 8.888889, and the scene height is twice that.
    EXPECT_FLOAT_EQ(state->scalerForKeyboardWidth, 0.5625f);
    EXPECT_FLOAT_EQ(Ortho(), 8.888889f);
    EXPECT_FLOAT_EQ(state->sceneHeight, 17.777779f);
    EXPECT_FLOAT_EQ(CameraPos().y, 8.888889f);
    EXPECT_FALSE(LetterboxShown());
}

TEST_F(ViewSetupTest, DesktopPanelNarrowsAndShiftsTheView) {
    state->AspectRatio = "fillWindow";
    state->MinimizeVisualOn = true;
    state->UseDesktopUI = true;
    ui->SettingsPanelOpen = true;
    state->SetAspect(false, false, false);
    // The expected ratio leaves 1360 of the 1920 units of width beside the panel: 1360 / 1080 =
    // 1.2592592 and 1360 / 1920 = 0.7083333. Ortho is then 5 / 0.7083333 = 7.0588236.
    EXPECT_FLOAT_EQ(state->VisualizationAspectRatio, 1.2592592f);
    EXPECT_FLOAT_EQ(state->scalerForKeyboardWidth, 0.7083333f);
    EXPECT_FLOAT_EQ(Ortho(), 7.0588236f);
    // At that size the whole window is about 25.098 units wide, 7.3203 more than the scene. The
    // camera moves left by half the surplus, so the scene ends flush with the window's right edge.
    EXPECT_FLOAT_EQ(CameraPos().x, -3.6601307f);
    EXPECT_FLOAT_EQ(state->ReflectorProbeObject->transform()->position().x, -3.6601307f * 0.5f);

    // The hide button of the panel passes panelHidden: the full window again.
    state->SetAspect(false, false, true);
    EXPECT_FLOAT_EQ(state->VisualizationAspectRatio, 1.7777778f);
    EXPECT_FLOAT_EQ(CameraPos().x, 0);
}

TEST_F(ViewSetupTest, EditorUsesTheFillLayoutWithZeroSizeBars) {
    state->MIDIEditingOn = true;
    state->AspectRatio = "16:9";
    // Editing overrules the stored 16:9. At 2560x1080 ortho is 3.75 instead of 5; at 1440x1080
    // both layouts give 6.6666665, so there the bar height tells them apart, 0 instead of
    // 1.6666665.
    for (auto [w, h] : {std::pair{2560, 1080}, std::pair{1440, 1080}}) {
        SetWindow(w, h);
        state->SetAspect(false, false, false);
        const float r = static_cast<float>(w) / static_cast<float>(h);
        EXPECT_FLOAT_EQ(Ortho(), 5 / (r / 1.7777778f));
        EXPECT_NEAR(w > 1920 ? BarScale().x : BarScale().y, 0, 1e-5f);
    }
}

TEST_F(ViewSetupTest, RenderStartKeepsTheFrameAndHidesTheLetterbox) {
    SetWindow(1440, 1080);
    state->AspectRatio = "16:9";
    state->MinimizeVisualOn = true;
    ui->SettingsPanelOpen = true;
    // With the first argument true, the 1440x1080 window keeps ortho 5 where the table above has
    // 6.6666665, and the ratio is that of the whole window although the panel is open.
    state->SetAspect(true, false, false);
    EXPECT_FLOAT_EQ(Ortho(), 5);
    EXPECT_FALSE(LetterboxShown());
    EXPECT_FLOAT_EQ(state->VisualizationAspectRatio, 1440.0f / 1080.0f);
    EXPECT_FLOAT_EQ(CameraPos().x, 0);
}

TEST_F(ViewSetupTest, UnknownAspectKeepsTheSceneAndCamera) {
    state->AspectRatio = "21:9";
    // No layout in the table above gives 3 or 12, so finding them again shows that SetAspect left
    // them alone.
    state->mainCamera->orthographicSize = 3;
    state->sceneHeight = 12;
    state->SetAspect(false, false, false);
    EXPECT_FLOAT_EQ(Ortho(), 3);
    EXPECT_FLOAT_EQ(state->sceneHeight, 12);
    EXPECT_FLOAT_EQ(CameraPos().y, 5);
}

TEST_F(ViewSetupTest, MinimizedNeedsAllSixConditions) {
    auto setAll = [&] {
        state->MinimizeVisualOn = true;
        ui->SettingsPanelOpen = true;
        state->SyncerOpen = false;
        state->UseDesktopUI = true;
        state->MIDIEditingOn = false;
        ui->HelpClass = nullptr;
    };
    setAll();
    EXPECT_TRUE(state->GetMinimized());
    const std::function<void()> breakers[] = {
        [&] { state->MinimizeVisualOn = false; }, [&] { ui->SettingsPanelOpen = false; },
        [&] { state->SyncerOpen = true; },        [&] { state->UseDesktopUI = false; },
        [&] { state->MIDIEditingOn = true; },     [&] { ui->HelpClass = state; },
    };
    // setAll runs before each breaker, so a single condition fails at a time. HelpClass counts as
    // soon as it is set, so the state object's handle will do.
    for (const auto& breakOne : breakers) {
        setAll();
        breakOne();
        EXPECT_FALSE(state->GetMinimized());
    }
}

TEST_F(ViewSetupTest, VideoResolutionFollowsAspectAndSetting) {
    struct Case {
        int w, h;
        const char* aspect;
        const char* resolution;
        int videoW, videoH;
    };
    // The setting gives the longer side: 1280, 1920 or 3840. 1:1 uses it for both sides, 9:16
    // swaps the 16:9 pair, and fillWindow takes the height from the scene's proportions.
    const Case cases[] = {
        {1920, 1080, "16:9", "720p", 1280, 720},
        {1920, 1080, "16:9", "1080p", 1920, 1080},
        {1920, 1080, "16:9", "4K", 3840, 2160},
        {1920, 1080, "1:1", "720p", 1280, 1280},
        {1920, 1080, "1:1", "4K", 3840, 3840},
        {1920, 1080, "9:16", "1080p", 1080, 1920},
        {1920, 1080, "9:16", "4K", 2160, 3840},
        {1920, 1080, "fillWindow", "4K", 3840, 2160},
        // 13.333333 / 17.777779 * 3840 is 2879.9998 in single precision: truncated, then made even.
        {1440, 1080, "fillWindow", "4K", 3840, 2878},
        {1440, 1080, "fillWindow", "1080p", 1920, 1438},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.aspect) + " " + c.resolution + " " + std::to_string(c.w));
        SetWindow(c.w, c.h);
        state->AspectRatio = c.aspect;
        state->VideoResolution = c.resolution;
        // SetVideoResolution is not called here: SetAspect alone must update the size, including
        // the scene height that the fillWindow rows depend on.
        state->SetAspect(false, false, false);
        EXPECT_EQ(state->videoWidth, c.videoW);
        EXPECT_EQ(state->videoHeight, c.videoH);
    }
}

TEST_F(ViewSetupTest, UnknownVideoResolutionKeepsTheSizeExceptTheFillHeight) {
    state->videoWidth = 1000;
    state->videoHeight = 500;
    state->VideoResolution = "8K";
    state->AspectRatio = "16:9";
    state->SetVideoResolution();
    EXPECT_EQ(state->videoWidth, 1000);
    EXPECT_EQ(state->videoHeight, 500);

    // The fill height is worked out from whatever width is there, so 500 changes although the
    // setting is unknown. The scene size is set by hand because SetAspect is not called.
    state->AspectRatio = "fillWindow";
    state->sceneWidth = 17.777779f;
    state->sceneHeight = 13.333333f;
    state->SetVideoResolution();
    EXPECT_EQ(state->videoWidth, 1000);
    EXPECT_EQ(state->videoHeight, 748);  // 749.99994, truncated, then made even
}

TEST_F(ViewSetupTest, BloomIntensityRisesToTheFourthPowerAboveOne) {
    // Up to 1 the intensity is 1.8 times the setting, above it 1.8 times the fourth power: 2 gives
    // 1.8 * 16 = 28.8. Both forms meet at 1, so there is no jump.
    const std::pair<float, float> cases[] = {{0.5f, 0.9f}, {1, 1.8f}, {2, 28.8f}};
    for (auto [setting, expected] : cases) {
        state->BloomIntensity = setting;
        state->BloomThreshold = 0.7f;
        state->BloomScatter = 0.3f;
        state->SetBloom(0.45f);
        const BloomSettings& bloom = *state->PostProcessingVolume->profile;
        EXPECT_FLOAT_EQ(bloom.intensity, expected);
        EXPECT_FLOAT_EQ(bloom.threshold, 0.7f);
        EXPECT_FLOAT_EQ(bloom.scatter, 0.3f);
    }
}

TEST_F(ViewSetupTest, GlowSplitsTheLayersBetweenTheTwoCameras) {
    Camera& main = *state->mainCamera;
    Camera& overlay = *state->overlayCamera;
    auto rendererIndex = [&] { return main.GetComponent<AdditionalCameraData>()->rendererIndex; };
    const int all = LayerMask::GetMask({"Default", "TransparentFX", "Water", "UI", "Keyboard", "Particles",
                                        "Letterbox", "Saber", "Notes", "Background"});

    state->BloomOn = true;
    state->GlowMasterOn = true;
    state->BloomAffectsParticles = true;
    state->SetBloom(0.45f);
    EXPECT_TRUE(ui->postProcessVolume->enabled());
    EXPECT_TRUE(main.postProcessing);
    EXPECT_EQ(main.cullingMask, LayerMask::GetMask({"Notes", "Particles", "Background"}));
    EXPECT_EQ(overlay.cullingMask, LayerMask::GetMask({"Default", "TransparentFX", "Water", "UI", "Keyboard",
                                                       "Letterbox", "Saber"}));
    // The two masks together must hold all ten layers, as a layer in neither would vanish from the
    // picture.
    EXPECT_EQ(main.cullingMask | overlay.cullingMask, all);
    EXPECT_FALSE(state->UniversalRenderDataMain->FeatureOn(0));
    EXPECT_TRUE(state->UniversalRenderDataBloom->FeatureOn(0));
    EXPECT_TRUE(overlay.enabled());
    EXPECT_EQ(rendererIndex(), 0);
    ASSERT_EQ(main.stack.size(), 1u);
    EXPECT_EQ(main.stack[0].Get(), &overlay);

    // Particles move to the overlay camera, and the feature changes over to the other renderer
    // data with them.
    state->BloomAffectsParticles = false;
    state->SetBloom(0.45f);
    EXPECT_EQ(main.cullingMask, LayerMask::GetMask({"Notes", "Background"}));
    EXPECT_TRUE(LayerMask::GetMask({"Particles"}) & overlay.cullingMask);
    EXPECT_EQ(main.cullingMask | overlay.cullingMask, all);
    EXPECT_TRUE(state->UniversalRenderDataMain->FeatureOn(0));
    EXPECT_FALSE(state->UniversalRenderDataBloom->FeatureOn(0));
    EXPECT_EQ(main.stack.size(), 1u);  // emptied before the overlay is added again

    // The editor turns the glow off but leaves the volume of the UI as the settings say.
    state->MIDIEditingOn = true;
    state->SetBloom(0.45f);
    EXPECT_TRUE(ui->postProcessVolume->enabled());
    EXPECT_FALSE(main.postProcessing);
    // With the overlay camera off, the main camera has to draw every layer itself.
    EXPECT_EQ(main.cullingMask, all);
    EXPECT_FALSE(overlay.enabled());
    EXPECT_EQ(rendererIndex(), 1);
    EXPECT_TRUE(main.stack.empty());
    EXPECT_TRUE(state->UniversalRenderDataMain->FeatureOn(0));
    EXPECT_FALSE(state->UniversalRenderDataBloom->FeatureOn(0));

    state->MIDIEditingOn = false;
    state->GlowMasterOn = false;
    state->SetBloom(0.45f);
    // Unlike editing, the master switch turns the UI volume off as well, although BloomOn is still
    // true.
    EXPECT_FALSE(ui->postProcessVolume->enabled());
    EXPECT_FALSE(main.postProcessing);
}

TEST_F(ViewSetupTest, FramerateChoosesVsyncAndTarget) {
    struct Case {
        int framerate;
        bool renderingVideo, renderingAudio;
        int vsync, target;
    };
    // 45 goes with a vsync count of 0, 30 with 2 and 60 with 1. An audio render asks for 60 even
    // when the setting is 30, and a video render wins over both with 0 and -1.
    const Case cases[] = {
        {45, false, false, 0, 45}, {30, false, false, 2, 30}, {60, false, false, 1, 60},
        {30, true, false, 0, -1},  {30, false, true, 1, 60},  {60, true, true, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framerate);
        ui->framerateHistory = {30, 31};
        state->Framerate = c.framerate;
        state->isRenderingVideo = c.renderingVideo;
        state->isRenderingAudio = c.renderingAudio;
        state->SetFramerate();
        EXPECT_EQ(Time::vSyncCount(), c.vsync);
        EXPECT_EQ(Time::targetFrameRate(), c.target);
        EXPECT_TRUE(ui->framerateHistory.empty());
    }
}

TEST_F(ViewSetupTest, QualityLevelFollowsTheRender) {
    state->isCreatingVideo = true;
    state->SetQualityLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    EXPECT_FALSE(QualitySettings::shadowsEnabled);
    EXPECT_EQ(QualitySettings::shadowCascades, 0);
    // The level must be set on both paths: if it were only raised for a video, 4 would remain
    // afterwards.
    state->isCreatingVideo = false;
    state->SetQualityLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(ViewSetupTest, NoteSpeedAndPianoRollLead) {
    struct Case {
        float speed;
        const char* direction;
        float physical, delay;
    };
    // The physical speed is twice the setting, with a floor of 0.01 that catches 0 and negative
    // values. The delay is a distance over that speed: 11 for up and down, 3 more than the height,
    // and 15 for left and right, 3 more than the width. The floor also keeps the division finite:
    // at speed 0 the delay is 11 / 0.01 = 1100.
    const Case cases[] = {
        {1.125f, "down", 2.25f, 4.888889f},  {1.125f, "up", 2.25f, 11 / 2.25f},
        {1.125f, "left", 2.25f, 15 / 2.25f}, {1.125f, "right", 2.25f, 15 / 2.25f},
        {0, "down", 0.01f, 11 / 0.01f},      {-3, "down", 0.01f, 11 / 0.01f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.speed));
        state->AnimationSpeed = c.speed;
        state->AnimationDirection = c.direction;
        state->animationHeight = 8;
        state->animationWidth = 12;
        state->SetPhysicalAnimationSpeed();
        EXPECT_FLOAT_EQ(state->physicalAnimationSpeed, c.physical);
        EXPECT_FLOAT_EQ(state->pianoRollDelay, c.delay);
    }
}

TEST_F(ViewSetupTest, EditorSpeedBlendsCubicallyFromTheWholePiece) {
    auto ops = GameObject::Create("NoteOperations")->AddComponent<NoteOperations>();
    state->NoteOperations = ops;
    state->MIDIEditingOn = true;
    state->AnimationSpeed = 1.125f;
    state->animationHeight = 8;
    state->MaxEditorSpeed = 10;
    // One zoom below the range, then both ends and the middle. At 50 the cube is 0.125, so the
    // speed has gone an eighth of the way from the whole-piece speed to MaxEditorSpeed.
    for (float zoom : {-1.0f, 0.0f, 50.0f, 100.0f}) {
        SCOPED_TRACE(zoom);
        state->EditorZoom = zoom;
        state->SetPhysicalAnimationSpeed();
        const float whole = ops->SpeedForWholePiece;  // as the editor computed it for this call
        const float z = zoom / 100;
        const float speed = zoom < 0 ? whole : whole + z * z * z * (10 - whole);
        EXPECT_FLOAT_EQ(state->physicalAnimationSpeed, std::max(2 * speed, 0.01f));
    }
    // A fixed number beside the formula: at full zoom the whole-piece speed cancels out and 2 * 10
    // = 20 remains. AnimationSpeed, which would give 2.25, has no part in it.
    state->EditorZoom = 100;
    state->SetPhysicalAnimationSpeed();
    EXPECT_FLOAT_EQ(state->physicalAnimationSpeed, 20);
}
