#include <fstream>

#include "settings/settings_scene.h"

namespace fs = std::filesystem;

namespace {

using DispatcherTest = SettingsSceneTest;

NameList Rows(std::initializer_list<const char*> ids) {
    return NameList(ids.begin(), ids.end());
}

}  // namespace

TEST_F(DispatcherTest, RowsActInTableOrderAndChainsStopAtTheirFirstMatch) {
    const struct {
        const char* name;
        bool sliding;
        bool restoring;
        NameList rows;
    } cases[] = {
        {"SaberBrightnessColor", false, false, Rows({"A1", "M4"})},
        {"SaberBrightnessColor", false, true, Rows({"A1", "M4"})},
        {"OutlineColor", false, false, Rows({"E5"})},
        {"OutlineColor", false, true, Rows({"A2", "E5"})},
        {"SaberColor", false, true, Rows({"A2", "M4", "N3"})},
        {"BloomAffectsParticles", false, false, Rows({"B", "S5"})},
        {"OutlineWidth", false, false, Rows({"C", "E5"})},
        {"NoteOutlineOn", false, false, Rows({"E5"})},
        {"NoteSize", true, false, Rows({"E5"})},
        {"NoteDepth", true, false, Rows({"E3"})},
        {"NoteCornerRoundness", false, false, Rows({"E3"})},
        {"NoteShape3D", false, false, Rows({"E4"})},
        {"NotesOn", false, false, Rows({"E1"})},
        {"NoteStyle", false, false, Rows({"E2"})},
        {"NoteLight1Intensity", false, false, Rows({"E5", "F", "G"})},
        {"NoteTextureReflectionOn", false, false, Rows({"G", "Q"})},
        {"NoteTextureOn", false, false, Rows({"P1", "Q"})},
        {"NoteTextureFile", false, false, Rows({"P2"})},
        {"TextureEmbossBlur", false, false, Rows({"P3"})},
        {"TextureLight2AngleX", false, false, Rows({"P3"})},
        {"NoteTextureHue", false, false, Rows({"Q"})},
        {"KeyLabelsOn", false, false, Rows({"E5", "L4"})},
        {"LightGlowOn", false, false, Rows({"L6", "L9"})},
        {"KeyboardSaberOn", false, false, Rows({"M1"})},
        {"KeyboardOn", false, false, Rows({"L1"})},
        {"SaberVideoFile", false, false, Rows({"M2", "V5"})},
        {"BackgroundColor", false, false, Rows({"N3", "T4"})},
        {"BackgroundColor", false, true, Rows({"A2", "N3", "T4"})},
        {"BackgroundImageOpacity", false, false, Rows({"T6"})},
        {"BackgroundFile", false, false, Rows({"T2"})},
        {"CameraFramework", false, false, Rows({"U1"})},
        {"CameraOpacity", false, false, Rows({"U3"})},
        {"UseAVProVideo", false, false, Rows({"V0"})},
        {"VideoSoundOn", false, false, Rows({"V5"})},
        {"MIDIEditorVideoOn", false, false, Rows({"V5", "Y6"})},
        {"VideoTimeOffset", false, false, Rows({"V2"})},
        {"AudioTimeOffset", false, false, Rows({"Y3"})},
        {"VideoCropTop", false, false, Rows({"V3"})},
        {"TempoBPM", false, false, Rows({"W"})},
        {"TempoOverrideOn", false, false, Rows({"W"})},
        {"MIDIReverbMix", false, false, Rows({"X"})},
        {"MIDIStartTimeBuffer", false, false, Rows({})},
        {"MIDIStartTimeBuffer", true, false, Rows({"J"})},
        {"MIDISound", false, false, Rows({"I"})},
        {"Key", false, false, Rows({"K"})},
        {"GlowMasterOn", false, false, Rows({"S3"})},
        {"GlowOpacity", false, false, Rows({"S1"})},
        {"EditorColorMode", false, false, Rows({"Y4"})},
        {"LiveMIDIDelayOn", false, false, Rows({"Y1"})},
        {"SyncWindowLength", false, false, Rows({})},
        {"SomethingUnknown", false, false, Rows({})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prefs->DispatchRows(c.name, c.sliding, c.restoring), c.rows)
            << c.name << " sliding " << c.sliding << " restoring " << c.restoring;
    }

    // The outline row starts the sprites only when an outline sprite is needed.
    state->NoteOutlineOn = true;
    EXPECT_EQ(prefs->DispatchRows("NoteOutlineOn", false, false), Rows({"C", "E5"}));
    state->NoteDimensions = "3D";
    state->NoteShape3D = "gem";
    EXPECT_EQ(prefs->DispatchRows("NoteOutlineOn", false, false), Rows({"E5"}));
}

TEST_F(DispatcherTest, SaveFamilyNamesDoNothingAtAll) {
    const size_t entries = state->undoHistory.size();
    for (const char* name : {"ColorSaveTimes", "KeyColorSaved", "SaveVersion"}) {
        prefs->UpdateSceneForVariable(name, false, false, true);
    }
    EXPECT_FALSE(fs::exists(PreferencesFile()));
    EXPECT_EQ(state->undoHistory.size(), entries);
}

TEST_F(DispatcherTest, EveryChangeIsPersistedAndRecordedUnlessDraggedOrRestored) {
    for (int i = 1; i <= 20; ++i) {
        state->NoteDepth = 0.01f * static_cast<float>(i);
        prefs->UpdateSceneForVariable("NoteDepth", true, false, false);
        // Each drag step rewrites the file whole.
        EXPECT_EQ(TonelumeSettingsSave::Load(PreferencesFile()).NoteDepth, state->NoteDepth);
    }
    EXPECT_TRUE(state->undoHistory.empty());

    prefs->UpdateSceneForVariable("NoteDepth", false, true, true);
    EXPECT_TRUE(state->undoHistory.empty());

    state->NoteSize = 2;
    prefs->UpdateSceneForVariable("SomethingUnknown", false, false, false);
    EXPECT_EQ(state->undoHistory.size(), 1u);
    EXPECT_EQ(TonelumeSettingsSave::Load(PreferencesFile()).NoteSize, 2.0f);
    // No temporary files stay behind the rewrites.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(ui->preferencesPath)) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(DispatcherTest, TempoBPMTurnsTheOverrideOn) {
    state->TempoOverrideOn = false;
    prefs->UpdateSceneForVariable("TempoOverrideOn", false, false, false);
    EXPECT_FALSE(state->TempoOverrideOn);
    prefs->NumericVariableUpdate("TempoBPM", 90, false);
    EXPECT_TRUE(state->TempoOverrideOn);
    EXPECT_EQ(state->TempoBPM, 90.0f);
}
