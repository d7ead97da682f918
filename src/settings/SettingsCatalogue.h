#pragma once
// Support for the settings list in SettingsCatalogue.inc: the value types and the defaults that are
// more than a literal. Includers define X(home, name, type, default, start, pieceOrder, pieceDefault)
// and include the list; TL_PICK chooses a column's value or, when it is empty, the default.

#include <string>

#include "app/KeyLabelMode.h"
#include "platform/core/color.h"
#include "platform/core/fields.h"

#define TL_FIRST(a, ...) a
#define TL_PICK(def, ...) TL_FIRST(__VA_ARGS__ __VA_OPT__(, ) def)

// Colour from hue, saturation and value, alpha 1.
Color HSV(float h, float s, float v);

ColorArray DefaultPitchColors();
ColorArray DefaultGradientColors();
ColorArray DefaultTrackColors();
FloatArray DefaultGradientPoints();
IntArray DefaultTrackDividePoints();

// The desktop layout unless the program runs with the phone layout of a phone platform.
bool DesktopUIDefault();
