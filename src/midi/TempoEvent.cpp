/*
 * Holds a tempo as microseconds per quarter note, stored in files as three bytes, and derives
 * beats per minute from it.
 */
#include "midi/TempoEvent.h"

TempoEvent::TempoEvent(int microsecondsPerQuarterNote, int64_t absoluteTime)
    : MetaEvent(::MetaEventType::SetTempo, 3, absoluteTime),
      MicrosecondsPerQuarterNote(microsecondsPerQuarterNote) {}

TempoEvent::TempoEvent(MidiByteReader& reader, int length) {
    CheckLength(length, 3, "Invalid tempo length");
    // The highest byte comes first: 0x07, 0xA1, 0x20 give 458752 + 41216 + 32 = 500000.
    int value = reader.ReadByte() << 16;
    value |= reader.ReadByte() << 8;
    MicrosecondsPerQuarterNote = value | reader.ReadByte();
}

double TempoEvent::GetTempo() const {
    return 60000000.0 / MicrosecondsPerQuarterNote;
}

std::string TempoEvent::ToString() const {
    // Whole-number division would fail on 0, so that tempo prints as 0bpm. Fractions are cut:
    // 700000 prints as 85bpm.
    int beatsPerMinute = MicrosecondsPerQuarterNote == 0 ? 0 : 60000000 / MicrosecondsPerQuarterNote;
    return MetaDescription() + " " + std::to_string(beatsPerMinute) + "bpm (" +
           std::to_string(MicrosecondsPerQuarterNote) + ")";
}

void TempoEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    // The casts keep the low 24 bits of the value.
    const uint8_t data[] = {static_cast<uint8_t>(MicrosecondsPerQuarterNote >> 16),
                            static_cast<uint8_t>(MicrosecondsPerQuarterNote >> 8),
                            static_cast<uint8_t>(MicrosecondsPerQuarterNote)};
    ExportMeta(absoluteTime, writer, data);
}

MidiEventPtr TempoEvent::Clone() const {
    return MidiEventPtr(new TempoEvent(*this));
}
