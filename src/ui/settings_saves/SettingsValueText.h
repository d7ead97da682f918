#pragma once
// The texts beside a setting in the save and reset lists: its value written by the field's kind.

#include <optional>
#include <string>

#include "platform/core/fields.h"

namespace SettingsValueText {
// Float: two decimals, halves to even, no trailing zeros; int: digits; bool: "True"/"False";
// string as is; colour: "Hue: " and its hue written like a float; float, int and colour arrays:
// "Float[]", "Int[]", "Color[]"; an array of colour arrays "Color[][]". Any other kind gives
// nothing (std::nullopt), which the checkbox panel shows as empty and the reset rows leave alone.
std::optional<std::string> Format(const Value& value, ValueKind kind);
}  // namespace SettingsValueText
