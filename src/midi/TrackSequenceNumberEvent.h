#pragma once

#include "midi/MetaEvent.h"

class TrackSequenceNumberEvent : public MetaEvent {
  public:
    // Any length other than 2 is skipped and leaves the number 0.
    TrackSequenceNumberEvent(MidiByteReader& reader, int length);

    uint16_t SequenceNumber = 0;

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;
};
