#include "platform/render/post.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/render/device.h"
#include "platform/render/material.h"

namespace {

struct PostState {
  std::shared_ptr<Material> blit, prefilter, gather, combine, composite, compositeFxaa, fxaa;
  std::map<std::tuple<int, int, int>, std::shared_ptr<RenderTexture>> pool;
  const RenderTexture* lastGlow = nullptr;  // the glow the last picture was given
  bool remakeNear = false;                  // see RemakeGlowNearRegion
};

PostState& P() {
  static PostState p;
  static const bool registered = (OnRenderContextLost([] { p = PostState{}; }), true);
  (void)registered;
  return p;
}

Material& Mat(std::shared_ptr<Material>& m, const char* shader) {
  if (!m) m = Material::Create(Shader::Find(shader));
  return *m;
}

// Intermediate targets, reused per size; `slot` tells apart several of one size.
RenderTexture& Temp(int w, int h, int slot, TextureFormat format, bool mipmaps = false, bool linear = false) {
  auto key = std::make_tuple(w, h, ((slot * 4 + static_cast<int>(format)) * 2 + (mipmaps ? 1 : 0)) * 2 + (linear ? 1 : 0));
  auto& rt = P().pool[key];
  if (!rt) rt = RenderTexture::Create(w, h, 0, format, mipmaps, linear);
  return *rt;
}

// The glow as it is added, in 8 bits sRGB-encoded: a faint glow over a dark ground fades in fine
// steps, where 8 bits of linear light step by a twentieth of the screen's range at the dark end
// and band into plates.
RenderTexture& GlowTarget(int w, int h) { return Temp(w, h, 2, TextureFormat::RGBA8); }

// The gather pass's inputs past its main texture (level 1, below the half-size one).
constexpr const char* kLevelNames[] = {"_Level2", "_Level3", "_Level4", "_Level5", "_Level6", "_Level7"};

std::shared_ptr<Texture> Borrow(Texture* t) { return std::shared_ptr<Texture>(std::shared_ptr<Texture>{}, t); }

}  // namespace

BloomLevels BloomLevels::For(int width, int height, float scatter) {
  BloomLevels L;
  // Levels from half size down while both sides stay above 8 pixels, at most 8.
  int w = std::max(1, width / 2), h = std::max(1, height / 2);
  L.count = 1;
  while (L.count < 8 && w > 8 && h > 8) {
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    ++L.count;
  }
  // Each level keeps (1 - s) of its own glow and passes s on to the wider ones; the widest keeps
  // what reaches it.
  const float s = 0.05f + std::clamp(scatter, 0.0f, 1.0f) * 0.9f;
  float carried = 1;
  for (int k = 0; k < L.count; ++k) {
    L.weights[k] = k == L.count - 1 ? carried : carried * (1 - s);
    carried *= s;
  }
  return L;
}

void PostProcess::RemakeGlowNearRegion() { P().remakeNear = true; }

void PostProcess::ReleaseTargets() {
  P() = PostState{};
}

void PostProcess::Copy(Texture& source, RenderTexture* target, int width, int height) {
  // Of the same size and format, the blit's texel-centred reads give the pixels as they stand.
  if (target && GraphicsDevice::CopyTexture(source, *target)) return;
  Material& m = Mat(P().blit, "Hidden/Blit");
  GraphicsDevice::Blit(&source, target, &m, width, height);
}

