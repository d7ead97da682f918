#pragma once
// The bar lines that travel with the notes.

#include "platform/scene.h"

class BarAnimation : public Component {
  public:
    static inline Handle<BarAnimation> Instance;

    void Awake() override;
};
