/*
 * Checks the settings record that Preferences makes from the live scene, compares with another
 * record and writes back. A test sets live fields or a piece in the list, takes a record with
 * CreateSettingsSave, and reads which source each value came from. The later tests go the other
 * way and hand ApplySaveSettings a record, a list of names and four flags. A value reaches the
 * scene when its name is listed and the flags allow it.
 */
#include <algorithm>

#include "settings/settings_scene.h"

namespace {

using SnapshotTest = SettingsSceneTest;

bool Contains(const NameList& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The three lists run in parallel, so index i is one scheme: two schemes give the times 0 and 10,
// both with the mode "gradient". The other values are set so that a test can tell the piece's
// value from a live one.
TonelumePiece PieceWithSchemes(int schemes) {
    TonelumePiece piece;
    piece.Title = "Prelude";
    piece.SaveVersion = 6;
    piece.TextureLightAmbient = 0.25f;
    piece.BackgroundChangesColor = true;
    piece.BackgroundImageFile = "sky.png";
    piece.AudioSoundOn = 1;
    for (int i = 0; i < schemes; ++i) {
        piece.PitchColorsSaved.push_back(piece.PitchColors);
        piece.ColorSaveTimes.push_back(10.0f * static_cast<float>(i));
        piece.ColorModeSaved.push_back("gradient");
    }
    return piece;
}

}  // namespace

TEST_F(SnapshotTest, PlainSnapshotHoldsOnlyTheSavedSettings) {
    state->NoteSize = 3;
    state->KeyLabelsMode = KeyLabelMode::Solfege;
    state->OctaveScale = 2;
    state->TextureLightAmbient = 0.5f;
    state->EditorColorMode = "track";
    state->Framerate = 45;
    state->BackgroundChangesColor = false;
    state->Title = "Live";
    // The piece is there to show that its scheme stays out of a record taken with the first flag
    // off.
    state->piecesList.push_back(PieceWithSchemes(1));

    TonelumeSettingsSave defaults;
    TonelumeSettingsSave plain = prefs->CreateSettingsSave(false, false);
    EXPECT_EQ(plain.NoteSize, 3.0f);
    // The live field is an enum, while the record holds the mode's name as text.
    EXPECT_EQ(plain.KeyLabelsMode, "Solfege");
    EXPECT_EQ(plain.OctaveScale, 2.0f);
    EXPECT_EQ(plain.TextureLightAmbient, 0.5f);
    EXPECT_FALSE(plain.PieceVariablesIncluded);
    // App settings, EditorColorMode among them, and piece fields keep the record defaults.
    EXPECT_EQ(plain.EditorColorMode, defaults.EditorColorMode);
    EXPECT_EQ(plain.Framerate, defaults.Framerate);
    EXPECT_EQ(plain.BackgroundChangesColor, defaults.BackgroundChangesColor);
    EXPECT_EQ(plain.Title, defaults.Title);
    EXPECT_TRUE(plain.PitchColorsSaved.empty());

    // The second flag alone brings the app settings in: EditorColorMode was the default in the
    // plain record and is now the live "track".
    TonelumeSettingsSave withApp = prefs->CreateSettingsSave(false, true);
    EXPECT_EQ(withApp.EditorColorMode, "track");
    EXPECT_EQ(withApp.Framerate, 45);
    EXPECT_FALSE(withApp.BackgroundChangesColor);
}

TEST_F(SnapshotTest, PieceSnapshotCopiesTheSelectedPiece) {
    state->TextureLightAmbient = 0.5f;
    state->piecesList.push_back(PieceWithSchemes(2));
    state->selectedPieceIndex = 0;

    TonelumeSettingsSave save = prefs->CreateSettingsSave(true, true);
    EXPECT_TRUE(save.PieceVariablesIncluded);
    EXPECT_EQ(save.Title, "Prelude");
    EXPECT_EQ(save.SaveVersion, 6);
    EXPECT_EQ(save.AudioSoundOn, 1);
    EXPECT_EQ(save.TextureLightAmbient, 0.25f);  // the piece's value replaces the live one
    EXPECT_TRUE(save.BackgroundChangesColor);
    EXPECT_EQ(save.PitchColorsSaved.size(), 2u);
    EXPECT_EQ(save.ColorSaveTimes, (FloatArray{0, 10}));
    EXPECT_EQ(save.BackgroundImageFile, "");  // no live field of that name
    // The record shares nothing with the piece.
    save.PitchColorsSaved[0][0] = Color(0, 0, 0, 0);
    // The helper filled scheme 0 from the piece's own PitchColors, so the two still match if the
    // write above went to a separate copy. A shared list would show the cleared colour here.
    EXPECT_EQ(state->piecesList[0].PitchColorsSaved[0][0], state->piecesList[0].PitchColors[0]);

    // Without a selected piece the snapshot has no piece values.
    state->selectedPieceIndex = 5;
    // Index 5 is past the end of a list of one piece. The call must cope with that although the
    // first flag asks for piece values, and the fields fall back to the record's defaults, such as
    // 8 for SaveVersion where the piece had 6.
    TonelumeSettingsSave none = prefs->CreateSettingsSave(true, true);
    EXPECT_EQ(none.SaveVersion, 8);
    EXPECT_TRUE(none.PitchColorsSaved.empty());
    EXPECT_EQ(none.Title, "New Piece");
}

TEST_F(SnapshotTest, ComparisonReportsWhatDiffersInListOrder) {
    TonelumeSettingsSave a = prefs->CreateSettingsSave(true, true);
    EXPECT_TRUE(prefs->CompareSettingsSaves(a, a).empty());
    EXPECT_TRUE(prefs->CompareSettingsSaves(a, prefs->CreateSettingsSave(true, true)).empty());

    TonelumeSettingsSave b = a;
    // Floats are compared with a tolerance: a step of 0.00005 counts as equal and one of 0.001
    // does not.
    b.NoteSize += 0.00005f;
    EXPECT_TRUE(prefs->CompareSettingsSaves(a, b).empty());
    // Starts again from a's value, so the earlier nudge does not add to the difference.
    b.NoteSize = a.NoteSize + 0.001f;
    EXPECT_EQ(prefs->CompareSettingsSaves(a, b), NameList{"NoteSize"});

    b = a;
    b.OutlineColor.g = a.OutlineColor.g - 0.0004f;
    EXPECT_TRUE(prefs->CompareSettingsSaves(a, b).empty());
    // A colour differs as soon as one channel is far enough off. Here green is 0.5 against 0.5006,
    // a gap of 0.0006 that is reported, while the gap of 0.0004 above was not.
    b.OutlineColor.g = 0.5f;
    a.OutlineColor.g = 0.5006f;
    EXPECT_EQ(prefs->CompareSettingsSaves(a, b), NameList{"OutlineColor"});
    a.OutlineColor = b.OutlineColor;

    b = a;
    b.AudioSoundOn = 1;
    b.SelectedAudioInputName = "Mic";
    EXPECT_TRUE(prefs->CompareSettingsSaves(a, b).empty());  // media hub settings are never compared
    b.SaveVersion = 4;
    b.EditorColorMode = "track";
    b.ParticleOpacity = 0.2f;
    b.PitchColorsSaved = {{}};
    NameList differing = prefs->CompareSettingsSaves(a, b);
    // The fields were changed in another order than they are reported in, so the order comes from
    // the settings list. The two audio changes made earlier are still in b and still go
    // unreported.
    EXPECT_EQ(differing, (NameList{"ParticleOpacity", "EditorColorMode", "PitchColorsSaved", "SaveVersion"}));
}

TEST_F(SnapshotTest, ApplyWritesTheNamedSettingsOnly) {
    TonelumeSettingsSave save;
    save.NoteSize = 2;
    save.Title = "Other";
    save.Composer = "Someone";
    save.ParticleOpacity = 0.1f;
    // "Note Size" reaches the field NoteSize, so a name may be written with spaces. With the last
    // flag on, Title and Composer are held back although they are named; the call below turns it
    // off and Title gets through.
    prefs->ApplySaveSettings(save, {"Note Size", "Title", "Composer"}, false, true, false, true);
    EXPECT_EQ(state->NoteSize, 2.0f);
    EXPECT_EQ(state->Title, "");
    EXPECT_EQ(state->Composer, "");
    EXPECT_NE(state->ParticleOpacity, 0.1f);

    prefs->ApplySaveSettings(save, {"Title"}, false, true, false, false);
    EXPECT_EQ(state->Title, "Other");
}

TEST_F(SnapshotTest, SchemesAreRebuiltOnlyWhenAskedByName) {
    TonelumeSettingsSave save;
    // Three schemes with three modes but two times: the third scheme must still be built, with the
    // default time of a new ColorSaveRecord.
    save.PitchColorsSaved = {save.PitchColors, save.PitchColors, save.PitchColors};
    save.ColorSaveTimes = {0, 5};
    save.ColorModeSaved = {"track", "gradient", "velocity"};

    // The full settings list does not rebuild the schemes, even with the first flag on. The
    // rebuild needs both that flag and the name PitchColorsSaved.
    prefs->ApplySaveSettings(save, prefs->GetAllSettings(false), true, true, false, false);
    EXPECT_TRUE(state->ColorSaves.empty());

    prefs->ApplySaveSettings(save, {"PitchColorsSaved"}, true, true, false, false);
    ASSERT_EQ(state->ColorSaves.size(), 3u);
    EXPECT_EQ(state->ColorSaves[1].Time, 5.0f);
    EXPECT_EQ(state->ColorSaves[2].Time, ColorSaveRecord().Time);
    EXPECT_EQ(state->ColorSaves[2].ColorMode, "velocity");

    // Emptied first, so that the check below can fail if the call builds schemes with its first
    // flag off.
    state->ColorSaves.clear();
    prefs->ApplySaveSettings(save, {"PitchColorsSaved"}, false, true, false, false);
    EXPECT_TRUE(state->ColorSaves.empty());
}

TEST_F(SnapshotTest, NothingIsSavedWithoutAnOpenSettingsPanel) {
    TonelumeSettingsSave save;
    save.NoteSize = 2;
    // Compared with a count taken beforehand, so the test does not depend on how many entries the
    // scene starts with.
    const size_t undoBefore = state->undoHistory.size();
    prefs->ApplySaveSettings(save, {"NoteSize"}, true, false, true, true);
    EXPECT_FALSE(std::filesystem::exists(PreferencesFile()));
    EXPECT_EQ(state->undoHistory.size(), undoBefore);
    EXPECT_TRUE(Contains(prefs->CompareSettingsSaves(save, TonelumeSettingsSave()), "NoteSize"));
}
