/*
 * Declares a channel event with one pressure byte, set when it is read and without a setter
 * afterwards.
 */
#pragma once

#include "midi/MidiEvent.h"

class ChannelAfterTouchEvent : public MidiEvent {
  public:
    explicit ChannelAfterTouchEvent(MidiByteReader& reader);

    int AfterTouchPressure() const { return afterTouchPressure_; }

    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;

  private:
    uint8_t afterTouchPressure_ = 0;
};
