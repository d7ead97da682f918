#include "platform/render/post.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/render/device.h"
#include "platform/render/material.h"

namespace {

struct PostState {
  std::shared_ptr<Material> blit, prefilter, down, up, composite, fxaa;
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
RenderTexture& Temp(int w, int h, int slot, TextureFormat format = TextureFormat::RGBA16F) {
  auto key = std::make_tuple(w, h, slot * 4 + static_cast<int>(format));
  auto& rt = P().pool[key];
  if (!rt) rt = RenderTexture::Create(w, h, 0, format);
  return *rt;
}

}  // namespace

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
  Texture* current = &scene;
  const bool doBloom = bloom.enabled && bloom.intensity > 0;
  const bool doAA = aa != AntialiasingMode::None;
  if (doBloom) {
    // Mip chain from half size down to a few pixels.
    std::vector<RenderTexture*> down;
    int w = std::max(1, width / 2), h = std::max(1, height / 2);
    Material& pre = Mat(p.prefilter, "Hidden/BloomPrefilter");
    pre.SetFloat("_Threshold", std::max(bloom.threshold, 0.0f));
    RenderTexture& first = Temp(w, h, 0);
    GraphicsDevice::Blit(&scene, &first, &pre);
    down.push_back(&first);
    Material& dn = Mat(p.down, "Hidden/BloomDown");
    while (down.size() < 8 && w > 8 && h > 8) {
      w = std::max(1, w / 2);
      h = std::max(1, h / 2);
      RenderTexture& next = Temp(w, h, 0);
      GraphicsDevice::Blit(down.back(), &next, &dn);
      down.push_back(&next);
    }
    Material& upm = Mat(p.up, "Hidden/BloomUp");
    upm.SetFloat("_Scatter", 0.05f + std::clamp(bloom.scatter, 0.0f, 1.0f) * 0.9f);
    Texture* low = down.back();
    for (int i = static_cast<int>(down.size()) - 2; i >= 0; --i) {
      RenderTexture& out = Temp(down[i]->width(), down[i]->height(), 1);
      upm.SetTexture("_HighTex", std::shared_ptr<Texture>(std::shared_ptr<Texture>{}, down[i]));
      GraphicsDevice::Blit(low, &out, &upm);
      low = &out;
    }
    Material& comp = Mat(p.composite, "Hidden/BloomComposite");
    comp.SetFloat("_Intensity", bloom.intensity);
    comp.SetTexture("_BloomTex", std::shared_ptr<Texture>(std::shared_ptr<Texture>{}, low));
    if (doAA) {
      RenderTexture& mid = Temp(width, height, 2, TextureFormat::RGBA8);
      GraphicsDevice::Blit(current, &mid, &comp);
      current = &mid;
    } else {
      GraphicsDevice::Blit(current, target, &comp, width, height);
      comp.SetTexture("_BloomTex", nullptr);
      upm.SetTexture("_HighTex", nullptr);
      return;
    }
    comp.SetTexture("_BloomTex", nullptr);
    upm.SetTexture("_HighTex", nullptr);
  }
  if (doAA) {
    GraphicsDevice::Blit(current, target, &Mat(p.fxaa, "Hidden/FXAA"), width, height);
    return;
  }
  Copy(*current, target, width, height);
}
