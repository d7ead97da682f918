#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Number text in the forms our stored files and labels use. Nothing here reads the locale: a
// settings file written under a decimal-comma locale must read back everywhere.
namespace Numbers {

// Shortest text that reads back to the same float, in the serialiser's general form: fixed notation
// unless the decimal exponent is below -4 or beyond the digit count (at least 9), then "1E-05" /
// "1.5E+10"; "INF", "-INF", "NaN"; negative zero as "-0".
std::string FormatFloat(float value);

// The same rule for doubles (digit threshold 15), for plain text of double values.
std::string FormatDouble(double value);

// Fixed notation with exactly `decimals` digits after the point, rounded from the exact binary value
// (an exact tie goes to the even digit). Non-finite values give "INF", "-INF", "NaN".
std::string FormatFixed(double value, int decimals);

std::string FormatInt(long long value);

// Rounds to `decimals` places with halves to even, the way a value is scaled, rounded and scaled back.
double RoundHalfEven(double value, int decimals = 0);

// Rounds a float through its text with `digits` significant digits (the default float text keeps 7).
float RoundToSignificant(float value, int digits = 7);

// Readers of the serialiser's forms: surrounding XML white space is ignored, a leading '+' or '-' is
// accepted, exponents in either case, "INF", "-INF", "NaN" (and the "Infinity" spellings). Anything
// else, an empty text or trailing garbage, gives no value. Out-of-range values become infinities or zero.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);
// "true", "false", "1", "0".
std::optional<bool> ParseBool(std::string_view text);

}  // namespace Numbers
