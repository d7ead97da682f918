#pragma once
// A hidden window with a GL context for one test suite, and the packaged assets.

#include <gtest/gtest.h>

#include "platform/render.h"
#include "platform/window.h"

class RenderTestContext : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_ = Window::CreateOffscreenContext().release();
    RenderAssets::SetRoot(TONELUME_ASSETS);
  }
  static void TearDownTestSuite() {
    RenderPipeline::Shutdown();
    delete window_;
    window_ = nullptr;
  }
  static inline Window* window_ = nullptr;
};
