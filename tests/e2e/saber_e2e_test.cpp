// The real scene loads its default saber video from the packaged samples and draws the video's
// frame as a band of light over the top of the keys; switching the saber off takes the band away.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/media/video.h"
#include "platform/render/scene.h"
#include "settings/Preferences.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/SaberSettings.h"
#include "ui/settings_panels/tabs/SettingsVisual.h"
#include "ui/shell/SettingsPanelClass.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

using SaberEndToEnd = SceneHarness;

// Pixels of rows [top, bottom) that got brighter, and those that got darker, by more than 8 levels.
struct Changes {
    // Both start at zero, so an empty row range counts as no change.
    long brighter = 0, darker = 0;
};
// Counts are for `a` relative to `b`, so the order of the pictures matters: a pixel lit only in
// `a` is brighter. Rows and columns are clipped to `a` alone, and `b` is read at the same places,
// so `b` must be at least as large.
Changes Compare(const Image& a, const Image& b, int top, int bottom, int left = 0) {
    Changes c;
    for (int y = std::max(top, 0); y < std::min(bottom, a.height); ++y)
        for (int x = std::max(left, 0); x < a.width; ++x) {
            const uint8_t* p = a.At(x, y);
            const uint8_t* q = b.At(x, y);
            // The three colour channels are summed, so the limit of 8 levels becomes 24: a grey
            // pixel going from 100 to 108 differs by exactly 24 and is not counted, while 100 to
            // 109 gives 27 and is.
            const int d = (p[0] + p[1] + p[2]) - (q[0] + q[1] + q[2]);
            c.brighter += d > 8 * 3;
            c.darker += d < -8 * 3;
        }
    return c;
}

TEST_F(SaberEndToEnd, TheDefaultSaberVideoIsDrawnOverTheTopOfTheKeys) {
    StartProgram();
    Handle<KeyboardAnimation> keyboard = KeyboardAnimation::Instance;
    ASSERT_TRUE(scene->KeyboardSaberOn) << "the saber is on by default";
    EXPECT_EQ(scene->SaberVideoFile, "Saber Preset 4.mp4");
    ASSERT_TRUE(RunUntil([&] { return keyboard->saberVideoLoaded && !keyboard->loadingSaberVideo; }))
        << "the packaged saber video did not load";
    ASSERT_TRUE(keyboard->keyboardSaber && keyboard->keyboardSaber->activeInHierarchy());
    EXPECT_EQ(UIManager::Instance->keyboardSaber.Get(), keyboard->keyboardSaber.Get());
    // Playback is checked after some frames have run, not at the moment loading ends.
    Frame(20);
    ASSERT_TRUE(keyboard->keyboardSaberPlayer && keyboard->keyboardSaberPlayer->isPlaying());

    // Both pictures of the same moment: the frame is drawn again without the clock moving.
    const Image with = ReadFrame();
    if (const char* dump = std::getenv("TONELUME_SABER_PNG")) with.SavePNG(dump);
    Camera* camera = scene->mainCamera.Get();
    // Screen points count up from the bottom and picture rows down from the top, hence the flip
    // below: in a window 768 high, an edge at y 200 lies on row 567.
    const Vector3 edge = camera->WorldToScreenPoint({0, keyboard->keyboardTop, 0});
    const int top = window_->DrawableHeight() - 1 - static_cast<int>(std::lround(edge.y));
    // Half the height of the compared strip: 768 rows give 19, and low windows keep at least 8.
    const int band = std::max(8, window_->DrawableHeight() / 40);

    scene->KeyboardSaberOn = false;
    // No frame runs between the two pictures, so the changed flag is applied by calling the update
    // directly.
    keyboard->UpdateSaberProperties();
    const Image without = ReadFrame();
    const Changes lit = Compare(with, without, top - band, top + band);
    // A quarter of the width is less than one full row of pixels, so a thin band is enough to
    // pass.
    EXPECT_GT(lit.brighter, window_->DrawableWidth() / 4) << "the saber lights the keys' top edge (row " << top << ")";
    EXPECT_LT(lit.darker, lit.brighter / 10) << "it adds light rather than shade";
    // A strip of the same thickness, a quarter of the way down the window, serves as the control:
    // a change there would mean that more than the saber differs.
    const int high = window_->DrawableHeight() / 4;
    const Changes far = Compare(with, without, high - band, high + band);
    EXPECT_EQ(far.brighter + far.darker, 0) << "nothing changes far above the keys";
}

