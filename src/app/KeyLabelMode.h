#pragma once

#include <array>
#include <string_view>

#include "platform/core/fields.h"

// Which keys carry a label on the keyboard.
enum class KeyLabelMode { Octaves = 0, WhiteKeys = 1, All = 2, Solfege = 3 };

template <>
struct EnumText<KeyLabelMode> {
    static constexpr std::string_view typeName = "keylabelmode";
    static constexpr std::array<std::string_view, 4> names = {"Octaves", "WhiteKeys", "All", "Solfege"};
};
