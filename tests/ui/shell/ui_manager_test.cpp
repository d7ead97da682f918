/*
 * Drives the window hub frame by frame on the fixture's manual clock and checks the state it
 * leaves behind. Most tests put a value in the state object or a panel in one of the hub's slots,
 * run a few frames or call the hub directly, and then read the slots, flags or canvas scaler.
 * Pointer tests feed positions to the event system instead of a real mouse. The settings canvas
 * has to exist before its scaler is read or a panel is placed under it. The last tests exercise
 * the spinner and the scroll view that ignores drags, both without going through the hub's own
 * logic.
 */
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/scene.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "shell_fixture.h"
#include "ui/shell/PointerOverUI.h"
#include "ui/shell/ScrollRectNoDrag.h"
#include "ui/shell/SpinnerAnimation.h"

namespace {

class UIManagerTest : public ShellTest {
  protected:
    // Dereferences the hub's scaler slot, so call it once CheckSettingsCanvasActive() has made the
    // canvas; Panel() does that too.
    CanvasScaler* Scaler() { return ui->SettingsCanvasScaler.Get(); }
    // A faded-in panel under the settings canvas with the fade states.
    Handle<GameObject> Panel(const std::string& name) {
        ui->CheckSettingsCanvasActive();
        WindowParts w = BuildWindow(ui->SettingsCanvas->transform(), name, {300, 200});
        // Opaque from the start: a panel left at alpha 0 could be taken for one that has faded out
        // and be destroyed by the next frame.
        w.group->alpha = 1;
        return w.go;
    }
};

// The history is trimmed to the larger of Framerate and 10. The row with Framerate 8 while
// creating a video keeps 10 samples although RenderFramerate is 30, so the render rate does not
// set the window.
TEST_F(UIManagerTest, FrameRateMeanCoversTheFrameRateSettingOrTenFrames) {
    auto label = CreateUIObject("FPS");
    label->AddComponent<Label>();
    ui->InSceneFPS = label;
    struct Case {
        int framerate;
        bool creatingVideo;
        std::size_t kept;
    } cases[] = {{60, false, 60}, {5, false, 10}, {30, true, 30}, {8, true, 10}};
    for (const Case& c : cases) {
        ui->framerateHistory.clear();
        state->Framerate = c.framerate;
        state->RenderFramerate = 30;
        state->isCreatingVideo = c.creatingVideo;
        // 100 frames exceed the largest window, 60, so the size checked is the trimmed one and not
        // just the number of frames run.
        Frames(100);
        EXPECT_EQ(ui->framerateHistory.size(), c.kept) << c.framerate;
    }
    state->isCreatingVideo = false;
    state->Framerate = 60;
    // 70 frames fill the window of 60 completely with samples taken under these settings.
    Frames(70);
    EXPECT_NEAR(ui->avgFrameRate, 60, 0.01);
    EXPECT_NEAR(state->currentFramerate, 60, 0.01);
    EXPECT_EQ(label->GetComponent<Label>()->text, "60 FPS");
}

// Nine prepared samples plus the frame's own 64 make exactly ten, so none is dropped. First row: 8
// x 5 + 1 + 64 = 105, mean 10.5, shown as 10, where rounding halves up would show 11. Second row:
// 48 + 3 + 64 = 115, mean 11.5, shown as 12. The third, 11.4, is no half and rounds down as usual.
TEST_F(UIManagerTest, FrameRateTextRoundsHalvesToEven) {
    auto label = CreateUIObject("FPS");
    label->AddComponent<Label>();
    ui->InSceneFPS = label;
    state->Framerate = 5;              // a window of 10 samples
    // A power of two keeps both the step and its reciprocal exact in binary floating point, so the
    // means land precisely on the halves.
    Time::UseManualClock(1.0 / 64.0);  // each frame adds a sample of exactly 64
    Frames(2);
    struct Case {
        std::vector<float> earlier;
        const char* text;
    } cases[] = {
        {{5, 5, 5, 5, 5, 5, 5, 5, 1}, "10 FPS"},  // 10.5
        {{6, 6, 6, 6, 6, 6, 6, 6, 3}, "12 FPS"},  // 11.5
        {{6, 6, 6, 6, 6, 6, 6, 6, 2}, "11 FPS"},  // 11.4
    };
    for (const Case& c : cases) {
        ui->framerateHistory = c.earlier;
        Frames(1);
        EXPECT_EQ(label->GetComponent<Label>()->text, c.text);
    }
}

// Putting the clock back to 5 before each frame makes the elapsed time zero. A rate computed from
// such a step would be infinite and would stay in the mean until it left the window, hence the
// check that the average is finite.
TEST_F(UIManagerTest, AFrameWithoutElapsedTimeAddsNoSample) {
    Time::SetManualTime(5);
    Frames(1);
    Time::SetManualTime(5);
    Frames(1);
    ui->framerateHistory.clear();
    Time::SetManualTime(5);
    Frames(1);
    EXPECT_TRUE(ui->framerateHistory.empty());
    EXPECT_TRUE(std::isfinite(ui->avgFrameRate));
}

TEST_F(UIManagerTest, SettingsCanvasIsMadeOnceWithItsScalerAndTooltipHost) {
    ui->CheckSettingsCanvasActive();
    ASSERT_TRUE(ui->SettingsCanvas);
    EXPECT_EQ(ui->SettingsCanvas->name, "SettingsCanvas");
    EXPECT_TRUE(ui->SettingsCanvas->GetComponent<Canvas>());
    EXPECT_TRUE(ui->SettingsCanvas->GetComponent<GraphicRaycaster>());
    ASSERT_TRUE(ui->TooltipManagerObject);
    // The raw pointer is kept so that a second call that built a new canvas of the same name would
    // be noticed.
    GameObject* first = ui->SettingsCanvas.Get();
    ui->CheckSettingsCanvasActive();
    EXPECT_EQ(ui->SettingsCanvas.Get(), first);
}

// In the touch layout the syncer alone widens the reference; open help and render panels leave it
// at 800 x 450. In the desktop layout the render panel wins over help and syncer with 1000 x 600,
// while either of those without it gives 1200 x 775.
TEST_F(UIManagerTest, ScalerFollowsTheLayoutAndTheOpenPanels) {
    ui->CheckSettingsCanvasActive();
    // One plain object stands in for any open panel, as what counts here is whether the slot is
    // filled.
    auto any = GameObject::Create("panel");
    using Mode = CanvasScaler::ScaleMode;
    struct Case {
        bool desktop, syncer, help, render, tutorialBuild;
        Mode mode;
        Vector2 reference;
    } cases[] = {
        {false, false, false, false, false, Mode::ScaleWithScreenSize, {800, 450}},
        {false, true, false, false, false, Mode::ScaleWithScreenSize, {1300, 600}},
        {false, false, true, true, false, Mode::ScaleWithScreenSize, {800, 450}},
        {true, false, false, true, false, Mode::ScaleWithScreenSize, {1000, 600}},
        {true, true, true, true, false, Mode::ScaleWithScreenSize, {1000, 600}},
        {true, false, true, false, false, Mode::ScaleWithScreenSize, {1200, 775}},
        {true, true, false, false, false, Mode::ScaleWithScreenSize, {1200, 775}},
        {true, false, false, false, true, Mode::ScaleWithScreenSize, {1280, 720}},
    };
    for (const Case& c : cases) {
        state->UseDesktopUI = c.desktop;
        state->SyncerOpen = c.syncer;
        state->TutorialVideoBuild = c.tutorialBuild;
        ui->HelpParentPanel = c.help ? any : Handle<GameObject>();
        ui->CreateVideoParentPanel = c.render ? any : Handle<GameObject>();
        // Switched off before each case, so that finding it enabled afterwards shows the update
        // itself turned it on.
        Scaler()->SetEnabled(false);
        ui->UpdateCanvasScaler();
        EXPECT_TRUE(Scaler()->enabled());
        EXPECT_EQ(Scaler()->uiScaleMode, c.mode);
        EXPECT_EQ(Scaler()->referenceResolution, c.reference);
        EXPECT_EQ(Scaler()->screenMatchMode, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    }
}

// The factor is the screen's dpi over 107, or 1 when the dpi is reported as 0. The screen divided
// by that factor must reach 980 x 551 to keep the constant pixel size. At 214 dpi, 2140 x 1200
// becomes 1070 x 600 and passes, but 1960 x 1100 becomes 980 x 550, one unit too low, and falls
// back to Expand.
TEST_F(UIManagerTest, DesktopConstantPixelSizeFallsBackToExpandOnSmallCanvases) {
    ui->CheckSettingsCanvasActive();
    state->UseDesktopUI = true;
    struct Case {
        int w, h;
        float dpi;
        CanvasScaler::ScaleMode mode;
        float factor;
    } cases[] = {
        {900, 600, 107, CanvasScaler::ScaleMode::ScaleWithScreenSize, 1},
        {1000, 560, 107, CanvasScaler::ScaleMode::ConstantPixelSize, 1},
        {1920, 1080, 0, CanvasScaler::ScaleMode::ConstantPixelSize, 1},
        {2140, 1200, 214, CanvasScaler::ScaleMode::ConstantPixelSize, 2},
        {1960, 1100, 214, CanvasScaler::ScaleMode::ScaleWithScreenSize, 2},
        {2140, 1200, 107, CanvasScaler::ScaleMode::ConstantPixelSize, 1},
    };
    for (const Case& c : cases) {
        UIScreen::SetOverride(c.w, c.h, c.dpi);
        ui->UpdateCanvasScaler();
        EXPECT_EQ(Scaler()->uiScaleMode, c.mode) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(Scaler()->scaleFactor, c.factor);
        if (c.mode == CanvasScaler::ScaleMode::ScaleWithScreenSize) {
            EXPECT_EQ(Scaler()->screenMatchMode, CanvasScaler::ScreenMatchMode::Expand);
            EXPECT_EQ(Scaler()->referenceResolution, (Vector2{980, 551}));
        }
    }
}

// The factor is 1 before the canvas exists and again once its scaler is disabled. In between, 1600
// / 800 and 900 / 450 both give 2, so the width and height matching cannot affect the result.
TEST_F(UIManagerTest, CanvasScaleFactorIsOneWithoutAnEnabledScaler) {
    EXPECT_EQ(ui->GetCanvasScaleFactor(), 1);
    state->UseDesktopUI = false;
    ui->CheckSettingsCanvasActive();
    UIScreen::SetOverride(1600, 900);
    ui->UpdateCanvasScaler();  // touch layout: 800 x 450 reference
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(ui->GetCanvasScaleFactor(), 2);
    Scaler()->SetEnabled(false);
    EXPECT_EQ(ui->GetCanvasScaleFactor(), 1);
}

TEST_F(UIManagerTest, FadedPanelsAreDestroyedAndOpenModalsCounted) {
    auto settings = Panel("Settings");
    ui->SettingsPanel = settings;
    auto alert = Panel("Alert");
    ui->ModalWindowAlertPanel = alert;
    Frames(1);
    EXPECT_TRUE(ui->modalWindowShowing);

    // Transparent while fading in does not count as faded.
    settings->GetComponent<Animator>()->Play("Fade-in");
    // Alpha 0 alone must not destroy a panel: a window that has just started to fade in is just as
    // transparent as one that has finished fading out, and the animator state tells them apart.
    settings->GetComponent<CanvasGroup>()->alpha = 0;
    ui->DestroyFadedPanels();
    EXPECT_TRUE(ui->SettingsPanel);

    alert->GetComponent<WindowManager>()->CloseWindow();
    settings->GetComponent<Animator>()->Play("Fade-out");
    // Two frames are about 0.03 s of a 0.4 s fade, so the alert still counts as showing; Settle()
    // then runs past the end.
    Frames(2);
    EXPECT_TRUE(ui->modalWindowShowing) << "still fading out";
    Settle();
    EXPECT_FALSE(ui->SettingsPanel);
    EXPECT_FALSE(ui->ModalWindowAlertPanel);
    EXPECT_FALSE(ui->modalWindowShowing);
}

TEST_F(UIManagerTest, TheIndicatorIsOnlyDeactivatedOnceShownAndTheTooltipStaysOnTop) {
    auto indicator = Panel("Indicator");
    indicator->GetComponent<CanvasGroup>()->alpha = 0;
    ui->SettingsIndicatorPanel = indicator;
    // Added after the tooltip host and therefore last among the canvas's children until the frame
    // moves the host back to the end, where it draws over the other windows.
    Panel("Later");
    Frames(1);
    EXPECT_TRUE(indicator->activeSelf()) << "never shown yet";
    Transform* canvas = ui->SettingsCanvas->transform();
    EXPECT_EQ(canvas->GetChild(canvas->childCount() - 1)->gameObject(), ui->TooltipManagerObject.Get());

    ui->settingsIndicatorNeverShown = false;
    Frames(1);
    EXPECT_FALSE(indicator->activeSelf());
    // Unlike the faded windows above, the indicator is deactivated but not destroyed, so its slot
    // stays filled.
    EXPECT_TRUE(ui->SettingsIndicatorPanel);
}

// The local handles show whether the objects themselves are gone, which an emptied slot alone
// would not prove. The special alert survives, and the indicator is kept but deactivated.
TEST_F(UIManagerTest, CloseOpenWindowsEmptiesEverySlotButTheSpecialAlert) {
    ui->SettingsPanelOpen = true;
    ui->SettingsIndicatorOpen = true;
    auto help = Panel("Help");
    auto menu = Panel("Menu");
    auto notes = Panel("Notes");
    auto alert = Panel("Alert");
    auto special = Panel("Special");
    auto indicator = Panel("Indicator");
    ui->HelpParentPanel = help;
    ui->MenuPanel = menu;
    ui->NoteSettingsPanel = notes;
    ui->ModalWindowAlertPanel = alert;
    ui->SpecialAlertPanel = special;
    ui->SettingsIndicatorPanel = indicator;
    ui->CloseOpenWindows();
    Frames(1);
    EXPECT_FALSE(ui->SettingsPanelOpen);
    EXPECT_FALSE(ui->SettingsIndicatorOpen);
    EXPECT_FALSE(help);
    EXPECT_FALSE(menu);
    EXPECT_FALSE(notes);
    EXPECT_FALSE(alert);
    EXPECT_FALSE(ui->ModalWindowAlertPanel);
    EXPECT_TRUE(special);
    EXPECT_TRUE(ui->SpecialAlertPanel);
    ASSERT_TRUE(indicator);
    EXPECT_FALSE(indicator->activeSelf());
}

TEST_F(UIManagerTest, PointerOverTheSettingsCanvasCountsAsOverUI) {
    auto panel = Panel("Panel");
    PlaceFixed(GetRect(panel.Get()), {0, 0}, {200, 200});
    Canvas::ForceUpdateCanvases();
    es->PointerMove({100, 100});
    EXPECT_TRUE(ui->isOverUI());
    EXPECT_TRUE(PointerOverUI::IsPointerOverUI(nullptr));
    es->PointerMove({900, 500});
    EXPECT_FALSE(ui->isOverUI());
    // While a video is being created the hub reports the pointer as over the UI even at this
    // point, which is off the panel.
    state->isCreatingVideo = true;
    EXPECT_TRUE(ui->isOverUI());
}

// The press marks itself as handled but leaves the controls visible; it is the release that hides
// them and clears the mark.
TEST_F(UIManagerTest, APressOnTheSceneHidesTheVideoBoxControlsAtRelease) {
    ui->CheckSettingsCanvasActive();
    auto controls = GameObject::Create("Video UI");
    ui->performanceVideoUI = controls;
    es->PointerDown({900, 500});
    Frames(1);
    EXPECT_TRUE(ui->pointerPressHandled);
    EXPECT_TRUE(controls->activeSelf());
    es->PointerUp({900, 500});
    Frames(1);
    EXPECT_FALSE(ui->pointerPressHandled);
    EXPECT_FALSE(controls->activeSelf());
}

TEST_F(UIManagerTest, APressOverTheUIIsNotTakenByTheScene) {
    auto panel = Panel("Panel");
    PlaceFixed(GetRect(panel.Get()), {0, 0}, {200, 200});
    auto controls = GameObject::Create("Video UI");
    ui->performanceVideoUI = controls;
    Canvas::ForceUpdateCanvases();
    es->PointerDown({100, 100});
    Frames(1);
    EXPECT_FALSE(ui->pointerPressHandled);
    // The press over the UI hides the video box's controls, as any press over the UI does.
    EXPECT_FALSE(controls->activeSelf());
    // The release must not set the mark either, since the press never belonged to the scene.
    es->PointerUp({100, 100});
    Frames(1);
    EXPECT_FALSE(ui->pointerPressHandled);
}

TEST_F(UIManagerTest, LayoutSwitchStoresTheLayoutAndClosesEverything) {
    auto help = Panel("Help");
    ui->HelpParentPanel = help;
    ui->SettingsPanelOpen = true;
    state->UseDesktopUI = false;
    ui->UIModeControlAction(1);
    EXPECT_TRUE(state->UseDesktopUI);
    Frames(1);
    EXPECT_FALSE(help);
    // No frame runs before the reference is checked, so the switch has to refresh the scaler
    // itself.
    ui->UIModeControlAction(0);
    EXPECT_FALSE(state->UseDesktopUI);
    EXPECT_EQ(Scaler()->referenceResolution, (Vector2{800, 450}));
}

// While the saber is turning on, its renderer is enabled or disabled by whether the player is
// playing; with no player it is hidden and the flag stays set, so it keeps waiting. Once the flag
// is off, the frame no longer touches the renderer.
TEST_F(UIManagerTest, SaberRendererFollowsItsPlayerWhileTurningOn) {
    auto saber = GameObject::Create("KeyboardSaber")->AddComponent<MeshRenderer>();
    ui->keyboardSaberRenderer = saber;
    state->KeyboardSaberOn = true;
    state->KeyboardSaberTurningOn = true;
    Frames(1);
    EXPECT_FALSE(saber->enabled()) << "no player playing";
    EXPECT_TRUE(state->KeyboardSaberTurningOn);
    state->KeyboardSaberTurningOn = false;
    saber->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(saber->enabled()) << "left alone once switched on";

    // The media back end plays its own player: the built-in one's state does not hide the saber.
    state->UseAVProVideo = true;
    ASSERT_TRUE(state->GetUseAVProVideo());
    state->KeyboardSaberTurningOn = true;
    Frames(1);
    EXPECT_TRUE(saber->enabled());
}

TEST_F(UIManagerTest, SpinnerStepsFramesAndTurnsOnItsTimers) {
    auto go = CreateUIObject("Spinner");
    auto spinner = go->AddComponent<SpinnerAnimation>();
    for (int i = 0; i < 3; ++i) spinner->sprites.push_back(Sprite::Create(Texture::Create(4, 4)));
    spinner->multiSpriteTexture = Texture::Create(4, 4);
    spinner->animationSpeed = 0.9f;  // a frame every 0.1 s
    spinner->rotate = true;
    spinner->rotationTick = 0.5f;
    Frames(1);
    ASSERT_TRUE(spinner->image);
    EXPECT_EQ(spinner->image->sprite, spinner->sprites[0]);
    // With the first frame this makes 8/60 s, past one 0.1 s step. A step shows the current sprite
    // and then advances, so currentFrame is already 1 while sprite 0 is on screen.
    Frames(7);  // 0.13 s
    EXPECT_EQ(spinner->currentFrame, 1);
    EXPECT_EQ(spinner->image->sprite, spinner->sprites[0]);
    Frames(6);
    EXPECT_EQ(spinner->currentFrame, 2);
    EXPECT_EQ(spinner->image->sprite, spinner->sprites[1]);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 0, 1e-3);
    // 34 frames in all, about 0.57 s: one 0.5 s rotation tick has passed, and it turns the spinner
    // by 15 degrees.
    Frames(20);  // past 0.5 s
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 15, 1e-3);
}

