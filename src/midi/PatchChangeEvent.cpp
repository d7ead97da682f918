/*
 * Reads a MIDI program change, turns its number into an instrument name and writes it back. The
 * number is checked once, on reading; the text, the export and the packed short message then take
 * it from the same field, each adding it to what the base class produces.
 */
#include "midi/PatchChangeEvent.h"

// Indexed directly by patch number, so the order is the data: entry 0 is "Acoustic Grand" and
// entry 127 is "Gunshot". A dropped entry would still compile, but it would shift the names after
// it and leave a null pointer at the end.
const std::array<const char*, 128> PatchChangeEvent::PatchNames = {
    "Acoustic Grand",
    "Bright Acoustic",
    "Electric Grand",
    "Honky-Tonk",
    "Electric Piano 1",
    "Electric Piano 2",
    "Harpsichord",
    "Clav",
    "Celesta",
    "Glockenspiel",
    "Music Box",
    "Vibraphone",
    "Marimba",
    "Xylophone",
    "Tubular Bells",
    "Dulcimer",
    "Drawbar Organ",
    "Percussive Organ",
    "Rock Organ",
    "Church Organ",
    "Reed Organ",
    "Accoridan",
    "Harmonica",
    "Tango Accordian",
    "Acoustic Guitar(nylon)",
    "Acoustic Guitar(steel)",
    "Electric Guitar(jazz)",
    "Electric Guitar(clean)",
    "Electric Guitar(muted)",
    "Overdriven Guitar",
    "Distortion Guitar",
    "Guitar Harmonics",
    "Acoustic Bass",
    "Electric Bass(finger)",
    "Electric Bass(pick)",
    "Fretless Bass",
    "Slap Bass 1",
    "Slap Bass 2",
    "Synth Bass 1",
    "Synth Bass 2",
    "Violin",
    "Viola",
    "Cello",
    "Contrabass",
    "Tremolo Strings",
    "Pizzicato Strings",
    "Orchestral Strings",
    "Timpani",
    "String Ensemble 1",
    "String Ensemble 2",
    "SynthStrings 1",
    "SynthStrings 2",
    "Choir Aahs",
    "Voice Oohs",
    "Synth Voice",
    "Orchestra Hit",
    "Trumpet",
    "Trombone",
    "Tuba",
    "Muted Trumpet",
    "French Horn",
    "Brass Section",
    "SynthBrass 1",
    "SynthBrass 2",
    "Soprano Sax",
    "Alto Sax",
    "Tenor Sax",
    "Baritone Sax",
    "Oboe",
    "English Horn",
    "Bassoon",
    "Clarinet",
    "Piccolo",
    "Flute",
    "Recorder",
    "Pan Flute",
    "Blown Bottle",
    "Skakuhachi",
    "Whistle",
    "Ocarina",
    "Lead 1 (square)",
    "Lead 2 (sawtooth)",
    "Lead 3 (calliope)",
    "Lead 4 (chiff)",
    "Lead 5 (charang)",
    "Lead 6 (voice)",
    "Lead 7 (fifths)",
    "Lead 8 (bass+lead)",
    "Pad 1 (new age)",
    "Pad 2 (warm)",
    "Pad 3 (polysynth)",
    "Pad 4 (choir)",
    "Pad 5 (bowed)",
    "Pad 6 (metallic)",
    "Pad 7 (halo)",
    "Pad 8 (sweep)",
    "FX 1 (rain)",
    "FX 2 (soundtrack)",
    "FX 3 (crystal)",
    "FX 4 (atmosphere)",
    "FX 5 (brightness)",
    "FX 6 (goblins)",
    "FX 7 (echoes)",
    "FX 8 (sci-fi)",
    "Sitar",
    "Banjo",
    "Shamisen",
    "Koto",
    "Kalimba",
    "Bagpipe",
    "Fiddle",
    "Shanai",
    "Tinkle Bell",
    "Agogo",
    "Steel Drums",
    "Woodblock",
    "Taiko Drum",
    "Melodic Tom",
    "Synth Drum",
    "Reverse Cymbal",
    "Guitar Fret Noise",
    "Breath Noise",
    "Seashore",
    "Bird Tweet",
    "Telephone Ring",
    "Helicopter",
    "Applause",
    "Gunshot",
};

PatchChangeEvent::PatchChangeEvent(MidiByteReader& reader) {
    patch_ = reader.ReadByte();
    // A MIDI data byte has its top bit clear. Refusing 0x80 and above keeps patch_ within 0 to
    // 127, the same range as the name table.
    if (patch_ & 0x80) throw MidiFormatException("Invalid patch");
}

// Takes any int: -1 or 128 gives "unknown" instead of an index outside the table.
std::string PatchChangeEvent::GetPatchName(int patchNumber) {
    if (patchNumber >= 0 && patchNumber < static_cast<int>(PatchNames.size())) return PatchNames[patchNumber];
    return "unknown";
}

std::string PatchChangeEvent::ToString() const {
    return MidiEvent::ToString() + " " + GetPatchName(patch_);
}

void PatchChangeEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    // The base part goes first, since the patch byte follows it in the stream.
    MidiEvent::Export(absoluteTime, writer);
    writer.WriteByte(patch_);
}

int PatchChangeEvent::GetAsShortMessage() const {
    // Multiplying by 256 places the patch in bits 8 to 15: patch 5 adds 0x0500 to the base value.
    return MidiEvent::GetAsShortMessage() + patch_ * 256;
}

MidiEventPtr PatchChangeEvent::Clone() const {
    return MidiEventPtr(new PatchChangeEvent(*this));
}
