// The welcome covers the whole window with its opaque panel: the scene under it is not drawn, and
// its looping videos (the saber band's, the note texture's) ask for no picture while nobody sees
// them. Enter shows the scene again, and the band moves again. The settings window covers a strip
// of the window's full height: the scene is drawn only beside it, the same there as drawn whole.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <epoxy/gl.h>

#include "app/FrameLoop.h"
#include "platform/media/video.h"
#include "platform/render/scene.h"
#include "platform/ui/draw.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

class CoveredScene : public SceneHarness {
  protected:
    // Pictures the program's loop draws over `seconds` of the manual clock, after `settle` seconds;
    // with `player`, also the frames among them in which it showed a new picture (its decoder
    // works on its own thread's time, which a loaded machine stretches against the clock).
    long DrawnOver(double seconds, double settle, const VideoPlayer* player = nullptr, long* showing = nullptr) {
        const long start = std::lround(settle * 60), end = start + std::lround(seconds * 60);
        long frame = 0, before = 0, after = 0;
        uint64_t last = 0;
        if (showing) *showing = 0;
        RunFrameLoop(*window_, 0, {}, [&] {
            if (frame == start) {
                before = FramesDrawnByLoop();
                if (player) last = player->presentedFrameCount();
            }
            if (player && showing && frame > start && frame <= end && player->presentedFrameCount() != last) {
                ++*showing;
                last = player->presentedFrameCount();
            }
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
    const VideoPlayer* saber = keyboard->ShownSaberPlayer();
    ASSERT_TRUE(saber);
    long showing = 0;
    const long drawn = DrawnOver(4, 3, saber, &showing);
    EXPECT_GT(showing, 4) << "the saber band's video shows new pictures";
    // The loop draws motion at most every other frame: two new pictures in a row draw as one.
    EXPECT_GE(2 * drawn, showing) << "the saber band moves once seen";
    EXPECT_LE(drawn, 4 * 30 + 1);
}

// Magenta over the whole window, so that what a draw leaves alone shows.
void FillWindow(Window& window) {
    GraphicsDevice::BindTarget(nullptr, window.DrawableWidth(), window.DrawableHeight());
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

TEST_F(CoveredScene, BesideTheSettingsWindowTheSceneIsDrawnAsWholeAndNothingFarUnderIt) {
    StartProgram();
    Resize(1920, 1080);
    Frame(30);
    ASSERT_TRUE(scene->UIManager->SettingsPanelClass) << "the settings window is open";
    ASSERT_GT(Camera::main()->EffectiveBloom().intensity, 0) << "the default look glows";
    const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
    // The settings window is an opaque strip of the window's full height at its left edge.
    const std::optional<Rect> cover = UIRenderer::OpaqueCover(UIRenderer::BuildCanvases(), w, h);
    ASSERT_TRUE(cover);
    EXPECT_LE(cover->x, 0);
    EXPECT_LE(cover->y, 0);
    EXPECT_GE(cover->yMax(), h);
    ASSERT_GT(cover->xMax(), w / 5.0f);
    ASSERT_LT(cover->xMax(), w / 2.0f);
    const int x0 = static_cast<int>(std::floor(cover->xMax()));
    const Rect shown(static_cast<float>(x0), 0, static_cast<float>(w - x0), static_cast<float>(h));

    // The part first: what the glow could read of an older picture is not the one drawn now.
    for (int k = 0; k < 3; ++k) {
        RunFor(1.0 / 15);
        FillWindow(*window_);
        RenderPipeline::RenderFrame(*window_, nullptr, false, &shown);
        const Image part = ReadWindow();
        RenderPipeline::RenderFrame(*window_);
        const Image whole = ReadWindow();
        if (k == 0) KeepShot(part, "scene-beside-settings");
        int worst = 0;
        long magenta = 0, under = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t *a = whole.At(x, y), *b = part.At(x, y);
                if (x >= x0) {
                    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
                } else if (x < x0 / 2) {
                    ++under;
                    magenta += b[0] == 255 && b[1] == 0 && b[2] == 255;
                }
            }
        std::printf("frame %d: largest difference beside %d\n", k, worst);
        EXPECT_LE(worst, 2) << "frame " << k << ": the scene beside the settings window differs from a whole draw";
        EXPECT_EQ(magenta, under) << "frame " << k << ": the scene was drawn far under the settings window";
    }
}

}  // namespace
