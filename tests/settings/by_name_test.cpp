/*
 * Sets settings by their names and reads the result back from the state object, the media hub or
 * the UI object. A numeric, text, bool or colour update has to match the kind of the named field;
 * on a mismatch the old value stays, and a LogCapture opened before the call picks up the
 * messages. ApplySaveSetting takes the value from a saved record instead. The last tests need no
 * scene and call static functions of Preferences that compare and copy arrays, where true means
 * the arrays differ.
 */
#include "platform/core/log.h"
#include "settings/settings_scene.h"

namespace {

using ByNameTest = SettingsSceneTest;

}  // namespace

TEST_F(ByNameTest, NumericUpdatesTruncateIntsAndStoreFloats) {
    // The cut is toward zero, not down: -2.9 becomes -2 where a floor would give -3.
    const std::pair<float, int> ints[] = {{2.9f, 2}, {-2.9f, -2}, {30.0f, 30}, {0.2f, 0}};
    for (const auto& [value, stored] : ints) {
        prefs->NumericVariableUpdate("Framerate", value, false);
        EXPECT_EQ(state->Framerate, stored) << value;
    }
    prefs->NumericVariableUpdate("NoteSize", 1.234567f, true);
    EXPECT_EQ(state->NoteSize, 1.234567f);
}

TEST_F(ByNameTest, CropTopKeepsItsPreviousValue) {
    // Two updates are needed: the second is the one that moves 0.1 into previousCropTop.
    prefs->NumericVariableUpdate("VideoCropTop", 0.1f, false);
    prefs->NumericVariableUpdate("VideoCropTop", 0.3f, false);
    EXPECT_EQ(ui->previousCropTop, 0.1f);
    EXPECT_EQ(state->VideoCropTop, 0.3f);
}

TEST_F(ByNameTest, UnsupportedKindsAndUnknownNamesChangeNothing) {
    LogCapture capture;
    prefs->NumericVariableUpdate("NotesOn", 1, false);  // a bool setting
    EXPECT_TRUE(capture.Contains("Unhandled type: boolean"));
    EXPECT_TRUE(state->NotesOn);
    // KeyLabelsMode is an enumeration in the live state, and a number is not cast to it, so 2 is
    // refused under the enumeration's own kind name.
    prefs->NumericVariableUpdate("KeyLabelsMode", 2, false);
    EXPECT_TRUE(capture.Contains("Unhandled type: keylabelmode"));
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::WhiteKeys);

    // Names that no field carries never crash.
    prefs->NumericVariableUpdate("Outline Notes On", 1, false);
    // The same unknown name goes through each of these entry points, since the lookup must come up
    // empty without harm in every one.
    prefs->NumericVariableUpdate("NoSuchSetting", 1, false);
    prefs->StringVariableUpdate("NoSuchSetting", "x");
    prefs->BoolVariableUpdate("NoSuchSetting", true);
    prefs->ColorVariableUpdate("NoSuchSetting", Color(1, 0, 0, 1), false);
    prefs->ApplySaveSetting("NoSuchSetting", TonelumeSettingsSave());
    // A value of the wrong kind for the field is reported and not stored.
    prefs->BoolVariableUpdate("NoteSize", true);
    EXPECT_TRUE(capture.Contains("Unhandled type: single"));
    EXPECT_EQ(state->NoteSize, 1.0f);
}

TEST_F(ByNameTest, TextUpdatesAndEnumerationsByName) {
    prefs->StringVariableUpdate("AnimationDirection", "up");
    EXPECT_EQ(state->AnimationDirection, "up");

    prefs->StringVariableUpdate("KeyLabelsMode", "Solfege");
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::Solfege);
    // Spaces are taken out before the name is matched, so the label White Keys finds WhiteKeys.
    // Letter case still counts, as the refusal of white keys below shows.
    prefs->StringVariableUpdate("KeyLabelsMode", "White Keys");
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::WhiteKeys);

    LogCapture capture;
    prefs->StringVariableUpdate("KeyLabelsMode", "white keys");
    EXPECT_TRUE(capture.Contains("Could not parse enum from string value - caught error: white keys"));
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::WhiteKeys);
    prefs->StringVariableUpdate("KeyLabelsMode", "");
    EXPECT_TRUE(capture.Contains("Could not parse enum from string value - caught error: "));

    // A text update of a number setting stores nothing.
    prefs->StringVariableUpdate("NoteSize", "3");
    EXPECT_EQ(state->NoteSize, 1.0f);
}

TEST_F(ByNameTest, BoolAndColourUpdates) {
    prefs->BoolVariableUpdate("NotesOn", false);
    EXPECT_FALSE(state->NotesOn);
    prefs->ColorVariableUpdate("OutlineColor", Color(0.25f, 0.5f, 0.75f, 1), true);
    EXPECT_EQ(state->OutlineColor, Color(0.25f, 0.5f, 0.75f, 1));
}

