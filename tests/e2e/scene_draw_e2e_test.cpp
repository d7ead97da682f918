// The real scene starts headless in a data folder of its own and draws its frames through the
// program's own frame drawing: the keyboard shows at the bottom of the window, and once the sample
// piece plays, notes and lit keys show above and on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "app/BuildScene.h"
#include "app/DrawFrame.h"
#include "app/SceneSingleton.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "platform/core/engine.h"
#include "platform/core/image.h"
#include "platform/render/assets.h"
#include "platform/render/scene.h"
#include "platform/render/texture.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

struct Region {
    int top, bottom;  // rows of the window, top first, bottom excluded
};

// Mean brightness (0..255) of a band of rows and the share of its pixels brighter than `bright`.
struct BandStats {
    double mean = 0;
    double brightShare = 0;
};
BandStats Stats(const Image& image, Region rows, int bright) {
    BandStats s;
    long count = 0, brightCount = 0;
    double sum = 0;
    for (int y = std::max(rows.top, 0); y < std::min(rows.bottom, image.height); ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            const int v = (p[0] + p[1] + p[2]) / 3;
            sum += v;
            brightCount += v > bright;
            ++count;
        }
    if (count > 0) {
        s.mean = sum / count;
        s.brightShare = static_cast<double>(brightCount) / count;
    }
    return s;
}

class SceneDrawEndToEnd : public SceneHarness {
  protected:
    // Frames at the times the test gives them, drawn as the program draws them.
    void SetUp() override {
        SceneHarness::SetUp();
        DrawEveryFrame(true);
    }
};

TEST_F(SceneDrawEndToEnd, TheKeyboardShowsAtTheBottomAndAPlayingPieceDrawsAboveIt) {
    BuildScene();
    ASSERT_TRUE(RunUntil([] { return SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized; }))
        << "start-up did not finish";
    Handle<SceneSingleton> scene = SceneSingleton::Instance;
    ASSERT_TRUE(scene->mainCamera);
    EXPECT_EQ(Camera::main(), scene->mainCamera.Get()) << "the main camera is the one tagged so";
    // The welcome window covers the scene at a first start; the user closes it.
    if (scene->UIManager->HelpClass) scene->UIManager->CloseHelp();
    // The settings window opens when the welcome closes; the user puts it away.
    stepChecks.Waive(StepChecks::ControlsShown);
    if (scene->UIManager->SettingsPanelOpen) scene->UIManager->CloseSettingsPanel(false);
    for (int i = 0; i < 120; ++i) Frame();

    const int height = window_->DrawableHeight();
    ASSERT_GT(height, 0);
    // Where the keyboard stands in the window, from the scene's geometry and the main camera.
    const Camera& camera = *scene->mainCamera;
    const float top = KeyboardAnimation::Instance->keyboardTop;
    auto row = [&](float worldY) { return height - static_cast<int>(camera.WorldToScreenPoint({0, worldY, 0}).y); };
    const int keyboardTopRow = row(top), keyboardBottomRow = row(top - scene->keyboardHeight);
    ASSERT_GT(keyboardBottomRow - keyboardTopRow, 20) << "the keyboard has a height";
    ASSERT_GT(keyboardTopRow, height / 2) << "the keyboard stands in the lower half";
    ASSERT_LE(keyboardBottomRow, height);
    // The lower part of the white keys, below the black keys.
    const int keyRows = keyboardBottomRow - keyboardTopRow;
    const Region whiteKeys{keyboardBottomRow - keyRows / 3, keyboardBottomRow - 2};
    const Region aboveKeyboard{height / 6, keyboardTopRow - 4};

    const Image idle = ReadWindow();
    ASSERT_EQ(idle.height, height);
    const BandStats keys = Stats(idle, whiteKeys, 90);
    EXPECT_GT(keys.brightShare, 0.5) << "white keys are bright; mean " << keys.mean;
    const BandStats sky = Stats(idle, aboveKeyboard, 160);
    EXPECT_LT(sky.brightShare, 0.05) << "nothing bright over the keyboard before the piece plays";

    // The sample piece plays; after some seconds notes fall onto lit keys.
    Handle<MIDIControl> hub = MIDIControl::Instance;
    ASSERT_TRUE(RunUntil([&] { return !hub->loading && hub->MIDILoaded; }));
    hub->StartCoroutine(hub->StartTrack());
    ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
    const double started = now;
    while (now - started < scene->MIDIStartTimeBuffer + 4) Frame();

    const Image playing = ReadWindow();
    ASSERT_EQ(playing.height, height);
    // Lit keys change colour; notes fall in the note area, away from the lit keys' glow.
    const long litKeys = ChangedPixels(playing, idle, keyboardTopRow + 2, keyboardBottomRow - 2, 24);
    EXPECT_GT(litKeys, 200) << "keys light while the piece plays";
    const long notes = ChangedPixels(playing, idle, height / 6, keyboardTopRow - keyRows / 2, 3);
    EXPECT_GT(notes, 200) << "notes are drawn above the keyboard while the piece plays";
}

}  // namespace
