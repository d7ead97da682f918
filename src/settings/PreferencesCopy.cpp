/*
 * Copies setting values and decides whether two of them differ, with a tolerance for floats and
 * colors and exact equality for the rest. CopyValue and ValuesDiffer are the entry points for a
 * Value of unknown kind, and they pick the matching typed function. The comparisons of nested
 * arrays are built from those for flat arrays, all through one row-by-row helper. Colors can also
 * be turned into plain float arrays of hue, saturation, value and alpha. Nothing here holds state.
 */
#include <cmath>

#include "platform/core/numbers.h"
#include "settings/Preferences.h"

namespace {

// Stops at the first differing pair. The size check comes first because the loop indexes b by a's
// length; two empty vectors count as equal. Differ can itself be an array comparison, which is how
// nested rows are handled.
template <class Row, class Differ>
bool RowsDiffer(const std::vector<Row>& a, const std::vector<Row>& b, Differ differ) {
    if (a.size() != b.size()) return true;
    for (size_t i = 0; i < a.size(); ++i) {
        if (differ(a[i], b[i])) return true;
    }
    return false;
}

template <class T>
bool ElementsDiffer(const std::vector<T>& a, const std::vector<T>& b) {
    return RowsDiffer(a, b, [](const T& x, const T& y) { return !(x == y); });
}

}  // namespace

// Each element is rounded to seven significant digits, about what a float can carry, so the result
// is not a bitwise copy.
FloatArray Preferences::CopyFloatArray(const FloatArray& source) {
    FloatArray copy(source.size());
    for (size_t i = 0; i < source.size(); ++i) copy[i] = Numbers::RoundToSignificant(source[i], 7);
    return copy;
}

FloatRows Preferences::CopyStagFloatArray(const FloatRows& source) {
    FloatRows copy;
    copy.reserve(source.size());
    for (const auto& row : source) copy.push_back(CopyFloatArray(row));
    return copy;
}

// Only the two float array kinds are rounded. A single float, a color array or any other kind
// comes back as a plain copy.
Value Preferences::CopyValue(const Value& value) {
    if (const auto* floats = std::get_if<FloatArray>(&value)) return CopyFloatArray(*floats);
    if (const auto* rows = std::get_if<FloatRows>(&value)) return CopyStagFloatArray(*rows);
    return value;
}

bool Preferences::FloatsDiffer(float a, float b) {
    return std::fabs(a - b) > 0.0001f;
}

// Compares the formatted text of each component rather than a distance, so components that print
// alike are equal even when their floats are not.
bool Preferences::ColorsDiffer(const Color& a, const Color& b) {
    auto text = [](float component) { return Numbers::FormatFixed(component, 3); };
    return text(a.r) != text(b.r) || text(a.g) != text(b.g) || text(a.b) != text(b.b) ||
           text(a.a) != text(b.a);
}

bool Preferences::CompareIntArray(const IntArray& a, const IntArray& b) {
    return ElementsDiffer(a, b);
}

bool Preferences::CompareFloatArray(const FloatArray& a, const FloatArray& b) {
    return RowsDiffer(a, b, FloatsDiffer);
}

bool Preferences::CompareBoolArray(const BoolArray& a, const BoolArray& b) {
    return a != b;
}

bool Preferences::CompareStringArray(const StringArray& a, const StringArray& b) {
    return ElementsDiffer(a, b);
}

bool Preferences::CompareColorArray(const ColorArray& a, const ColorArray& b) {
    return RowsDiffer(a, b, ColorsDiffer);
}

bool Preferences::CompareStagIntArray(const IntRows& a, const IntRows& b) {
    return RowsDiffer(a, b, CompareIntArray);
}

// Each pair of rows goes through CompareFloatArray, so rows of unequal length differ and elements
// keep the FloatsDiffer tolerance.
bool Preferences::CompareStagFloatArray(const FloatRows& a, const FloatRows& b) {
    return RowsDiffer(a, b, CompareFloatArray);
}

bool Preferences::CompareStagColorArray(const ColorRows& a, const ColorRows& b) {
    return RowsDiffer(a, b, CompareColorArray);
}

// RGBToHSV fills h, s and v by reference. The order is fixed at hue, saturation, value, alpha,
// with alpha carried over unchanged.
FloatArray Preferences::ColorToFloatArray(const Color& color) {
    float h = 0, s = 0, v = 0;
    Color::RGBToHSV(color, h, s, v);
    return {h, s, v, color.a};
}

FloatRows Preferences::ColorArrayToFloatArray(const ColorArray& colors) {
    FloatRows rows;
    rows.reserve(colors.size());
    for (const auto& c : colors) rows.push_back(ColorToFloatArray(c));
    return rows;
}

std::vector<FloatRows> Preferences::ColorStagArrayToFloatArray(const ColorRows& rows) {
    std::vector<FloatRows> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(ColorArrayToFloatArray(row));
    return out;
}

bool Preferences::ValuesDiffer(const Value& a, const Value& b) {
    // Values of different kinds always differ, so an int 1 and a float 1.0 are not equal. This
    // check also keeps std::get<T>(b) below from throwing, since b then holds the same alternative
    // as a.
    if (a.index() != b.index()) return true;
    return std::visit(
        [&](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            // The tolerant kinds are listed one by one; a kind that is not listed falls to the
            // exact == at the end. A new kind containing floats or colors needs its own branch to
            // get the tolerance.
            if constexpr (std::is_same_v<T, float>)
                return FloatsDiffer(x, y);
            else if constexpr (std::is_same_v<T, Color>)
                return ColorsDiffer(x, y);
            else if constexpr (std::is_same_v<T, FloatArray>)
                return CompareFloatArray(x, y);
            else if constexpr (std::is_same_v<T, ColorArray>)
                return CompareColorArray(x, y);
            else if constexpr (std::is_same_v<T, FloatRows>)
                return CompareStagFloatArray(x, y);
            else if constexpr (std::is_same_v<T, ColorRows>)
                return CompareStagColorArray(x, y);
            else
                return !(x == y);
        },
        a);
}
