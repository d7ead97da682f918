/*
 * Keeps a note-on and its off event in step: channel and note number changes go to both, and the
 * length is not stored but is the distance between their ticks. A note may lack an off event, so
 * the methods test for it first.
 */
#include "midi/NoteOnEvent.h"

#include <stdexcept>

NoteOnEvent::NoteOnEvent(int64_t absoluteTime, int channel, int noteNumber, int velocity, int duration)
    : NoteEvent(absoluteTime, channel, MidiCommandCode::NoteOn, noteNumber, velocity) {
    // The off event must exist before SetNoteLength, which otherwise has nothing to move.
    SetOffEvent(MakeEvent<NoteEvent>(absoluteTime, channel, MidiCommandCode::NoteOff, noteNumber, 0));
    SetNoteLength(duration);
}

// The checks come before the assignment, so a refused event leaves the old link in place.
void NoteOnEvent::SetOffEvent(EventPtr<NoteEvent> offEvent) {
    if (!IsNoteOff(offEvent)) throw std::invalid_argument("OffEvent must be a valid MIDI note off event");
    if (offEvent->GetNoteNumber() != GetNoteNumber()) {
        throw std::invalid_argument("Note Off Event must be for the same note number");
    }
    if (offEvent->GetChannel() != GetChannel()) {
        throw std::invalid_argument("Note Off Event must be for the same channel");
    }
    offEvent_ = std::move(offEvent);
}

int NoteOnEvent::GetNoteLength() const {
    if (!offEvent_) return 0;
    return static_cast<int32_t>(offEvent_->AbsoluteTime - AbsoluteTime);
}

// A negative length drops the off event; any other moves it: a note at 480 with length 240 ends at
// 720. Without an off event a length is ignored.
void NoteOnEvent::SetNoteLength(int length) {
    if (length < 0) {
        offEvent_.Reset();
    } else if (offEvent_) {
        offEvent_->AbsoluteTime = AbsoluteTime + length;
    }
}

std::string NoteOnEvent::ToString() const {
    if (Velocity() == 0 && !offEvent_) return NoteEvent::ToString() + " (Note Off)";
    return NoteEvent::ToString() +
           " Len: " + (offEvent_ ? std::to_string(GetNoteLength()) : std::string("?"));
}

void NoteOnEvent::SetChannel(int channel) {
    MidiEvent::SetChannel(channel);
    // Moves the partner along, or the pair would break the rule SetOffEvent enforces.
    if (offEvent_) offEvent_->SetChannel(channel);
}

int NoteOnEvent::GetChannel() const {
    return MidiEvent::GetChannel();
}

void NoteOnEvent::SetNoteNumber(int noteNumber) {
    NoteEvent::SetNoteNumber(noteNumber);
    if (offEvent_) offEvent_->SetNoteNumber(noteNumber);
}

int NoteOnEvent::GetNoteNumber() const {
    return NoteEvent::GetNoteNumber();
}

// A fresh note at the same place: its own off event, none of the playback fields.
MidiEventPtr NoteOnEvent::Clone() const {
    return MakeEvent<NoteOnEvent>(AbsoluteTime, GetChannel(), GetNoteNumber(), Velocity(), GetNoteLength());
}
