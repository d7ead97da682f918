// When the frame loop draws: while something runs, a little after it, on each frame that moved by
// itself, and never when all is still.
#include <gtest/gtest.h>

#include "app/FrameLoop.h"

namespace {

TEST(IdleFrames, AStillScreenIsNotDrawnAgainWhileActivityAndMotionAreDrawnAtOnce) {
    IdleFrames idle;
    const double frame = 1.0 / 60;
    // (time, busy this frame, moved this frame, drawn)
    const struct {
        double at;
        bool busy, moved, drawn;
    } steps[] = {
        {0, false, false, true},                                        // the first frame
        {frame, false, false, false},                                   // still
        {5.0, false, false, false},                                     // still, however long
        {5.0 + frame, false, true, true},                               // a new video picture
        {5.0 + 2 * frame, false, false, false},                         // only that frame
        {6.0, true, false, true},                                       // a click draws at once
        {6.0 + frame, false, false, true},                              // and the moments after it
        {6.0 + IdleFrames::kGraceSeconds - frame, false, false, true},
        {6.0 + IdleFrames::kGraceSeconds + frame, false, false, false},
        {9.0, false, false, false},
    };
    for (const auto& s : steps) EXPECT_EQ(idle.ShouldDraw(s.busy, s.moved, s.at), s.drawn) << "at " << s.at;
}

}  // namespace
