/*
 * Checks that pictures packed into one shared atlas texture stand in for the same sprites loaded
 * one by one. Two helpers read the atlas and the lone texture at the same picture coordinate, so a
 * packing error shows up as a count of differing pixels. The last test draws one row of keys from
 * both sources and compares draw calls and images. The fixture's suite setup has to run first,
 * since it provides the GL context and the asset root that loading needs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/render.h"
#include "render_test_context.h"

namespace {

class SpriteAtlasTest : public RenderTestContext {};

// The atlas pixel under a sprite's rect at (x, y) of the picture, rows from the bottom; outside the
// rect the ring of repeated edge pixels.
Color32 AtlasPixel(const Sprite& s, int x, int y) {
  const Texture& t = *s.texture();
  // Negative x or y reaches into the ring: with a rect starting at column 10, x = -1 reads column
  // 9. Nothing is clamped here, so callers must stay within the padding.
  const int ax = static_cast<int>(s.rect().x) + x, ay = static_cast<int>(s.rect().y) + y;
  return t.pixels32()[static_cast<size_t>(ay) * t.width() + ax];
}
Color32 LonePixel(const Sprite& s, int x, int y) {
  const Texture& t = *s.texture();
  // Clamping gives what the ring should hold: in a texture 20 wide, x = -2 reads column 0 and x =
  // 21 reads column 19. The sprite's rect is ignored, so this fits sprites that fill their
  // texture.
  x = std::clamp(x, 0, t.width() - 1);
  y = std::clamp(y, 0, t.height() - 1);
  return t.pixels32()[static_cast<size_t>(y) * t.width() + x];
}

TEST_F(SpriteAtlasTest, PacksEachPictureWithItsPlacementAndARingOfItsEdgePixels) {
  // The first name comes again at the end, so a list with a duplicate must load too.
  const std::vector<std::string> names = {"Piano Key Sprites/1", "Piano Key Sprites/2down", "Piano Key Sprites/2up",
                                          "Light Ray Sprites/A LightRay", "Piano Key Sprites/1"};
  auto atlas = SpriteAtlas::Load(names);
  ASSERT_TRUE(atlas);
  EXPECT_EQ(SpriteAtlas::Load(names), atlas) << "one atlas per list";
  constexpr int P = SpriteAtlas::kPadding;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto packed = atlas->Find(name);
    auto lone = Sprite::Load(name);
    ASSERT_TRUE(packed && lone);
    EXPECT_EQ(packed->texture(), atlas->texture());
    EXPECT_EQ(packed->name, name);
    EXPECT_EQ(packed->rect().width, lone->rect().width);
    EXPECT_EQ(packed->rect().height, lone->rect().height);
    EXPECT_EQ(packed->pivot().x, lone->pivot().x);
    EXPECT_EQ(packed->pivot().y, lone->pivot().y);
    EXPECT_EQ(packed->pixelsPerUnit(), lone->pixelsPerUnit());
    const int w = static_cast<int>(lone->rect().width), h = static_cast<int>(lone->rect().height);
    long wrong = 0;
    // Starting at -P on both axes takes in the ring's corners, which repeat the picture's corner
    // pixels.
    for (int y = -P; y < h + P; ++y)
      for (int x = -P; x < w + P; ++x) wrong += !(AtlasPixel(*packed, x, y) == LonePixel(*lone, x, y));
    EXPECT_EQ(wrong, 0) << "pixels of the picture and its ring that differ from the lone picture clamped";
  }
}

TEST_F(SpriteAtlasTest, NamesWithoutAPictureAreLeftOutAndOthersComeAlone) {
  auto atlas = SpriteAtlas::Load({"Piano Key Sprites/3", "Piano Key Sprites/no such key"});
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->Find("Piano Key Sprites/3")->texture(), atlas->texture());
  EXPECT_EQ(atlas->Find("Piano Key Sprites/no such key"), nullptr);
  auto other = atlas->Find("Piano Key Sprites/4");
  ASSERT_TRUE(other);
  EXPECT_EQ(other, Sprite::Load("Piano Key Sprites/4")) << "a picture outside the atlas is the packaged sprite";
  // One missing name is skipped, but a list in which no name has a picture gives null instead of
  // an empty atlas.
  EXPECT_EQ(SpriteAtlas::Load({"no such picture"}), nullptr);
}

// A row of keys that alternate pictures: one draw from the atlas, and the same pixels as the lone
// pictures drawn one picture at a time.
TEST_F(SpriteAtlasTest, AlternatingPicturesDrawInOneCallWithTheLonePicturesPixels) {
  const std::vector<std::string> names = {"Piano Key Sprites/1", "Piano Key Sprites/3", "Piano Key Sprites/4",
                                          "Piano Key Sprites/6"};
  auto atlas = SpriteAtlas::Load(names);
  ASSERT_TRUE(atlas);
  auto material = Material::Create(Shader::Find("Tonelume/Sprite"));
  auto rt = RenderTexture::Create(320, 160, 24);
  auto draw = [&](bool packed) {
    DrawList list;
    for (int i = 0; i < 12; ++i) {
      // Neighbouring keys differ in picture, so the lone sprites force texture changes along the
      // row.
      const std::string& name = names[size_t(i) % names.size()];
      auto sprite = packed ? atlas->Find(name) : Sprite::Load(name);
      // Scaled down and turned a little, so texels land between pixels and filtering counts.
      const Matrix4x4 world = Matrix4x4::Translate({-2.2f + i * 0.26f, -0.3f, 0}) *
                              Matrix4x4::TRS({}, Quaternion::Euler(0, 0, 3), {0.33f, 0.3f, 1});
      list.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, world, material.get(), nullptr,
                     Color(0.3f + 0.05f * i, 0.8f, 1.0f - 0.06f * i, 0.9f), 0, false, false);
    }
    GraphicsDevice::Stats().Reset();
    GraphicsDevice::Execute(FrontView(*rt), list);
    const int calls = GraphicsDevice::Stats().drawCalls;
    // Both runs share one target, so the pixels are copied out before the next run clears it.
    Image image = rt->ReadPixels();
    return std::make_pair(calls, image);
  };
  const auto [loneCalls, lone] = draw(false);
  const auto [packedCalls, packed] = draw(true);
  EXPECT_EQ(packedCalls, 1);
  EXPECT_GT(loneCalls, 1);
  // ComparePictures stops at the end of the shorter image, so unequal sizes have to fail here
  // first.
  ASSERT_EQ(lone.pixels.size(), packed.pixels.size());
  const PictureDifference d = ComparePictures(lone, packed);
  // Two blank images would also match, hence the check that enough pixels have nonzero alpha.
  EXPECT_GT(d.covered, 2000) << "the keys drew";
  EXPECT_LE(d.largest, 2) << "largest channel difference, of 255";
}

}  // namespace
