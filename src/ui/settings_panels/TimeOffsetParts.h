#pragma once
// The time offset of a media layer against the track as the panels show it: a coarse step of
// 10 s chosen by segment and a fine part of -10 to 10 s, whose sum is the offset.

#include <array>
#include <string>

class SegmentedControl;

namespace TimeOffsetParts {
inline constexpr std::array<float, 5> kCoarseOffsets{-20, -10, 0, 10, 20};
inline constexpr float kFineLimit = 10;
inline const std::array<std::string, 5> kCoarseTitles{"-20 s", "-10 s", "0 s", "+10 s", "+20 s"};
// The fine part's number text: two decimals, halves to even.
std::string FineText(float value);
// "+13.500 s", "0.000 s", "-3.250 s".
std::string OffsetLabel(float offset);
// Selects the segment of the coarse part truncated toward zero; a part of no segment keeps the
// selection. A control that has built itself shows it at once, silently.
void ShowCoarse(SegmentedControl* control, float coarse);
// The coarse part of a segment, or `current` for an index of none.
float CoarseOf(int segment, float current);
}  // namespace TimeOffsetParts
