#pragma once
// Values read from settings, preferences and pieces files that the program cannot use are replaced
// as they are read, so one bad number never crashes a start or travels on into the next save:
// non-finite numbers take the field's default (or 0 inside a list), a choice outside its list takes
// the default, a frame rate snaps to the nearest one offered, colour components come back into range.
// Each replacement logs one line naming the field.

#include <string_view>

#include "platform/core/fields.h"

namespace SettingReadChecks {

// The largest colour component kept; brighter (HDR) colours than this are no colour a user picks.
inline constexpr float kColorMax = 1000.0f;

// The value to keep for `field`: `read` when usable, else its mended form or `fallback`.
Value Check(std::string_view field, Value read, const Value& fallback);

// One float of a pieces file: true when usable (else the field keeps its default and a line is logged).
bool UsableFloat(std::string_view field, float value);

}  // namespace SettingReadChecks
