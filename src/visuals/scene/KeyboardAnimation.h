#pragma once
// The 88-key keyboard: keys, colours, lights, glow and labels.

#include "platform/scene.h"

class KeyboardAnimation : public Component {
  public:
    static inline Handle<KeyboardAnimation> Instance;

    void Awake() override;
    void SetKeyboardPositionAndScale() {}
    void SetLockedImageWidth() {}
};
