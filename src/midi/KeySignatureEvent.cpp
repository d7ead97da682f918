/*
 * Reads, prints and writes the two-byte key signature meta event, leaving its type, length and
 * timing to MetaEvent.
 */
#include "midi/KeySignatureEvent.h"

KeySignatureEvent::KeySignatureEvent(MidiByteReader& reader, int length) {
    CheckLength(length, 2, "Invalid key signature length");
    // The cast makes the byte a signed count: 0xFD becomes -3, three flats, and Export turns it
    // back into 0xFD.
    SharpsOrFlats = static_cast<int8_t>(reader.ReadByte());
    MajorOrMinor = reader.ReadByte();
}

std::string KeySignatureEvent::ToString() const {
    return MetaDescription() + " " + std::to_string(SharpsOrFlats) + " " + std::to_string(MajorOrMinor);
}

void KeySignatureEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    const uint8_t data[] = {static_cast<uint8_t>(SharpsOrFlats), MajorOrMinor};
    ExportMeta(absoluteTime, writer, data);
}

MidiEventPtr KeySignatureEvent::Clone() const {
    return MidiEventPtr(new KeySignatureEvent(*this));
}
