#pragma once
// The MIDI settings panel, as far as the media hub reaches into it while it is open.

#include "platform/core/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"

class MIDISettingsClass : public Component {
  public:
    // The label of the SoundFont button; shows MIDISound.
    Handle<Label> MIDISoundfontButtonText;
    // The panel's playback bar and MIDI sound switch, kept in step by the player operations.
    Handle<Button> PlayButtonMIDISettings, MIDISoundButton;
    Handle<Slider> PlaybackSliderMIDISettings;
    Handle<Label> TimeLeftLabelMIDISettings, TimePlayedLabelMIDISettings;
    // Shows the tempo in use; does nothing until the panel lands.
    void UpdateUITempoValues() {}
};
