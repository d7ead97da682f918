#pragma once
// A hidden window with a GL context for one test suite, and the packaged assets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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
  // Two pictures of one size: the largest channel difference, and the pixels `a` covers.
  struct PictureDifference {
    int largest = 0;
    long covered = 0;
  };
  static PictureDifference ComparePictures(const Image& a, const Image& b) {
    PictureDifference d;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
      d.largest = std::max(d.largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
      d.covered += i % 4 == 3 && a.pixels[i] > 0;
    }
    return d;
  }
  static inline Window* window_ = nullptr;
};
