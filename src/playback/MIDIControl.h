#pragma once
// The media hub: sequencers, track time, synthesiser, live MIDI and the frame's animation step.

#include <string>

#include "platform/scene.h"

class MidiSequencer;

class MIDIControl : public Component {
  public:
    static inline Handle<MIDIControl> Instance;

    void Awake() override;
    // Full path of the current piece's MIDI file.
    std::string GetMIDIPath();

    // The main sequencer; its time is the clock of the timed colour schemes.
    Handle<MidiSequencer> sequencer;
    // Makes the scheme of the main sequencer's time the active one.
    void CheckColorSaveTime();
    void UpdateArduinoColors() {}
};
