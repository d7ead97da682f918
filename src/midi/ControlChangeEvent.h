/*
 * Declares the channel event that holds a controller number and its value. Both can be changed
 * after construction, through setters that check the range.
 */
#pragma once

#include "midi/MidiController.h"
#include "midi/MidiEvent.h"

class ControlChangeEvent : public MidiEvent {
  public:
    ControlChangeEvent(int64_t absoluteTime, int channel, MidiController controller, int controllerValue);
    // Stores both data bytes as read, whatever their value.
    explicit ControlChangeEvent(MidiByteReader& reader);

    MidiController Controller() const { return controller_; }
    void SetController(MidiController controller);
    int ControllerValue() const { return controllerValue_; }
    // Throws MidiRangeException outside 0 to 127 and then leaves the old value in place.
    void SetControllerValue(int controllerValue);

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    int GetAsShortMessage() const override;
    MidiEventPtr Clone() const override;

  private:
    MidiController controller_{};
    uint8_t controllerValue_ = 0;
};
