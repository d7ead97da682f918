#pragma once

#include "midi/MetaEvent.h"

class TempoEvent : public MetaEvent {
  public:
    TempoEvent(int microsecondsPerQuarterNote, int64_t absoluteTime);
    TempoEvent(MidiByteReader& reader, int length);

    // 24 bits in files.
    int32_t MicrosecondsPerQuarterNote = 0;

    // Beats per minute; +infinity for a tempo of 0.
    double GetTempo() const;

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;
};
