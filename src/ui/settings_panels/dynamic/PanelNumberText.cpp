/*
 * Turns numbers into short text for the rows' fields, and typed text back into a number within the
 * row's range.
 */
#include "ui/settings_panels/dynamic/PanelNumberText.h"

#include <cmath>

#include "platform/core/numbers.h"
#include "platform/ui/input_field.h"

std::string PanelNumberText::Format(double value, int decimals) {
    std::string text = Numbers::FormatFixed(Numbers::RoundHalfEven(value, decimals), decimals);
    // The test for a point protects whole numbers: "12.50" is trimmed to "12.5" and "3.00" to "3",
    // but "150" keeps its zero.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    // A value such as -0.001 at two decimals can come out as "-0.00", which the trimming leaves as
    // "-0".
    if (text == "-0") text = "0";
    return text;
}

std::optional<float> PanelNumberText::CheckTextInputMaxMin(InputField& field, float min, float max) {
    std::string text = field.text();
    for (char& c : text)
        if (c == ',') c = '.';
    std::optional<float> number = Numbers::ParseFloat(text);
    // "NaN" and the infinities would pass both bound tests and end up in the settings files.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    if (*number < min) {
        field.SetTextWithoutNotify(Numbers::FormatFloat(min));
        return min;
    }
    if (*number > max) {
        field.SetTextWithoutNotify(Numbers::FormatFloat(max));
        return max;
    }
    // Written without notifying, so the correction does not set off the field's own change
    // handling.
    field.SetTextWithoutNotify(text);
    return *number;
}
