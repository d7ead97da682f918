/*
 * Reads, writes and copies a channel event that carries a single data byte.
 */
#include "midi/ChannelAfterTouchEvent.h"

ChannelAfterTouchEvent::ChannelAfterTouchEvent(MidiByteReader& reader) {
    afterTouchPressure_ = reader.ReadByte();
    // Data bytes leave the top bit clear, so 127 passes and 128 throws, with the byte already
    // consumed.
    if (afterTouchPressure_ & 0x80) throw MidiFormatException("Invalid afterTouchPressure");
}

void ChannelAfterTouchEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    MidiEvent::Export(absoluteTime, writer);
    writer.WriteByte(afterTouchPressure_);
}

MidiEventPtr ChannelAfterTouchEvent::Clone() const {
    return MidiEventPtr(new ChannelAfterTouchEvent(*this));
}
