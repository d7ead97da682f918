#include "visuals/scene/ParticleAnimation.h"

void ParticleAnimation::Awake() {
    TakeSingleton(Instance, this);
}
