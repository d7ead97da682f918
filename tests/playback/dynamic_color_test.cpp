// The dynamic colour: pitch-class strengths over ten-frame windows, the mix of the pitch colours,
// the hue's slow drift, the hue read from the pitch wheel, and the background that follows the notes.

#include <gtest/gtest.h>

#include <cmath>

#include "midi/MidiEventCollection.h"
#include "midi/PitchWheelChangeEvent.h"
#include "platform/render/material.h"
#include "playback/noteroad_scene.h"
#include "visuals/scene/Background.h"

namespace {

using noteroad::NoteRoadScene;

// Drives the colour code one frame at a time. A test writes key states or averages straight into
// media, calls the update methods and reads back the mix, the hue, the histories or the background
// material. Where both run, the averages come before the mix, as UpdateDynamicColorAverages
// gathers the pitch-class strengths that processDynamicColor weighs. The mix then sets a target
// that the hue approaches in small steps, unless the pitch wheel sets the hue directly. The
// fixture empties the histories and resets the frame counter, so window and list sizes can be
// checked exactly.
float Hue(Color c) {
    float h = 0, s = 0, v = 0;
    Color::RGBToHSV(c, h, s, v);
    return h;
}

class DynamicColor : public NoteRoadScene {
  protected:
    void SetUp() override {
        NoteRoadScene::SetUp();
        scene->ColorMode = "dynamicColor";
        scene->KeyColor = Color::HSVToRGB(0.6f, 0.8f, 0.8f);
        scene->PitchColors.clear();
        // Thirteen evenly spaced hues at full saturation, so a colour read back shows which entry
        // it came from. Entries 0 to 11 belong to the pitch classes; entry 12 is the extra one the
        // background test looks for.
        for (int k = 0; k < 13; ++k) scene->PitchColors.push_back(Color::HSVToRGB(k / 13.0f, 1, 1));
        scene->isCreatingVideo = false;
        scene->Framerate = 30;
        media->InitializeArrays();
        media->DynamicColorHistoryList.clear();
        media->BackgroundColorHistoryList.clear();
        // Windows close every tenth frame counted from here. A count left over would shift the
        // frame on which the first one closes.
        media->averagesFrameCounter = 0;
        // The held times in the tests are fractions of this: 3 is half of it, 5.5 about 0.92.
        notes->decayTime = 6;
    }
    // Sets the two values that the averages weigh, without going through the note handlers. The
    // key counts from 0 and its pitch class is key % 12.
    void Sound(int key, float velocity, float heldTime) {
        media->NotesOnOffArray[size_t(key)].Velocity = velocity;
        media->NotesOnOffArray[size_t(key)].HeldTime = heldTime;
    }
};

TEST_F(DynamicColor, WithNothingSoundingTheMixIsTheKeyColourAndTheHueCreepsTowardsIt) {
    media->dynamicHue = 0.5f;
    media->UpdateDynamicColorAverages();
    media->processDynamicColor();
    const Color mix = media->DynamicColorHistoryList.back();
    EXPECT_NEAR(mix.r, scene->KeyColor.r, 1e-5f);
    EXPECT_NEAR(mix.g, scene->KeyColor.g, 1e-5f);
    EXPECT_NEAR(mix.b, scene->KeyColor.b, 1e-5f);
    // One step of 0.002 from 0.5. The mix jumps to its target at once, but the hue does not.
    EXPECT_NEAR(media->dynamicHue, 0.502f, 1e-5f);
    // The remaining 0.098 takes 49 steps, so the hue arrives inside this loop. The last frames
    // check that it then stays put and does not swing back.
    for (int frame = 0; frame < 60; ++frame) {
        const float before = media->dynamicHue;
        media->UpdateDynamicColorAverages();
        media->processDynamicColor();
        EXPECT_LE(media->dynamicHue - before, 0.002f + 1e-6f);
        EXPECT_GE(media->dynamicHue, before);
    }
    for (int frame = 0; frame < 60; ++frame) media->processDynamicColor();
    EXPECT_NEAR(media->dynamicHue, 0.6f, 1e-4f);
    EXPECT_NEAR(Hue(scene->dynamicColor), 0.6f, 0.01f);
}

TEST_F(DynamicColor, HeldKeysWeighLessUntilTheirWeightRestsAtOneFifth) {
    Sound(3, 100, 0);        // pitch class 3
    Sound(15 + 1, 100, 3);   // pitch class 4, half the decay time
    Sound(30, 50, 5.5f);     // pitch class 6, past 0.8 of it
    media->UpdateDynamicColorAverages();
    // The weight is 1 minus held time over decay time, but no less than 0.2: 100 * 1, 100 * (1 -
    // 3/6) = 50 and 50 * 0.2 = 10.
    EXPECT_FLOAT_EQ(media->lastSixFrames[3], 100);
    EXPECT_FLOAT_EQ(media->lastSixFrames[4], 50);
    EXPECT_FLOAT_EQ(media->lastSixFrames[6], 10);
    // A velocity below 1 is not sounding.
    Sound(41, 0.5f, 0);
    media->UpdateDynamicColorAverages();
    // Strengths add up over the frames of a window, so the second frame makes this 50 + 50.
    EXPECT_FLOAT_EQ(media->lastSixFrames[4], 100);
    EXPECT_FLOAT_EQ(media->lastSixFrames[41 % 12], 0);
}

TEST_F(DynamicColor, WindowsOfTenFramesFeedTheAveragesWithTheOldestWeighingNothing) {
    Sound(3, 60, 0);
    for (int frame = 0; frame < 10; ++frame) media->UpdateDynamicColorAverages();
    ASSERT_EQ(media->AveragesHistoryList.size(), 1u);
    // The closed window stores the mean over its frames, 600 / 10, not the sum.
    EXPECT_FLOAT_EQ(media->AveragesHistoryList[0][3], 60);
    // The only window is also the oldest, so it adds nothing yet.
    EXPECT_FLOAT_EQ(media->AveragesArray[3], 0);
    for (int frame = 0; frame < 10; ++frame) media->UpdateDynamicColorAverages();
    ASSERT_EQ(media->AveragesHistoryList.size(), 2u);
    // Only the newer of the two windows counts, which gives 5.5.
    EXPECT_NEAR(media->AveragesArray[3], 0.5f * 60 / 6 * 1.1f, 1e-4f);

    // A long history shrinks by at most two windows a frame, down to eighteen.
    media->AveragesHistoryList.assign(25, std::vector<float>(12, 0.0f));
    // The twenty frames before closed exactly two windows, so this is the first frame of a new
    // one. It adds nothing to the list, and 25 becomes 23 by trimming alone.
    media->UpdateDynamicColorAverages();
    EXPECT_EQ(media->AveragesHistoryList.size(), 23u);
    // One more window closes within these frames, and the list must still end at eighteen.
    for (int frame = 0; frame < 10; ++frame) media->UpdateDynamicColorAverages();
    EXPECT_EQ(media->AveragesHistoryList.size(), 18u);
}

TEST_F(DynamicColor, AStronglySoundingPitchClassPullsTheMixToItsColour) {
    // The averages are set by hand and go straight into the mix, with no averages update in
    // between.
    std::fill(media->AveragesArray.begin(), media->AveragesArray.end(), 0.0f);
    media->AveragesArray[5] = 1000;
    media->processDynamicColor();
    const Color mix = media->DynamicColorHistoryList.back();
    const Color pitch = scene->PitchColors[5];
    EXPECT_NEAR(mix.r, pitch.r, 0.01f);
    EXPECT_NEAR(mix.g, pitch.g, 0.01f);
    EXPECT_NEAR(mix.b, pitch.b, 0.01f);
    // Entry 12 is the key colour's share. Its fixed weight of 0.1 is divided by the sum of the
    // weights, here 1000 + 0.1, so it nearly vanishes; with nothing sounding it is 0.1 / 0.1, and
    // the mix is the key colour itself.
    EXPECT_NEAR(media->dynamicColorWeights[12], 0.1f / 1000.1f, 1e-7f);
}

TEST_F(DynamicColor, HistoriesHoldPointFourAndThreeSecondsOfFrames) {
    scene->BackgroundOn = true;
    scene->BackgroundColorOn = true;
    scene->BackgroundChangesColor = true;
    scene->ColorMode = "twelveColor";
    struct Case {
        int framerate, renderFramerate;
        bool creating;
        size_t colours, background;
    };
    // The sizes are 0.4 and 3 times the rate in force: 30 gives 12 and 90, 60 gives 24 and 180.
    // The last case has the same Framerate as the first, so only creating a video can make
    // RenderFramerate count.
    for (const Case& c : {Case{30, 60, false, 12, 90}, Case{60, 30, false, 24, 180}, Case{30, 60, true, 24, 180}}) {
        scene->Framerate = c.framerate;
        scene->RenderFramerate = c.renderFramerate;
        scene->isCreatingVideo = c.creating;
        media->DynamicColorHistoryList.clear();
        media->BackgroundColorHistoryList.clear();
        // More frames than the longest list of 180 holds, so both lists fill up and have to drop
        // old entries.
        for (int frame = 0; frame < 200; ++frame) {
            media->processDynamicColor();
            media->ColorizeBackground();
        }
        EXPECT_EQ(media->DynamicColorHistoryList.size(), c.colours) << c.framerate << " " << c.creating;
        EXPECT_EQ(media->BackgroundColorHistoryList.size(), c.background) << c.framerate << " " << c.creating;
    }
}

TEST_F(DynamicColor, TheHueTakesTheShortWayRoundTheCircle) {
    struct Case {
        float hue, target, next;
    } cases[] = {
        {0.98f, 0.01f, 0.982f}, {0.999f, 0.01f, 0.001f}, {0.01f, 0.98f, 0.008f},
        {0.001f, 0.9f, 0.999f}, {0.3f, 0.301f, 0.301f},  {0.5f, 0.1f, 0.498f},
    };
    // From 0.98 to 0.01 is 0.03 forwards but 0.97 backwards, so the hue goes up. 0.999 + 0.002
    // wraps to 0.001, and 0.001 - 0.002 to 0.999. A target nearer than one step, as 0.301 from
    // 0.3, is hit exactly.
    for (const Case& c : cases)
        EXPECT_NEAR(MIDIControl::StepHueTowards(c.hue, c.target), c.next, 1e-5f) << c.hue << " -> " << c.target;
    // From 0.98 to 0.01 it crosses 1 forwards in steps of 0.002.
    float hue = 0.98f;
    // The way is 0.03, or fifteen steps; the five left over must not carry the hue past its
    // target.
    for (int frame = 0; frame < 20; ++frame) hue = MIDIControl::StepHueTowards(hue, 0.01f);
    EXPECT_NEAR(hue, 0.01f, 1e-4f);
}

TEST_F(DynamicColor, ThePitchWheelSetsTheHueButDropsJumpsAcrossRed) {
    scene->readDynamicColorFromPitchWheel = true;
    auto wheel = [](int pitch) { return MakeEvent<PitchWheelChangeEvent>(0, 1, pitch); };
    media->dynamicHue = 0.99f;
    media->CustomPitchWheelEventHandler(wheel(8192), "mainTrack", 0, false);
    // 8192 / 16383 is about 0.5, far from a hue of 0.99 beside red, so the value is ignored.
    EXPECT_FLOAT_EQ(media->dynamicHue, 0.99f);
    media->CustomPitchWheelEventHandler(wheel(328), "mainTrack", 0, false);
    // 328 / 16383 is about 0.02, which is close to 0.99 once the circle is closed, so this one is
    // taken.
    EXPECT_NEAR(media->dynamicHue, 328 / 16383.0f, 1e-6f);
    // Away from red every value is taken.
    media->dynamicHue = 0.5f;
    media->CustomPitchWheelEventHandler(wheel(2000), "mainTrack", 0, false);
    EXPECT_NEAR(media->dynamicHue, 2000 / 16383.0f, 1e-6f);
    EXPECT_NEAR(Hue(scene->dynamicColor), 2000 / 16383.0f, 0.01f);
    // Only the main sequencer's wheel, and only while the setting is on.
    media->CustomPitchWheelEventHandler(wheel(12000), "pianoRollNotes", 0, false);
    // The call above had the setting on and the wrong sequencer; the next has the right sequencer
    // and the setting off. Each is thus refused for one reason alone, and a hue of about 0.73
    // would show that either got through.
    scene->readDynamicColorFromPitchWheel = false;
    media->CustomPitchWheelEventHandler(wheel(12000), "mainTrack", 0, false);
    EXPECT_NEAR(media->dynamicHue, 2000 / 16383.0f, 1e-6f);
}

TEST_F(DynamicColor, ARecordingKeepsTheHueAsPitchWheelEvents) {
    scene->RecordDynamicColor = true;
    scene->isRecording = true;
    media->MIDIRecordingEventCollection = std::make_shared<MidiEventCollection>(0, 960);
    media->recordingStartTime = float(Time::realtimeSinceStartup());
    media->dynamicHue = 0.25f;
    media->processDynamicColor();
    const MidiTrack& track = media->MIDIRecordingEventCollection->GetTrack(0);
    ASSERT_EQ(track.size(), 1u);
    const auto* wheel = dynamic_cast<const PitchWheelChangeEvent*>(track[0].Get());
    ASSERT_NE(wheel, nullptr);
    // Compared with the hue after the call, as the call itself moves it on from 0.25. The scale is
    // the one the wheel is read with, and the fraction is cut off: a hue of 0.252 becomes pitch
    // 4128.
    EXPECT_EQ(wheel->Pitch(), int(media->dynamicHue * 16383));
}

TEST_F(DynamicColor, TheBackgroundFollowsTheNotesWithTheThirteenthPitchColour) {
    Background* background = Background::Instance.Get();
    ASSERT_TRUE(background);
    // Loaded only if the scene has not set one, since the checks below read the same material that
    // ColorizeBackground writes.
    if (!background->BackgroundMaterial) background->BackgroundMaterial = Material::Load("BackgroundMaterial");
    Material& material = *background->BackgroundMaterial;
    scene->BackgroundOn = true;
    scene->BackgroundColorOn = true;
    scene->BackgroundChangesColor = true;
    scene->ColorMode = "twelveColor";
    scene->BackgroundColor = Color(0.1f, 0.2f, 0.3f, 0.6f);
    media->ColorizeBackground();
    Color c = material.GetColor("_BaseColor");
    EXPECT_NEAR(c.r, scene->PitchColors[12].r, 1e-5f);
    EXPECT_NEAR(c.g, scene->PitchColors[12].g, 1e-5f);
    EXPECT_NEAR(c.b, scene->PitchColors[12].b, 1e-5f);
    // The hue comes from the pitch colours, but the alpha stays that of BackgroundColor.
    EXPECT_FLOAT_EQ(c.a, 0.6f);

    // A single colour keeps the background's own colour.
    scene->ColorMode = "singleColor";
    media->ColorizeBackground();
    c = material.GetColor("_BaseColor");
    EXPECT_FLOAT_EQ(c.r, 0.1f);
    EXPECT_FLOAT_EQ(c.b, 0.3f);

    scene->BackgroundOn = false;
    media->ColorizeBackground();
    c = material.GetColor("_BaseColor");
    // Switching off clears the alpha along with the colour, so nothing of the last background
    // stays visible.
    EXPECT_EQ(c.r + c.g + c.b + c.a, 0);
}

}  // namespace

