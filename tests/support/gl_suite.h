#pragma once
// One offscreen GL context for a whole test suite: renderers, sprites and textures need one.

#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/devices/window.h"

struct GlSuite {
    static void Open() {
        window = Window::CreateOffscreenContext().release();
        RenderAssets::SetRoot(TONELUME_ASSETS);
    }
    static void Close() {
        Engine::Reset();
        RenderPipeline::Shutdown();
        delete window;
        window = nullptr;
    }
    static inline Window* window = nullptr;
};
