#include <gtest/gtest.h>

#include "render_test_context.h"

namespace {

class RenderDevice : public RenderTestContext {
 protected:
  // Orthographic view of size `halfHeight` from (0, 0, -10) looking down +z.
  static RenderView View(RenderTexture& rt, float halfHeight = 1) {
    RenderView v;
    v.target = &rt;
    v.width = rt.width();
    v.height = rt.height();
    float aspect = static_cast<float>(rt.width()) / rt.height();
    Matrix4x4 cam = Matrix4x4::TRS({0, 0, -10}, Quaternion::Identity(), {1, 1, 1});
    v.view = Matrix4x4::Scale({1, 1, -1}) * cam.Inverse();
    v.projection = Matrix4x4::Ortho(-halfHeight * aspect, halfHeight * aspect, -halfHeight, halfHeight, 0.1f, 100);
    v.position = {0, 0, -10};
    v.background = Color(0, 0, 0, 0);
    return v;
  }
};

}  // namespace

TEST_F(RenderDevice, TintedSpriteFillsItsRectAndLeavesTheRestTransparent) {
  auto rt = RenderTexture::Create(64, 64);
  auto sprite = Sprite::Create(Texture::White(), 1);  // 1 × 1 world unit
  auto mat = Material::Create(Shader::Find("Tonelume/Sprite"));
  DrawList list;
  list.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, Matrix4x4::TRS({0, 0, 0}, Quaternion::Identity(), {1, 1, 1}),
                 mat.get(), nullptr, Color(1, 0, 0, 1));
  GraphicsDevice::Execute(View(*rt), list);
  Image img = rt->ReadPixels();
  const uint8_t* c = img.At(32, 32);
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[3], 255);
  const uint8_t* corner = img.At(2, 2);
  EXPECT_EQ(corner[3], 0);
  // The sprite spans the middle half: 1 unit of a 2-unit view.
  EXPECT_EQ(img.At(17, 32)[3], 255);
  EXPECT_EQ(img.At(14, 32)[3], 0);
}
