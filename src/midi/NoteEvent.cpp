/*
 * Holds what note events share: range checks, a readable name, the file bytes and the packed short
 * message. The setters check before they store, so a rejected value leaves the event unchanged.
 * Text, export and short message each extend what MidiEvent produces with the note number and
 * velocity.
 */
#include "midi/NoteEvent.h"

namespace {
constexpr int FirstDrum = 35;
const std::array<const char*, 47> DrumNames = {
    "Acoustic Bass Drum",
    "Bass Drum 1",
    "Side Stick",
    "Acoustic Snare",
    "Hand Clap",
    "Electric Snare",
    "Low Floor Tom",
    "Closed Hi-Hat",
    "High Floor Tom",
    "Pedal Hi-Hat",
    "Low Tom",
    "Open Hi-Hat",
    "Low-Mid Tom",
    "Hi-Mid Tom",
    "Crash Cymbal 1",
    "High Tom",
    "Ride Cymbal 1",
    "Chinese Cymbal",
    "Ride Bell",
    "Tambourine",
    "Splash Cymbal",
    "Cowbell",
    "Crash Cymbal 2",
    "Vibraslap",
    "Ride Cymbal 2",
    "Hi Bongo",
    "Low Bongo",
    "Mute Hi Conga",
    "Open Hi Conga",
    "Low Conga",
    "High Timbale",
    "Low Timbale",
    "High Agogo",
    "Low Agogo",
    "Cabasa",
    "Maracas",
    "Short Whistle",
    "Long Whistle",
    "Short Guiro",
    "Long Guiro",
    "Claves",
    "Hi Wood Block",
    "Low Wood Block",
    "Mute Cuica",
    "Open Cuica",
    "Mute Triangle",
    "Open Triangle",
};
}  // namespace

const std::array<const char*, 12> NoteEvent::NoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                          "F#", "G",  "G#", "A",  "A#", "B"};

NoteEvent::NoteEvent(int64_t absoluteTime, int channel, MidiCommandCode commandCode, int noteNumber,
                     int velocity)
    : MidiEvent(absoluteTime, channel, commandCode) {
    SetEventClass(EventClass::Note);
    // Qualified because an override in a derived class cannot run while the base is under
    // construction.
    NoteEvent::SetNoteNumber(noteNumber);
    SetVelocity(velocity);
}

void NoteEvent::CheckNoteNumber(int noteNumber) {
    if (noteNumber < 0 || noteNumber > 127)
        throw MidiRangeException("Note number must be in the range 0-127");
}

void NoteEvent::SetNoteNumber(int noteNumber) {
    CheckNoteNumber(noteNumber);
    StoreNoteNumber(noteNumber);
}

void NoteEvent::SetVelocity(int velocity) {
    if (velocity < 0 || velocity > 127) throw MidiRangeException("Velocity must be in the range 0-127");
    velocity_ = static_cast<uint8_t>(velocity);
}

std::string NoteEvent::GetNoteName() const {
    int noteNumber = GetNoteNumber();
    // Channel 10 is the percussion channel of General MIDI, where a note number picks an
    // instrument, not a pitch.
    if (GetChannel() == 10) {
        // Note 38 gives index 3, "Acoustic Snare". The table covers 35 to 81; others become "Drum"
        // and the number.
        int drum = noteNumber - FirstDrum;
        if (drum >= 0 && drum < static_cast<int>(DrumNames.size())) return DrumNames[drum];
        return "Drum " + std::to_string(noteNumber);
    }
    // Octaves count from 0 at note 0, so 60 is "C5" and 61 is "C#5".
    return NoteNames[noteNumber % 12] + std::to_string(noteNumber / 12);
}

std::string NoteEvent::ToString() const {
    return MidiEvent::ToString() + " " + GetNoteName() + " Vel:" + std::to_string(velocity_);
}

void NoteEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    MidiEvent::Export(absoluteTime, writer);
    writer.WriteByte(static_cast<uint8_t>(GetNoteNumber()));
    writer.WriteByte(velocity_);
}

int NoteEvent::GetAsShortMessage() const {
    // The note fills the second byte and the velocity the third: note 60 with velocity 100 adds
    // 15360 + 6553600.
    return MidiEvent::GetAsShortMessage() + GetNoteNumber() * 256 + velocity_ * 65536;
}

MidiEventPtr NoteEvent::Clone() const {
    // The copy constructor is protected, so the copy is made here, inside the class.
    return MidiEventPtr(new NoteEvent(*this));
}