TEST_F(ByNameTest, ApplySaveSettingCopiesOneSettingToItsHolder) {
    TonelumeSettingsSave save;
    save.NoteSize = 2.5f;
    save.CameraFramerate = 24;
    save.AnimationDirection = "left";
    save.OutlineColor = Color(0, 1, 0, 1);
    save.AudioSoundOn = 1;
    save.SelectedMIDIInputName = "Keys";
    save.SaveVersion = 3;
    save.PitchColors = {Color(1, 0, 0, 1)};
    save.GradientPoints = {1234.5678f, 0.5f};
    save.PitchColorsSaved = {{Color(1, 1, 1, 1)}};

    // PitchColorsSaved and SaveVersion have no field in either live holder, so applying them must
    // pass quietly; ColorSaves staying empty shows that saved schemes are not loaded one name at a
    // time.
    for (const char* name : {"NoteSize", "CameraFramerate", "AnimationDirection", "OutlineColor",
                             "AudioSoundOn", "SelectedMIDIInputName", "SaveVersion", "PitchColors",
                             "GradientPoints", "PitchColorsSaved", "AppVersion", "SavedVariables"}) {
        prefs->ApplySaveSetting(name, save);
    }
    EXPECT_EQ(state->NoteSize, 2.5f);
    EXPECT_EQ(state->CameraFramerate, 24);
    EXPECT_EQ(state->AnimationDirection, "left");
    EXPECT_EQ(state->OutlineColor, Color(0, 1, 0, 1));
    EXPECT_EQ(media->AudioSoundOn, 1);  // held by the media hub
    EXPECT_EQ(media->SelectedMIDIInputName, "Keys");
    EXPECT_EQ(state->PitchColors, save.PitchColors);
    EXPECT_EQ(state->GradientPoints, (FloatArray{1234.568f, 0.5f}));  // seven digits
    EXPECT_TRUE(state->ColorSaves.empty());

    // The live array is a copy of its own.
    save.PitchColors[0] = Color(0, 0, 1, 1);
    EXPECT_EQ(state->PitchColors[0], Color(1, 0, 0, 1));
}

// The record holds the mode as text, and applying it parses that text as it stands. White Keys,
// which StringVariableUpdate accepts, is refused here, so the mode stays at the All applied just
// before.
TEST_F(ByNameTest, ApplyingAnEnumerationTakesTheExactName) {
    TonelumeSettingsSave save;
    save.KeyLabelsMode = "All";
    prefs->ApplySaveSetting("KeyLabelsMode", save);
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::All);

    LogCapture capture;
    save.KeyLabelsMode = "White Keys";  // spaces are not removed here
    prefs->ApplySaveSetting("KeyLabelsMode", save);
    EXPECT_TRUE(capture.Contains("Could not parse enum from string value - caught error: White Keys"));
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::All);
}

TEST(SettingsComparison, ArraysDifferAsTheRulesSay) {
    // Floats have a tolerance that lies between 0.00009 and 0.0002; colour channels get a wider
    // one, between 0.0004 and 0.0006.
    EXPECT_FALSE(Preferences::CompareFloatArray({0.5f}, {0.50009f}));
    EXPECT_TRUE(Preferences::CompareFloatArray({0.5f}, {0.5002f}));
    EXPECT_FALSE(Preferences::CompareFloatArray({}, {}));
    EXPECT_TRUE(Preferences::CompareFloatArray({1}, {1, 1}));
    EXPECT_FALSE(Preferences::CompareColorArray({Color(1, 0, 0, 1)}, {Color(1, 0.0004f, 0, 1)}));
    EXPECT_TRUE(Preferences::CompareColorArray({Color(1, 0, 0, 1)}, {Color(1, 0.0006f, 0, 1)}));
    EXPECT_TRUE(Preferences::CompareStagIntArray({{1, 2, 3}}, {{1, 2, 4}}));
    EXPECT_FALSE(Preferences::CompareStagIntArray({{1, 2}, {3}}, {{1, 2}, {3}}));
    EXPECT_TRUE(Preferences::CompareStagIntArray({{1}}, {{1, 1}}));
    EXPECT_TRUE(Preferences::CompareStagFloatArray({{1}}, {}));
    EXPECT_FALSE(Preferences::CompareStagColorArray({{Color(0.5f, 0, 0, 1)}}, {{Color(0.5004f, 0, 0, 1)}}));
    EXPECT_TRUE(Preferences::CompareStringArray({"a"}, {"A"}));
    EXPECT_FALSE(Preferences::CompareBoolArray({true, false}, {true, false}));
    EXPECT_TRUE(Preferences::CompareIntArray({44, -1}, {44, 1}));
}

TEST(SettingsComparison, CopiesAndHueRows) {
    // Seven significant digits are kept: 1234.5678 becomes 1234.568, while 0.5 is unchanged and an
    // empty row stays in its place.
    EXPECT_EQ(Preferences::CopyFloatArray({1234.5678f, 0.5f}), (FloatArray{1234.568f, 0.5f}));
    EXPECT_EQ(Preferences::CopyStagFloatArray({{1234.5678f}, {}}), (FloatRows{{1234.568f}, {}}));

    // Multiplying by (1, 1, 1, 0.5) changes the alpha alone. The row is hue, saturation, value and
    // alpha; the first three pass through RGB and back, hence the tolerance, while alpha is
    // compared exactly.
    FloatArray row =
        Preferences::ColorToFloatArray(Color::HSVToRGB(0.6f, 0.82f, 0.84f) * Color(1, 1, 1, 0.5f));
    ASSERT_EQ(row.size(), 4u);
    EXPECT_NEAR(row[0], 0.6f, 1e-6f);
    EXPECT_NEAR(row[1], 0.82f, 1e-6f);
    EXPECT_NEAR(row[2], 0.84f, 1e-6f);
    EXPECT_EQ(row[3], 0.5f);
    // Black and grey have no hue, and the row then holds 0 for it; black also gets saturation 0.
    EXPECT_EQ(Preferences::ColorToFloatArray(Color(0, 0, 0, 1)), (FloatArray{0, 0, 0, 1}));
    EXPECT_EQ(Preferences::ColorArrayToFloatArray({Color(1, 0, 0, 1), Color(0.5f, 0.5f, 0.5f, 1)}),
              (FloatRows{{0, 1, 1, 1}, {0, 0, 0.5f, 1}}));
    EXPECT_EQ(Preferences::ColorStagArrayToFloatArray({{}, {Color(1, 0, 0, 1)}}).size(), 2u);
}
