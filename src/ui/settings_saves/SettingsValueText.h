#pragma once
// The texts beside a setting in the save and reset lists: its value written by the field's kind.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/fields.h"

namespace SettingsValueText {
// Float: two decimals, halves to even, no trailing zeros; int: digits; bool: "True"/"False";
// string as is; colour: "Hue: " and its hue written like a float; float, int and colour arrays:
// "Float[]", "Int[]", "Color[]"; an array of colour arrays "Color[][]". Any other kind gives
// nothing (std::nullopt), which the checkbox panel shows as empty and the reset rows leave alone.
std::optional<std::string> Format(const Value& value, ValueKind kind);

// A holder's field by name: its value and kind, or none when the holder has no such field.
using FieldReader = std::function<std::optional<std::pair<Value, ValueKind>>(const std::string& name)>;

template <class Holder>
FieldReader ReaderOf(const FieldTable<Holder>& fields, const Holder& holder) {
    return [&fields, &holder](const std::string& name) -> std::optional<std::pair<Value, ValueKind>> {
        const FieldInfo<Holder>* f = fields.Find(name);
        if (!f) return std::nullopt;
        return std::pair<Value, ValueKind>(f->get(holder), f->kind);
    };
}

// The text of setting `name` as its holder has it (std::nullopt: no such field, or a kind without a
// text). The background type is the older form of the background's colour switches and is empty
// once a piece is read: an empty one reads as the type those switches draw ("black",
// "singleColor", "dynamic"), as the visual tab shows it.
std::optional<std::string> Text(const std::string& name, const FieldReader& holder);
}  // namespace SettingsValueText