TEST_F(SaberEndToEnd, TheVisualTabsSaberSwitchTakesTheBandAwayAndBringsItBack) {
    StartProgram();
    Handle<KeyboardAnimation> keyboard = KeyboardAnimation::Instance;
    Handle<UIManager> ui = scene->UIManager;
    ASSERT_TRUE(RunUntil([&] { return keyboard->saberVideoLoaded && !keyboard->loadingSaberVideo; }));
    ASSERT_TRUE(ui->SettingsPanelClass);
    Click(ui->SettingsPanelClass->VisualSettingsButton->gameObject());
    Frame(2);
    ASSERT_TRUE(ui->SettingsVisual) << "the visual tab is open";
    Switch& saberSwitch = *ui->SettingsVisual->SaberSwitch;
    ASSERT_TRUE(saberSwitch.isOn());
    Frame(20);

    // The band over the keys, right of the settings window.
    Camera* camera = scene->mainCamera.Get();
    const Vector3 edge = camera->WorldToScreenPoint({0, keyboard->keyboardTop, 0});
    const int top = window_->DrawableHeight() - 1 - static_cast<int>(std::lround(edge.y));
    const int band = std::max(8, window_->DrawableHeight() / 40);
    // The layout is brought up to date first, because the panel's rectangle decides which columns
    // are compared.
    Canvas::ForceUpdateCanvases();
    const Rect panel = GetRect(ui->SettingsVisual->gameObject())->WorldRect();
    // Columns start 60 pixels past the panel's right edge, so the switch's own redrawing stays out
    // of the count: a panel at 20 that is 400 wide gives 480.
    const int left = static_cast<int>(std::ceil(panel.x + panel.width)) + 60;
    ASSERT_LT(left, window_->DrawableWidth() * 2 / 3) << "much of the keyboard is beside the window";
    const Image with = ReadFrame();

    Click(saberSwitch.gameObject());
    EXPECT_FALSE(scene->KeyboardSaberOn);
    EXPECT_FALSE(saberSwitch.isOn());
    EXPECT_FALSE(scene->KeyboardSaberTurningOn);
    EXPECT_FALSE(keyboard->keyboardSaber->activeSelf()) << "the saber object is put away";
    // Time passes between these pictures, unlike in the test above, so the check below asks for
    // lost light and sets no limit on darker pixels.
    Frame(10);
    const Image without = ReadFrame();
    if (const char* dump = std::getenv("TONELUME_SABER_SWITCH_PNG")) without.SavePNG(dump);
    const long width = window_->DrawableWidth() - left;
    EXPECT_GT(Compare(with, without, top - band, top + band, left).brighter, width / 4) << "the band is gone";

    Click(saberSwitch.gameObject());
    EXPECT_TRUE(scene->KeyboardSaberOn);
    EXPECT_TRUE(saberSwitch.isOn());
    EXPECT_TRUE(keyboard->keyboardSaber->activeSelf());
    // The object is already active at this point, which does not show that the video is back; the
    // wait therefore also needs loading and turning on to be over and the renderer enabled.
    ASSERT_TRUE(RunUntil([&] {
        return !keyboard->loadingSaberVideo && !scene->KeyboardSaberTurningOn && keyboard->keyboardSaberRenderer->enabled();
    })) << "the saber video loads again and the saber shows once it plays";
    Frame(20);
    const Image again = ReadFrame();
    // The picture taken with the saber off serves again as the reference.
    EXPECT_GT(Compare(again, without, top - band, top + band, left).brighter, width / 4) << "the band is back";
    EXPECT_EQ(Compare(again, without, window_->DrawableHeight() / 4 - band, window_->DrawableHeight() / 4 + band, left)
                  .brighter,
              0)
        << "nothing else lights up";
}

// The saber's look switches, which no control shows, are kept in the preferences file: an earlier
// run's values come back at the start, and the saber panel's Reset stores its values there.
TEST_F(SaberEndToEnd, TheSaberLookSwitchesAreKeptInThePreferencesFileAndItsResetStoresThem) {
    StartProgram();
    // Pointers into the running scene, so the loops read and write its own fields. They are taken
    // afresh after the restart.
    bool* switches[] = {&scene->SaberCenterOn, &scene->SaberDistortionOn, &scene->SaberGlowOn, &scene->SaberFogOn};
    for (bool* on : switches) EXPECT_TRUE(*on) << "on by default";
    // An earlier run left them off.
    for (bool* on : switches) *on = false;
    Preferences::Instance->SaveSettings();
    const std::filesystem::path file = data / "App Preferences" / "tonelumepreferences.tlsettings";
    // One switch is looked up in the text; reading back after the restart covers all four.
    EXPECT_NE(Read(file).find("<SaberFogOn>false</SaberFogOn>"), std::string::npos);

    RestartProgram();
    bool* restored[] = {&scene->SaberCenterOn, &scene->SaberDistortionOn, &scene->SaberGlowOn, &scene->SaberFogOn};
    for (bool* on : restored) EXPECT_FALSE(*on) << "read back from the preferences file";

    // The touch layout's saber panel, opened from the visual tab; its Reset turns them on again.
    scene->UseDesktopUI = false;
    UIManager& ui = *scene->UIManager;
    // The layout choice has just changed, so the scaler is updated before the panel opens.
    ui.UpdateCanvasScaler();
    ui.OpenSettingsPanel(false);
    Frame(3);
    Click(FindShown("VisualSettingsButton"));
    Frame(2);
    GameObject* open = FindShown("SaberSettingsButton");
    ASSERT_NE(open, nullptr);
    Click(open);
    Frame(2);
    ASSERT_TRUE(ui.SaberSettings) << "the saber panel is open";
    GameObject* reset = FindShown("ResetButton");
    ASSERT_NE(reset, nullptr);
    Click(reset);
    Frame(2);
    for (bool* on : restored) EXPECT_TRUE(*on) << "the reset turns them on";
    // The test does not call SaveSettings after the reset, so the values must reach the file
    // through the reset itself.
    for (const char* name : {"SaberCenterOn", "SaberDistortionOn", "SaberGlowOn", "SaberFogOn"})
        EXPECT_NE(Read(file).find(std::string("<") + name + ">true</" + name + ">"), std::string::npos) << name;

    RestartProgram();
    for (bool on : {scene->SaberCenterOn, scene->SaberDistortionOn, scene->SaberGlowOn, scene->SaberFogOn})
        EXPECT_TRUE(on) << "kept over a restart";
}

}  // namespace
