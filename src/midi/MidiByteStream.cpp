/*
 * Raises the reader's end-of-input error as a MidiFormatException.
 */
#include "midi/MidiByteStream.h"

void MidiByteReader::ThrowEndOfData() {
    throw MidiFormatException("Unexpected end of MIDI data");
}
