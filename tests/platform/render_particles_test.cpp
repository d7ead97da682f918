// Particle quads drawn in one draw (as round triangles or points with the soft dot, as squares otherwise)
// against the same quads drawn as plain geometry, corner by corner: the look stays within a small
// tolerance, and each system is one draw call. Round quads work the dot out in the shader, so
// their reference reads the same dot from a float texture, fine enough to hold it exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/image.h"
#include "platform/render/particles.h"
#include "render_test_context.h"

namespace {

using RenderParticles = RenderTestContext;

// Overlapping dots, thin rays and turned streaks of several colours (one past 1), some past the
// edge of the view.
std::vector<QuadInstance> SomeQuads() {
  std::vector<QuadInstance> quads;
  Random::InitState(7);
  for (int i = 0; i < 60; ++i) {
    QuadInstance q;
    q.center = {Random::Range(-2.2f, 2.2f), Random::Range(-1.1f, 1.1f), 0};
    const int kind = i % 3;
    q.width = kind == 1 ? 0.05f : Random::Range(0.1f, 0.9f);
    q.height = kind == 0 ? q.width : Random::Range(0.3f, 1.2f);
    q.rotation = kind == 2 ? Random::Range(-3.1f, 3.1f) : 0;
    q.color = Color(Random::value() * 1.5f, Random::value(), Random::value(), Random::Range(0.3f, 1));
    quads.push_back(q);
  }
  return quads;
}

// The reference: every quad's four corners placed here, as free geometry with the same texture.
void AddAsGeometry(DrawList& list, const std::vector<QuadInstance>& quads, std::shared_ptr<Texture> texture,
                   Material* material, const Matrix4x4& world = Matrix4x4{}) {
  for (const QuadInstance& q : quads) {
    const float c = std::cos(q.rotation), s = std::sin(q.rotation);
    std::vector<Vector3> positions;
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Vector2& uv : uvs) {
      const float x = (uv.x - 0.5f) * q.width, y = (uv.y - 0.5f) * q.height;
      positions.push_back({q.center.x + c * x - s * y, q.center.y + s * x + c * y, q.center.z});
    }
    list.AddGeometry(positions, {uvs, uvs + 4}, std::vector<Color>(4, q.color), {0, 1, 2, 0, 2, 3}, texture,
                     world, material);
  }
}

// The soft dot's alpha, (1 - r)^2, at full precision: the 8-bit texture rounds the faint rim to
// nothing and blunts the centre, which the screen's sRGB shows as a few levels near black.
std::shared_ptr<Texture> FineSoftDot() {
  constexpr int n = 512;
  auto dot = Texture::Create(n, n, TextureFormat::RGBA32F);
  dot->SetWrapMode(TextureWrapMode::Clamp);
  std::vector<Color> px(size_t(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      const float a = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
      px[size_t(y) * n + x] = Color(1, 1, 1, a * a);
    }
  dot->SetPixels(px);
  dot->Apply();
  return dot;
}

struct Difference {
  double mean = 0;  // per channel, 0..255
  int largest = 0;
};

Difference Compare(const Image& a, const Image& b) {
  Difference d;
  long long sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const int diff = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    sum += diff;
    d.largest = std::max(d.largest, diff);
  }
  d.mean = double(sum) / double(a.pixels.size());
  return d;
}

// `drawn` within a small tolerance of `expected`, and something drawn at all: more than one
// pixel in `share` lit.
void ExpectCloseAndLit(const Image& drawn, const Image& expected, int share) {
  const Difference d = Compare(drawn, expected);
  EXPECT_LT(d.mean, 0.05);
  EXPECT_LE(d.largest, 3);
  long long lit = 0;
  for (size_t i = 0; i < drawn.pixels.size(); i += 4) lit += drawn.pixels[i + 3] > 0;
  EXPECT_GT(lit, static_cast<long long>(drawn.pixels.size() / 4 / share));
}

// The particles' material, blended over what lies below in the order drawn.
std::shared_ptr<Material> BlendedInOrder() {
  auto material = Material::TryLoad("ParticleMaterial");
  if (!material) return nullptr;
  material = material->Clone();
  material->state.blend = true;
  material->state.srcBlend = BlendFactor::SrcAlpha;
  material->state.dstBlend = BlendFactor::OneMinusSrcAlpha;
  return material;
}

