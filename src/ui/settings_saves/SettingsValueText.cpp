/*
 * Turns a setting's value into the short text shown beside it. Text looks the field up through the
 * reader it is given and hands value and kind to Format, which holds no state. One field name,
 * BackgroundType, gets a fallback worked out from two further fields of the same holder.
 */
#include "ui/settings_saves/SettingsValueText.h"

#include "platform/core/color.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"

namespace SettingsValueText {

// The kind picks the branch and get_if then checks that the value really holds that type, so a
// mismatch ends in std::nullopt instead of throwing. The array kinds return fixed labels without
// looking at the value.
std::optional<std::string> Format(const Value& value, ValueKind kind) {
    switch (kind) {
        case ValueKind::Single:
            if (const float* f = std::get_if<float>(&value)) return PanelNumberText::Format(*f, 2);
            break;
        case ValueKind::Int32:
            if (const int32_t* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
            break;
        case ValueKind::Boolean:
            if (const bool* b = std::get_if<bool>(&value)) return std::string(*b ? "True" : "False");
            break;
        case ValueKind::String:
            if (const std::string* s = std::get_if<std::string>(&value)) return *s;
            // Unlike the other kinds, a string field holding another type gives an empty text, not
            // std::nullopt.
            return std::string();
        case ValueKind::Color:
            if (const Color* c = std::get_if<Color>(&value)) {
                float h = 0, s = 0, v = 0;
                Color::RGBToHSV(*c, h, s, v);
                return "Hue: " + PanelNumberText::Format(h, 2);
            }
            break;
        case ValueKind::SingleArray:
            return std::string("Float[]");
        case ValueKind::Int32Array:
            return std::string("Int[]");
        case ValueKind::ColorArray:
            return std::string("Color[]");
        case ValueKind::ColorRows:
            return std::string("Color[][]");
        default:
            break;
    }
    return std::nullopt;
}

std::optional<std::string> Text(const std::string& name, const FieldReader& holder) {
    const auto field = holder(name);
    if (!field) return std::nullopt;
    std::optional<std::string> text = Format(field->first, field->second);
    if (name != "BackgroundType" || (text && !text->empty())) return text;
    // A switch that is missing or isn't a bool counts as off.
    const auto flag = [&](const char* switchName) {
        const auto value = holder(switchName);
        const bool* on = value ? std::get_if<bool>(&value->first) : nullptr;
        return on && *on;
    };
    // BackgroundColorOn decides first: when it is off the answer is "black", whatever
    // BackgroundChangesColor says.
    if (!flag("BackgroundColorOn")) return std::string("black");
    return std::string(flag("BackgroundChangesColor") ? "dynamic" : "singleColor");
}

}  // namespace SettingsValueText
