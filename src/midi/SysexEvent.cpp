#include "midi/SysexEvent.h"

#include <algorithm>

#include "midi/MidiText.h"

EventPtr<SysexEvent> SysexEvent::ReadSysexEvent(MidiByteReader& reader) {
    EventPtr<SysexEvent> sysex(new SysexEvent());
    sysex->SetCommandCode(MidiCommandCode::Sysex);
    sysex->StoreChannel(1);
    // Up to 0xF7, or to the end of the input, which cuts the event short without an error.
    std::span<const uint8_t> rest = reader.RemainingBytes();
    auto end = std::find(rest.begin(), rest.end(), uint8_t{0xF7});
    sysex->Data.assign(rest.begin(), end);
    reader.ReadUpTo(sysex->Data.size() + (end == rest.end() ? 0 : 1));
    return sysex;
}

std::string SysexEvent::ToString() const {
    std::string text = std::to_string(AbsoluteTime) + " Sysex: " + std::to_string(Data.size()) + " bytes\r\n";
    for (uint8_t b : Data) text += HexByte(b) + " ";
    return text;
}

void SysexEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    MidiEvent::Export(absoluteTime, writer);
    writer.Write(Data);
    writer.WriteByte(0xF7);
}

MidiEventPtr SysexEvent::Clone() const {
    return MidiEventPtr(new SysexEvent(*this));
}
