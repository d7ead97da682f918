#pragma once
// Particle emission from the sounding keys, once per physics step.

#include "platform/scene.h"

class ParticleAnimation : public Component {
  public:
    static inline Handle<ParticleAnimation> Instance;

    void Awake() override;

    // What the settings dispatcher, the preferences load and the resets call; they do nothing until
    // the particles land.
    void SetParticleTurbulence() {}
    void SetEmitterProperties() {}
    // Emits for every sounding key, once per physics step.
    void EmitParticles() {}
    // What the keyboard's start-up and layout call; they do nothing until the particles land.
    Routine ClearParticles() { co_return; }
    void SetVisualEffectEmitterPositions() {}
};
