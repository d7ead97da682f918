#include "app/DrawFrame.h"

#include "app/SceneSingleton.h"
#include "platform/render/scene.h"
#include "platform/ui/draw.h"
#include "platform/devices/window.h"

void DrawFrame(Window& window) {
    // While a video renders, the encoder's own draw of the main camera is the frame's one scene
    // draw, and the audio pass needs none: the window shows the render panel and its preview.
    const SceneSingleton* scene = SceneSingleton::Instance.Get();
    Camera* main = scene && (scene->isRenderingVideo || scene->isRenderingAudio) ? scene->mainCamera.Get() : nullptr;
    const bool skipMain = main && main->enabled();
    if (skipMain) main->SetEnabled(false);
    // Every enabled camera by depth, the overlay with its main camera.
    RenderPipeline::RenderFrame(window);
    if (skipMain) main->SetEnabled(true);
    // The settings canvas and its windows over the finished scene.
    UIRenderer::DrawCanvases();
}
