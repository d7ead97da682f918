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

TEST(IdleFrames, SettledEveryOtherQuietFrameIsLeftOutAndInputRunsItsFrameAtOnce) {
    IdleFrames idle;
    const double frame = 1.0 / 60;
    // The loop as it runs: a frame left out draws nothing; one run asks whether to draw.
    // Frames half a frame off the click's, so none falls on the grace's very end.
    auto run = [&](int k, bool quiet) {
        const double at = k == 0 ? 0 : (k + 0.5) * frame;
        const bool skipped = idle.SkipsFrame(quiet, at);
        if (!skipped) idle.ShouldDraw(!quiet, !quiet, at);
        return skipped;
    };
    run(0, false);  // a click at 0
    const int settled = static_cast<int>(IdleFrames::kGraceSeconds / frame);  // the first frame past it
    int left = 0;
    for (int k = 1; k < settled; ++k) left += run(k, true);
    EXPECT_EQ(left, 0) << "within the grace after input every frame runs";
    for (int k = settled; k < settled + 8; ++k) EXPECT_EQ(run(k, true), (k - settled) % 2 == 0) << "frame " << k;
    // Input (or anything running) is never left out, and the grace starts again.
    const int input = settled + 8;
    EXPECT_FALSE(run(input, false));
    EXPECT_FALSE(run(input + 1, true));
    EXPECT_FALSE(run(input + settled - 1, true));
    EXPECT_TRUE(run(input + settled, true));
}

}  // namespace
