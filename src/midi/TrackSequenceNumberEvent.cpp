/*
 * Reads and writes a track's 16-bit sequence number, high byte first.
 */
#include "midi/TrackSequenceNumberEvent.h"

TrackSequenceNumberEvent::TrackSequenceNumberEvent(MidiByteReader& reader, int length) {
    if (length != 2) {
        // The payload is still consumed, so that the reader moves past it.
        reader.ReadUpTo(static_cast<std::size_t>(length));
        return;
    }
    uint16_t high = reader.ReadByte();
    // The high byte is read in its own statement to fix the order: 0x01 then 0x02 gives 258.
    SequenceNumber = static_cast<uint16_t>(high << 8 | reader.ReadByte());
}

std::string TrackSequenceNumberEvent::ToString() const {
    return MetaDescription() + " " + std::to_string(SequenceNumber);
}

void TrackSequenceNumberEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    const uint8_t data[] = {static_cast<uint8_t>(SequenceNumber >> 8), static_cast<uint8_t>(SequenceNumber)};
    ExportMeta(absoluteTime, writer, data);
}

MidiEventPtr TrackSequenceNumberEvent::Clone() const {
    return MidiEventPtr(new TrackSequenceNumberEvent(*this));
}
