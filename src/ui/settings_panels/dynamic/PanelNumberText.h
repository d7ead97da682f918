#pragma once
// Numbers in the rows' text fields: shown rounded with halves to even and without trailing zeros,
// typed with a point or a comma, clamped to the row's range. Never read from the locale.

#include <optional>
#include <string>

class InputField;

namespace PanelNumberText {
// "0.5", "12.25", "150": `value` rounded to `decimals` places.
std::string Format(double value, int decimals);
// The clamp of a typed number: a comma becomes a point; a number below `min` or above `max` is
// replaced by that bound; otherwise the field keeps the normalised text. Text that is not a finite
// number is left as typed and gives no value.
std::optional<float> CheckTextInputMaxMin(InputField& field, float min, float max);
}  // namespace PanelNumberText
