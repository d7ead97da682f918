#pragma once
// The background picture or video layer behind the notes.

#include "platform/scene.h"

class Background : public Component {
  public:
    static inline Handle<Background> Instance;

    void Awake() override;
    void SetBackgroundFrame() {}
};
