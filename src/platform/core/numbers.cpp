/*
 * Turns numbers into text and back with std::to_chars and std::from_chars, which ignore the
 * locale. FormatFloat and FormatDouble share FormatGeneral, which lays out the shortest round-trip
 * digits itself. ParseFloat and ParseDouble share ParseReal, which peels off white space, special
 * words and the sign before the digits reach from_chars. Text that doesn't parse gives an empty
 * optional, not an exception. Of the two rounding functions, RoundHalfEven scales by a power of
 * ten and RoundToSignificant goes through text.
 */
#include "platform/core/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Numbers {
namespace {

// Fixed notation holds while the whole part has no more digits than this, or than the value's own
// shortest digits if those are more.
constexpr int kFloatDigitThreshold = 9;
constexpr int kDoubleDigitThreshold = 15;

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-INF" : "INF";
}

// Lays out the shortest digits from to_chars' scientific form in the general form of the serialiser.
template <typename T>
std::string FormatGeneral(T value, int digitThreshold) {
    if (!std::isfinite(value)) return NonFinite(static_cast<double>(value));
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    char buffer[64];
    // The sign, digits and exponent are taken apart from text such as -1.25e+02, which gives
    // digits 125 and exponent 2.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<size_t>(result.ptr - buffer));

    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.') digits.push_back(c);
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    std::string_view expText = sci.substr(ePos + 1);
    // from_chars rejects a leading '+', which to_chars writes for exponents of zero and up.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    const int count = static_cast<int>(digits.size());
    const int scale = exponent + 1;  // position of the decimal point relative to the first digit
    const int maxDigits = std::max(count, digitThreshold);

    std::string out;
    if (negative) out.push_back('-');
    // As floats, 1e9 has scale 10, above 9, and becomes 1E+09; 0.00001 has scale -4 and becomes
    // 1E-05, while 0.0001 with scale -3 stays fixed.
    if (scale > maxDigits || scale < -3) {
        out.push_back(digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        std::string expDigits = std::to_string(std::abs(exponent));
        if (expDigits.size() < 2) expDigits.insert(0, "0");
        out += expDigits;
    } else if (scale <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-scale), '0');
        out += digits;
    } else if (scale >= count) {
        out += digits;
        out.append(static_cast<size_t>(scale - count), '0');
    } else {
        // 12.5 has digits 125 and scale 2, so the point falls after the second digit.
        out.append(digits, 0, static_cast<size_t>(scale));
        out.push_back('.');
        out.append(digits, static_cast<size_t>(scale), std::string::npos);
    }
    return out;
}

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Sign and special words; leaves `text` at the unsigned number. Returns a value for the words.
template <typename T>
std::optional<T> ParseSpecial(std::string_view& text, bool& negative) {
    negative = false;
    if (text == "INF" || text == "Infinity" || text == "+Infinity") return std::numeric_limits<T>::infinity();
    if (text == "-INF" || text == "-Infinity") return -std::numeric_limits<T>::infinity();
    if (text == "NaN") return std::numeric_limits<T>::quiet_NaN();
    // from_chars accepts '-' but not '+', so either sign is taken off here; a second sign then
    // fails ParseReal's test of the first character.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return std::nullopt;
}

bool HasNegativeExponent(std::string_view text) {
    size_t e = text.find_first_of("eE");
    return e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
}

template <typename T>
std::optional<T> ParseReal(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (auto special = ParseSpecial<T>(text, negative)) return special;
    // from_chars would take "inf" and "nan" in any case; the stored forms are only the words above.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
        return std::nullopt;
    }
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // On overflow or underflow ptr still stands behind the whole number, so this check catches
    // trailing garbage in those cases too.
    if (ptr != end) return std::nullopt;
    // from_chars stores nothing here, so the value is chosen by hand: 1e999 becomes infinity and
    // 1e-999 becomes zero.
    if (ec == std::errc::result_out_of_range) {
        value = HasNegativeExponent(text) ? T(0) : std::numeric_limits<T>::infinity();
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::string FormatFloat(float value) {
    return FormatGeneral(value, kFloatDigitThreshold);
}

std::string FormatDouble(double value) {
    return FormatGeneral(value, kDoubleDigitThreshold);
}

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, 30);
    // Room for the largest double: a sign, 309 whole digits, the point and at most 30 decimals.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string FormatInt(long long value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double RoundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    // nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5
    // gives 2 and 3.5 gives 4.
    if (decimals <= 0) return std::nearbyint(value);
    // Beyond this magnitude the value has no fractional digits left to round.
    if (std::fabs(value) >= 1e16) return value;
    const double power = std::pow(10.0, decimals);
    // 0.125 to two places scales to 12.5, rounds to 12 and comes back as 0.12.
    return std::nearbyint(value * power) / power;
}

float RoundToSignificant(float value, int digits) {
    if (!std::isfinite(value) || value == 0) return value;
    digits = std::clamp(digits, 1, 9);
    char buffer[64];
    auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    // Starts as the input because from_chars leaves it alone on overflow: the largest float at 4
    // digits is written as 3.403e+38, which is out of range, so it is returned unrounded.
    float result = value;
    std::from_chars(buffer, written.ptr, result, std::chars_format::scientific);
    return result;
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseReal<float>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseReal<double>(text);
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this check "+-5" would pass, since from_chars reads the '-' itself.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Overflow gives no value here, unlike in ParseReal: 2147483648 is refused.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    text = Trim(text);
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

}  // namespace Numbers
