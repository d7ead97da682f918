#include "app/DrawFrame.h"

#include "platform/render/scene.h"
#include "platform/ui/draw.h"
#include "platform/devices/window.h"

void DrawFrame(Window& window) {
    // Every enabled camera by depth, the overlay with its main camera.
    RenderPipeline::RenderFrame(window);
    // The settings canvas and its windows over the finished scene.
    UIRenderer::DrawCanvases();
}