namespace {

TEST_F(DynamicColor, NotesAreCountedOnceOverTheLastThreeSeconds) {
    Time::UseManualClock(0);
    auto at = [](double t) {
        Time::SetManualTime(t);
        Engine::RunFrame();
    };
    at(1);
    // TimeReceived tells one strike from the next, so it matches the time of the frame.
    media->NotesOnOffArray[3] = KeyNoteState{.Velocity = 80, .TimeReceived = 1};
    media->NotesOnOffArray[15] = KeyNoteState{.Velocity = 60, .TimeReceived = 1};
    media->CountNotes();
    EXPECT_EQ(media->numNotes, 2);
    // Pitch classes begin at slot 1 of an entry, hence 1 + 3.
    ASSERT_EQ(media->NoteCountList.size(), 1u);
    EXPECT_EQ(media->NoteCountList[0][1 + 3], 2) << "keys 3 and 15 are one pitch class";
    media->CountNotes();
    EXPECT_EQ(media->numNotes, 2) << "a held note counts once";
    at(2);
    // Same key and velocity as before; only the later TimeReceived makes it a new note.
    media->NotesOnOffArray[3] = KeyNoteState{.Velocity = 80, .TimeReceived = 2};  // struck again
    media->CountNotes();
    EXPECT_EQ(media->numNotes, 3);
    // The three seconds now reach back to 1.5, so the two strikes at 1 drop out and the one at 2
    // stays. Clearing the keys does not take it away, because past strikes are counted, not held
    // keys.
    at(4.5);
    media->NotesOnOffArray[3] = {};
    media->NotesOnOffArray[15] = {};
    media->CountNotes();
    EXPECT_EQ(media->numNotes, 1) << "the notes of the first second are older than three seconds";
    media->numNotesLimit = 0;
    media->CountNotes();
    EXPECT_EQ(media->numNotes, 0) << "never above the limit";
}

}  // namespace
