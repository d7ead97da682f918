// The post stack of a camera (bloom, anti-aliasing) against frames of the same scene drawn by the
// earlier stack of fourteen passes: the look stays within a small tolerance with four. Against the
// first four-pass stack, whose reads were filtered, the unfiltered reads and fixed mip levels
// move no channel by more than a rounding. Those frames hold the light values as they are: the
// scene gives its colours so that they are those values in linear light, and draws into a target
// without sRGB conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/image.h"
#include "render_test_context.h"

namespace {

class RenderPost : public RenderTestContext {
 protected:
  void TearDown() override { Engine::Reset(); }

  // Bright notes of several colours and sizes, a tilted bar and a dim one, on a dark ground: glow
  // of every width, edges at an angle for the anti-aliasing, and pixels the glow must not reach.
  static Camera* BuildScene(bool antialiasing) {
    auto go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->localPosition = {0, 0, -10};
    auto cam = go->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = Color(0.02f, 0.02f, 0.05f, 1).gamma();
    cam->targetTexture = RenderTexture::Create(480, 270, 24, TextureFormat::RGBA8, false, true);
    cam->postProcessing = true;
    cam->antialiasing = antialiasing ? AntialiasingMode::SMAA : AntialiasingMode::None;
    struct Note {
      Vector3 pos;
      Vector2 size;
      float angle;
      Color color;
    } notes[] = {
        {{-6, 2, 0}, {0.3f, 2.5f}, 0, Color(2.5f, 0.6f, 0.2f, 1)},
        {{-4.5f, -1, 0}, {0.3f, 1.2f}, 0, Color(0.3f, 1.8f, 0.4f, 1)},
        {{-2, 1, 0}, {0.15f, 3.5f}, 0, Color(0.4f, 0.5f, 3.0f, 1)},
        {{0.5f, -2, 0}, {2.0f, 0.2f}, 20, Color(1.6f, 1.6f, 1.6f, 1)},
        {{3, 2.5f, 0}, {0.6f, 0.6f}, 45, Color(4, 3, 1, 1)},
        {{5.5f, -1.5f, 0}, {0.25f, 2}, 0, Color(0.5f, 0.5f, 0.5f, 1)},  // below the threshold
        {{7, 3.5f, 0}, {0.05f, 0.05f}, 0, Color(8, 8, 8, 1)},            // a spark
    };
    for (const Note& n : notes) {
      auto s = GameObject::Create("Note");
      s->transform()->localPosition = n.pos;
      s->transform()->localRotation = Quaternion::Euler(0, 0, n.angle);
      s->transform()->localScale = {n.size.x, n.size.y, 1};
      auto sr = s->AddComponent<SpriteRenderer>();
      sr->sprite = Sprite::Create(Texture::White(), 1);
      sr->color = n.color.gamma();
    }
    auto volume = GameObject::Create("Volume")->AddComponent<PostProcessVolume>();
    volume->profile->enabled = true;
    volume->profile->intensity = 1.8f;
    volume->profile->threshold = Color::LinearToSrgb(0.9f);
    volume->profile->scatter = 0.7f;
    volume->profile->downsample = 2;  // the form those frames were drawn with
    return cam.Get();
  }
};

struct Difference {
  double mean = 0;    // mean absolute difference per channel, 0..255
  int largest = 0;    // largest difference of one channel
  double over8 = 0;   // share of channels more than 8 apart
  int x = 0, y = 0;   // where the largest is (top row 0)
};

Difference Compare(const Image& a, const Image& b) {
  Difference d;
  long long sum = 0, over = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const int diff = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    sum += diff;
    over += diff > 8;
    if (diff > d.largest) {
      d.largest = diff;
      d.x = int(i / 4) % a.width;
      d.y = int(i / 4) / a.width;
    }
  }
  d.mean = double(sum) / double(a.pixels.size());
  d.over8 = double(over) / double(a.pixels.size());
  return d;
}

std::string Where(const Difference& d) {
  return "largest " + std::to_string(d.largest) + " at " + std::to_string(d.x) + ", " + std::to_string(d.y);
}

TEST_F(RenderPost, TheLookOfBloomWithAndWithoutAntiAliasingStaysWithinTolerance) {
  for (bool aa : {false, true}) {
    SCOPED_TRACE(aa ? "bloom and anti-aliasing" : "bloom");
    Camera* cam = BuildScene(aa);
    GraphicsDevice::Stats().Reset();
    cam->Render();
    const int passes = GraphicsDevice::Stats().postPasses;
    const int outputSize = GraphicsDevice::Stats().outputSizePasses;
    Image frame = cam->targetTexture->ReadPixels();
    const std::string name = aa ? "post_bloom_aa_before.png" : "post_bloom_before.png";
    frame.SavePNG(::testing::TempDir() + (aa ? "post_bloom_aa_after.png" : "post_bloom_after.png"));
    const Image before = Image::LoadFile(std::string(TONELUME_FIXTURES) + "/render/" + name);
    ASSERT_EQ(before.width, frame.width);
    ASSERT_EQ(before.height, frame.height);
    const Difference d = Compare(frame, before);
    const std::string where = Where(d);
    EXPECT_LT(d.mean, 1.0) << where;
    EXPECT_LT(d.over8, 0.005) << where;
    EXPECT_LE(d.largest, 32) << where;
    // The edge smoothing reads the finished picture around each pixel: one more pass.
    EXPECT_LE(passes, aa ? 5 : 4) << "full-screen post passes";
    EXPECT_EQ(outputSize, aa ? 2 : 1) << "passes at output size";
    const Image four = Image::LoadFile(std::string(TONELUME_FIXTURES) + "/render/" +
                                       (aa ? "post_bloom_aa_four_passes.png" : "post_bloom_four_passes.png"));
    ASSERT_EQ(four.pixels.size(), frame.pixels.size());
    const Difference f = Compare(frame, four);
    // The picture the edge smoothing reads is kept sRGB-encoded, as every 8-bit target is: its
    // roundings fall elsewhere than those of the stored frame's linear bytes.
    EXPECT_LE(f.largest, aa ? 6 : 3) << "against the first four-pass stack, at " << f.x << ", " << f.y;
    EXPECT_EQ(f.over8, 0);
    Engine::Reset();
  }
}

