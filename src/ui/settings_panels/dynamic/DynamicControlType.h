#pragma once
// The kinds of control row a settings panel entry asks for.

#include <cstdint>

enum class DynamicControlType : int32_t {
    Slider = 0,
    Switch = 1,
    SegmentedControl = 2,
    NameButton = 3,
    ColorPicker = 4,
    PresetButton = 5,
    Text = 6,
    Lighting = 7,
};
