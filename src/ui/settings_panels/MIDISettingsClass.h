#pragma once
// The MIDI settings panel, as far as the media hub reaches into it while it is open.

#include "platform/core/scene.h"
#include "platform/ui/label.h"

class MIDISettingsClass : public Component {
  public:
    // The label of the SoundFont button; shows MIDISound.
    Handle<Label> MIDISoundfontButtonText;
    // Shows the tempo in use; does nothing until the panel lands.
    void UpdateUITempoValues() {}
};
