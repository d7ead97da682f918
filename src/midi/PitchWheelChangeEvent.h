#pragma once

#include "midi/MidiEvent.h"

// A 14-bit pitch bend, 0x2000 at the centre. Recordings also carry the dynamic colour's hue in it.
class PitchWheelChangeEvent : public MidiEvent {
  public:
    PitchWheelChangeEvent(int64_t absoluteTime, int channel, int pitch);
    explicit PitchWheelChangeEvent(MidiByteReader& reader);

    int Pitch() const { return pitch_; }
    void SetPitch(int pitch);

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    int GetAsShortMessage() const override;
    MidiEventPtr Clone() const override;

  private:
    int32_t pitch_ = 0;
};
