#pragma once
// Draws the particles of the effect graph on its object: every particle one quad, all of them in
// one draw.

#include <memory>
#include <vector>

#include "platform/render/effects.h"
#include "platform/render/particles_instanced.h"
#include "platform/render/scene.h"

class VisualEffectRenderer : public Renderer {
  public:
    VisualEffectRenderer();
    // The quads' texture ("_MainTex"); the particle systems' soft dot when none is given.
    std::shared_ptr<Texture> texture;
    void Submit(DrawList& list) override;

  private:
    std::vector<QuadInstance> quads_;
};
