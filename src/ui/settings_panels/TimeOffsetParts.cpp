/*
 * Formats a media offset as text and turns coarse steps into segment indexes and back, holding no
 * state of its own.
 */
#include "ui/settings_panels/TimeOffsetParts.h"

#include <cmath>

#include "platform/core/numbers.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"

namespace TimeOffsetParts {

std::string FineText(float value) {
    // A tie goes to the even digit: 0.125 becomes 0.12 and 0.375 becomes 0.38.
    return Numbers::FormatFloat(static_cast<float>(Numbers::RoundHalfEven(value, 2)));
}

std::string OffsetLabel(float offset) {
    // A zero offset shows without sign, also a negative zero.
    const std::string text = Numbers::FormatFixed(offset == 0 ? 0.0 : static_cast<double>(offset), 3) + " s";
    return offset > 0 ? "+" + text : text;
}

void ShowCoarse(SegmentedControl* control, float coarse) {
    if (!control) return;
    // -10.5 becomes -10 and selects segment 1, while 13.5 becomes 13, matches no step and leaves
    // the selection alone.
    const float whole = std::trunc(coarse);
    for (size_t i = 0; i < kCoarseOffsets.size(); ++i) {
        if (kCoarseOffsets[i] != whole) continue;
        control->selectedSegment = static_cast<int>(i);
        if (control->segmentHighlight) {
            control->SegmentClicked(control->selectedSegment, true, true);
            control->SetHighlightPosition(false);
        }
    }
}

float CoarseOf(int segment, float current) {
    // The range is tested before the cast to an unsigned index: segment 3 gives 10, while -1 gives
    // the current value back.
    if (segment < 0 || segment >= static_cast<int>(kCoarseOffsets.size())) return current;
    return kCoarseOffsets[static_cast<size_t>(segment)];
}

}  // namespace TimeOffsetParts
