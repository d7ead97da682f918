#include "midi/SysexEvent.h"

#include <algorithm>

#include "midi/MidiText.h"

namespace {
// The count that starts a message: a var-int of at most four bytes.
struct Count {
    std::size_t lengthBytes = 0;
    uint32_t value = 0;
    bool complete = false;
};

Count ReadCount(std::span<const uint8_t> bytes) {
    Count count;
    while (count.lengthBytes < bytes.size() && count.lengthBytes < 4) {
        const uint8_t b = bytes[count.lengthBytes++];
        count.value = (count.value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) {
            count.complete = true;
            break;
        }
    }
    return count;
}
}  // namespace

std::size_t SysexEvent::ReadCounted(MidiByteReader& reader) {
    const std::size_t start = reader.Position();
    std::span<const uint8_t> rest = reader.RemainingBytes();
    // Its length bytes stay in the data.
    const auto [lengthBytes, count, complete] = ReadCount(rest);
    if (!complete) {
        // No count to go by: up to 0xF7, or to the end of the input, without an error.
        auto end = std::find(rest.begin(), rest.end(), uint8_t{0xF7});
        Data.assign(rest.begin(), end);
        Terminated = end != rest.end();
        reader.SetPosition(start + Data.size() + (Terminated ? 1 : 0));
        return 0;
    }
    // A message cut by the end of the input keeps what is there.
    const std::size_t body = std::min<std::size_t>(count, rest.size() - lengthBytes);
    Data.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(lengthBytes + body));
    reader.SetPosition(start + lengthBytes + body);
    Terminated = false;
    return body;
}

EventPtr<SysexEvent> SysexEvent::ReadSysexEvent(MidiByteReader& reader) {
    EventPtr<SysexEvent> sysex(new SysexEvent());
    sysex->SetCommandCode(MidiCommandCode::Sysex);
    sysex->StoreChannel(1);
    // A counted message ends with its 0xF7, which is not stored: the export writes it again.
    if (sysex->ReadCounted(reader) > 0 && sysex->Data.back() == 0xF7) {
        sysex->Data.pop_back();
        sysex->Terminated = true;
    }
    return sysex;
}

void SysexEvent::CountKeptBytes() {
    const bool escape = CommandCode() == MidiCommandCode::Eox;
    const auto [lengthBytes, count, complete] = ReadCount(Data);
    std::vector<uint8_t> body(Data.begin() + static_cast<std::ptrdiff_t>(complete ? lengthBytes : 0), Data.end());
    if (complete) {
        // Read again, a message's counted bytes lose a final 0xF7 to its end; an escape's keep it,
        // and an escape's own 0xF7 after them would stand for another event.
        const bool readsBack = escape ? !Terminated && count == body.size()
                                      : count == body.size() + (Terminated ? 1 : 0) &&
                                            (Terminated || body.empty() || body.back() != 0xF7);
        if (readsBack) return;
    }
    if (escape && Terminated) {
        body.push_back(0xF7);
        Terminated = false;
    } else if (!escape && !Terminated && !body.empty() && body.back() == 0xF7) {
        body.pop_back();
        Terminated = true;
    }
    const std::size_t counted = body.size() + (!escape && Terminated ? 1 : 0);
    uint8_t groups[5];
    int groupCount = 0;
    std::size_t value = counted;
    do {
        groups[groupCount++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value > 0);
    Data.clear();
    while (groupCount > 1) Data.push_back(static_cast<uint8_t>(groups[--groupCount] | 0x80));
    Data.push_back(groups[0]);
    Data.insert(Data.end(), body.begin(), body.end());
}

std::string SysexEvent::ToString() const {
    std::string text = std::to_string(AbsoluteTime) + " Sysex: " + std::to_string(Data.size()) + " bytes\r\n";
    for (uint8_t b : Data) text += HexByte(b) + " ";
    return text;
}

void SysexEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    MidiEvent::Export(absoluteTime, writer);
    writer.Write(Data);
    if (Terminated) writer.WriteByte(0xF7);
}

MidiEventPtr SysexEvent::Clone() const {
    return MidiEventPtr(new SysexEvent(*this));
}

EventPtr<SysexEscapeEvent> SysexEscapeEvent::ReadEscapeEvent(MidiByteReader& reader) {
    EventPtr<SysexEscapeEvent> escape(new SysexEscapeEvent());
    escape->SetCommandCode(MidiCommandCode::Eox);
    escape->StoreChannel(1);
    escape->ReadCounted(reader);
    return escape;
}

std::string SysexEscapeEvent::ToString() const {
    std::string text =
        std::to_string(AbsoluteTime) + " Sysex Escape: " + std::to_string(Data.size()) + " bytes\r\n";
    for (uint8_t b : Data) text += HexByte(b) + " ";
    return text;
}

MidiEventPtr SysexEscapeEvent::Clone() const {
    return MidiEventPtr(new SysexEscapeEvent(*this));
}
