/*
 * Drives a segmented control on a bare canvas and follows its highlight, dividers, label colours
 * and click reports frame by frame. Make configures a control before its first frame, since the
 * control builds its parts in the first frame in which it has a width. The manual clock and fixed
 * screen size keep the positions and the slide repeatable. The helpers read the control made last,
 * and its callback collects reported choices in a list, so a test can tell a shown choice from a
 * reported one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"

namespace {

class SegmentedControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The engine is emptied before the templates are registered and the canvas is created, so
        // nothing from an earlier test remains in the scene.
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
        UIScreen::SetOverride(1280, 720, 96);
        RegisterDynamicPanelTemplates();
        canvas = CreateCanvas("Canvas");
    }
    void TearDown() override {
        Engine::Reset();
        UIScreen::ClearOverride();
    }
    // A control of `n` title segments, w x h, started; it initialises in its first frame with a width.
    SegmentedControl& Make(int n, float w, float h, const std::string& name = "Control") {
        Handle<GameObject> go = CreateUIObject(name, canvas->transform());
        PlaceFixed(GetRect(go.Get()), {0.5f, 0.5f}, {w, h});
        control = go->AddComponent<SegmentedControl>();
        // These fields are filled in after the component is added but before a frame runs, because
        // the segments are built from them at initialisation.
        control->numberOfSegments = n;
        control->segmentedControlSegment = DynamicPanelTemplates::Segment;
        control->segment1Title = "A";
        control->segment2Title = "B";
        control->segment3Title = "C";
        control->segment4Title = "D";
        // The callback reads the member, not the control it is attached to, so it reports the
        // selection of the control made last.
        control->CustomClickAction = [this] { reported.push_back(control->selectedSegment); };
        return *control;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::RunFrame();
    }
    float X(const Handle<GameObject>& go) { return GetRect(go.Get())->anchoredPosition().x; }
    float HighlightX() { return X(control->segmentHighlight); }
    float DividerAlpha(int i) { return control->dividers[i]->color.a; }

    Handle<GameObject> canvas;
    Handle<SegmentedControl> control;
    std::vector<int> reported;
};

TEST_F(SegmentedControlTest, SegmentsDividersAndHighlightAreLaidOutAcrossTheBar) {
    SegmentedControl& c = Make(4, 400, 40);
    Frames(1);
    ASSERT_TRUE(c.segmentHighlight);
    ASSERT_EQ(c.Segments.size(), 4u);
    // Each segment has a slot of 400 / 4 = 100, and its centre is 100 * (i + 0.5) - 200 from the
    // middle of the bar: -150 for i = 0 and 50 for i = 2.
    const float centres[] = {-150, -50, 50, 150};
    for (int i = 0; i < 4; ++i) {
        RectTransform* s = GetRect(c.Segments[i].Get());
        // The segment takes 80 of its slot of 100, whereas the highlight checked below covers the
        // whole slot at the bar's full height.
        EXPECT_FLOAT_EQ(s->width(), 80) << i;
        EXPECT_FLOAT_EQ(s->height(), 34) << i;
        EXPECT_FLOAT_EQ(X(c.Segments[i]), centres[i]) << i;
        EXPECT_EQ(c.Segments[i]->name, std::to_string(i));
    }
    ASSERT_EQ(c.dividers.size(), 3u);
    const float at[] = {-100, 0, 100};
    for (int i = 0; i < 3; ++i) {
        RectTransform* d = GetRect(c.dividers[i].Get());
        EXPECT_FLOAT_EQ(d->anchoredPosition().x, at[i]);
        EXPECT_FLOAT_EQ(d->width(), 2);
        EXPECT_FLOAT_EQ(d->height(), 32);
    }
    ASSERT_TRUE(c.highlightImage->sprite);
    EXPECT_EQ(c.highlightImage->type, UIImage::Type::Sliced);
    RectTransform* h = GetRect(c.segmentHighlight.Get());
    EXPECT_FLOAT_EQ(h->width(), 100);
    EXPECT_FLOAT_EQ(h->height(), 40);
    EXPECT_FLOAT_EQ(HighlightX(), -150);
    // A divider touching the highlighted segment is hidden. With segment 0 chosen that is divider
    // 0 alone, and the others keep an alpha of 0.7.
    EXPECT_FLOAT_EQ(DividerAlpha(0), 0);
    EXPECT_FLOAT_EQ(DividerAlpha(1), 0.7f);
    // The highlight is drawn beneath the segments: it is the first child the control made.
    EXPECT_LT(c.segmentHighlight->transform()->GetSiblingIndex(), c.Segments[0]->transform()->GetSiblingIndex());
    EXPECT_TRUE(reported.empty());  // showing the stored choice reports nothing
}

TEST_F(SegmentedControlTest, AClickSlidesTheHighlightInFifteenFramesAndFadesTheDividers) {
    SegmentedControl& c = Make(4, 400, 40);
    Frames(1);
    // The highlight has 300 to go, from -150 to 150, which is 20 a frame over 15 frames: -130
    // after the first, 130 after the fourteenth and 150 after the fifteenth. The moving flag falls
    // one frame after the arrival.
    c.segments[3]->Press();
    EXPECT_EQ(c.selectedSegment, 3);
    EXPECT_EQ(reported, std::vector<int>{3});
    EXPECT_EQ(c.segments[3]->gameObject()->GetComponentInChildren<Label>(true)->color, Color(1, 1, 1, 1));
    EXPECT_EQ(c.segments[0]->gameObject()->GetComponentInChildren<Label>(true)->color, c.highlightColor);
    Frames(1);
    EXPECT_NEAR(HighlightX(), -130, 1e-3);
    Frames(13);
    EXPECT_NEAR(HighlightX(), 130, 1e-2);
    EXPECT_TRUE(c.highlightMoving);
    Frames(1);
    EXPECT_FLOAT_EQ(HighlightX(), 150);
    Frames(1);
    EXPECT_FALSE(c.highlightMoving);
    // Segment 3 is the last, so it borders divider 2 only; divider 0 has faded back in.
    EXPECT_NEAR(DividerAlpha(0), 0.7f, 1e-4);
    EXPECT_NEAR(DividerAlpha(1), 0.7f, 1e-4);
    EXPECT_NEAR(DividerAlpha(2), 0, 1e-4);

    // The segment already chosen: no movement, reported again.
    c.segments[3]->Press();
    EXPECT_EQ(reported, (std::vector<int>{3, 3}));
    Frames(2);
    EXPECT_FLOAT_EQ(HighlightX(), 150);
    EXPECT_FALSE(c.highlightMoving);
}

TEST_F(SegmentedControlTest, AChoiceStoredBeforeTheFirstWidthShowsWithoutSlidingOrReport) {
    SegmentedControl& c = Make(4, 0, 40);
    Frames(1);
    // With a width of 0 nothing has been built yet, so the choice can only be remembered. Once the
    // bar is 400 wide the highlight appears at 100 * 2.5 - 200 = 50.
    c.SegmentClicked(2, true, true);
    Frames(1);
    EXPECT_FALSE(c.segmentHighlight);
    GetRect(&c)->SetSizeDelta({400, 40});
    Frames(1);
    ASSERT_TRUE(c.segmentHighlight);
    EXPECT_FLOAT_EQ(HighlightX(), 50);
    EXPECT_EQ(c.segments[2]->gameObject()->GetComponentInChildren<Label>(true)->color, Color(1, 1, 1, 1));
    EXPECT_TRUE(reported.empty());

    // A new width lays the bar out again and the highlight jumps to the chosen segment.
    c.segments[0]->Press();
    // The resize comes while the slide started by the press is still due. The slots are now 50
    // wide, so the highlight must stand at 25 - 100 = -75 after a single frame, with no sliding.
    GetRect(&c)->SetSizeDelta({200, 40});
    Frames(1);
    EXPECT_FLOAT_EQ(HighlightX(), -75);
    EXPECT_FLOAT_EQ(X(c.Segments[1]), -25);
}

TEST_F(SegmentedControlTest, OneSegmentFillsTheBarAndTheTimeSwitchNeverSlides) {
    SegmentedControl& one = Make(1, 300, 30);
    Frames(1);
    EXPECT_TRUE(one.dividers.empty());
    // The same share as in the bar of four: 80 of 100 there, 240 of 300 here.
    EXPECT_FLOAT_EQ(GetRect(one.Segments[0].Get())->width(), 240);
    EXPECT_FLOAT_EQ(GetRect(one.segmentHighlight.Get())->width(), 300);
    EXPECT_FLOAT_EQ(X(one.Segments[0]), 0);

    // The object name marks this control as one that does not slide. The position is read right
    // after the press with no frame in between: 100 * 1.5 - 100 = 50.
    SegmentedControl& time = Make(2, 200, 30, "ColorTimeSwitchControl");
    Frames(1);
    time.segments[1]->Press();
    EXPECT_FLOAT_EQ(HighlightX(), 50);
    EXPECT_FALSE(time.highlightMoving);
    // With two segments the single divider borders both, so it stays hidden whichever is chosen.
    EXPECT_FLOAT_EQ(DividerAlpha(0), 0);

    SegmentedControl& none = Make(0, 200, 30, "Empty");
    Frames(2);
    EXPECT_TRUE(none.Segments.empty());
    none.SegmentClicked(0, false, true);  // must not fail
}

TEST_F(SegmentedControlTest, AnIndexOutsideTheBarIsStoredShowsAllDividersAndIsReported) {
    SegmentedControl& c = Make(4, 400, 40);
    Frames(1);
    c.SegmentClicked(7, false, false);
    EXPECT_EQ(c.selectedSegment, 7);
    EXPECT_EQ(reported, std::vector<int>{7});
    // The position formula is applied to the index as it stands: 400 * 7.5 / 4 - 200 = 550, beyond
    // the bar's right edge at 200. No segment or divider matches index 7, so all of them keep
    // their unchosen look.
    EXPECT_FLOAT_EQ(HighlightX(), 400 * 7.5f / 4 - 200);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(DividerAlpha(i), 0.7f);
    for (auto& s : c.segments) EXPECT_EQ(s->gameObject()->GetComponent<UIImage>()->color, c.highlightColor);
}

TEST_F(SegmentedControlTest, RedrawBuildsTheNewSegmentsInTheNextFrameWithTheSelectionKept) {
    SegmentedControl& c = Make(4, 400, 40);
    Frames(1);
    c.SegmentClicked(3, true, false);
    c.numberOfSegments = 2;
    c.segmentTitles = std::vector<std::optional<std::string>>{"X", "Y"};
    // Redraw is a coroutine, so it needs StartCoroutine and frames to run; the new count and
    // titles are set before it starts.
    c.StartCoroutine(c.Redraw());
    Frames(2);
    ASSERT_TRUE(c.isInitialized);
    ASSERT_EQ(c.Segments.size(), 2u);
    EXPECT_EQ(c.Segments[1]->GetComponentInChildren<Label>(true)->text, "Y");
    // The selection is not cut down to the new count: 3 survives although there are now two
    // segments.
    EXPECT_EQ(c.selectedSegment, 3);
    // One highlight, two segments and one divider. Parts left over from the bar of four would
    // raise this count.
    EXPECT_EQ(canvas->transform()->Find("Control")->childCount(), 1 + 2 + 1);
}

}  // namespace
