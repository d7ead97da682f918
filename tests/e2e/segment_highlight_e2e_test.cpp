// A segmented control's highlight glides to the segment clicked: on a slow machine, whose frames
// come a fifteenth of a second apart, the glide outlasts the moments after the click, and the
// loop must keep drawing until the highlight stands. Each control is clicked through the UI event
// system; once the frames have run out (the scene still), the highlight drawn in the window lies
// on the segment chosen.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "app/FrameLoop.h"
#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"

namespace {

class SegmentHighlight : public SceneHarness {
  protected:
    // The program's loop until it has drawn nothing for a second of its clock.
    void LoopUntilStill() {
        long frame = 0, lastDrawn = 0, drawnSeen = FramesDrawnByLoop();
        const long quiet = std::lround(1 / stepped_);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        RunFrameLoop(*window_, 0, {}, [&] {
            ++frame;
            if (FramesDrawnByLoop() != drawnSeen) lastDrawn = frame;
            drawnSeen = FramesDrawnByLoop();
            return frame - lastDrawn > quiet || std::chrono::steady_clock::now() > limit;
        });
        now = Time::unscaledTime();
    }
    // The window's columns, within the control's rows, where the highlight's blue is drawn: its
    // left and right end (pixels from the left), or -1, -1.
    std::pair<int, int> DrawnHighlight(const Image& shot, const Rect& control) {
        const int top = shot.height - int(control.yMax()) + 2, bottom = shot.height - int(control.y) - 2;
        int left = -1, right = -1;
        for (int x = std::max(0, int(control.x)); x < std::min(shot.width, int(control.xMax())); ++x) {
            int blue = 0;
            for (int y = std::max(0, top); y < std::min(shot.height, bottom); ++y) {
                const uint8_t* p = shot.At(x, y);
                if (p[2] > 150 && p[2] > p[0] + 80 && p[1] > p[0] + 30) ++blue;
            }
            // Where it lies, its blue fills the rows but for the label's white letters.
            if (blue * 2 >= bottom - top) {
                if (left < 0) left = x;
                right = x;
            }
        }
        return {left, right};
    }
    void Step(double seconds) {
        stepped_ = seconds;
        StepClockEveryFrame(seconds);
    }

    double stepped_ = 1.0 / 60;
};

TEST_F(SegmentHighlight, TheHighlightDrawnStandsOnTheSegmentClicked) {
    StartProgram();
    ASSERT_TRUE(scene->UseDesktopUI);
    struct Row {
        const char* control;
        int segment;
    };
    // The frame rate there and back, the notes' position.
    const Row rows[] = {{"Framerate Control", 0}, {"Framerate Control", 1}, {"Notes Position Control", 1}};
    GameObject* tab = ShownInView("SettingsAdvancedTabButton");
    ASSERT_NE(tab, nullptr);
    Click(tab);
    Frame(3);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.control) + " segment " + std::to_string(row.segment));
        GameObject* go = ShownInView(row.control);
        ASSERT_NE(go, nullptr);
        SegmentedControl* control = go->GetComponent<SegmentedControl>().Get();
        ASSERT_NE(control, nullptr);
        ASSERT_LT(row.segment, int(control->segments.size()));
        ASSERT_NE(control->selectedSegment, row.segment) << "the segment is chosen before the click";
        // The loop's frames on a slow machine: the glide takes more of them than the moments
        // after the click are drawn for.
        Step(1.0 / 15);
        LoopUntilStill();
        Events().Click(control->segments[size_t(row.segment)]->gameObject());
        LoopUntilStill();
        Step(1.0 / 60);
        Frame();
        CheckStep("the frames after the click ran out");
        ASSERT_EQ(control->selectedSegment, row.segment);
        Canvas::ForceUpdateCanvases();
        const Image shot = KeepShot(ReadWindow(), std::string("highlight-") + row.control + "-" +
                                                      std::to_string(row.segment));
        const Rect whole = GetRect(go)->WorldRect();
        // The highlight's slot: its share of the control's width.
        const float slot = whole.width / float(control->segments.size());
        const float slotLeft = whole.x + slot * float(row.segment), slotRight = slotLeft + slot;
        const auto [left, right] = DrawnHighlight(shot, whole);
        ASSERT_GE(left, 0) << "no highlight drawn";
        EXPECT_NEAR(left, slotLeft, 4) << "drawn from " << left << " to " << right << ", the segment's slot from "
                                       << slotLeft << " to " << slotRight;
        EXPECT_NEAR(right + 1, slotRight, 4) << "drawn from " << left << " to " << right
                                             << ", the segment's slot from " << slotLeft << " to " << slotRight;
    }
}

}  // namespace
