#include "platform/render/post.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "platform/render/device.h"
#include "platform/render/material.h"

namespace {

struct PostState {
  std::shared_ptr<Material> blit, prefilter, down, gather, composite, compositeFxaa, fxaa;
  std::map<std::tuple<int, int, int>, std::shared_ptr<RenderTexture>> pool;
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
RenderTexture& Temp(int w, int h, int slot, bool mipmaps = false) {
  auto key = std::make_tuple(w, h, slot * 2 + (mipmaps ? 1 : 0));
  auto& rt = P().pool[key];
  if (!rt) rt = RenderTexture::Create(w, h, 0, TextureFormat::RGBA16F, mipmaps);
  return *rt;
}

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

void PostProcess::ReleaseTargets() {
  P() = PostState{};
}

void PostProcess::Copy(Texture& source, RenderTexture* target, int width, int height) {
  Material& m = Mat(P().blit, "Hidden/Blit");
  GraphicsDevice::Blit(&source, target, &m, width, height);
}

void PostProcess::Apply(Texture& scene, RenderTexture* target, int width, int height,
                        const BloomSettings& bloom, AntialiasingMode aa) {
  PostState& p = P();
  if (target) {
    width = target->width();
    height = target->height();
  }
  const bool doBloom = bloom.enabled && bloom.intensity > 0;
  const bool doAA = aa != AntialiasingMode::None;
  RenderStats& stats = GraphicsDevice::Stats();
  if (!doBloom) {
    if (doAA) GraphicsDevice::Blit(&scene, target, &Mat(p.fxaa, "Hidden/FXAA"), width, height);
    else Copy(scene, target, width, height);
    ++stats.outputSizePasses;
    return;
  }
  // Four passes: the bright part at half size, the quarter-size level with its smaller levels as
  // mips, their weighted sum at quarter size, and the scene with the glow (and the edge
  // smoothing) at output size.
  const BloomLevels levels = BloomLevels::For(width, height, bloom.scatter);
  const int hw = std::max(1, width / 2), hh = std::max(1, height / 2);
  Material& pre = Mat(p.prefilter, "Hidden/BloomPrefilter");
  pre.SetFloat("_Threshold", std::max(bloom.threshold, 0.0f));
  RenderTexture& half = Temp(hw, hh, 0);
  GraphicsDevice::Blit(&scene, &half, &pre);

  Material& comp = doAA ? Mat(p.compositeFxaa, "Hidden/BloomCompositeFXAA")
                        : Mat(p.composite, "Hidden/BloomComposite");
  comp.SetFloat("_Intensity", bloom.intensity);
  comp.SetFloat("_HalfWeight", levels.weights[0]);
  comp.SetTexture("_BloomHalf", Borrow(&half));
  // Nothing smaller than the half-size level on a tiny target: no gathered glow.
  std::shared_ptr<Texture> gathered = Texture::Black();
  if (levels.count > 1) {
    const int qw = std::max(1, hw / 2), qh = std::max(1, hh / 2);
    RenderTexture& quarter = Temp(qw, qh, 0, true);
    GraphicsDevice::Blit(&half, &quarter, &Mat(p.down, "Hidden/BloomDown"));
    quarter.GenerateMips(levels.count - 2);
    Material& g = Mat(p.gather, "Hidden/BloomGather");
    const float* w = levels.weights + 1;
    g.SetVector("_Weights0", {w[0], w[1], w[2], w[3]});
    g.SetVector("_Weights1", {w[4], w[5], w[6], 0});
    g.SetFloat("_Levels", static_cast<float>(levels.count - 1));
    RenderTexture& sum = Temp(qw, qh, 1);
    GraphicsDevice::Blit(&quarter, &sum, &g);
    gathered = Borrow(&sum);
  }
  comp.SetTexture("_BloomTex", gathered);
  GraphicsDevice::Blit(&scene, target, &comp, width, height);
  ++stats.outputSizePasses;
  comp.SetTexture("_BloomTex", nullptr);
  comp.SetTexture("_BloomHalf", nullptr);
}
