#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A text held as one byte: an index into a table of the distinct texts used so far (at most 255 besides
// the empty text). For names that repeat on millions of events, such as the name of a sequencer.
class SharedName {
  public:
    SharedName() = default;
    SharedName(std::string_view text);
    SharedName(const char* text) : SharedName(std::string_view(text)) {}
    SharedName(const std::string& text) : SharedName(std::string_view(text)) {}

    const std::string& Text() const;
    operator const std::string&() const { return Text(); }
    bool Empty() const { return index_ == 0; }

    bool operator==(const SharedName& other) const { return index_ == other.index_; }
    bool operator==(std::string_view text) const { return Text() == text; }
    bool operator==(const char* text) const { return Text() == text; }

  private:
    uint8_t index_ = 0;
};
