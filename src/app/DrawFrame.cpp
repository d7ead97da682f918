#include "app/DrawFrame.h"

#include <memory>

#include "app/SceneSingleton.h"
#include "platform/render/device.h"
#include "platform/render/scene.h"
#include "platform/ui/draw.h"
#include "platform/devices/window.h"

namespace {

std::shared_ptr<RenderTexture>& Kept() {
    static std::shared_ptr<RenderTexture> kept;
    static const bool registered = (OnRenderContextLost([] { kept.reset(); }), true);
    (void)registered;
    return kept;
}

void DrawPicture(Window& window, const Rect* region) {
    // While a video renders, the encoder's own draw of the main camera is the frame's one scene
    // draw, and the audio pass needs none: the window shows the render panel and its preview.
    const SceneSingleton* scene = SceneSingleton::Instance.Get();
    Camera* main = scene && (scene->isRenderingVideo || scene->isRenderingAudio) ? scene->mainCamera.Get() : nullptr;
    const bool skipMain = main && main->enabled();
    if (skipMain) main->SetEnabled(false);
    // Every enabled camera by depth, the overlay with its main camera.
    RenderPipeline::RenderFrame(window, region);
    if (skipMain) main->SetEnabled(true);
    // The settings canvas and its windows over the finished scene.
    GraphicsDevice::SetRegion(region);
    UIRenderer::DrawCanvases();
    GraphicsDevice::SetRegion(nullptr);
}

}  // namespace

void DrawFrame(Window& window) {
    DrawPicture(window, nullptr);
}

void DrawFrameAndKeep(Window& window) {
    DrawPicture(window, nullptr);
    std::shared_ptr<RenderTexture>& kept = Kept();
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    if (!kept || kept->width() != w || kept->height() != h) kept = RenderTexture::Create(w, h, 0);
    RenderPipeline::CopyWindowPicture(window, *kept, false);
}

bool DrawFrameRegion(Window& window, const Rect& region) {
    const std::shared_ptr<RenderTexture> kept = Kept();
    if (!kept || kept->width() != window.DrawableWidth() || kept->height() != window.DrawableHeight()) return false;
    // A display's buffer after a swap holds no known picture: the kept one goes in first.
    if (!window.KeepsPictureAcrossSwaps()) RenderPipeline::CopyWindowPicture(window, *kept, true);
    DrawPicture(window, &region);
    RenderPipeline::CopyWindowPicture(window, *kept, false, &region);
    return true;
}

void ForgetKeptFrame() {
    Kept().reset();
}
