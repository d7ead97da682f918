#pragma once

#include <cstdint>
#include <string>

// Two upper-case hexadecimal digits, as the event descriptions write bytes.
inline std::string HexByte(uint8_t value) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[value >> 4], digits[value & 0x0F]};
}
