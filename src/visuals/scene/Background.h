#pragma once
// The background picture or video layer behind the notes.

#include <string>

#include "platform/scene.h"

class Background : public Component {
  public:
    static inline Handle<Background> Instance;

    void Awake() override;
    void SetBackgroundFrame() {}

    // What the settings dispatcher and the preferences load call; they do nothing until the
    // background layer lands.
    void ChangeTrackBackgroundImageTo(const std::string& /*file*/) {}
    Routine LoadBackground() { co_return; }
    void ToggleBackground() {}
};
