#pragma once

#include "platform/core/scene.h"

// Moves its object up and down its own vertical axis over a fixed stretch, by the physics step
// length each frame (so its real speed grows with the frame rate).
class CubeMovement : public Component {
  public:
    float offset = 4;
    float direction = 1;

    void Update() override;
    // One frame's movement for a physics step of `step` seconds.
    void Step(float step);
};
