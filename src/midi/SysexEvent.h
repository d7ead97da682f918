#pragma once

#include <vector>

#include "midi/MidiEvent.h"

// A system-exclusive event. Not a meta event.
class SysexEvent : public MidiEvent {
  public:
    // Reads what follows a 0xF0 status byte: its length, then that many bytes, of which a final
    // 0xF7 ends the message. A length cut off by the end of the input reads up to 0xF7 instead.
    static EventPtr<SysexEvent> ReadSysexEvent(MidiByteReader& reader);

    // The bytes between the status byte and 0xF7; a file's length bytes stand first among them.
    std::vector<uint8_t> Data;
    // The message ended with its 0xF7; one that the input cut short, or a packet continued by an
    // escape event, is written back without it.
    bool Terminated = true;

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;

    // A message read from a damaged file (its count runs past the end of the input, or the input
    // ends inside the count) gets length bytes that count what was kept, so that it writes back as
    // a file that reads as the same message. A message whose bytes already read back so is left alone.
    void CountKeptBytes();

  protected:
    SysexEvent() = default;
    SysexEvent(const SysexEvent& other) = default;
    // The length bytes and the bytes they count, kept as they stand in the file, unterminated;
    // the number of counted bytes read. Without a whole count: up to 0xF7 as before, and 0.
    std::size_t ReadCounted(MidiByteReader& reader);
};

// An 0xF7 escape event: a length and that many bytes sent as they are (a continued
// system-exclusive packet, or any other message). Its bytes, length first, are written back unchanged.
class SysexEscapeEvent : public SysexEvent {
  public:
    static EventPtr<SysexEscapeEvent> ReadEscapeEvent(MidiByteReader& reader);

    std::string ToString() const override;
    MidiEventPtr Clone() const override;

  private:
    SysexEscapeEvent() = default;
    SysexEscapeEvent(const SysexEscapeEvent& other) = default;
};
