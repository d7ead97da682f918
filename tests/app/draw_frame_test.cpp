// The frame's UI comes from a picture of the canvases kept between frames: drawn from it, the
// window shows what drawing the canvases over the scene shows, the scene beside the settings
// window included, and a click that changes the settings window shows in the very frame it is
// handled in.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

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

// A part of the window drawn anew gets the UI back over it wherever a quad of the UI reaches it,
// to the quad's last column, and keeps what was drawn there where none does, though the tile of
// the kept picture that holds the settings window's edge reaches past it.
TEST_F(KeptCanvases, APartDrawnAnewGetsTheUIBackWhereverAQuadReachesIt) {
    StartProgram();
    const Image whole = ReadFrame();
    const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
    const UIRenderer::CanvasBatches built = UIRenderer::BuildCanvases();
    const std::optional<Rect> cover = UIRenderer::OpaqueCover(built, w, h);
    ASSERT_TRUE(cover && cover->x <= 0 && cover->xMax() < w - 40) << "the settings window is on the left";
    const int edge = static_cast<int>(cover->xMax());  // the first column beside it
    const UIRenderer::CanvasPrint print = UIRenderer::Fingerprint(built, w, h);
    struct Case {
        const char* name;
        int x0, x1;  // columns of the part
    };
    for (const Case& c : {Case{"across the edge", edge - 3, edge + 20}, Case{"beside it", edge + 1, edge + 20},
                          Case{"under it", edge - 30, edge - 2}}) {
        SCOPED_TRACE(c.name);
        // The part drawn anew in a colour the UI does not show, then the UI over it.
        const Rect part(static_cast<float>(c.x0), 200, static_cast<float>(c.x1 - c.x0), 40);
        window_->MakeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, Window::CurrentFramebuffer());
        glEnable(GL_SCISSOR_TEST);
        glScissor(c.x0, 200, c.x1 - c.x0, 40);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        UIRenderer::DrawKeptCanvases(print, UIRenderer::BuildCanvases, w, h, &part);
        GraphicsDevice::SetRegion(nullptr);
        const Image drawn = ReadWindow();
        int wrong = 0;
        for (int up = 200; up < 240; ++up)
            for (int x = c.x0; x < c.x1; ++x) {
                const uint8_t* p = drawn.At(x, drawn.height - 1 - up);
                const uint8_t* expected = whole.At(x, drawn.height - 1 - up);
                const bool magenta = p[0] == 255 && p[1] == 0 && p[2] == 255;
                // Under the settings window its own pixels; beside it what was drawn there.
                if (x < edge ? std::abs(p[0] - expected[0]) + std::abs(p[1] - expected[1]) > 2 : !magenta) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        ReadFrame();  // the window whole again
    }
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
