// When the frame loop draws: while something runs or moves, a little after it, and once a second
// when all is still.
#include <gtest/gtest.h>

#include "app/FrameLoop.h"

namespace {

TEST(IdleFrames, AStillScreenIsDrawnOnceASecondAndActivityAtOnce) {
    IdleFrames idle;
    const double frame = 1.0 / 60;
    // (time, busy this frame, drawn)
    const struct {
        double at;
        bool busy, drawn;
    } steps[] = {
        {0, false, true},                                   // the first frame
        {frame, false, false},                              // still: not again so soon
        {0.5, false, false},
        {1.0, false, true},                                 // once a second
        {1.0 + frame, true, true},                          // a click draws at once
        {1.0 + 2 * frame, false, true},                     // and the moments after it
        {1.0 + IdleFrames::kGraceSeconds - frame, false, true},
        {1.0 + IdleFrames::kGraceSeconds + 2 * frame, false, false},
        {2.2, false, false},                                // a second after the last picture
        {2.5, false, true},
    };
    for (const auto& s : steps) EXPECT_EQ(idle.ShouldDraw(s.busy, s.at), s.drawn) << "at " << s.at;
}

}  // namespace
