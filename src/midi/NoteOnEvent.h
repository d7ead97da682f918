#pragma once

#include "midi/NoteEvent.h"

// A note-on, with the event that ends it once paired. Velocity 0 makes it an ending event itself.
class NoteOnEvent : public NoteEvent {
  public:
    // A note with its note-off `duration` ticks later; a negative duration leaves it without one.
    NoteOnEvent(int64_t absoluteTime, int channel, int noteNumber, int velocity, int duration);
    explicit NoteOnEvent(MidiByteReader& reader) : NoteEvent(reader) {}

    const EventPtr<NoteEvent>& OffEvent() const { return offEvent_; }
    void SetOffEvent(EventPtr<NoteEvent> offEvent);
    int GetNoteLength() const;
    void SetNoteLength(int length);

    std::string ToString() const override;
    void SetChannel(int channel) override;
    MidiEventPtr Clone() const override;
    int GetChannel() const override;
    void SetNoteNumber(int noteNumber) override;
    int GetNoteNumber() const override;

  private:
    friend class MidiEvent;
    friend class MidiFile;

    EventPtr<NoteEvent> offEvent_;
};
