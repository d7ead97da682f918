#pragma once
// Particle emission from the sounding keys, once per physics step.

#include "platform/scene.h"

class ParticleAnimation : public Component {
  public:
    static inline Handle<ParticleAnimation> Instance;

    void Awake() override;
};
