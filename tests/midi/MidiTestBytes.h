/*
 * Builds MIDI byte vectors from short literals, joins them, passes them through the event reader
 * or writer, and renders results as hex or exception text. Tests combine these helpers so that
 * input, output and errors compare as readable strings.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "midi/MidiByteStream.h"
#include "midi/MidiEvent.h"

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    // The cast keeps the low eight bits, so values belong in the range 0 to 255.
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// "90 3C 64": readable in failure messages.
inline std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        // The high four bits come first: 0x3C gives 3, then C.
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

inline std::vector<uint8_t> ExportBytes(const MidiEvent& midiEvent, int64_t runningTick = 0) {
    MidiByteWriter writer;
    midiEvent.Export(runningTick, writer);
    return writer.Bytes();
}

// Reads one event (delta time first) from the bytes.
inline MidiEventPtr ReadOne(const std::vector<uint8_t>& bytes, const MidiEvent* previous = nullptr) {
    MidiByteReader reader(bytes);
    return MidiEvent::ReadNextEvent(reader, previous);
}

// The exception's text, or "" when the call does not throw.
template <class Call>
std::string ErrorText(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        // Compare the result with a non-empty text, because an empty one also stands for no
        // exception.
        return e.what();
    }
    return "";
}