TEST_F(UIManagerTest, SpinnerPingPongTurnsAtBothEnds) {
    auto spinner = CreateUIObject("Spinner")->AddComponent<SpinnerAnimation>();
    for (int i = 0; i < 3; ++i) spinner->sprites.push_back(Sprite::Create(Texture::Create(4, 4)));
    spinner->pingpong = true;
    Frames(1);
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i) {
        // Called directly, so each pass is one step whatever the clock says; the inner loop turns
        // the sprite shown back into its index.
        spinner->Animate();
        for (int k = 0; k < 3; ++k)
            if (spinner->image->sprite == spinner->sprites[static_cast<std::size_t>(k)]) shown.push_back(k);
    }
    // At frame 0 the direction turns to backwards, at 0 again forwards, at the end backwards.
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 1, 0, 1, 2, 0, 2}));
}

TEST_F(UIManagerTest, NoDragScrollViewIgnoresDrags) {
    ui->CheckSettingsCanvasActive();
    auto go = CreateUIObject("Scroll", ui->SettingsCanvas.Get());
    PlaceFixed(GetRect(go.Get()), {0.5f, 0.5f}, {200, 200});
    auto scroll = go->AddComponent<ScrollRectNoDrag>();
    auto content = CreateUIObject("Content", go.Get());
    // Content 1000 high in a view of 200 leaves plenty of room to scroll, so an unmoved position
    // cannot come from having nowhere to go.
    Place(GetRect(content.Get()), {0, 1}, {1, 1}, {0, -1000}, {0, 0}, {0.5f, 1});
    scroll->content = Handle<RectTransform>(GetRect(content.Get()));
    go->AddComponent<UIImage>();
    Canvas::ForceUpdateCanvases();
    const Vector2 before = GetRect(content.Get())->anchoredPosition();
    es->Drag({640, 300}, {640, 420});
    Frames(1);
    EXPECT_EQ(GetRect(content.Get())->anchoredPosition(), before);
    // The wheel still moves the content, which also proves that the pointer reaches the view and
    // that the drag was really ignored.
    es->Scroll({640, 360}, {0, -2});
    Frames(1);
    EXPECT_NE(GetRect(content.Get())->anchoredPosition(), before);
}

}  // namespace