namespace {
// Limits the device to `region` for the passes at output size while alive.
struct OutputRegion {
  explicit OutputRegion(const Rect* region) { GraphicsDevice::SetRegion(region); }
  ~OutputRegion() { GraphicsDevice::SetRegion(nullptr); }
};
// How far the edge smoothing reads around a pixel of the picture it smooths.
constexpr float kSmoothingReach = 16;

// The scene with its glow at output size, and the edge smoothing after it; only `region` of the
// target when given. With `smoothSceneOnly` the scene is smoothed and the glow added in one
// pass, the cheaper form: the soft glow barely moves an edge's smoothing.
void Composite(Texture& scene, RenderTexture& glow, RenderTexture* target, int width, int height, bool doAA,
               const Rect* region, bool smoothSceneOnly) {
  PostState& p = P();
  RenderStats& stats = GraphicsDevice::Stats();
  Material& comp = doAA && smoothSceneOnly ? Mat(p.compositeFxaa, "Hidden/BloomCompositeFXAA")
                                           : Mat(p.composite, "Hidden/BloomComposite");
  comp.SetTexture("_BloomTex", Borrow(&glow));
  if (doAA && !smoothSceneOnly) {
    // The edge smoothing reads the composited picture around each pixel: a pass of its own.
    RenderTexture& mid = Temp(width, height, 3, TextureFormat::RGBA8);
    {
      // The smoothing of the region reads the composited picture a little around it.
      const Rect wider = region ? Rect(region->x - kSmoothingReach, region->y - kSmoothingReach,
                                       region->width + 2 * kSmoothingReach, region->height + 2 * kSmoothingReach)
                                : Rect();
      OutputRegion only(region ? &wider : nullptr);
      GraphicsDevice::Blit(&scene, &mid, &comp);
    }
    OutputRegion only(region);
    GraphicsDevice::Blit(&mid, target, &Mat(p.fxaa, "Hidden/FXAA"), width, height);
    stats.outputSizePasses += 2;
  } else {
    OutputRegion only(region);
    GraphicsDevice::Blit(&scene, target, &comp, width, height);
    ++stats.outputSizePasses;
  }
  comp.SetTexture("_BloomTex", nullptr);
}
}  // namespace

