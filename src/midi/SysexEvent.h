#pragma once

#include <vector>

#include "midi/MidiEvent.h"

// A system-exclusive event. Not a meta event.
class SysexEvent : public MidiEvent {
  public:
    // Reads what follows a 0xF0 status byte up to 0xF7 or the end of the input, whichever comes first.
    static EventPtr<SysexEvent> ReadSysexEvent(MidiByteReader& reader);

    // The bytes between the status byte and 0xF7; a file's length bytes stand first among them.
    std::vector<uint8_t> Data;

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;

  private:
    SysexEvent() = default;
    SysexEvent(const SysexEvent& other) = default;
};
