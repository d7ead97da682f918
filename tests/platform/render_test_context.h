#pragma once
// A hidden window with a GL context for one test suite, and the packaged assets.

#include <gtest/gtest.h>

#include "platform/render/render.h"
#include "platform/devices/window.h"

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
  // Orthographic view `halfHeight` high from (0, 0, -10) looking down +z, clearing to transparent.
  static RenderView FrontView(RenderTexture& rt, float halfHeight = 1) {
    RenderView v;
    v.target = &rt;
    v.width = rt.width();
    v.height = rt.height();
    float aspect = static_cast<float>(rt.width()) / rt.height();
    v.view = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Translate({0, 0, -10}).Inverse();
    v.projection = Matrix4x4::Ortho(-halfHeight * aspect, halfHeight * aspect, -halfHeight, halfHeight, 0.1f, 100);
    v.position = {0, 0, -10};
    v.background = Color(0, 0, 0, 0);
    return v;
  }
  static inline Window* window_ = nullptr;
};
