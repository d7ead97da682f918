#pragma once
// The video layer settings panel of the phone layout: the performance video's framing, colour and time
// offset.

#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "ui/settings_panels/FixedSettingsPanel.h"

class VideoSettings : public FixedSettingsPanel {
  public:
    // The tab bar's choice: the page of that index.
    void VideoSettingsControlAction(int index) { ShowPage(index); }
    // The reset button.
    void ResetVideoSettingsAction();
    void CloseAction() override;
    // The panel's playback bar and video sound switch.
    Handle<Button> PlayButtonVideoSettings, VideoSoundButton;
    Handle<Slider> PlaybackSliderVideoSettings;
    Handle<Label> TimeLeftLabelVideoSettings, TimePlayedLabelVideoSettings;
};
