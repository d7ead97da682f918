/*
 * Slides an object back and forth, reversing as its tracked offset passes 0 or 8.
 */
#include "app/CubeMovement.h"

#include "platform/core/time.h"

void CubeMovement::Update() {
    Step(Time::fixedDeltaTime());
}

void CubeMovement::Step(float step) {
    offset += step * 4 * direction;
    // Set by the end passed, not toggled, so an offset still outside keeps heading back.
    if (offset > 8 || offset < 0) direction = offset < 0 ? 1.0f : -1.0f;
    Transform* t = transform();
    t->SetPosition(t->position() + t->rotation() * Vector3(0, step * 4 * direction, 0));
}
