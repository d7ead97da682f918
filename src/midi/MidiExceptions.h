#pragma once

#include <stdexcept>
#include <string>

// Bytes that cannot be read as MIDI data, or events that cannot be written as such.
class MidiFormatException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An argument outside its range; the argument is always called "value".
class MidiRangeException : public std::out_of_range {
  public:
    explicit MidiRangeException(const std::string& message) : std::out_of_range(message) {}
    const char* ParamName() const noexcept { return "value"; }
};

// A file whose events would not fit in the memory the machine has free; the message says so in words.
class MidiFileTooLargeException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