TEST_F(RenderParticles, QuadsInOneDrawLookLikeTheSameQuadsDrawnCornerByCorner) {
  auto material = BlendedInOrder();
  ASSERT_TRUE(material);
  const std::vector<QuadInstance> quads = SomeQuads();
  // A picture with colour up to its edges, for the square path.
  auto square = Texture::Create(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) square->SetPixel(x, y, Color(0.25f * x + 0.2f, 1, 0.25f * y + 0.2f, 0.8f));
  square->Apply();
  struct Case {
    const char* name;
    std::shared_ptr<Texture> texture, reference;
    bool round;
  } cases[] = {{"soft dot as round triangles", ParticleSystemRenderer::SoftDot(), FineSoftDot(), true},
               {"soft dot as squares", ParticleSystemRenderer::SoftDot(), ParticleSystemRenderer::SoftDot(),
                false},
               {"a full picture as squares", square, square, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = RenderTexture::Create(320, 160);
    DrawList reference;
    AddAsGeometry(reference, quads, c.reference, material.get());
    GraphicsDevice::Execute(FrontView(*target, 1), reference);
    const Image expected = target->ReadPixels();

    DrawList list;
    list.AddQuadInstances(quads, c.texture, Matrix4x4{}, material.get(), nullptr, Color(1, 1, 1, 1), 0, c.round);
    GraphicsDevice::Stats().Reset();
    GraphicsDevice::Execute(FrontView(*target, 1), list);
    EXPECT_EQ(GraphicsDevice::Stats().drawCalls, 1);
    EXPECT_EQ(GraphicsDevice::Stats().triangles, (c.round ? 1 : 2) * static_cast<long long>(quads.size()));
    const Image drawn = target->ReadPixels();
    drawn.SavePNG(::testing::TempDir() + "particles_" + std::to_string(&c - cases) + ".png");

    ExpectCloseAndLit(drawn, expected, 10);
  }
}

// Round dots alone, upright squares facing the view, some overlapping: as points; the same under
// a view that turns their plane as triangles. Added to what lies below, a draw with quads that
// do not show as points (cut by the view's edge, stretched) splits: the dots as points, the rest
// as triangles; blended in order, one such quad makes all of them triangles.
TEST_F(RenderParticles, RoundDotsFacingTheViewAreDrawnAsPointsAndLookLikeTheirQuads) {
  auto added = Material::TryLoad("ParticleMaterial");
  auto inOrder = BlendedInOrder();
  ASSERT_TRUE(added && inOrder);
  std::vector<QuadInstance> dots;
  Random::InitState(11);
  for (int i = 0; i < 80; ++i) {
    QuadInstance q;
    q.center = {Random::Range(-1.75f, 1.75f), Random::Range(-0.75f, 0.75f), 0};
    q.width = q.height = Random::Range(0.02f, 0.4f);
    q.rotation = i % 2 ? Random::Range(-3.1f, 3.1f) : 0;
    q.color = Color(Random::value() * 1.5f, Random::value(), Random::value(), Random::Range(0.3f, 1));
    dots.push_back(q);
  }
  std::vector<QuadInstance> cut = dots;
  cut.push_back(dots[0]);
  cut.back().center = {1.95f, 0.2f, 0};
  // Thin rays among the dots, each after one of them, across some.
  std::vector<QuadInstance> rays;
  for (size_t i = 0; i < dots.size(); ++i) {
    rays.push_back(dots[i]);
    if (i % 4) continue;
    QuadInstance ray = dots[i];
    ray.width = 0.02f, ray.height = 0.6f, ray.rotation = 0.3f * float(i % 3);
    ray.color = Color(0.4f, 1, 0.7f, 0.8f);
    rays.push_back(ray);
  }
  const long long all = static_cast<long long>(dots.size());
  struct Case {
    const char* name;
    Material* material;
    Matrix4x4 world;
    const std::vector<QuadInstance>& dots;
    long long points;
    int draws;
  } cases[] = {
      {"facing the view", added.get(), Matrix4x4{}, dots, all, 1},
      {"turned away", added.get(), Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(40, 0, 0), {1, 1, 1}), dots, 0, 1},
      {"one cut by the edge, added", added.get(), Matrix4x4{}, cut, all, 2},
      {"with rays, added", added.get(), Matrix4x4{}, rays, all, 2},
      {"one cut by the edge, blended in order", inOrder.get(), Matrix4x4{}, cut, 0, 1},
      {"with rays, blended in order", inOrder.get(), Matrix4x4{}, rays, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QuadInstance>& dots = c.dots;
    auto target = RenderTexture::Create(320, 160);
    DrawList reference;
    AddAsGeometry(reference, dots, FineSoftDot(), c.material, c.world);
    GraphicsDevice::Execute(FrontView(*target, 1), reference);
    const Image expected = target->ReadPixels();

    DrawList list;
    list.AddQuadInstances(dots, ParticleSystemRenderer::SoftDot(), c.world, c.material, nullptr, Color(1, 1, 1, 1), 0,
                          true);
    GraphicsDevice::Stats().Reset();
    GraphicsDevice::Execute(FrontView(*target, 1), list);
    EXPECT_EQ(GraphicsDevice::Stats().drawCalls, c.draws);
    EXPECT_EQ(GraphicsDevice::Stats().points, c.points);
    EXPECT_EQ(GraphicsDevice::Stats().triangles, static_cast<long long>(dots.size()) - c.points);
    const Image drawn = target->ReadPixels();
    ExpectCloseAndLit(drawn, expected, 20);
  }
}

}  // namespace
