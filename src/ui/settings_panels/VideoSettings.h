#pragma once
// The video settings panel, as far as the player operations reach into it while it is open.

#include "platform/core/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"

class VideoSettings : public Component {
  public:
    // The panel's playback bar and video sound switch.
    Handle<Button> PlayButtonVideoSettings, VideoSoundButton;
    Handle<Slider> PlaybackSliderVideoSettings;
    Handle<Label> TimeLeftLabelVideoSettings, TimePlayedLabelVideoSettings;
};
