#pragma once
// The frame-stepped video renderer, as far as the media hub reads it; it renders nothing until the
// video rendering lands.

#include "platform/scene.h"

class VideoRenderer : public Component {
  public:
    // The audio pass of a render has started.
    bool audioRenderStarted = false;
};
