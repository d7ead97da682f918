#include "playback/LiveCamera.h"

void LiveCamera::Awake() {
    TakeSingleton(Instance, this);
}
