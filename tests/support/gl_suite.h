#pragma once
// One offscreen GL context for a whole test suite: renderers, sprites and textures need one.

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/window.h"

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
