/*
 * Reads, prints and writes the five bytes of an SMPTE offset meta event, in the same order each
 * time.
 */
#include "midi/SmpteOffsetEvent.h"

SmpteOffsetEvent::SmpteOffsetEvent(MidiByteReader& reader, int length) {
    CheckLength(length, 5, "Invalid SMPTE Offset length: Got " + std::to_string(length) + ", expected 5");
    Hours = reader.ReadByte();
    Minutes = reader.ReadByte();
    Seconds = reader.ReadByte();
    Frames = reader.ReadByte();
    SubFrames = reader.ReadByte();
}

std::string SmpteOffsetEvent::ToString() const {
    // The parts are not padded with zeros: 1 hour, 2 minutes and 3 seconds start as 1:2:3.
    return MetaDescription() + " " + std::to_string(Hours) + ":" + std::to_string(Minutes) + ":" +
           std::to_string(Seconds) + ":" + std::to_string(Frames) + ":" + std::to_string(SubFrames);
}

void SmpteOffsetEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    // The order must match the reading constructor.
    const uint8_t data[] = {Hours, Minutes, Seconds, Frames, SubFrames};
    ExportMeta(absoluteTime, writer, data);
}

MidiEventPtr SmpteOffsetEvent::Clone() const {
    return MidiEventPtr(new SmpteOffsetEvent(*this));
}
