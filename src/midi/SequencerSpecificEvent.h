#pragma once

#include <vector>

#include "midi/MetaEvent.h"

class SequencerSpecificEvent : public MetaEvent {
  public:
    SequencerSpecificEvent(std::vector<uint8_t> data, int64_t absoluteTime);
    // Up to `length` bytes; fewer at the end of the input are kept without complaint.
    SequencerSpecificEvent(MidiByteReader& reader, int length);

    std::vector<uint8_t> Data;

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;
};