void PostProcess::Apply(Texture& scene, RenderTexture* target, int width, int height,
                        const BloomSettings& bloom, AntialiasingMode aa, const Rect* region, bool keepGlow,
                        bool sceneOnlyInRegion, const Rect* written) {
  PostState& p = P();
  const Rect* output = written ? written : region;
  if (target) {
    width = target->width();
    height = target->height();
  }
  const bool doBloom = bloom.enabled && bloom.intensity > 0;
  const bool doAA = aa != AntialiasingMode::None;
  RenderStats& stats = GraphicsDevice::Stats();
  if (!doBloom) {
    OutputRegion only(output);
    if (doAA) GraphicsDevice::Blit(&scene, target, &Mat(p.fxaa, "Hidden/FXAA"), width, height);
    else Copy(scene, target, width, height);
    ++stats.outputSizePasses;
    return;
  }
  // Four passes: the bright part at half size, the weighted sum of its smaller levels at quarter
  // size, the glow as it is added at half size, and the scene with the glow at output size (and
  // the edge smoothing after it). The cheaper form starts at quarter size: the bright part there
  // stands for the half-size level and its first box alike, the smaller levels are summed at an
  // eighth, and the glow is added from quarter size; the glow is soft, so the picture stays close.
  const BloomLevels levels = BloomLevels::For(width, height, bloom.scatter);
  const bool quarter = bloom.downsample >= 4 && levels.count > 1;
  const int first = quarter ? 1 : 0;  // the finest level made
  const int hw = std::max(1, width / 2), hh = std::max(1, height / 2);
  const int bw = quarter ? std::max(1, hw / 2) : hw, bh = quarter ? std::max(1, hh / 2) : hh;
  Material& pre = Mat(p.prefilter, "Hidden/BloomPrefilter");
  // The threshold is given as a brightness on screen, sRGB-encoded like colours.
  pre.SetFloat("_Threshold", Color::SrgbToLinear(std::max(bloom.threshold, 0.0f)));
  pre.SetFloat("_Quarter", quarter ? 1.0f : 0.0f);
  // A part of the picture drawn anew keeps the glow the whole picture was given, or makes it anew
  // near the part: there its bright part and its glow, the smaller levels whole (they are small).
  const bool kept = region && keepGlow && p.lastGlow == &GlowTarget(bw, bh);
  const bool near = (kept && std::exchange(p.remakeNear, false)) || (region && sceneOnlyInRegion);
  if (kept && !near) {
    Composite(scene, GlowTarget(bw, bh), target, width, height, doAA, output, quarter);
    return;
  }
  p.remakeNear = false;
  // The part in the glow's texels, two wider each way for the filters' reach.
  const float sx = static_cast<float>(bw) / width, sy = static_cast<float>(bh) / height;
  const Rect nearPart = region ? Rect(region->x * sx - 2, region->y * sy - 2, region->width * sx + 4, region->height * sy + 4)
                               : Rect();
  RenderTexture& bright = Temp(bw, bh, 0, TextureFormat::RGBA16F);
  {
    OutputRegion only(near ? &nearPart : nullptr);
    GraphicsDevice::Blit(&scene, &bright, &pre);
  }

  // Without levels below the finest one (a tiny target) there is no wider glow.
  std::shared_ptr<Texture> wider = Texture::Black();
  if (levels.count > first + 1) {
    // The smaller levels, each the 2x2 box of the one above in one filtered read, as its mips
    // would be: a software rasteriser makes half-float mips slowly (about 10 ms at 1080p), and
    // these small passes cost a fraction of it.
    Material& g = Mat(p.gather, "Hidden/BloomGather");
    Material& box = Mat(p.blit, "Hidden/Blit");
    RenderTexture* level[BloomLevels::kMaxLevels] = {};
    level[first] = &bright;
    for (int k = first + 1; k < levels.count; ++k)
      level[k] = &Temp(std::max(1, level[k - 1]->width() / 2), std::max(1, level[k - 1]->height() / 2), 4 + k,
                       TextureFormat::RGBA16F);
    RenderTexture& sum = quarter ? Temp(level[2]->width(), level[2]->height(), 1, TextureFormat::RGBA16F)
                                 : Temp(std::max(1, hw / 2), std::max(1, hh / 2), 1, TextureFormat::RGBA16F);
    // Near a part the glow's pass reads the sum only there, the sum each level there, and each
    // level the one above it there: each is made only where it is read (two texels wider for the
    // filtered reads and their rounding), the rest kept. The sum is the most costly pass of all.
    auto scaled = [](const Rect& r, const RenderTexture& from, const RenderTexture& to) {
      const float sx = static_cast<float>(to.width()) / from.width(), sy = static_cast<float>(to.height()) / from.height();
      return Rect(r.x * sx - 2, r.y * sy - 2, r.width * sx + 4, r.height * sy + 4);
    };
    const Rect sumPart = scaled(nearPart, bright, sum);
    Rect read[BloomLevels::kMaxLevels];
    for (int k = levels.count - 1; near && k > first; --k) {
      read[k] = scaled(sumPart, sum, *level[k]);
      if (k + 1 < levels.count) read[k] = RectUnion(read[k], scaled(read[k + 1], *level[k + 1], *level[k]));
    }
    for (int k = first + 1; k < levels.count; ++k) {
      OutputRegion only(near ? &read[k] : nullptr);
      GraphicsDevice::Blit(level[k - 1], level[k], &box);
      ++stats.levelPasses;
    }
    // Level 1 is the pass's main texture; levels past the last carry no weight. From quarter
    // size, level 1 is the finest level, added with the half-size level's weight in the glow.
    for (int k = 2; k < BloomLevels::kMaxLevels; ++k)
      g.SetTexture(kLevelNames[k - 2], k < levels.count ? Borrow(level[k]) : Texture::Black());
    stats.postPasses -= levels.count - 1 - first;
    const float* w = levels.weights + 1;
    g.SetVector("_Weights0", {quarter ? 0.0f : w[0], w[1], w[2], w[3]});
    g.SetVector("_Weights1", {w[4], w[5], w[6], 0});
    g.SetFloat("_Levels", static_cast<float>(levels.count - 1));
    {
      OutputRegion only(near ? &sumPart : nullptr);
      GraphicsDevice::Blit(level[1], &sum, &g);
    }
    for (const char* name : kLevelNames) g.SetTexture(name, nullptr);
    wider = Borrow(&sum);
  }
  Material& combine = Mat(p.combine, "Hidden/BloomCombine");
  combine.SetFloat("_Intensity", bloom.intensity);
  combine.SetFloat("_HalfWeight", quarter ? levels.weights[0] + levels.weights[1] : levels.weights[0]);
  combine.SetTexture("_BloomTex", wider);
  RenderTexture& glow = GlowTarget(bw, bh);
  {
    OutputRegion only(near ? &nearPart : nullptr);
    GraphicsDevice::Blit(&bright, &glow, &combine);
  }
  combine.SetTexture("_BloomTex", nullptr);
  p.lastGlow = &glow;
  Composite(scene, glow, target, width, height, doAA, output, quarter);
}