// The cheaper form smooths the scene's edges in the pass that adds the glow: one pass at output
// size, and the picture close to the full form's, which smooths the sum in a pass of its own.
TEST_F(RenderPost, TheCheaperFormSmoothsEdgesInThePassThatAddsTheGlow) {
  Camera* cam = BuildScene(true);
  cam->Render();
  const Image full = cam->targetTexture->ReadPixels();
  for (PostProcessVolume* v : PostProcessVolume::All()) v->profile->downsample = 4;
  GraphicsDevice::Stats().Reset();
  cam->Render();
  EXPECT_EQ(GraphicsDevice::Stats().outputSizePasses, 1);
  const Image cheap = cam->targetTexture->ReadPixels();
  ASSERT_EQ(cheap.pixels.size(), full.pixels.size());
  const Difference d = Compare(cheap, full);
  const std::string where = Where(d);
  // The quarter-size glow alone moves about 1 % of this small picture's channels by more than 8;
  // the sample piece's frames at 1080p are compared in the scene's look tests.
  EXPECT_LT(d.mean, 1.0) << where;
  EXPECT_LT(d.over8, 0.015) << where;
}

// A part of the picture drawn anew whose glow is made anew near it comes out there as the whole
// picture made anew does; keeping the last picture's glow instead misses the change, in both forms.
TEST_F(RenderPost, AGlowMadeAnewNearAPartMatchesTheWholePictureThere) {
  auto mat = Material::Create(Shader::Find("Tonelume/Sprite"));
  auto sprite = Sprite::Create(Texture::White(), 1);
  // A bar that stands still and one (at x = 1) whose colour changes, in light values.
  auto draw = [&](RenderTexture& scene, Color changing) {
    DrawList list;
    list.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, Matrix4x4::TRS({-1, 0, 0}, Quaternion::Identity(), {0.2f, 1, 1}),
                   mat.get(), nullptr, Color(3, 1, 0.5f, 1));
    list.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, Matrix4x4::TRS({1, 0, 0}, Quaternion::Identity(), {0.2f, 1, 1}),
                   mat.get(), nullptr, changing);
    RenderView view = FrontView(scene);
    view.clearColor = view.clearDepth = true;
    GraphicsDevice::Execute(view, list);
  };
  auto before = RenderTexture::Create(480, 270, 24, TextureFormat::RGBA16F);
  auto after = RenderTexture::Create(480, 270, 24, TextureFormat::RGBA16F);
  draw(*before, Color(0.4f, 0.5f, 3, 1));
  draw(*after, Color(4, 3, 1, 1));
  // The changing bar and its near glow, in pixels from the bottom-left.
  const Rect part(330, 40, 90, 190);
  for (int downsample : {2, 4}) {
    SCOPED_TRACE("downsample " + std::to_string(downsample));
    BloomSettings bloom;
    bloom.enabled = true;
    bloom.intensity = 1.8f;
    bloom.threshold = Color::LinearToSrgb(0.9f);
    bloom.scatter = 0.7f;
    bloom.downsample = downsample;
    auto whole = RenderTexture::Create(480, 270, 0, TextureFormat::RGBA8, false, true);
    PostProcess::Apply(*after, whole.get(), 0, 0, bloom, AntialiasingMode::None);
    const Image expected = whole->ReadPixels();
    // From the picture before, the part drawn anew: keeping its glow, or making it anew near it.
    Image drawn[2];
    for (bool remake : {false, true}) {
      auto shown = RenderTexture::Create(480, 270, 0, TextureFormat::RGBA8, false, true);
      PostProcess::Apply(*before, shown.get(), 0, 0, bloom, AntialiasingMode::None);
      if (remake) PostProcess::RemakeGlowNearRegion();
      PostProcess::Apply(*after, shown.get(), 0, 0, bloom, AntialiasingMode::None, &part, true);
      drawn[remake] = shown->ReadPixels();
    }
    auto largestInPart = [&](const Image& image) {
      int largest = 0;
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
          if (!part.Contains(Vector2{x + 0.5f, image.height - y - 0.5f})) continue;
          for (int c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(int(image.At(x, y)[c]) - int(expected.At(x, y)[c])));
        }
      return largest;
    };
    EXPECT_GT(largestInPart(drawn[0]), 8) << "the kept glow shows the change";
    EXPECT_LE(largestInPart(drawn[1]), 1) << "the glow made anew near the part";
  }
}

}  // namespace
