#include "visuals/scene/BarAnimation.h"

void BarAnimation::Awake() {
    TakeSingleton(Instance, this);
}
