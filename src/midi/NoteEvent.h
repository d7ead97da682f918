#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "midi/MidiEvent.h"
#include "midi/SharedName.h"

// A note-off, or a polyphonic key pressure (key in the note number, pressure in the velocity).
class NoteEvent : public MidiEvent {
  public:
    NoteEvent(int64_t absoluteTime, int channel, MidiCommandCode commandCode, int noteNumber, int velocity);
    // Inline: a file read makes one per note event.
    explicit NoteEvent(MidiByteReader& reader) {
        SetEventClass(EventClass::Note);
        const uint8_t noteNumber = reader.ReadByte();
        if (noteNumber > 127) CheckNoteNumber(noteNumber);
        StoreNoteNumber(noteNumber);
        // A velocity byte with its top bit set keeps its low seven bits; 0x80 thus ends a note.
        velocity_ = reader.ReadByte() & 0x7F;
    }

    static const std::array<const char*, 12> NoteNames;

  private:
    uint8_t noteNumber_ = 0;
    uint8_t velocity_ = 0;

  public:
    // The sequencer that handed the note on: "mainTrack", "pianoRollNotes" or "createVideoAudio".
    SharedName SequencerName;
    // Index of the note-on in its track list, set by the sequencer that hands it on.
    int32_t EventIndex = 0;
    // Track (colour) index of the note.
    int32_t Track = 0;

    virtual void SetNoteNumber(int noteNumber);
    virtual int GetNoteNumber() const { return noteNumber_; }
    int Velocity() const { return velocity_; }
    void SetVelocity(int velocity);
    std::string GetNoteName() const;

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    int GetAsShortMessage() const override;
    MidiEventPtr Clone() const override;

  protected:
    NoteEvent(const NoteEvent& other) = default;
    static void CheckNoteNumber(int noteNumber);
    void StoreNoteNumber(int noteNumber) { noteNumber_ = static_cast<uint8_t>(noteNumber); }
};
