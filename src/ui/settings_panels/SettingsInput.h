#pragma once
// The input settings panel, as far as the live input calls it; it does nothing until the panel lands.

#include "platform/core/scene.h"

class SettingsInput : public Component {
  public:
    // The MIDI activity indicator: bright blue while a live note sounds, grey after its release.
    void MIDIMonitorOn() {}
    void MIDIMonitorOff() {}
    // Reloads the MIDI, audio and video input lists and keeps their selected rows.
    void RefreshInputScrollers() {}
    // Covers the audio input list while the microphone is not granted.
    Handle<GameObject> AudioInputNoMicPermissionOverlay;
};
