/*
 * Checks that setting names hold together across the lists in Preferences, the saved record and
 * the two live holders. A list entry, with its spaces removed, is looked up in a static field
 * table, so a misspelt or renamed entry would simply not be found. The first tests pin the size,
 * order and copying of the lists, the next resolve listed names against the tables, and the last
 * look at the record on its own: field order, kinds and defaults. A setting added or renamed has
 * to be carried through the counts, the totals and kRecordOrder together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "app/SceneSingleton.h"
#include "library/TonelumePiece.h"
#include "platform/core/engine.h"
#include "settings/MIDIControlSettings.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"

namespace {

// The settings record's fields in the order settings files hold them.
const char* const kRecordOrder[] = {
    "SavedVariables",
    "PieceVariablesIncluded",
    "IsParticlePreset",
    "IsNotePreset",
    "AppVersion",
    "TooltipsOn",
    "UseDesktopUI",
    "MinimizeVisualOn",
    "KeyboardScale",
    "KeyboardPosition",
    "KeyboardHorizontalOffset",
    "KeyboardOpacity",
    "KeyboardBaseOpacity",
    "KeyboardBrightness",
    "ParticleOpacity",
    "ParticleLifetime",
    "ParticleBrightness",
    "ParticleCount",
    "ParticleSmokeCount",
    "ParticleStreakletCount",
    "ParticleSize",
    "ParticleSpeed",
    "ParticleTurbulence",
    "TurbulenceX",
    "TurbulenceY",
    "TurbulenceZ",
    "TurbulenceOctaves",
    "OctaveScale",
    "OctaveMultiplier",
    "StreakletTurbulence",
    "TurbulenceFrequency",
    "EvolutionSpeed",
    "ParticleSpread",
    "ParticleRaysOn",
    "ParticleRayLength",
    "ParticleRayOpacity",
    "ParticleRayAngle",
    "ParticleRaySpread",
    "ParticleAlphaFactor",
    "ParticleAdditiveFactor",
    "FireOpacity",
    "SmokeOpacity",
    "StreakletLifetime",
    "StreakletWidth",
    "StreakletOpacity",
    "StreakletSpeed",
    "SaberVideoFile",
    "SaberBrightness",
    "SaberBrightnessColor",
    "SaberSpeed",
    "SaberOpacity",
    "SaberThreshold",
    "SaberSoftness",
    "SaberBlendFactor",
    "SaberCenterOn",
    "SaberDistortionOn",
    "SaberGlowOn",
    "SaberFogOn",
    "CameraOpacity",
    "CameraScale",
    "CameraRotation",
    "CameraDistortion",
    "CameraCropTop",
    "CameraCropBottom",
    "CameraCropLeft",
    "CameraCropRight",
    "CameraPositionTopBottom",
    "CameraPositionLeftRight",
    "CameraBrightness",
    "CameraContrast",
    "CameraHue",
    "CameraSaturation",
    "CameraFramework",
    "CameraResolution",
    "CameraFramerate",
    "MIDIStartTimeBuffer",
    "MIDIReverbTime",
    "MIDIReverbMix",
    "MIDIVelocityBoostOn",
    "MIDIVelocityBoost",
    "AnimationSpeed",
    "AnimationDirection",
    "NoteStyle",
    "NoteDimensions",
    "NoteShape3D",
    "NoteSize",
    "NoteMinimumLength",
    "WhiteBlackWidthRatio",
    "NoteCornerRoundness",
    "NoteEdgeWidth",
    "NoteDepth",
    "NoteOpacity",
    "NotePositionDistortion",
    "BumpTextureScale",
    "NoteColorReflectionsOn",
    "NoteTextureReflectionOn",
    "NoteReflectivity",
    "OutlineWidth",
    "OutlineDepth",
    "OutlineBlend",
    "OutlineBrightness",
    "OutlineColor",
    "NoteLight1On",
    "NoteLight1Intensity",
    "NoteLight1AngleX",
    "NoteLight1AngleY",
    "NoteLight2On",
    "NoteLight2Intensity",
    "NoteLight2AngleX",
    "NoteLight2AngleY",
    "NoteLightAmbient",
    "TextureLight1On",
    "TextureLight1Intensity",
    "TextureLight1AngleX",
    "TextureLight1AngleY",
    "TextureLight2On",
    "TextureLight2Intensity",
    "TextureLight2AngleX",
    "TextureLight2AngleY",
    "TextureLightAmbient",
    "SustainHoldOn",
    "KeyboardSustainHoldOn",
    "KeyboardOn",
    "NoteLabelsOn",
    "ParticlesOn",
    "NoteLabelSize",
    "NoteLabelOpacity",
    "MainParticlesOn",
    "ParticleStreakletsOn",
    "ParticleSmokeOn",
    "LightsOn",
    "LightGlowOn",
    "LightRaysOn",
    "BrightCenterLightsOn",
    "LightGlowScale",
    "LightGlowStrength",
    "LightRayOpacity",
    "BrightCenterScale",
    "BrightCenterOpacity",
    "LightsAboveVideo",
    "ArtificialShadowsOn",
    "GlowMasterOn",
    "NoteGlowOn",
    "GlowBrightness",
    "GlowIntensity",
    "GlowScatter",
    "GlowOpacity",
    "GlowSize",
    "BloomOn",
    "BloomIntensity",
    "BloomScatter",
    "BloomThreshold",
    "BloomAffectsParticles",
    "NoteOutlineOn",
    "KeyboardSaberOn",
    "NotesOn",
    "NotesPosition",
    "BarLinesOn",
    "BarLinesOpacity",
    "KeyGuidesOn",
    "KeyGuidesOpacity",
    "KeyLabelsMode",
    "KeyLabelsOpacity",
    "KeySignatureOn",
    "TimeSignatureOn",
    "KeyLabelsOn",
    "UseMIDIJack",
    "LiveMIDIDelayOn",
    "LiveMIDIDelay",
    "RecordMIDI",
    "RecordAudio",
    "BackgroundOn",
    "BackgroundColorOn",
    "BackgroundType",
    "LoadSamplePieces",
    "AspectRatio",
    "RenderAspectRatio",
    "Resolution",
    "RenderVideoCodec",
    "RenderTransparent",
    "RenderAudioCodec",
    "RenderExtension",
    "Framerate",
    "RenderFramerate",
    "PlayExternalNotes",
    "BackgroundChangesColor",
    "VideoResolution",
    "VideoQuality",
    "RenderAudio",
    "UseMovieCapture",
    "UseAVProVideo",
    "ShowRenderPreview",
    "RenderVolumeBoost",
    "MIDIEditorVideoOn",
    "ShowWelcomeAtLaunch",
    "MIDISound",
    "SelectedMIDIInputName",
    "SelectedAudioInputName",
    "SelectedVideoInputName",
    "EditorColorMode",
    "RandomNumberOfChannels",
    "AspectGuideOn",
    "SyncWindowLength",
    "AutoSyncThreshold",
    "Title",
    "Composer",
    "AudioFile",
    "MIDIFile",
    "VideoFile",
    "TempoOverrideOn",
    "TempoBPM",
    "AudioSoundOn",
    "MIDISoundOn",
    "ColorMode",
    "GradientDirection",
    "BackgroundColor",
    "KeyColor",
    "SaberColor",
    "CustomSaberColorOn",
    "SaberPositionX",
    "SaberScale",
    "PitchColors",
    "GradientColors",
    "GradientPoints",
    "TrackColors",
    "NumberOfTracks",
    "NumberOfGradientColors",
    "UseChannelForTrackColor",
    "TrackDividePoints",
    "TrackColorMode",
    "RandomTrackColorOn",
    "ColorModeSaved",
    "ColorSaveTimes",
    "GradientDirectionSaved",
    "BackgroundColorSaved",
    "BackgroundChangesColorSaved",
    "KeyColorSaved",
    "SaberColorSaved",
    "CustomSaberColorOnSaved",
    "PitchColorsSaved",
    "GradientColorsSaved",
    "GradientPointsSaved",
    "TrackColorsSaved",
    "NumberOfTracksSaved",
    "NumberOfGradientColorsSaved",
    "TrackDividePointsSaved",
    "TrackColorModeSaved",
    "RandomTrackColorOnSaved",
    "RandomNumberOfChannelsSaved",
    "Key",
    "KeyQuality",
    "SaveVersion",
    "AtonalAccidentals",
    "BackgroundImageOn",
    "BackgroundImageOpacity",
    "BackgroundImageScale",
    "BackgroundImageRotation",
    "BackgroundImagePositionLeftRight",
    "BackgroundImagePositionTopBottom",
    "BackgroundImageFile",
    "BackgroundImageBrightness",
    "BackgroundImageContrast",
    "BackgroundImageHue",
    "BackgroundImageSaturation",
    "BackgroundImageCropTop",
    "BackgroundImageCropBottom",
    "BackgroundImageCropLeft",
    "BackgroundImageCropRight",
    "VideoOpacity",
    "VideoScale",
    "VideoRotation",
    "VideoDistortion",
    "VideoCropTop",
    "VideoCropBottom",
    "VideoCropLeft",
    "VideoCropRight",
    "VideoBrightness",
    "VideoContrast",
    "VideoHue",
    "VideoSaturation",
    "VideoPositionTopBottom",
    "VideoPositionLeftRight",
    "VideoTransformBoxOn",
    "VideoTimeOffset",
    "AudioTimeOffset",
    "VideoSoundOn",
    "TextureMovesWithNotes",
    "RandomizeTexture",
    "TextureEmbossOn",
    "TextureEmbossBlur",
    "TextureEmbossDepth",
    "TextureOriginalOpacity",
    "TextureCutOutOn",
    "TextureCutOutThreshold",
    "TextureCutOutOpacity",
    "NoteTextureFile",
    "NoteTextureOn",
    "NoteTextureOpacity",
    "NoteTextureBlendColor",
    "NoteTextureScale",
    "NoteTextureRotation",
    "NoteTexturePositionTopBottom",
    "NoteTexturePositionLeftRight",
    "NoteTextureBrightness",
    "NoteTextureContrast",
    "NoteTextureHue",
    "NoteTextureSaturation",
    "NoteTextureMirroring",
};

// A bare Preferences component is enough, because its lists can be read as soon as it is added.
// Engine::Reset on both sides keeps one test's objects out of the next.
class CatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        auto go = GameObject::Create("Preferences");
        prefs = go->AddComponent<Preferences>();
    }
    void TearDown() override { Engine::Reset(); }
    Handle<Preferences> prefs;
};

// The field table knows variable names, so a display name such as Note Shape 3D has to go through
// RemoveSpaces before it is asked for here.
bool IsRecordField(const std::string& name) {
    return TonelumeSettingsSave::Fields().Has(name);
}

}  // namespace

// Size, first and last name are pinned for each list, which catches an addition, a removal or a
// shifted end; a name swapped in the middle passes here and shows up, if at all, in the lookups
// below. The counts feed the sums in the next tests, such as 149 + 33 for all settings.
TEST_F(CatalogueTest, ListsHoldTheirCountsInStoredOrder) {
    struct Count {
        const NameList& list;
        size_t size;
        const char* first;
        const char* last;
    } counts[] = {
        {prefs->SettingsCategories, 14, "Particle", "App"},
        {prefs->SettingsToSave, 149, "Particle Opacity", "Editor Color Mode"},
        {prefs->ColorSettingsVariables, 14, "Color Mode", "Random Number Of Channels"},
        {prefs->ColorSaveSettings, 18, "ColorModeSaved", "RandomNumberOfChannelsSaved"},
        {prefs->AppOnlySettings, 33, "Record MIDI", "Auto Sync Threshold"},
        {prefs->NoteSettingsVariables, 41, "Notes On", "Sustain Hold On"},
        {prefs->NoteLightingVariables, 9, "Note Light 1 On", "Note Light Ambient"},
        {prefs->KeyboardSettingsVariables, 13, "Keyboard On", "Keyboard Brightness"},
        {prefs->LightSettingsVariables, 11, "Lights On", "Artificial Shadows On"},
        {prefs->ParticleSettingsVariables, 35, "Particles On", "Streaklet Speed"},
        {prefs->MIDISettingsVariables, 7, "MIDI Reverb Time", "Tempo BPM"},
        {prefs->AudioSettingsVariables, 1, "Audio Time Offset", "Audio Time Offset"},
        {prefs->VideoSettingsVariables, 17, "VideoOpacity", "VideoTimeOffset"},
        {prefs->CameraSettingsVariables, 17, "Camera Opacity", "Camera Resolution"},
        {prefs->BackgroundSettingsVariables, 20, "Background On", "BackgroundChangesColor"},
        {prefs->MediaSettingsVariables, 12, "MIDIFile", "AtonalAccidentals"},
        {prefs->SaberSettingsVariables, 13, "Keyboard Saber On", "Custom Saber Color On"},
        {prefs->GlowSettingsVariables, 12, "Glow Master On", "Bloom Affects Particles"},
        {prefs->TextureSettingsVariables, 31, "NoteTextureFile", "NoteTextureMirroring"},
        {prefs->TextureLightingVariables, 9, "TextureLight1On", "TextureLightAmbient"},
        {prefs->TonelumePieceVariables, 113, "Title", "TextureLightAmbient"},
    };
    for (const auto& c : counts) {
        // The size is asserted before the ends are read, since an empty list has no front or back
        // to compare.
        ASSERT_EQ(c.list.size(), c.size) << c.first;
        EXPECT_EQ(c.list.front(), c.first);
        EXPECT_EQ(c.list.back(), c.last);
    }
    // The piece's names: its colour settings, then the scheme arrays, then the rest.
    EXPECT_EQ(prefs->TonelumePieceVariables[28], "RandomNumberOfChannels");
    // The 18 scheme arrays fill places 29 to 46, which puts Key at 29 + 18 = 47. The first and
    // last of them are the same names that open and close ColorSaveSettings.
    EXPECT_EQ(prefs->TonelumePieceVariables[29], "ColorModeSaved");
    EXPECT_EQ(prefs->TonelumePieceVariables[46], "RandomNumberOfChannelsSaved");
    EXPECT_EQ(prefs->TonelumePieceVariables[47], "Key");
}

TEST_F(CatalogueTest, AllSettingsJoinTheListsInOrder) {
    // Without the piece there are 149 saved and 33 app names, 182 in all. Place 148 is the last
    // saved one and place 149 starts the app list, so the second Editor Color Mode at 170 is entry
    // 21 of the app list: the join keeps duplicates.
    NameList all = prefs->GetAllSettings(false);
    ASSERT_EQ(all.size(), 182u);
    EXPECT_EQ(all.front(), "Particle Opacity");
    EXPECT_EQ(all[148], "Editor Color Mode");
    EXPECT_EQ(all[170], "Editor Color Mode");
    EXPECT_EQ(all.back(), "Auto Sync Threshold");

    // The piece's 113 names come after the other 182, giving 295, with Title at place 182.
    NameList withPiece = prefs->GetAllSettings(true);
    ASSERT_EQ(withPiece.size(), 295u);
    EXPECT_EQ(withPiece[182], "Title");
    EXPECT_EQ(withPiece.back(), "TextureLightAmbient");

    // Clearing the returned list and asking again shows that the caller got a copy and not a list
    // Preferences still uses.
    all.clear();
    EXPECT_EQ(prefs->GetAllSettings(false).size(), 182u);
}

TEST_F(CatalogueTest, CategoryVariablesAreCopiesAndUnknownCategoriesAreEmpty) {
    NameList color = prefs->GetCategoryVariables("Color");
    // Color is the one category that joins two lists: the 14 colour settings and then the 18 saved
    // scheme arrays.
    ASSERT_EQ(color.size(), 32u);
    EXPECT_EQ(color.front(), "Color Mode");
    EXPECT_EQ(color.back(), "RandomNumberOfChannelsSaved");
    // Categories are matched by exact letter case. Audio has a list of its own but is no category,
    // so it gives nothing, just as an unknown name does.
    EXPECT_TRUE(prefs->GetCategoryVariables("color").empty());
    EXPECT_TRUE(prefs->GetCategoryVariables("Audio").empty());
    EXPECT_TRUE(prefs->GetCategoryVariables("").empty());

    // With Color these make the 14 categories, and each size is that of the one list behind it.
    const std::pair<const char*, size_t> sizes[] = {
        {"Particle", 35}, {"Keyboard", 13}, {"Light", 11},      {"Note", 41},   {"Saber", 13},
        {"Texture", 31},  {"Video", 17},    {"Background", 20}, {"Camera", 17}, {"Media", 12},
        {"MIDI", 7},      {"Glow", 12},     {"App", 33}};
    for (const auto& [category, size] : sizes) EXPECT_EQ(prefs->GetCategoryVariables(category).size(), size);

    NameList note = prefs->GetCategoryVariables("Note");
    note[0] = "changed";
    note.push_back("more");
    EXPECT_EQ(prefs->GetCategoryVariables("Note").front(), "Notes On");
    EXPECT_EQ(prefs->GetCategoryVariables("Note").size(), 41u);
}

TEST(SettingNames, VariableNameIsTheDisplayNameWithoutSpaces) {
    EXPECT_EQ(Preferences::RemoveSpaces("Note Shape 3D"), "NoteShape3D");
    EXPECT_EQ(Preferences::RemoveSpaces("Note Light 1 Angle X"), "NoteLight1AngleX");
    EXPECT_EQ(Preferences::RemoveSpaces("Use AV Pro Video"), "UseAVProVideo");
    // A name that has no spaces comes back unchanged, which lets the lists mix both forms: the
    // video list holds VideoOpacity where the camera list holds Camera Opacity.
    EXPECT_EQ(Preferences::RemoveSpaces("VideoOpacity"), "VideoOpacity");
    EXPECT_EQ(Preferences::RemoveSpaces(" Key  Labels Mode "), "KeyLabelsMode");
}

TEST_F(CatalogueTest, EveryListedNameResolvesToARecordField) {
    // SettingsCategories is left out, as its entries name groups and not settings.
    const NameList* lists[] = {&prefs->SettingsToSave,
                               &prefs->ColorSettingsVariables,
                               &prefs->ColorSaveSettings,
                               &prefs->AppOnlySettings,
                               &prefs->NoteSettingsVariables,
                               &prefs->NoteLightingVariables,
                               &prefs->KeyboardSettingsVariables,
                               &prefs->LightSettingsVariables,
                               &prefs->ParticleSettingsVariables,
                               &prefs->MIDISettingsVariables,
                               &prefs->AudioSettingsVariables,
                               &prefs->VideoSettingsVariables,
                               &prefs->CameraSettingsVariables,
                               &prefs->BackgroundSettingsVariables,
                               &prefs->MediaSettingsVariables,
                               &prefs->SaberSettingsVariables,
                               &prefs->GlowSettingsVariables,
                               &prefs->TextureSettingsVariables,
                               &prefs->TextureLightingVariables,
                               &prefs->TonelumePieceVariables};
    // Misses are gathered rather than asserted one by one, so a failure shows the full set at once
    // and the one expected entry can be compared exactly.
    std::set<std::string> unresolved;
    for (const NameList* list : lists) {
        for (const auto& name : *list) {
            std::string variable = Preferences::RemoveSpaces(name);
            if (!IsRecordField(variable)) unresolved.insert(name);
        }
    }
    EXPECT_EQ(unresolved, std::set<std::string>{"Outline Notes On"});

    // The three big lists name 294 distinct settings; fourteen record fields stand in no list.
    std::set<std::string> named;
    // 295 entries give 294 names, because Editor Color Mode stands in both the saved and the app
    // list. As 294 + 14 makes the record's 308 fields, each of these names is a field; Outline
    // Notes On must therefore come from one of the smaller lists and not from these three.
    for (const auto& n : prefs->GetAllSettings(true)) named.insert(Preferences::RemoveSpaces(n));
    EXPECT_EQ(named.size(), 294u);
    std::set<std::string> unlisted;
    // The walk now goes the other way, from the record's fields to the names. A new record field
    // that is put in none of the three lists lands in unlisted and fails the comparison until it
    // is listed or added to the expected set.
    for (const auto& f : TonelumeSettingsSave::Fields().Fields()) {
        if (!named.count(std::string(f.name))) unlisted.insert(std::string(f.name));
    }
    EXPECT_EQ(unlisted, (std::set<std::string>{"SavedVariables", "PieceVariablesIncluded", "IsParticlePreset",
                                               "IsNotePreset", "AppVersion", "OctaveScale",
                                               "NoteColorReflectionsOn", "SelectedMIDIInputName",
                                               "SelectedAudioInputName", "SelectedVideoInputName",
                                               "SaberCenterOn", "SaberDistortionOn", "SaberGlowOn",
                                               "SaberFogOn"}));
}

TEST_F(CatalogueTest, ListedNamesResolveToTheirLiveHolders) {
    // Saved and app settings are fields of the state object; piece settings of the state object or the
    // media hub, except the scheme arrays, the format version and the background image file.
    for (const NameList* list : {&prefs->SettingsToSave, &prefs->AppOnlySettings}) {
        // These two lists hold display names, so the spaces are removed first; the piece names
        // below are looked up as they are.
        for (const auto& name : *list) {
            EXPECT_TRUE(SceneSingleton::Fields().Has(Preferences::RemoveSpaces(name))) << name;
        }
    }
    std::set<std::string> pieceOnly;
    for (const auto& name : prefs->TonelumePieceVariables) {
        // Either holder will do for a piece setting: the sound switches, for instance, live in the
        // media hub and not in the state object.
        bool live = SceneSingleton::Fields().Has(name) || MIDIControlSettings::Fields().Has(name);
        if (!live) pieceOnly.insert(name);
    }
    // That makes 18 + 2 = 20 piece names with a record field but no live one. A new piece setting
    // without a live field would widen pieceOnly and fail the comparison.
    std::set<std::string> expected(prefs->ColorSaveSettings.begin(), prefs->ColorSaveSettings.end());
    expected.insert({"SaveVersion", "BackgroundImageFile"});
    EXPECT_EQ(pieceOnly, expected);

    const char* media[] = {"AudioSoundOn", "MIDISoundOn", "SelectedMIDIInputName", "SelectedAudioInputName",
                           "SelectedVideoInputName"};
    // Comparing the size makes the five names the complete table, and the Has checks below give
    // each name just one of the two holders, so a lookup by name cannot match in both.
    EXPECT_EQ(MIDIControlSettings::Fields().Size(), std::size(media));
    for (const char* name : media) {
        EXPECT_TRUE(MIDIControlSettings::Fields().Has(name)) << name;
        EXPECT_FALSE(SceneSingleton::Fields().Has(name)) << name;
    }
}

TEST(SettingsRecord, FieldsFollowTheDeclaredOrder) {
    const auto& fields = TonelumeSettingsSave::Fields().Fields();
    // The sizes are asserted before the loop because it indexes kRecordOrder with the fields' own
    // index and would otherwise run past its end. The fixed 308 also catches a field dropped from
    // both at once.
    ASSERT_EQ(fields.size(), std::size(kRecordOrder));
    ASSERT_EQ(fields.size(), 308u);
    // One inserted or moved field shifts those after it, so the first index printed is the place
    // to look.
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].name, kRecordOrder[i]) << i;
}

TEST(SettingsRecord, KindsAreReportedByTheirNames) {
    // The kinds describe the field in the record, not in the live state: KeyLabelsMode is a string
    // here though the state holds an enumeration. A float reports single, an int int32, and rows
    // of arrays get a second pair of brackets. The same words appear in the Unhandled type
    // messages of the updates by name. MIDISoundOn is a number and not a boolean, as its default
    // of -1 needs.
    const std::pair<const char*, const char*> kinds[] = {{"SavedVariables", "string[]"},
                                                         {"PieceVariablesIncluded", "boolean"},
                                                         {"KeyboardScale", "single"},
                                                         {"CameraFramerate", "int32"},
                                                         {"KeyLabelsMode", "string"},
                                                         {"OutlineColor", "color"},
                                                         {"PitchColors", "color[]"},
                                                         {"GradientPoints", "single[]"},
                                                         {"TrackDividePoints", "int32[]"},
                                                         {"PitchColorsSaved", "color[][]"},
                                                         {"GradientPointsSaved", "single[][]"},
                                                         {"TrackDividePointsSaved", "int32[][]"},
                                                         {"BackgroundChangesColorSaved", "boolean[]"},
                                                         {"ColorModeSaved", "string[]"},
                                                         {"BackgroundType", "string"},
                                                         {"MIDISoundOn", "int32"}};
    for (const auto& [name, kind] : kinds) {
        const auto* f = TonelumeSettingsSave::Fields().Find(name);
        // The pointer is dereferenced next, so a missing name has to end the test here.
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->typeName, kind) << name;
    }
}

TEST(SettingsRecord, NewRecordCarriesTheDefaults) {
    TonelumeSettingsSave save;
    EXPECT_EQ(save.Title, "New Piece");
    EXPECT_EQ(save.SaveVersion, 8);
    EXPECT_EQ(save.AppVersion, "3.0");
    EXPECT_EQ(save.Framerate, 60);
    EXPECT_EQ(save.VideoScale, 100.0f);
    EXPECT_EQ(save.ParticleRayOpacity, 0.15f);
    EXPECT_EQ(save.NoteTextureContrast, 0.75f);
    EXPECT_EQ(save.NumberOfTracks, 2);
    // The text is the enumerator's exact name, without a space, because ApplySaveSetting does not
    // remove spaces before it parses.
    EXPECT_EQ(save.KeyLabelsMode, "WhiteKeys");
    EXPECT_EQ(save.AtonalAccidentals, "\u266d");
    EXPECT_EQ(save.BackgroundType, std::optional<std::string>(""));
    EXPECT_TRUE(save.BackgroundChangesColor);
    // The start value is neither 0 nor 1, so a record in which the sound switch was never set can
    // be told from one that holds either.
    EXPECT_EQ(save.MIDISoundOn, -1);
    EXPECT_EQ(save.AudioSoundOn, -1);
    EXPECT_EQ(save.TextureLight2AngleX, -20.0f);
    EXPECT_EQ(save.TextureLight2AngleY, 20.0f);
    EXPECT_EQ(save.OctaveScale, 1.1f);
    EXPECT_EQ(save.MIDISound, "grand piano.sf2");
    EXPECT_EQ(save.SaberVideoFile, "Saber Preset 4.mp4");
    EXPECT_EQ(save.NoteTextureFile, "Note Texture Preset 1.mp4");
    EXPECT_EQ(save.OutlineColor, Color(1, 1, 1, 1));
    // The expected colours are built through HSVToRGB, so they carry the float results of that
    // conversion and can be compared exactly, which rounded RGB decimals could not.
    EXPECT_EQ(save.BackgroundColor, Color::HSVToRGB(0.6f, 0.82f, 0.77f));
    EXPECT_EQ(save.KeyColor, Color::HSVToRGB(0.6f, 0.82f, 0.84f));
    EXPECT_EQ(save.SaberColor, Color::HSVToRGB(0.6f, 0.82f, 0.84f));

    // Sizes are asserted before the last entries are read. Entry 1 has the key colour's values and
    // entry 12 the background colour's.
    ASSERT_EQ(save.PitchColors.size(), 13u);
    EXPECT_EQ(save.PitchColors[1], Color::HSVToRGB(0.6f, 0.82f, 0.84f));
    EXPECT_EQ(save.PitchColors[12], Color::HSVToRGB(0.6f, 0.82f, 0.77f));
    ASSERT_EQ(save.GradientColors.size(), 8u);
    ASSERT_EQ(save.TrackColors.size(), 8u);
    // The two near-identical hues are both kept.
    EXPECT_NE(0.92091495f, 0.920915f);
    // The two literals differ in their last float digits, and each array has its own. Merging them
    // into one constant could make one of these exact comparisons fail.
    EXPECT_EQ(save.GradientColors[6], Color::HSVToRGB(0.92091495f, 0.82f, 0.77f));
    EXPECT_EQ(save.TrackColors[6], Color::HSVToRGB(0.920915f, 0.82f, 0.77f));
    EXPECT_EQ(save.GradientColors[7], Color(0.77f, 0.77f, 0.77f, 1));
    EXPECT_EQ(save.GradientPoints, (FloatArray{0, 1, 1, 1, 1, 1, 1, 1}));
    // Eight track colours need at most seven divide points. With the default of two tracks one
    // point, 44, is set and the other six hold -1.
    EXPECT_EQ(save.TrackDividePoints, (IntArray{44, -1, -1, -1, -1, -1, -1}));

    EXPECT_TRUE(save.SavedVariables.empty());
    EXPECT_TRUE(save.PitchColorsSaved.empty());
    EXPECT_TRUE(save.RandomNumberOfChannelsSaved.empty());
}

TEST(SettingsRecord, EveryRecordHasArraysOfItsOwn) {
    TonelumeSettingsSave first;
    first.PitchColors[0] = Color(0, 0, 0, 0);
    first.GradientPoints[1] = 5;
    // The second record is made after the first was changed; if the default arrays were shared,
    // the change would show up in it.
    TonelumeSettingsSave second;
    EXPECT_EQ(second.PitchColors[0], Color::HSVToRGB(0.16f, 0.82f, 0.77f));
    EXPECT_EQ(second.GradientPoints[1], 1.0f);
}

// The platform is read again for each new record, not once per process, which is what lets a
// single test see all three answers.
TEST(SettingsRecord, DesktopUIFollowsThePlatform) {
    const char* previous = std::getenv("TONELUME_PLATFORM");
    // The pointer from getenv may become invalid once setenv runs, so the value is copied before
    // the first change.
    std::string saved = previous ? previous : "";
    setenv("TONELUME_PLATFORM", "android", 1);
    EXPECT_FALSE(TonelumeSettingsSave().UseDesktopUI);
    setenv("TONELUME_PLATFORM", "ios", 1);
    EXPECT_FALSE(TonelumeSettingsSave().UseDesktopUI);
    unsetenv("TONELUME_PLATFORM");
    EXPECT_TRUE(TonelumeSettingsSave().UseDesktopUI);
    // Nothing needs restoring when the variable was absent, since unsetenv has left it so. The
    // checks are EXPECT and not ASSERT, so this line is reached even after one of them fails.
    if (previous) setenv("TONELUME_PLATFORM", saved.c_str(), 1);
}
