#pragma once
// One offscreen GL context for a whole test suite: renderers, sprites and textures need one.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/time.h"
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

// Tests of managers made by hand (no whole scene) on the suite's context: a fresh engine on a clock
// that moves 1/60 s a frame.
class GlSceneTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { GlSuite::Open(); }
    static void TearDownTestSuite() { GlSuite::Close(); }
    void SetUp() override {
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
    }
    void TearDown() override { Engine::Reset(); }

    // Frames until `done`, at most `frames` of them; decoders work on their own threads in real
    // time, so each frame leaves them a few milliseconds.
    static bool RunUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) {
            Engine::RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};
