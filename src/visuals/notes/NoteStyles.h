#pragma once
// Tests of the note-look settings shared by the note visuals.

#include <string>

// "clearCircle" or "blurredCircle".
inline bool IsCircle(const std::string& style) {
    return style == "clearCircle" || style == "blurredCircle";
}
