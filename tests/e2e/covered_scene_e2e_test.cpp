// The welcome covers the whole window with its opaque panel: the scene under it is not drawn, and
// its looping videos (the saber band's, the note texture's) ask for no picture while nobody sees
// them. Enter shows the scene again, and the band moves again.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/FrameLoop.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

class CoveredScene : public SceneHarness {
  protected:
    // Pictures the program's loop draws over `seconds` of the manual clock, after `settle` seconds.
    long DrawnOver(double seconds, double settle) {
        const long start = std::lround(settle * 60), end = start + std::lround(seconds * 60);
        long frame = 0, before = 0, after = 0;
        RunFrameLoop(*window_, 0, {}, [&] {
            if (frame == start) before = FramesDrawnByLoop();
            if (frame == end) after = FramesDrawnByLoop();
            return frame++ >= end;
        });
        return after - before;
    }
};

bool SamePicture(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST_F(CoveredScene, TheWelcomeHidesTheSceneAndItsVideosAskForNoPicture) {
    StartProgram(false);
    ASSERT_TRUE(scene->UIManager->HelpClass) << "the welcome is shown";
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    ASSERT_TRUE(RunUntil([&] { return keyboard->saberVideoLoaded && !keyboard->loadingSaberVideo; }));
    ASSERT_TRUE(scene->NoteTextureOn) << "the default look has the note texture";
    ASSERT_TRUE(RunUntil([&] { return keyboard->noteTextureLoaded && !keyboard->loadingNoteTexture; }));
    StepClockEveryFrame(1.0 / 60);

    // Nothing of the scene shows through: the keyboard gone from under the welcome changes no pixel.
    const Image welcome = KeepShot(ReadFrame(), "welcome-covering");
    keyboard->gameObject()->SetActive(false);
    EXPECT_TRUE(SamePicture(ReadFrame(), welcome)) << "the scene shows through the welcome";
    keyboard->gameObject()->SetActive(true);

    DrawnOver(0, 3);
    const Image before = ReadWindow();
    EXPECT_EQ(DrawnOver(5, 1.0 / 60), 0) << "videos nobody sees redraw the welcome";
    EXPECT_TRUE(SamePicture(ReadWindow(), before));

    Click(GameObject::Find("EnterAppButtonPanelButton").Get());
    Frame(3);
    ASSERT_FALSE(scene->UIManager->HelpClass) << "Enter closed the welcome";
    const Image main = KeepShot(ReadFrame(), "welcome-closed");
    EXPECT_FALSE(SamePicture(main, welcome));
    // With the note texture off, the saber band is the one moving layer again.
    scene->NoteTextureOn = false;
    scene->UIManager->ToggleNoteTexture(true);
    const long drawn = DrawnOver(4, 3);
    EXPECT_GT(drawn, 4 * 10) << "the saber band moves once seen";
    EXPECT_LE(drawn, 4 * 30 + 1);
}

}  // namespace
