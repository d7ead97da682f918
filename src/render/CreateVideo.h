#pragma once
// The create-video panel, as far as the media hub calls it; it does nothing until the video
// rendering lands.

#include "platform/scene.h"

class CreateVideo : public Component {
  public:
    // During the real-time audio pass of a render it takes the place of the track clock.
    void CheckAudioRenderTime() {}
};
