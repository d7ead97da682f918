#pragma once

#include "midi/MetaEvent.h"

class KeySignatureEvent : public MetaEvent {
  public:
    KeySignatureEvent(MidiByteReader& reader, int length);

    // Sharps above zero, flats below.
    int8_t SharpsOrFlats = 0;
    // 0 major, 1 minor, as stored.
    uint8_t MajorOrMinor = 0;

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;
};
