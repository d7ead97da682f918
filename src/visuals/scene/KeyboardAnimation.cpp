#include "visuals/scene/KeyboardAnimation.h"

void KeyboardAnimation::Awake() {
    TakeSingleton(Instance, this);
}
