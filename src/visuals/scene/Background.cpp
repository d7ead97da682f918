#include "visuals/scene/Background.h"

void Background::Awake() {
    TakeSingleton(Instance, this);
}
