/*
 * Checks the lines drawn at bar starts and the editor's grid. Tests put a list of bars on both
 * sequencers, move trackTime by hand and call UpdateBars, which makes lines for bars the clock has
 * reached since lastBarDrawn, and AnimateBars, which moves the lines and drops those that leave
 * the view. Resetting lastBarDrawn to -1 makes the next UpdateBars start again from the first bar.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "keyboard_scene.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "playback/SequencerBar.h"
#include "visuals/scene/BarAnimation.h"

namespace {

class BarLinesTest : public KeyboardScene {
  protected:
    void SetUp() override {
        KeyboardScene::SetUp();
        media = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
        media->SceneSingleton = state;
        state->MIDIControl = media;
        bars = GameObject::Create("BarAnimation")->AddComponent<BarAnimation>();
        state->pianoRollMode = false;
        // With both factors at 1 and piano roll mode off, a line travels one scene unit per
        // second, so the track times below can be read as distances.
        state->physicalAnimationSpeed = 1;
        state->cameraSizeScaler = 1;
        state->sceneWidth = 17.777779f;
        state->sceneHeight = 10;
        state->animationHeight = 7;
    }
    // `count` bars `spacing` seconds apart on both sequencers.
    void SetBars(int count, double spacing) {
        std::vector<SequencerBar> list;
        for (int i = 0; i < count; ++i) list.push_back(SequencerBar{i * spacing, 0, spacing, 0});
        *media->sequencer->bars = list;
        *media->pianoRollNotesSequencer->bars = list;
    }
    std::vector<int> LineNumbers() {
        std::vector<int> out;
        for (Transform* t : bars->Bars->transform()->children())
            if (auto line = t->gameObject()->GetComponent<BarLine>()) out.push_back(line->BarNumber);
        return out;
    }

    Handle<MIDIControl> media;
    Handle<BarAnimation> bars;
};

TEST_F(BarLinesTest, EveryCthBarGetsALineWithCFromTheSpacing) {
    struct Case {
        float r;
        std::vector<int> numbers;
    };
    for (const Case& c :
         {Case{2.5f, {1, 3, 5, 7, 9}}, Case{3.5f, {1, 5, 9}}, Case{1.4f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}) {
        bars->RemoveAllBars();
        bars->lastBarDrawn = -1;
        // The divisor r is 0.48 over the spacing: 2.5 means bars 0.192 s apart and a line at every
        // second one, 3.5 means every fourth, 1.4 every bar.
        SetBars(10, 0.48 / c.r);
        media->trackTime = 100;  // a jump over every bar: all are handled in one call
        bars->UpdateBars();
        EXPECT_EQ(LineNumbers(), c.numbers) << "r " << c.r;
        // Bars passed over without a line count as handled too: in the first case the last line is
        // number 9, index 8, yet the index kept is 9.
        EXPECT_EQ(bars->lastBarDrawn, 9);
    }
}

TEST_F(BarLinesTest, ASingleBarIsDrawnWhenTheClockReachesIt) {
    *media->sequencer->bars = {SequencerBar{2.0, 0, 2, 0}};
    *media->pianoRollNotesSequencer->bars = {SequencerBar{2.0, 0, 2, 0}};
    EXPECT_FLOAT_EQ(bars->GetDistanceBetweenBars(), 0);
    media->trackTime = 1.9f;
    bars->UpdateBars();
    EXPECT_TRUE(LineNumbers().empty());
    media->trackTime = 2.0f;
    bars->UpdateBars();
    EXPECT_EQ(LineNumbers(), std::vector<int>{1});
}

TEST_F(BarLinesTest, LinesStartAtTheirEdgeAndLeaveTheViewByDirection) {
    SetBars(3, 1);
    state->AnimationDirection = "right";
    media->trackTime = 0;
    bars->UpdateBars();
    ASSERT_EQ(LineNumbers().size(), 1u);
    Transform* line = bars->Bars->transform()->GetChild(0);
    EXPECT_FLOAT_EQ(line->localPosition.x, -17.777779f / 2);
    // The note area is the top 7 of the 10 scene units, from y = 3 to 10, so its middle is at 6.5.
    EXPECT_FLOAT_EQ(line->localPosition.y, 3.5f + 3);
    BarLine* bar = line->gameObject()->GetComponent<BarLine>().Get();
    EXPECT_FLOAT_EQ(bar->barObject->transform()->localScale.y, 7) << "a vertical line across the note area";
    media->trackTime = 10;  // x = 10 - W / 2 is still inside
    bars->AnimateBars();
    EXPECT_FLOAT_EQ(line->localPosition.x, 10 - 17.777779f / 2);
    // x = 27 - 8.89 = 18.11, past the width of 17.78. Bars two and three are long due but get no
    // lines, since the test calls AnimateBars without UpdateBars.
    media->trackTime = 27;  // x > W
    bars->AnimateBars();
    Engine::RunFrame();
    EXPECT_TRUE(LineNumbers().empty());

    // The frame ran the state object's start, which sets the speeds again.
    state->pianoRollMode = false;
    state->physicalAnimationSpeed = 1;
    state->PianoRollDistanceBuffer = 3;
    state->sceneHeight = 10;
    bars->lastBarDrawn = -1;
    state->AnimationDirection = "down";
    keyboard->keyboardTop = 4;
    media->trackTime = 0;
    bars->UpdateBars();
    bars->AnimateBars();
    ASSERT_EQ(LineNumbers().size(), 1u);
    EXPECT_FLOAT_EQ(bars->Bars->transform()->GetChild(0)->localPosition.y,
                    10 + state->PianoRollDistanceBuffer);
    media->trackTime = 10 + state->PianoRollDistanceBuffer - 3.9f;  // y = 3.9, below the keyboard's top
    bars->AnimateBars();
    Engine::RunFrame();
    EXPECT_TRUE(LineNumbers().empty());
}

TEST_F(BarLinesTest, AfterASeekOnlyLaterBarsGetLines) {
    SetBars(10, 1);
    media->trackTime = 3;
    bars->UpdateBars();
    EXPECT_EQ(LineNumbers().size(), 4u);
    bars->RemoveAllBars();
    bars->lastBarDrawn = -1;
    // The bar at 5 s, index 5, is the last one begun by 5.5 s. Marking it as handled leaves
    // indices 6 and 7 for a clock at 7 s, which are bars 7 and 8.
    bars->SetLastDrawnBarFromTime(5.5f);
    EXPECT_EQ(bars->lastBarDrawn, 5);
    media->trackTime = 7;
    bars->UpdateBars();
    EXPECT_EQ(LineNumbers(), (std::vector<int>{7, 8}));
}

TEST_F(BarLinesTest, EditorGridUsesThePaddedSpriteTurnedForVerticalTravel) {
    state->AnimationDirection = "down";
    state->animationWidth = 17.777779f;
    bars->DrawEditorPattern();
    ASSERT_EQ(bars->EditorPatternObject->transform()->childCount(), 1);
    Transform* p = bars->EditorPatternObject->transform()->GetChild(0);
    auto r = p->gameObject()->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(r->sprite);
    EXPECT_EQ(r->sprite->name, "EditorPatternPadded");
    EXPECT_NEAR(p->localEulerAngles().z, 270, 1e-3f);
    // Turned by 270 degrees, the sprite's own x axis runs vertically, so its x size is the note
    // area's height, 7, and not its width.
    EXPECT_FLOAT_EQ(r->size.x, 7);
    EXPECT_FLOAT_EQ(p->localPosition.y, 10 - 7 + 3.5f);
}

}  // namespace
