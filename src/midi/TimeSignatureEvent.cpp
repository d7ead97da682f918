/*
 * Reads the four bytes of a time signature, prints them in readable form and writes them back in
 * the same order.
 */
#include "midi/TimeSignatureEvent.h"

TimeSignatureEvent::TimeSignatureEvent(MidiByteReader& reader, int length) {
    CheckLength(length, 4, "Invalid time signature length: Got " + std::to_string(length) + ", expected 4");
    Numerator = reader.ReadByte();
    DenominatorPower = reader.ReadByte();
    TicksInClick = reader.ReadByte();
    ThirtySecondsInQuarterNote = reader.ReadByte();
}

std::string TimeSignatureEvent::GetTimeSignature() const {
    // The file stores the denominator as an exponent: numerator 6 with power 3 gives 1 << 3 = 8,
    // so "6/8". Powers 0 and above 5 print as "Unknown (n)", which also keeps the shift small.
    std::string denominator = DenominatorPower >= 1 && DenominatorPower <= 5
                                  ? std::to_string(1 << DenominatorPower)
                                  : "Unknown (" + std::to_string(DenominatorPower) + ")";
    return std::to_string(Numerator) + "/" + denominator;
}

std::string TimeSignatureEvent::ToString() const {
    return MetaDescription() + " " + GetTimeSignature() + " TicksInClick:" + std::to_string(TicksInClick) +
           " 32ndsInQuarterNote:" + std::to_string(ThirtySecondsInQuarterNote);
}

void TimeSignatureEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    // Writes the raw power, not the denominator worked out for the text.
    const uint8_t data[] = {Numerator, DenominatorPower, TicksInClick, ThirtySecondsInQuarterNote};
    ExportMeta(absoluteTime, writer, data);
}

MidiEventPtr TimeSignatureEvent::Clone() const {
    return MidiEventPtr(new TimeSignatureEvent(*this));
}
