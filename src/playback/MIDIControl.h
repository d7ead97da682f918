#pragma once
// The media hub: sequencers, track time, synthesiser, live MIDI and the frame's animation step.

#include <string>

#include "platform/scene.h"

class MIDIControl : public Component {
  public:
    static inline Handle<MIDIControl> Instance;

    void Awake() override;
    // Full path of the current piece's MIDI file.
    std::string GetMIDIPath();
};
