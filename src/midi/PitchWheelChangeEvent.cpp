/*
 * Converts a 14-bit pitch bend between one integer and the two 7-bit data bytes of the MIDI
 * message, low byte first.
 */
#include "midi/PitchWheelChangeEvent.h"

PitchWheelChangeEvent::PitchWheelChangeEvent(int64_t absoluteTime, int channel, int pitch)
    : MidiEvent(absoluteTime, channel, MidiCommandCode::PitchWheelChange) {
    // Goes through the setter so that a value outside 14 bits throws here too.
    SetPitch(pitch);
}

PitchWheelChangeEvent::PitchWheelChangeEvent(MidiByteReader& reader) {
    uint8_t low = reader.ReadByte();
    uint8_t high = reader.ReadByte();
    if (low & 0x80) throw MidiFormatException("Invalid pitchwheelchange byte 1");
    if (high & 0x80) throw MidiFormatException("Invalid pitchwheelchange byte 2");
    // Each byte gives seven bits: low 0x00 and high 0x40 make 0x2000.
    pitch_ = low + (high << 7);
}

void PitchWheelChangeEvent::SetPitch(int pitch) {
    if (pitch < 0 || pitch > 0x3FFF) throw MidiRangeException("Pitch value must be in the range 0 - 0x3FFF");
    pitch_ = pitch;
}

std::string PitchWheelChangeEvent::ToString() const {
    // The bracketed number is the distance from the centre: 8191 prints as -1.
    return MidiEvent::ToString() + " Pitch " + std::to_string(pitch_) + " (" +
           std::to_string(pitch_ - 0x2000) + ")";
}

void PitchWheelChangeEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    MidiEvent::Export(absoluteTime, writer);
    writer.WriteByte(static_cast<uint8_t>(pitch_ & 0x7F));
    writer.WriteByte(static_cast<uint8_t>((pitch_ >> 7) & 0x7F));
}

int PitchWheelChangeEvent::GetAsShortMessage() const {
    // The low seven bits start at bit 8 and the high seven at bit 16, so 0x2000 adds 0x400000.
    return MidiEvent::GetAsShortMessage() + (pitch_ & 0x7F) * 256 + ((pitch_ >> 7) & 0x7F) * 65536;
}

MidiEventPtr PitchWheelChangeEvent::Clone() const {
    return MidiEventPtr(new PitchWheelChangeEvent(*this));
}
