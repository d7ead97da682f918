#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Text of meta events: one byte per character, codes 0 to 255 as in ISO 8859-1. Texts are held as UTF-8.
class ByteEncoding {
  public:
    static const ByteEncoding Instance;

    // Stops at the first zero byte; no byte is refused.
    std::string GetString(std::span<const uint8_t> bytes) const;
    // One byte per character: its low eight bits.
    std::vector<uint8_t> GetBytes(std::string_view text) const;
};
