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
        {5.0 + 3 * frame, false, true, true},                           // the next one
        {5.0 + 4 * frame, false, true, false},                          // another video's, a frame later,
        {5.0 + 5 * frame, false, false, true},                          // waits for the one after
        {5.0 + 6 * frame, false, false, false},
        {6.0, true, false, true},                                       // a click draws at once
        {6.0 + frame, false, false, true},                              // and the moments after it
        {6.0 + IdleFrames::kGraceSeconds - frame, false, false, true},
        {6.0 + IdleFrames::kGraceSeconds + frame, false, false, false},
        {9.0, false, false, false},
    };
    for (const auto& s : steps) EXPECT_EQ(idle.ShouldDraw(s.busy, s.moved, s.at), s.drawn) << "at " << s.at;
}

TEST(IdleFrames, ARendersWindowIsDrawnAFewTimesASecondAndAtOnceForInput) {
    IdleFrames idle;
    const double frame = 1.0 / 60, every = IdleFrames::kRenderPreviewInterval;
    // (time, the user's input this frame, drawn)
    const struct {
        double at;
        bool input, drawn;
    } steps[] = {
        {0, false, true},                 // the first picture
        {frame, false, false},            // the render's frames go on undrawn
        {every - frame, false, false},
        {every + frame, false, true},     // the next preview
        {every + 2 * frame, false, false},
        {every + 3 * frame, true, true},  // a click on the panel is answered at once
        {every + 4 * frame, false, true}, // and the moments after it
    };
    for (const auto& s : steps) EXPECT_EQ(idle.ShouldDrawWhileRendering(s.input, s.at), s.drawn) << "at " << s.at;
}

}  // namespace
