#pragma once
// Starts and stops the live camera picture shown in the scene.

#include "platform/core/scene.h"

class LiveCamera : public Component {
  public:
    static inline Handle<LiveCamera> Instance;

    void Awake() override;
    // Does nothing until the live camera lands.
    Routine StartCamera() { co_return; }
};
