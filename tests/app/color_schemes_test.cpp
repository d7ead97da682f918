/*
 * Checks how colour schemes are made from the live colours, applied back to them, chosen by the
 * sequencer's time and rebuilt from saved arrays. The fixture wires a SceneSingleton, which holds
 * the live colours and the list of schemes, to a MIDIControl whose sequencer supplies the time.
 * Tests set that time and the active index by hand, call one step, and read the live colours to
 * see whether a scheme was applied. The tests outside the fixture cover a record's defaults and
 * the reading of colour rows, and need no scene.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/SceneSingleton.h"
#include "library/TonelumePiece.h"
#include "platform/core/engine.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "settings/ColorSaveRecord.h"
#include "settings/TonelumeSettingsSave.h"

namespace {

// The engine is reset before and after each test, so objects and the static Instance set up here
// do not carry over into the next one.
class ColorSchemesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        SceneSingleton::Instance = state;
        media = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
        media->sequencer = GameObject::Create("mainTrack")->AddComponent<MidiSequencer>();
        state->MIDIControl = media;
    }
    void TearDown() override { Engine::Reset(); }

    // Nothing plays in these tests: time stands where this puts it until the next call.
    void At(double seconds) { media->sequencer->time = seconds; }

    // Schemes at the given times, each with its own colour mode so the applied one can be told.
    void Schemes(std::initializer_list<float> times) {
        // Cleared first, so indices and mode names both start at 0: times 0, 10 and 20 become
        // mode0, mode1 and mode2.
        state->ColorSaves.clear();
        int i = 0;
        for (float t : times) {
            ColorSaveRecord r;
            r.Time = t;
            r.ColorMode = "mode" + std::to_string(i++);
            state->ColorSaves.push_back(r);
        }
    }

    Handle<SceneSingleton> state;
    Handle<MIDIControl> media;
};

Color Hsv(float h, float s, float v) {
    return Color::HSVToRGB(h, s, v);
}

}  // namespace

TEST(ColorSaveRecordTest, HasItsOwnDefaultsBrighterThanTheSettingsRecord) {
    ColorSaveRecord r;
    EXPECT_EQ(r.Time, 0);
    EXPECT_EQ(r.ColorMode, "singleColor");
    EXPECT_EQ(r.GradientDirection, "vertical");
    EXPECT_EQ(r.KeyColor, Hsv(0.6f, 0.87f, 0.9f));
    EXPECT_EQ(r.BackgroundColor, Hsv(0.6f, 0.87f, 0.9f));
    EXPECT_FALSE(r.BackgroundChangesColor);
    // ASSERT rather than EXPECT, because the checks below index up to element 12 and would read
    // past a shorter array.
    ASSERT_EQ(r.PitchColors.size(), 13u);
    EXPECT_EQ(r.PitchColors[0], Hsv(0.16f, 0.87f, 0.9f));
    EXPECT_EQ(r.PitchColors[12], Hsv(0.6f, 0.87f, 0.9f));
    ASSERT_EQ(r.GradientColors.size(), 8u);
    EXPECT_EQ(r.GradientColors[1], Hsv(0.59232026f, 1, 0.8f));
    EXPECT_EQ(r.GradientColors[7], Color(1, 1, 1, 1));
    ASSERT_EQ(r.TrackColors.size(), 8u);
    EXPECT_EQ(r.TrackColors[6], Hsv(0.920915f, 1, 1));
    EXPECT_EQ(r.TrackColors[7], Hsv(0.6617647f, 1, 0.8f));
    EXPECT_EQ(r.GradientPoints, FloatArray({0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(r.TrackDividePoints, IntArray({44, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(r.NumberOfTracks, 2);
    EXPECT_EQ(r.NumberOfGradientColors, 2);
    EXPECT_EQ(r.TrackColorMode, "track");
    EXPECT_EQ(r.RandomNumberOfChannels, 3);
    EXPECT_FALSE(r.RandomTrackColorOn);

    TonelumeSettingsSave save;
    // Guards against the two types coming to share one set of defaults.
    EXPECT_NE(r.PitchColors, save.PitchColors);
    EXPECT_NE(r.KeyColor, save.KeyColor);
}

// Past 0.01 the record is stamped 0.01 earlier; a smaller time such as 0.005 is kept, and a
// negative one becomes 0. The step back matters because a scheme starts only strictly after its
// time: one stamped 12.49 is already active at 12.5, one stamped 12.5 would not be.
TEST_F(ColorSchemesTest, CreateColorSaveStartsJustBeforeTheSequencerTime) {
    const std::pair<double, float> cases[] = {
        // 0.01 s itself is above 0.01 in single precision, so it gives 0.
        {12.5, 12.49f}, {0.005, 0.005f}, {0, 0}, {0.01, 0}, {-2, 0}, {0.015, 0.005f}};
    for (auto [t, expected] : cases) {
        SCOPED_TRACE(t);
        At(t);
        EXPECT_FLOAT_EQ(state->CreateColorSave().Time, expected);
    }
    EXPECT_TRUE(state->ColorSaves.empty());  // the caller adds it
}

TEST_F(ColorSchemesTest, CreateColorSaveCopiesTheLiveColours) {
    state->ColorMode = "gradient";
    state->GradientDirection = "horizontal";
    state->KeyColor = Color(0.1f, 0.2f, 0.3f, 1);
    state->PitchColors = ColorArray(13, Color(0.5f, 0.5f, 0.5f, 1));
    state->TrackDividePoints = {40, 50, -1, -1, -1, -1, -1};
    state->RandomNumberOfChannels = 5;
    state->BackgroundChangesColor = true;
    ColorSaveRecord r = state->CreateColorSave();
    EXPECT_EQ(r.ColorMode, "gradient");
    EXPECT_EQ(r.GradientDirection, "horizontal");
    EXPECT_EQ(r.KeyColor, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(r.PitchColors, state->PitchColors);
    EXPECT_EQ(r.TrackDividePoints, state->TrackDividePoints);
    EXPECT_EQ(r.RandomNumberOfChannels, 5);
    EXPECT_TRUE(r.BackgroundChangesColor);

    // Changes the live array after the copy was taken; if the record shared it, its first colour
    // would turn black too.
    state->PitchColors[0] = Color(0, 0, 0, 1);
    EXPECT_EQ(r.PitchColors[0], Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(ColorSchemesTest, ChangeColorSaveAppliesTheActiveRecordAsCopies) {
    ColorSaveRecord r;
    r.ColorMode = "track";
    r.GradientDirection = "horizontal";
    r.BackgroundColor = Color(0.1f, 0, 0, 1);
    r.BackgroundChangesColor = true;
    r.KeyColor = Color(0, 0.1f, 0, 1);
    r.SaberColor = Color(0, 0, 0.1f, 1);
    r.CustomSaberColorOn = true;
    // Only one element of each array is changed, so comparing whole arrays also shows that the
    // untouched elements came across.
    r.PitchColors[3] = Color(0.3f, 0.3f, 0.3f, 1);
    r.GradientColors[2] = Color(0.2f, 0.2f, 0.2f, 1);
    r.GradientPoints[1] = 0.5f;
    r.TrackColors[4] = Color(0.4f, 0.4f, 0.4f, 1);
    r.NumberOfTracks = 4;
    r.NumberOfGradientColors = 3;
    r.TrackDividePoints[0] = 60;
    r.TrackColorMode = "channel";
    r.RandomTrackColorOn = true;
    r.RandomNumberOfChannels = 6;
    r.UseChannelForTrackColor = true;
    // The wanted record sits second behind a default one, so applying the first by mistake would
    // give singleColor instead of track.
    state->ColorSaves = {ColorSaveRecord(), r};
    state->ColorSaveActiveIndex = 1;
    state->UseChannelForTrackColor = false;

    state->ChangeColorSave();
    EXPECT_EQ(state->ColorMode, "track");
    EXPECT_EQ(state->GradientDirection, "horizontal");
    EXPECT_EQ(state->BackgroundColor, r.BackgroundColor);
    EXPECT_TRUE(state->BackgroundChangesColor);
    EXPECT_EQ(state->KeyColor, r.KeyColor);
    EXPECT_EQ(state->SaberColor, r.SaberColor);
    EXPECT_TRUE(state->CustomSaberColorOn);
    EXPECT_EQ(state->PitchColors, r.PitchColors);
    EXPECT_EQ(state->GradientColors, r.GradientColors);
    EXPECT_EQ(state->GradientPoints, r.GradientPoints);
    EXPECT_EQ(state->TrackColors, r.TrackColors);
    EXPECT_EQ(state->NumberOfTracks, 4);
    EXPECT_EQ(state->NumberOfGradientColors, 3);
    EXPECT_EQ(state->TrackDividePoints, r.TrackDividePoints);
    EXPECT_EQ(state->TrackColorMode, "channel");
    EXPECT_TRUE(state->RandomTrackColorOn);
    EXPECT_EQ(state->RandomNumberOfChannels, 6);
    EXPECT_FALSE(state->UseChannelForTrackColor);  // not a scheme field

    // Editing a live colour leaves the active record as it was.
    state->PitchColors[3] = Color(1, 0, 0, 1);
    EXPECT_EQ(state->ColorSaves[1].PitchColors[3], Color(0.3f, 0.3f, 0.3f, 1));
}

TEST_F(ColorSchemesTest, ChangeColorSaveOutOfRangeDoesNothing) {
    // Differs from a default record's singleColor, so applying any record in the loop would show.
    state->ColorMode = "velocity";
    for (int index : {-1, 0, 2}) {
        // Index 0 is tried on an empty list, -1 and 2 on two records, where 2 is one past the
        // last.
        state->ColorSaves = index == 0 ? std::vector<ColorSaveRecord>{} : std::vector<ColorSaveRecord>(2);
        state->ColorSaveActiveIndex = index;
        state->ChangeColorSave();
        EXPECT_EQ(state->ColorMode, "velocity");
    }
}

// The wanted scheme is the last one whose time lies strictly before the sequencer's, or 0 when
// there is none. With schemes at 0, 10 and 20, time 10 still gives scheme 0 and 10.5 gives scheme
// 1. Of two schemes with equal times the later one wins as soon as that time has passed.
TEST_F(ColorSchemesTest, ActiveSchemeFollowsTheTimeWithStrictComparisons) {
    struct Case {
        // The numbers behind each list live as long as the cases array built below. A Case copied
        // out of it would point to them without keeping them alive.
        std::initializer_list<float> times;
        double t;
        int wanted;
    };
    const Case cases[] = {
        {{0, 10, 20}, 5, 0},
        {{0, 10, 20}, 10, 0},
        {{0, 10, 20}, 10.5, 1},
        {{0, 10, 20}, 20, 1},
        {{0, 10, 20}, 25, 2},
        {{0, 10, 20}, 0, 0},
        {{0, 10, 20}, -1, 0},
        // Scheme 0 covers everything before scheme 1, whatever its own time.
        {{5, 10, 20}, 2, 0},
        {{0, 0}, 0, 0},
        {{0, 0}, 0.001, 1},
        {{0, 0}, 100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        Schemes(c.times);
        // Start from another valid index so a change is visible.
        const int start = c.wanted == 0 ? 1 : 0;
        state->ColorSaveActiveIndex = start;
        // No scheme has this mode, so the check at the end proves that the scheme was applied and
        // not just that the index moved.
        state->ColorMode = "live";
        At(c.t);
        media->CheckColorSaveTime();
        EXPECT_EQ(state->ColorSaveActiveIndex, c.wanted);
        EXPECT_EQ(state->ColorMode, "mode" + std::to_string(c.wanted));
    }
}

// At 15 scheme 1 is wanted and already active, so the live mode stays. Colours edited while a
// scheme runs therefore last until another scheme takes over.
TEST_F(ColorSchemesTest, UnchangedSchemeIsNotReapplied) {
    Schemes({0, 10, 20});
    state->ColorSaveActiveIndex = 1;
    state->ColorMode = "live";
    At(15);
    media->CheckColorSaveTime();
    EXPECT_EQ(state->ColorMode, "live");
}

// An index outside the list is brought to the nearest end, and that scheme is applied without
// regard to the time: at 15 scheme 1 would be due, yet -3 gives 0 and 7 gives 2.
TEST_F(ColorSchemesTest, OutOfRangeIndexIsClampedAndApplied) {
    Schemes({0, 10, 20});
    At(15);
    state->ColorSaveActiveIndex = -3;
    media->CheckColorSaveTime();
    EXPECT_EQ(state->ColorSaveActiveIndex, 0);
    EXPECT_EQ(state->ColorMode, "mode0");

    state->ColorSaveActiveIndex = 7;
    media->CheckColorSaveTime();
    EXPECT_EQ(state->ColorSaveActiveIndex, 2);
    EXPECT_EQ(state->ColorMode, "mode2");

    // The time decides at the next check.
    media->CheckColorSaveTime();
    EXPECT_EQ(state->ColorSaveActiveIndex, 1);
}

TEST_F(ColorSchemesTest, NoSchemesOrOneValidSchemeLeaveTheLiveColours) {
    state->ColorMode = "live";
    // With an empty list even an index this far out is left as it is, not clamped.
    state->ColorSaveActiveIndex = 5;
    At(3);
    media->CheckColorSaveTime();
    EXPECT_EQ(state->ColorSaveActiveIndex, 5);

    // Time 3 is past this scheme's start, but index 0 is already active, so nothing is applied.
    Schemes({2});
    state->ColorSaveActiveIndex = 0;
    media->CheckColorSaveTime();
    EXPECT_EQ(state->ColorMode, "live");
}

// The rows of PitchColorsSaved decide how many schemes there are, here three. The other arrays may
// be shorter: the third time is absent and becomes 0, and only the first scheme gets 7 channels
// while the next keeps the default 3.
TEST_F(ColorSchemesTest, RebuildTakesEachArrayEntryAndDefaultsTheRest) {
    TonelumePiece piece;
    piece.PitchColorsSaved = {ColorArray(13, Color(0.1f, 0.1f, 0.1f, 1)),
                              ColorArray(13, Color(0.2f, 0.2f, 0.2f, 1)),
                              ColorArray(13, Color(0.3f, 0.3f, 0.3f, 1))};
    piece.ColorSaveTimes = {0, 12.5f};
    piece.ColorModeSaved = {"singleColor", "gradient", "track"};
    piece.RandomNumberOfChannelsSaved = {7};
    piece.TrackDividePointsSaved = {{30, -1, -1, -1, -1, -1, -1}};
    // Set beforehand to a value that is valid for the three new schemes, to show that the rebuild
    // does not reset it.
    state->ColorSaveActiveIndex = 2;

    state->RebuildColorSaves(piece);
    ASSERT_EQ(state->ColorSaves.size(), 3u);
    EXPECT_FLOAT_EQ(state->ColorSaves[1].Time, 12.5f);
    EXPECT_FLOAT_EQ(state->ColorSaves[2].Time, 0);
    EXPECT_EQ(state->ColorSaves[2].ColorMode, "track");
    EXPECT_EQ(state->ColorSaves[0].RandomNumberOfChannels, 7);
    EXPECT_EQ(state->ColorSaves[1].RandomNumberOfChannels, 3);
    EXPECT_EQ(state->ColorSaves[0].TrackDividePoints[0], 30);
    EXPECT_EQ(state->ColorSaves[1].TrackDividePoints, ColorSaveRecord().TrackDividePoints);
    EXPECT_EQ(state->ColorSaves[2].PitchColors[0], Color(0.3f, 0.3f, 0.3f, 1));
    EXPECT_EQ(state->ColorSaveActiveIndex, 2);  // the caller re-selects

    // The records own their arrays.
    piece.PitchColorsSaved[0][0] = Color(1, 1, 1, 1);
    EXPECT_EQ(state->ColorSaves[0].PitchColors[0], Color(0.1f, 0.1f, 0.1f, 1));

    // No pitch colour rows: no schemes, whatever else the arrays hold.
    piece.PitchColorsSaved.clear();
    state->RebuildColorSaves(piece);
    EXPECT_TRUE(state->ColorSaves.empty());
}

// Rows of another length are fitted to the record's own: 12 pitch colours gain the default
// thirteenth, 10 gradient colours are cut to 8, and 2 gradient points are filled up with the
// default ones. The rebuild takes a settings record here and a piece in the test before.
TEST_F(ColorSchemesTest, RebuildFitsShortAndLongColourRowsToTheirCounts) {
    TonelumeSettingsSave save;
    save.PitchColorsSaved = {ColorArray(12, Color(0.5f, 0.5f, 0.5f, 1))};
    save.GradientColorsSaved = {ColorArray(10, Color(0.2f, 0.2f, 0.2f, 1))};
    save.GradientPointsSaved = {FloatArray{0, 0.5f}};
    state->RebuildColorSaves(save);
    ASSERT_EQ(state->ColorSaves.size(), 1u);
    const ColorSaveRecord& r = state->ColorSaves[0];
    ASSERT_EQ(r.PitchColors.size(), 13u);
    EXPECT_EQ(r.PitchColors[11], Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(r.PitchColors[12], ColorSaveRecord().PitchColors[12]);
    EXPECT_EQ(r.GradientColors.size(), 8u);
    EXPECT_EQ(r.GradientPoints, FloatArray({0, 0.5f, 1, 1, 1, 1, 1, 1}));
}

TEST(ColorRowsTest, RowsAreHueSaturationValueAndAlpha) {
    // The second row has no saturation, so its hue has no effect and it comes out white.
    ColorArray colors = SceneSingleton::FloatToColorArray({{0.6f, 0.87f, 0.9f, 0.5f}, {0, 0, 1, 1}});
    ASSERT_EQ(colors.size(), 2u);
    Color expected = Color::HSVToRGB(0.6f, 0.87f, 0.9f);
    // The conversion takes no alpha, so the row's fourth value has to be put in separately.
    expected.a = 0.5f;
    EXPECT_EQ(colors[0], expected);
    EXPECT_EQ(colors[1], Color(1, 1, 1, 1));

    // The empty list in the middle must stay in its place, or the lists after it would move to
    // another index.
    ColorRows lists =
        SceneSingleton::FloatStagToColorArray({{{0, 0, 1, 1}}, {}, {{0, 0, 0, 1}, {0, 0, 1, 0}}});
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].size(), 1u);
    EXPECT_TRUE(lists[1].empty());
    EXPECT_EQ(lists[2][1], Color(1, 1, 1, 0));
}

// A row needs all four values: three without alpha, one, or none at all throw. A good row ahead of
// the short one does not help, as the whole call fails.
TEST(ColorRowsTest, ShortRowIsAnErrorNotARead) {
    EXPECT_THROW(SceneSingleton::FloatToColorArray({{0, 0, 1, 1}, {0.5f, 1, 1}}), std::out_of_range);
    EXPECT_THROW(SceneSingleton::FloatToColorArray({{}}), std::out_of_range);
    EXPECT_THROW(SceneSingleton::FloatStagToColorArray({{{0, 0, 1, 1}}, {{1}}}), std::out_of_range);
}
