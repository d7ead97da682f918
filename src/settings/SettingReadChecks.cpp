/*
 * Decides, for a value read from a file, whether it is kept, mended or replaced by the fallback.
 * Check first asks which type the value holds, and for numbers, text and nil it then compares the
 * field's name with two small tables of allowed values. The mending helpers work on single
 * components and raise a shared flag, so a colour or a list gives one log line however many of its
 * numbers changed. Values that pass go back as they came.
 */
#include "settings/SettingReadChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace SettingReadChecks {
namespace {

// One field and the words it accepts. The views point at string literals, which last as long as
// the program.
struct Choices {
    std::string_view field;
    std::vector<std::string_view> values;
};

// Settings stored as one of a fixed set of words.
const std::vector<Choices>& ChoiceLists() {
    static const std::vector<Choices> lists = {
        // "horizontal" and "vertical" are older files' directions, migrated when the preferences load.
        {"AnimationDirection", {"down", "up", "left", "right", "horizontal", "vertical"}},
        {"NoteDimensions", {"2D", "3D"}},
        {"ColorMode", {"singleColor", "twelveColor", "gradient", "track", "velocity", "dynamicColor"}},
    };
    return lists;
}

// Whole-number settings offered as a short list.
struct NumberList {
    std::string_view field;
    std::vector<int32_t> values;
};
const std::vector<NumberList>& NumberLists() {
    static const std::vector<NumberList> lists = {{"Framerate", {30, 60}}};
    return lists;
}

void Replaced(std::string_view field, std::string_view what) {
    Log("Setting ", std::string(field), " read from file ", std::string(what));
}

// The flag is raised here but never cleared, so one flag can be passed through many calls. With
// kColorMax at 1000, a component of 1500 becomes 1000, -0.2 becomes 0, and 1.5 stays as it is.
float MendComponent(float v, float fallback, bool& changed) {
    // This test has to come before the clamp: NaN compares false with both bounds, so std::clamp
    // would hand it back unchanged.
    if (!std::isfinite(v)) {
        changed = true;
        return std::isfinite(fallback) ? fallback : 0.0f;
    }
    float c = std::clamp(v, 0.0f, kColorMax);
    changed |= c != v;
    return c;
}

Color MendColor(const Color& c, const Color& fallback, bool& changed) {
    return Color(MendComponent(c.r, fallback.r, changed), MendComponent(c.g, fallback.g, changed),
                 MendComponent(c.b, fallback.b, changed), MendComponent(c.a, fallback.a, changed));
}

// Only non-finite numbers are touched. Items keep their places and the list its length, so code
// that goes by index still finds the same entries.
bool MendFloats(std::vector<float>& values) {
    bool changed = false;
    for (float& v : values)
        if (!std::isfinite(v)) {
            v = 0;
            changed = true;
        }
    return changed;
}

}  // namespace

Value Check(std::string_view field, Value read, const Value& fallback) {
    if (std::holds_alternative<std::monostate>(read)) {
        // A nil choice is no choice: the default is kept now, not an empty text used until the next read.
        for (const Choices& list : ChoiceLists()) {
            if (list.field != field) continue;
            Replaced(field, "is empty; the default is kept");
            return fallback;
        }
    } else if (auto* f = std::get_if<float>(&read)) {
        // Only NaN and the infinities are turned away; a finite number passes here whatever its
        // size.
        if (!std::isfinite(*f)) {
            Replaced(field, "is no finite number; the default is kept");
            return fallback;
        }
    } else if (auto* i = std::get_if<int32_t>(&read)) {
        for (const NumberList& list : NumberLists()) {
            if (list.field != field) continue;
            // An offered value leaves the loop and reaches the plain return at the end.
            if (std::find(list.values.begin(), list.values.end(), *i) != list.values.end()) break;
            int32_t nearest = list.values.front();
            // The subtraction is done in 64 bits because two int32 values can lie further apart
            // than int32 holds. For a frame rate of 50 the distances are 20 and 10, so 60 is
            // taken; 45 is equally far from both, and the strict comparison keeps the earlier
            // entry, 30.
            for (int32_t v : list.values)
                if (std::llabs(int64_t(v) - *i) < std::llabs(int64_t(nearest) - *i)) nearest = v;
            Replaced(field, "is not one of the offered values; " + std::to_string(nearest) + " is taken");
            return nearest;
        }
    } else if (auto* s = std::get_if<std::string>(&read)) {
        for (const Choices& list : ChoiceLists()) {
            if (list.field != field) continue;
            if (std::find(list.values.begin(), list.values.end(), *s) == list.values.end()) {
                Replaced(field, "is not one of its choices; the default is kept");
                return fallback;
            }
        }
    } else if (auto* c = std::get_if<Color>(&read)) {
        bool changed = false;
        // The fallback may hold something other than a colour; opaque black then stands in for it.
        const Color* d = std::get_if<Color>(&fallback);
        Color mended = MendColor(*c, d ? *d : Color(0, 0, 0, 1), changed);
        if (changed) {
            Replaced(field, "holds a colour component out of range; it is brought back into range");
            return mended;
        }
    } else if (auto* colors = std::get_if<ColorArray>(&read)) {
        bool changed = false;
        // List items have no default of their own, so a non-finite red, green or blue becomes 0
        // and a non-finite alpha becomes 1.
        for (Color& item : *colors) item = MendColor(item, Color(0, 0, 0, 1), changed);
        if (changed) Replaced(field, "holds colour components out of range; they are brought back into range");
    } else if (auto* rows = std::get_if<ColorRows>(&read)) {
        bool changed = false;
        for (ColorArray& row : *rows)
            for (Color& item : row) item = MendColor(item, Color(0, 0, 0, 1), changed);
        if (changed) Replaced(field, "holds colour components out of range; they are brought back into range");
    } else if (auto* floats = std::get_if<FloatArray>(&read)) {
        if (MendFloats(*floats)) Replaced(field, "holds numbers that are not finite; they read as 0");
    } else if (auto* floatRows = std::get_if<FloatRows>(&read)) {
        bool changed = false;
        for (FloatArray& row : *floatRows) changed |= MendFloats(row);
        if (changed) Replaced(field, "holds numbers that are not finite; they read as 0");
    }
    // The list branches changed their items in place through the pointers into `read`, so this
    // returns the mended list too.
    return read;
}

bool UsableFloat(std::string_view field, float value) {
    if (std::isfinite(value)) return true;
    Replaced(field, "is no finite number; the default is kept");
    return false;
}

}  // namespace SettingReadChecks
