/*
 * Converts meta event text between raw bytes and UTF-8, in one pass each way and with no state
 * kept between calls. A byte from 0x80 up becomes two UTF-8 bytes, and the way back folds such a
 * pair into one byte again.
 */
#include "midi/ByteEncoding.h"

const ByteEncoding ByteEncoding::Instance;

std::string ByteEncoding::GetString(std::span<const uint8_t> bytes) const {
    std::string text;
    text.reserve(bytes.size());
    for (uint8_t b : bytes) {
        if (b == 0) break;
        if (b < 0x80) {
            text += static_cast<char>(b);
        } else {
            // The top two bits go into the first byte and the low six into the second: 0xE9
            // becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (b >> 6));
            text += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return text;
}

std::vector<uint8_t> ByteEncoding::GetBytes(std::string_view text) const {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<uint8_t>(text[i]);
        std::size_t extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        uint32_t codePoint = extra == 3   ? lead & 0x07
                             : extra == 2 ? lead & 0x0F
                             : extra == 1 ? lead & 0x1F
                                          : lead;
        bool valid = true;
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) {
                valid = false;
            } else {
                codePoint = codePoint << 6 | (static_cast<uint8_t>(text[i + k]) & 0x3F);
            }
        }
        // After a broken sequence only the lead is consumed, so the bytes behind it are examined
        // afresh.
        if (!valid || extra == 0) {
            // ASCII, or a byte that starts no sequence: the byte stands for itself.
            bytes.push_back(lead);
            ++i;
        } else {
            // The cast keeps the low eight bits: U+20AC is stored as 0xAC.
            bytes.push_back(static_cast<uint8_t>(codePoint));
            i += extra + 1;
        }
    }
    return bytes;
}
