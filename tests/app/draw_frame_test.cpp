// The frame's UI comes from a picture of the canvases kept between frames: drawn from it, the
// window shows what drawing the canvases over the scene shows, the scene beside the settings
// window included, and a click that changes the settings window shows in the very frame it is
// handled in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/device.h"
#include "platform/render/scene.h"
#include "platform/ui/build.h"
#include "platform/ui/draw.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "support/scene_harness.h"

namespace {

// The largest difference of one colour channel between two pictures of one size.
int MaxDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int most = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) most = std::max(most, std::abs(a.pixels[i] - b.pixels[i]));
    return most;
}

// Pixels that differ between two pictures of one size.
long Differing(const Image& a, const Image& b) {
    long n = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
        n += !std::equal(&a.pixels[i], &a.pixels[i] + 4, &b.pixels[i]);
    return n;
}

class KeptCanvases : public SceneHarness {
  protected:
    // The scene with the canvases drawn straight over it, as a frame did before it kept them.
    static Image DrawnDirectly() {
        RenderPipeline::RenderFrame(*window_);
        GraphicsDevice::SetRegion(nullptr);
        UIRenderer::DrawCanvases();
        return ReadWindow();
    }
    // A frame whose UI picture is made anew from the canvases.
    static Image DrawnAfresh() {
        UIRenderer::ForgetKeptCanvases();
        return ReadFrame();
    }
};

TEST_F(KeptCanvases, AFrameFromTheKeptPictureShowsWhatTheCanvasesDraw) {
    StartProgram();
    GameObject* side = GameObject::Find("SettingsSidePanel").Get();
    ASSERT_TRUE(side && side->activeInHierarchy()) << "the settings window is shown";
    const Image fresh = DrawnAfresh();
    const Image kept = ReadFrame();  // nothing changed: the kept picture is copied
    EXPECT_EQ(Differing(fresh, kept), 0) << "the kept picture differs from the canvases it was made of";
    // Colours with their coverage are kept in 8 bits: a step of rounding at most.
    const Image direct = DrawnDirectly();
    EXPECT_LE(MaxDifference(kept, direct), 2) << "the UI or the scene beside it is drawn otherwise than before";
}

TEST_F(KeptCanvases, AClickOnTheSettingsWindowShowsInTheFrameThatHandlesIt) {
    StartProgram();
    DrawEveryFrame(true);
    Frame(2);
    const Image before = ReadWindow();
    ClickShown("VisualSettingsButton", 0);  // one frame: the click and its draw
    const Image clicked = ReadWindow();
    EXPECT_GT(Differing(before, clicked), 100) << "the click changed nothing drawn";
    EXPECT_EQ(Differing(clicked, DrawnAfresh()), 0) << "the frame after the click showed a stale UI";
    // A switch moves its knob and changes its colour, the settings window's quads all kept: only
    // the part that changed is made anew, and it follows every change, not only the first.
    for (int flip = 0; flip < 2; ++flip) {
        const Image shown = ReadWindow();
        ClickShown("ParticlesSwitch", 0);
        const Image switched = ReadWindow();
        EXPECT_GT(Differing(shown, switched), 20) << "flip " << flip << " changed nothing drawn";
        EXPECT_EQ(Differing(switched, DrawnAfresh()), 0) << "flip " << flip << " showed a stale switch";
    }
    DrawEveryFrame(false);
}

// A picture a camera draws once, during the scene's draw, into a texture a canvas shows (a
// preview): the frame it is drawn in shows it, though the UI's print was taken before.
TEST_F(KeptCanvases, ATextureDrawnIntoDuringTheSceneShowsInThatFrame) {
    StartProgram();
    GameObject* side = GameObject::Find("SettingsSidePanel").Get();
    ASSERT_NE(side, nullptr);
    auto preview = CreateUIObject("Preview", side->transform());
    PlaceFixed(GetRect(preview.Get()), {0, 0}, {100, 100}, {50, 50});
    auto picture = RenderTexture::Create(16, 16, 0);
    preview->AddComponent<UIImage>()->texture = picture;
    auto shooter = GameObject::Create("Preview Camera");
    Camera* camera = shooter->AddComponent<Camera>().Get();
    camera->targetTexture = picture;
    camera->cullingMask = 0;  // its clear is its picture
    const Vector2 inside = {100, 100};  // window units of the 1920x1080-unit screen, from the bottom-left
    auto shownAt = [&](const Image& img) {
        const int x = static_cast<int>(inside.x / UIScreen::width() * img.width);
        const int y = img.height - 1 - static_cast<int>(inside.y / UIScreen::height() * img.height);
        return img.At(x, y);
    };
    for (const Color colour : {Color(1, 0, 0, 1), Color(0, 0, 1, 1)}) {
        camera->backgroundColor = colour;
        camera->SetEnabled(true);
        ReadFrame();  // the print before the scene, the camera's picture during it
        camera->SetEnabled(false);
        const Image shown = ReadWindow();
        const uint8_t* p = shownAt(shown);
        EXPECT_EQ(p[0] > 200, colour.r > 0.5f) << "red " << int(p[0]) << " for " << colour.r;
        EXPECT_EQ(p[2] > 200, colour.b > 0.5f) << "blue " << int(p[2]) << " for " << colour.b;
    }
}

}  // namespace
