#pragma once
// Draws every canvas into a black picture of the given size and reads it back; when
// TONELUME_UI_SHOTS names a folder, the picture is kept there as `name`.png for looking at it.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/render.h"
#include "platform/render/texture.h"
#include "platform/ui/draw.h"
#include "platform/ui/ui.h"

inline Image DrawCanvasShot(int width, int height, const std::string& name) {
    auto rt = RenderTexture::Create(width, height);
    RenderView clear;
    clear.target = rt.get();
    clear.width = width;
    clear.height = height;
    clear.background = Color(0, 0, 0, 1);
    DrawList nothing;
    GraphicsDevice::Execute(clear, nothing);
    Canvas::ForceUpdateCanvases();
    UIRenderer::DrawCanvases(rt.get());
    Image img = rt->ReadPixels();
    if (const char* dir = std::getenv("TONELUME_UI_SHOTS"))
        img.SavePNG((std::filesystem::path(dir) / (name + ".png")).string());
    return img;
}
