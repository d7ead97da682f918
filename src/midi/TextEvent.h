#pragma once

#include "midi/MetaEvent.h"

// Text, copyright, track name, instrument, lyric, marker, cue point, program and device name events.
class TextEvent : public MetaEvent {
  public:
    // Decodes up to `length` bytes; fewer at the end of the input are decoded as they are.
    TextEvent(MidiByteReader& reader, int length);

    std::string Text;

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;
};
