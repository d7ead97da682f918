/*
 * Declares a meta event of five one-byte time fields, which are kept as read, without a range
 * check.
 */
#pragma once

#include "midi/MetaEvent.h"

class SmpteOffsetEvent : public MetaEvent {
  public:
    SmpteOffsetEvent(MidiByteReader& reader, int length);

    uint8_t Hours = 0;
    uint8_t Minutes = 0;
    uint8_t Seconds = 0;
    uint8_t Frames = 0;
    uint8_t SubFrames = 0;

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;
};
