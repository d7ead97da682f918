// The renderer blends in linear light and stores its pictures sRGB-encoded: colours given in
// settings and pictures come out as they were, and what is mixed between them is mixed as light
// adds up (half of white over black is 188, not 128). Data textures are read as stored.

#include <gtest/gtest.h>

#include <cmath>

#include "render_test_context.h"

namespace {

class RenderColourSpace : public RenderTestContext {
 protected:
  static Image DrawOver(RenderTexture& rt, Material& material, Color tint, std::shared_ptr<Texture> picture,
                        Color background);
};

// A quad over the whole view, drawn with `material` over `background`.
Image RenderColourSpace::DrawOver(RenderTexture& rt, Material& material, Color tint,
                                  std::shared_ptr<Texture> picture, Color background) {
  RenderView view = FrontView(rt);
  view.background = background;
  DrawList list;
  auto sprite = Sprite::Create(picture ? picture : Texture::White(), picture ? picture->height() : 1);
  const float aspect = float(rt.width()) / float(rt.height());
  list.AddSprite(sprite.get(), SpriteDrawMode::Simple, {},
                 Matrix4x4::TRS({0, 0, 0}, Quaternion::Identity(), {2 * aspect, 2, 1}), &material, nullptr, tint);
  GraphicsDevice::Execute(view, list);
  return rt.ReadPixels();
}

TEST_F(RenderColourSpace, ColoursComeOutAsGivenAndMixAsLight) {
  auto rt = RenderTexture::Create(16, 16);
  auto sprite = Material::Create(Shader::Find("Tonelume/Sprite"));
  struct Case {
    const char* what;
    Color tint, background;
    int expected[3];
  } cases[] = {
      {"an opaque mid grey stays itself", Color(0.5f, 0.5f, 0.5f, 1), Color(0, 0, 0, 1), {128, 128, 128}},
      {"an opaque colour stays itself", Color(0.8f, 0.3f, 0.1f, 1), Color(0, 0, 0, 1), {204, 77, 26}},
      {"the clear colour stays itself", Color(0, 0, 0, 0), Color(0.2f, 0.4f, 0.6f, 1), {51, 102, 153}},
      // Half of white over black is half the light: sRGB 188.
      {"half white over black", Color(1, 1, 1, 0.5f), Color(0, 0, 0, 1), {188, 188, 188}},
      {"half red over blue", Color(1, 0, 0, 0.5f), Color(0, 0, 1, 1), {188, 0, 188}},
  };
  for (const Case& c : cases) {
    const Image img = DrawOver(*rt, *sprite, c.tint, nullptr, c.background);
    const uint8_t* p = img.At(8, 8);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.expected[k], 1) << c.what << ", channel " << k;
  }
}

TEST_F(RenderColourSpace, PicturesReadAsSrgbAndDataAsStored) {
  auto rt = RenderTexture::Create(16, 16);
  auto sprite = Material::Create(Shader::Find("Tonelume/Sprite"));
  const Color32 stored{64, 128, 200, 255};
  auto picture = Texture::Create(2, 2);
  auto data = Texture::Create(2, 2, TextureFormat::RGBA8, false, true);
  for (auto* t : {picture.get(), data.get()}) {
    std::fill(t->pixels32().begin(), t->pixels32().end(), stored);
    t->Apply();
  }
  EXPECT_FALSE(picture->linear());
  EXPECT_TRUE(data->linear());
  // A picture drawn as it is comes out as stored.
  const Image pictureFrame = DrawOver(*rt, *sprite, Color(1, 1, 1, 1), picture, Color(0, 0, 0, 1));
  const uint8_t* p = pictureFrame.At(8, 8);
  EXPECT_NEAR(p[0], 64, 1);
  EXPECT_NEAR(p[1], 128, 1);
  EXPECT_NEAR(p[2], 200, 1);
  // Data is read as the numbers stored, so the shader takes 128 for 0.5 of light: written out
  // sRGB-encoded, that is 188.
  const Image dataFrame = DrawOver(*rt, *sprite, Color(1, 1, 1, 1), data, Color(0, 0, 0, 1));
  const uint8_t* d = dataFrame.At(8, 8);
  EXPECT_NEAR(d[1], std::lround(255 * Color::LinearToSrgb(128 / 255.0f)), 1);
  EXPECT_GT(d[0], 64 + 40);
}

TEST_F(RenderColourSpace, MaterialColoursAreSrgbAndVectorsAreNot) {
  auto rt = RenderTexture::Create(16, 16);
  // The unlit material's "_BaseColor" is a colour: given sRGB, it comes out as given.
  auto unlit = Material::Create(Shader::Find("Tonelume/Unlit"));
  unlit->SetColor("_BaseColor", Color(0.5f, 0.25f, 0.75f, 1));
  EXPECT_EQ(unlit->GetColor("_BaseColor"), Color(0.5f, 0.25f, 0.75f, 1)) << "kept as set";
  const Image unlitFrame = DrawOver(*rt, *unlit, Color(1, 1, 1, 1), nullptr, Color(0, 0, 0, 1));
  const uint8_t* p = unlitFrame.At(8, 8);
  EXPECT_NEAR(p[0], 128, 1);
  EXPECT_NEAR(p[1], 64, 1);
  EXPECT_NEAR(p[2], 191, 1);
  // A colour uniform of the shader's own: set as a colour it comes out as given, set as a
  // vector its numbers are taken as light.
  auto sprite = Material::Create(Shader::Find("Tonelume/Sprite"));
  sprite->SetFloat("_Selected", 1);
  sprite->SetColor("_SelectedColor", Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_NEAR(DrawOver(*rt, *sprite, Color(1, 1, 1, 1), nullptr, Color(0, 0, 0, 1)).At(8, 8)[0], 128, 1);
  sprite->SetVector("_SelectedColor", {0.5f, 0.5f, 0.5f, 1});
  EXPECT_NEAR(DrawOver(*rt, *sprite, Color(1, 1, 1, 1), nullptr, Color(0, 0, 0, 1)).At(8, 8)[0], 188, 1);
}

TEST(ColourConversion, SrgbAndLinearAreInverse) {
  for (float v : {0.0f, 0.02f, 0.04045f, 0.2f, 0.5f, 0.8f, 1.0f})
    EXPECT_NEAR(Color::LinearToSrgb(Color::SrgbToLinear(v)), v, 1e-5f) << v;
  EXPECT_NEAR(Color::SrgbToLinear(0.5f), 0.2140411f, 1e-6f);
  const Color c = Color(1, 0.5f, 0, 0.3f).linear();
  EXPECT_EQ(c.a, 0.3f) << "alpha is coverage, not light";
  EXPECT_EQ(c.r, 1.0f);
}

}  // namespace
