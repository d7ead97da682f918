#pragma once

#include "midi/MetaEvent.h"

class TimeSignatureEvent : public MetaEvent {
  public:
    TimeSignatureEvent(MidiByteReader& reader, int length);

    uint8_t Numerator = 0;
    // The denominator as a power of two (2 for quarter notes).
    uint8_t DenominatorPower = 0;
    uint8_t TicksInClick = 0;
    uint8_t ThirtySecondsInQuarterNote = 0;

    std::string GetTimeSignature() const;

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;
};
