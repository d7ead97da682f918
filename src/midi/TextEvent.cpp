/*
 * Decodes a meta event's bytes into text through ByteEncoding on reading and encodes them through
 * the same object on export, so both directions share one mapping.
 */
#include "midi/TextEvent.h"

#include "midi/ByteEncoding.h"

TextEvent::TextEvent(MidiByteReader& reader, int length)
    : Text(ByteEncoding::Instance.GetString(reader.ReadUpTo(static_cast<std::size_t>(length)))) {}

std::string TextEvent::ToString() const {
    return MetaDescription() + " " + Text;
}

void TextEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    ExportMeta(absoluteTime, writer, ByteEncoding::Instance.GetBytes(Text));
}

MidiEventPtr TextEvent::Clone() const {
    return MidiEventPtr(new TextEvent(*this));
}
