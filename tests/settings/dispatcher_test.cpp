/*
 * Checks the settings dispatcher from both ends: which table rows a setting's name selects, and
 * what those rows change in a running scene. Selection is compared as ordered lists of row ids,
 * persistence through the preferences file and the undo history. The large scene test waits for
 * start-up and then walks a list of cases, making a change, running frames and reading the scene
 * or the captured log. Its cases share one scene and one state, so several lean on what earlier
 * ones left and their order matters. The last test follows a video from its file name to a seek.
 */
#include <algorithm>
#include <fstream>
#include <functional>

#include "app/SceneSingleton.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"
#include "platform/devices/camera.h"
#include "platform/media/video.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

#include "settings/settings_scene.h"
#include "ui/settings_panels/dynamic/PanelSettingAccess.h"

namespace fs = std::filesystem;

namespace {

using DispatcherTest = SettingsSceneTest;

// Turns string literals into the list type DispatchRows returns, so the two compare directly.
// Empty braces give an empty list, which stands for a name that no row answers.
NameList Rows(std::initializer_list<const char*> ids) {
    return NameList(ids.begin(), ids.end());
}

}  // namespace

// The lists are compared whole, so a missing, extra or swapped row fails the case. The flags
// matter as much as the name: OutlineColor runs E5 alone when changed by hand but A2 and then E5
// when restored, and MIDIStartTimeBuffer runs J while sliding and nothing once released.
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
        // Several names occur twice with different flags, so the failure message prints the flags
        // beside the name.
        EXPECT_EQ(prefs->DispatchRows(c.name, c.sliding, c.restoring), c.rows)
            << c.name << " sliding " << c.sliding << " restoring " << c.restoring;
    }

    // The outline row starts the sprites only when an outline sprite is needed.
    state->NoteOutlineOn = true;
    // The table above expects E5 alone for this name; with the outline switched on in the state, C
    // joins in front of it. The selection therefore depends on the current state as well as on the
    // name.
    EXPECT_EQ(prefs->DispatchRows("NoteOutlineOn", false, false), Rows({"C", "E5"}));
    state->NoteDimensions = "3D";
    state->NoteShape3D = "gem";
    // The outline is still on here, but 3D gem notes need no outline sprite, so C drops out again.
    EXPECT_EQ(prefs->DispatchRows("NoteOutlineOn", false, false), Rows({"E5"}));
}

// Handling one of these names would leave a trace in one of two places, a preferences file on disk
// or a new undo entry. The file check works because nothing earlier in the test saves preferences.
TEST_F(DispatcherTest, SaveFamilyNamesDoNothingAtAll) {
    const size_t entries = state->undoHistory.size();
    for (const char* name : {"ColorSaveTimes", "KeyColorSaved", "SaveVersion"}) {
        prefs->UpdateSceneForVariable(name, false, false, true);
    }
    EXPECT_FALSE(fs::exists(PreferencesFile()));
    EXPECT_EQ(state->undoHistory.size(), entries);
}

// Saving and undo follow different rules. A drag saves at each step but records nothing, a restore
// records nothing either, and an ordinary change does both.
TEST_F(DispatcherTest, EveryChangeIsPersistedAndRecordedUnlessDraggedOrRestored) {
    // Twenty steps take the depth from 0.01 to 0.20, as a slider drag would. Recording them would
    // bury the value before the drag under twenty undo entries.
    for (int i = 1; i <= 20; ++i) {
        state->NoteDepth = 0.01f * static_cast<float>(i);
        prefs->UpdateSceneForVariable("NoteDepth", true, false, false);
        // Each drag step rewrites the file whole.
        EXPECT_EQ(TonelumeSettingsSave::Load(PreferencesFile()).NoteDepth, state->NoteDepth);
    }
    EXPECT_TRUE(state->undoHistory.empty());

    // A restoring call comes from stepping through the history, so recording it would add entries
    // to the very list being stepped through.
    prefs->UpdateSceneForVariable("NoteDepth", false, true, true);
    EXPECT_TRUE(state->undoHistory.empty());

    state->NoteSize = 2;
    // No row answers this name, yet the change is still saved and recorded. NoteSize was set
    // directly and reaches the file as well, because the whole state is written and not just the
    // named setting.
    prefs->UpdateSceneForVariable("SomethingUnknown", false, false, false);
    EXPECT_EQ(state->undoHistory.size(), 1u);
    EXPECT_EQ(TonelumeSettingsSave::Load(PreferencesFile()).NoteSize, 2.0f);
    // No temporary files stay behind the rewrites.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(ui->preferencesPath)) ++files;
    // The one file left is the preferences file itself.
    EXPECT_EQ(files, 1);
}

// Both names run row W, so the row has to tell them apart: a new tempo switches the override on,
// while changing the override itself must leave the chosen value alone. Otherwise switching the
// override off would turn it straight back on.
TEST_F(DispatcherTest, TempoBPMTurnsTheOverrideOn) {
    state->TempoOverrideOn = false;
    prefs->UpdateSceneForVariable("TempoOverrideOn", false, false, false);
    EXPECT_FALSE(state->TempoOverrideOn);
    prefs->NumericVariableUpdate("TempoBPM", 90, false);
    EXPECT_TRUE(state->TempoOverrideOn);
    EXPECT_EQ(state->TempoBPM, 90.0f);
}

// Each row's change goes in through the controls' entry and shows in the scene it looks after.
TEST_F(DispatcherTest, EachRowBringsItsPartOfTheSceneUpToDate) {
    // The start-up steps build what the rows update.
    ASSERT_TRUE(RunUntil([&] { return state->sceneInitialized && !media->loading; }));
    // These references are taken after the start-up wait, because the objects behind them are
    // built by the start-up steps.
    KeyboardAnimation& keys = *KeyboardAnimation::Instance;
    Background& backdrop = *Background::Instance;
    ParticleAnimation& particles = *ParticleAnimation::Instance;
    LogCapture log;
    // The two floats live outside the case table because a change lambda writes them and the
    // matching check reads them later. Both lambdas capture by reference, so the floats have to
    // outlive the loop.
    float saberX = 0;  // the saber's place at the left end, before a move
    float videoTop = 0;  // where the video's top-bottom position should go
    // A number setting from its slider, released, with the log cleared for what the row writes.
    auto redrawn = [&](const char* name, float value) {
        // Clearing first matters because many cases look for the same line, such as the seek
        // message; one left by an earlier case would let a row that did nothing pass.
        log.Clear();
        prefs->NumericVariableUpdate(name, value, false);
    };
    // Looks at the object's own active flag after testing the handle. A failed ASSERT returns from
    // this lambda alone, so the remaining cases still run.
    auto shown = [](const Handle<GameObject>& object, bool on) {
        ASSERT_TRUE(object);
        EXPECT_EQ(object->activeSelf(), on);
    };
    // For layers that are hidden by disabling the renderer while the object itself stays active.
    auto drawn = [](const Handle<MeshRenderer>& renderer, bool on) {
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->enabled(), on);
    };
    // The counterpart of redrawn for text settings, with the same clearing of the log before the
    // change.
    auto chosen = [&](const char* name, const char* value) {
        log.Clear();
        prefs->StringVariableUpdate(name, value);
    };
    // The check that the row's action wrote its log line.
    auto logs = [&](const char* line) {
        // Returns a closure, so the log is searched when the case is checked and not while the
        // table is being built. The line is captured as a pointer, which is fine for the string
        // literals passed here.
        return [&log, line] { EXPECT_TRUE(log.Contains(line)) << line; };
    };
    // A case pairs a change with a check and the number of frames to run between them. The row id
    // is just a label for failure messages; which rows run for a name is the business of the
    // selection test above. The cases run from top to bottom on one scene, so moving one can
    // change what another starts from.
    const struct {
        const char* row;
        std::function<void()> change;
        std::function<void()> check;
        int frames = 2;  // for the routines the rows start
    } cases[] = {
        {"L1", [&] { prefs->BoolVariableUpdate("KeyboardOn", false); },
         [&] { shown(keys.keyboard2D, false); }},
        {"L1", [&] { prefs->BoolVariableUpdate("KeyboardOn", true); },
         [&] { shown(keys.keyboard2D, true); }},
        {"L2", [&] { prefs->NumericVariableUpdate("KeyboardScale", 1.5f, false); },
         [&] {
             // The container's scale is the setting times the scene's own factor, so the check
             // holds for whatever scene size the fixture uses.
             EXPECT_FLOAT_EQ(keys.keyboardContainer->transform()->localScale.x, 1.5f * keys.keyboardSceneScaleFactor);
         }},
        {"M1", [&] { prefs->BoolVariableUpdate("KeyboardSaberOn", true); },
         [&] { shown(keys.keyboardSaber, true); }},
        {"M1", [&] { prefs->BoolVariableUpdate("KeyboardSaberOn", false); },
         [&] {
             EXPECT_FALSE(keys.keyboardSaber->activeSelf());
             // Hiding the saber must also drop the turning-on flag, or the state would still claim
             // that a start is in progress.
             EXPECT_FALSE(state->KeyboardSaberTurningOn);
         }},
        {"B", [&] { prefs->NumericVariableUpdate("TurbulenceX", 3, false); },
         [&] {
             ASSERT_TRUE(ui->emitterSystem);
             EXPECT_FLOAT_EQ(ui->emitterSystem->noise.strengthXYZ.x, particles.turbulenceFactor * 3);
         }},
        {"T6", [&] { prefs->NumericVariableUpdate("BackgroundImagePositionLeftRight", 20, false); },
         [&] {
             // The setting is a percentage of the scene width, so 20 moves the image by 0.2 of
             // that width.
             EXPECT_FLOAT_EQ(backdrop.BackgroundImage->transform()->localPosition.x, 0.2f * state->sceneWidth);
         }},
        {"Y5", [&] { prefs->StringVariableUpdate("AnimationDirection", "up"); },
         [&] { EXPECT_FALSE(state->pianoRollMode); }},
        {"Y5", [&] { prefs->StringVariableUpdate("AnimationDirection", "down"); },
         [&] { EXPECT_TRUE(state->pianoRollMode); }},
        {"Y7", [&] {
             // The ratio is written straight into the state, so that AspectGuideOn is the one
             // setting dispatched here.
             state->AspectRatio = "1:1";
             prefs->BoolVariableUpdate("AspectGuideOn", true);
         },
         [&] { shown(ui->AspectGuide, true); }},
        {"Y7", [&] { prefs->BoolVariableUpdate("AspectGuideOn", false); },
         [&] { shown(ui->AspectGuide, false); }},
        {"M3", [&] { prefs->NumericVariableUpdate("SaberOpacity", 50, false); },
         [&] {
             ASSERT_TRUE(keys.SaberAdditiveMaterial);
             // The opacity is a percentage weighted by the saber's brightness. At brightness 2 the
             // weight is 0.36 + 0.64 = 1, so 50 gives 0.5; a dimmer saber gets less.
             EXPECT_FLOAT_EQ(keys.SaberAdditiveMaterial->GetFloat("_Opacity"),
                             50 * (state->SaberBrightness * 0.18f + 0.64f) / 100);
         }},
        {"S5", [&] {
             // The master switch is set first without dispatching it, so the intensity is changed
             // with glow on. The expected value works out as 0.5 * 4 * 0.45 = 0.9.
             state->GlowMasterOn = true;
             prefs->NumericVariableUpdate("BloomIntensity", 0.5f, false);
         },
         [&] {
             ASSERT_TRUE(state->PostProcessingVolume && state->PostProcessingVolume->profile);
             EXPECT_FLOAT_EQ(state->PostProcessingVolume->profile->intensity, 0.5f * 4 * 0.45f);
         }},
        {"S3", [&] {
             // Bloom itself is kept on, so the volume going off is the master switch's doing.
             state->BloomOn = true;
             prefs->BoolVariableUpdate("GlowMasterOn", false);
         },
         [&] {
             ASSERT_TRUE(ui->postProcessVolume);
             EXPECT_FALSE(ui->postProcessVolume->enabled());
         }},
        {"S3", [&] { prefs->BoolVariableUpdate("GlowMasterOn", true); },
         [&] { EXPECT_TRUE(ui->postProcessVolume->enabled()); }},
        {"U3", [&] {
             // The test pattern stays on after this case because the framework case that follows
             // starts a camera preview too. It is switched off after the loop.
             CameraDevice::ForceTestPattern(true);
             state->CameraFramework = "DeviceCamera";
             prefs->BoolVariableUpdate("CameraViewOn", true);
             prefs->NumericVariableUpdate("CameraOpacity", 40, false);
         },
         [&] {
             ASSERT_TRUE(ui->cameraView);
             auto renderer = ui->cameraView->GetComponent<MeshRenderer>();
             ASSERT_TRUE(renderer && renderer->sharedMaterial());
             // An opacity of 40 percent arrives as alpha 0.4 on the material of the camera view.
             EXPECT_FLOAT_EQ(renderer->sharedMaterial()->GetColor("_BaseColor").a, 0.4f);
         }},
        {"U1", [&] {
             log.Clear();
             state->CameraViewOn = true;  // the row restarts only a camera that is shown
             chosen("CameraFramework", "Builtin");
         },
         logs("STARTING CAMERA PREVIEW")},
        {"V4", [&] { prefs->BoolVariableUpdate("VideoTransformBoxOn", true); },
         [&] { shown(ui->performanceVideoUI, true); }},
        {"V4", [&] { prefs->BoolVariableUpdate("VideoTransformBoxOn", false); },
         [&] { shown(ui->performanceVideoUI, false); }},
        {"V5", [&] { prefs->NumericVariableUpdate("VideoOpacity", 30, false); },
         [&] {
             MeshRenderer* renderer = media->performanceVideoRenderer.Get();
             ASSERT_TRUE(renderer);
             // The video's opacity is read from the renderer's property block, where it is set for
             // this renderer, and not from the shared material. The setting is a percentage, so 30
             // becomes 0.3.
             MaterialPropertyBlock block;
             renderer->GetPropertyBlock(block);
             EXPECT_FLOAT_EQ(block.GetColor("_BaseColor").a, 0.3f);
         }},
        {"Y2", [&] {
             log.Clear();
             prefs->BoolVariableUpdate("UseMIDIJack", true);
         },
         logs("UseMIDIJackControlAction end - useMIDIJack: True")},
        {"I", [&] { chosen("MIDISound", "Bright Piano"); },
         logs("Set Soundfont Bright Piano")},
        {"L3", [&] { prefs->NumericVariableUpdate("KeyboardBaseOpacity", 0.3f, false); },
         [&] {
             ASSERT_FALSE(keys.pianoKeyBaseSpriteRenderers.empty());
             MaterialPropertyBlock block;
             keys.pianoKeyBaseSpriteRenderers[0]->GetPropertyBlock(block);  // a white key
             // The base opacity lands in the red channel as well as in alpha, so both are read.
             EXPECT_FLOAT_EQ(block.GetColor("_BaseColor").r, 0.3f);
             EXPECT_FLOAT_EQ(block.GetColor("_BaseColor").a, 0.3f);
         }},
        {"L5", [&] { prefs->BoolVariableUpdate("KeyGuidesOn", true); },
         [&] {
             ASSERT_TRUE(keys.KeyGuides);
             EXPECT_GT(keys.KeyGuides->transform()->childCount(), 0);
         }},
        {"L5", [&] { prefs->BoolVariableUpdate("KeyGuidesOn", false); },
         [&] {
             ASSERT_TRUE(keys.KeyGuides);
             // Switching the guides off empties their container but keeps it: the handle stays
             // valid and the child count falls to 0.
             EXPECT_EQ(keys.KeyGuides->transform()->childCount(), 0);
         }},
        {"L6", [&] { prefs->NumericVariableUpdate("LightGlowScale", 2, false); },
         [&] {
             Transform* lights = keys.keyboardLights->transform();
             ASSERT_GT(lights->childCount(), 0);
             // KeyboardScale is read from the state and not written as a number because the L2
             // case has already changed it.
             EXPECT_FLOAT_EQ(lights->GetChild(0)->localScale.x,
                             2 * 0.71999997f * state->KeyboardScale * keys.keyboardSceneScaleFactor);
         }},
        {"L8", [&] {
             ASSERT_FALSE(keys.KeyboardLightsList.empty());
             // The light is switched on by hand first; if it were already dark, the check would
             // pass without the row doing anything.
             keys.KeyboardLightsList[0]->gameObject()->SetActive(true);
             prefs->BoolVariableUpdate("LightsOn", false);
         },
         [&] { EXPECT_FALSE(keys.KeyboardLightsList[0]->gameObject()->activeSelf()); }},
        {"K", [&] {
             // Emptied so that labels spelled at start-up cannot satisfy the comparison below.
             ui->pitchLabels = {};
             prefs->StringVariableUpdate("Key", "D");
         },
         [&] {
             ASSERT_GE(state->selectedPieceIndex, 0);
             // The key is stored with the selected piece as well as used for the labels. The index
             // is checked first because a negative one, cast to size_t, would make at() throw.
             EXPECT_EQ(state->piecesList.at(size_t(state->selectedPieceIndex)).Key, "D");
             EXPECT_EQ(ui->pitchLabels, ui->keyLabels.GetSpelling("D", state->KeyQuality, state->AtonalAccidentals));
         }},
        {"T1", [&] {
             // Made active by hand, so that the row has something to switch off.
             backdrop.BackgroundObject->SetActive(true);
             prefs->BoolVariableUpdate("BackgroundOn", false);
         },
         [&] { EXPECT_FALSE(backdrop.BackgroundObject->activeSelf()); }},
        {"T4", [&] {
             state->BackgroundOn = state->BackgroundColorOn = true;
             // Colour changing is switched off so that the plain background colour is the one that
             // applies.
             state->BackgroundChangesColor = false;
             // A colour that neither this case nor the next expects, so that the check can tell
             // the row's write from what was there before.
             backdrop.BackgroundMaterial->SetColor("_BaseColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
             prefs->ColorVariableUpdate("BackgroundColor", Color(0, 0.5f, 0, 1), false);
         },
         [&] {
             EXPECT_EQ(backdrop.BackgroundMaterial->GetColor("_BaseColor"), Color(0, 0.5f, 0, 1));
         },
         0},  // the frames colour the background too
        {"T5", [&] {
             backdrop.BackgroundMaterial->SetColor("_BaseColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
             prefs->BoolVariableUpdate("BackgroundColorOn", false);
         },
         [&] {
             // Without its colour the background turns opaque black: alpha is 1, not 0.
             EXPECT_EQ(backdrop.BackgroundMaterial->GetColor("_BaseColor"), Color(0, 0, 0, 1));
         }},
        {"S1", [&] { prefs->NumericVariableUpdate("GlowBrightness", 1.7f, false); },
         [&] { EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_NoteGlowBrightness"), 1.7f); }},
        {"X", [&] { prefs->NumericVariableUpdate("MIDIReverbMix", 0.6f, false); },
         [&] {
             ASSERT_TRUE(media->midiStreamPlayer);
             AudioReverbFilter& reverb = media->midiStreamPlayer->ReverbFilter();
             // A mix of 0.6 lowers the dry level slightly, to 0.94, and raises the reverb level to
             // 0.8. The reverb level starts from 0.5, so a mix of 0 does not bring it to silence.
             EXPECT_FLOAT_EQ(reverb.DryLevel(), 1 - 0.1f * 0.6f);
             EXPECT_FLOAT_EQ(reverb.ReverbLevel(), 0.5f * 0.6f + 0.5f);
         }},
        {"L4", [&] {
             log.Clear();
             prefs->BoolVariableUpdate("KeyLabelsOn", true);
         },
         [&] {
             // The log line shows that the labels were rebuilt, the child count that the rebuild
             // produced some.
             EXPECT_TRUE(log.Contains("UpdateKeyLabels: "));
             ASSERT_TRUE(keys.KeyboardLabels);
             EXPECT_GT(keys.KeyboardLabels->transform()->childCount(), 0);
         }},
        {"E1", [&] { prefs->BoolVariableUpdate("NotesOn", false); },
         [&] {
             ASSERT_TRUE(NoteAnimation::Instance->notes);
             // Turning the notes off clears the container's children and leaves the container in
             // place.
             EXPECT_EQ(NoteAnimation::Instance->notes->transform()->childCount(), 0);
         }},
        {"C", [&] { redrawn("OutlineWidth", 0.2f); }, logs("CreateNoteSprites - ")},
        {"E3", [&] { redrawn("NoteCornerRoundness", 0.4f); }, logs("CreateNoteSprites - ")},
        {"S4", [&] {
             log.Clear();
             // Flipping the current value makes this a real change whichever way the setting stood
             // before. The other flipped settings in this table do the same.
             prefs->BoolVariableUpdate("NoteGlowOn", !state->NoteGlowOn);
         },
         logs("CreateNoteSprites - ")},
        {"E2", [&] { chosen("NoteStyle", "outline"); },
         logs("CreateNoteSprites - ")},
        {"D", [&] { redrawn("BumpTextureScale", 2); }, logs("SeekToTrackTime ")},
        {"S2", [&] { redrawn("GlowSize", 2); }, logs("SeekToTrackTime ")},
        {"L9", [&] {
             log.Clear();
             prefs->BoolVariableUpdate("BrightCenterLightsOn", !state->BrightCenterLightsOn);
         },
         logs("SeekToTrackTime ")},
        {"Y4", [&] { chosen("EditorColorMode", "velocity"); },
         logs("SeekToTrackTime ")},
        {"Y6", [&] { prefs->BoolVariableUpdate("MIDIEditorVideoOn", true); },
         [&] { drawn(media->performanceVideoRenderer, true); }},
        {"Y6", [&] { prefs->BoolVariableUpdate("MIDIEditorVideoOn", false); },
         [&] { drawn(media->performanceVideoRenderer, false); }},
        {"H", [&] { prefs->NumericVariableUpdate("NoteOpacity", 0.7f, false); },
         [&] {
             const auto& glow = NoteAnimation::Instance->overlayColors.noteGlowMaterial;
             ASSERT_TRUE(glow);
             // The note opacity is already a fraction and reaches the glow material's alpha
             // unscaled, unlike the percentage settings above.
             EXPECT_FLOAT_EQ(glow->GetColor("_BaseColor").a, 0.7f);
         }},
        {"N1", [&] {
             // Takes the current offset out of the saber's position to find where position 0 lies.
             // With a keyboard 20 wide, x = 4 and a position of 5, the offset is 1 and the left
             // end is 3; moving to 15 then expects 3 + 3 = 6. This must be read before the change
             // moves the saber.
             saberX = keys.keyboardSaber->transform()->localPosition.x - state->keyboardWidth * state->SaberPositionX / 100;
             prefs->NumericVariableUpdate("SaberPositionX", state->SaberPositionX + 10, false);
         },
         [&] {
             EXPECT_NEAR(keys.keyboardSaber->transform()->localPosition.x,
                         saberX + state->keyboardWidth * state->SaberPositionX / 100, 1e-4);
         }},
        {"P1", [&] {
             log.Clear();
             prefs->BoolVariableUpdate("NoteTextureOn", true);
         },
         logs("Note Texture File: ")},
        {"P2", [&] { chosen("NoteTextureFile", "Note Texture Preset 2.mp4"); },
         logs("Note Texture File: Note Texture Preset 2.mp4")},
        {"P3", [&] {
             log.Clear();
             prefs->BoolVariableUpdate("TextureMovesWithNotes", !state->TextureMovesWithNotes);
         },
         logs("SeekToTrackTime ")},
        {"Q", [&] { redrawn("NoteTextureScale", 2); }, logs("SeekToTrackTime ")},
        {"F", [&] {
             // The dimensions are set directly so that the light change acts on 2D notes, where it
             // shows up as newly created sprites.
             state->NoteDimensions = "2D";
             redrawn("NoteLight1Intensity", 0.5f);
         },
         logs("CreateNoteSprites - ")},
        {"E4", [&] { chosen("NoteShape3D", "crystal"); },
         logs("CreateNoteSprites - "), 10},
        {"E5", [&] { redrawn("NoteLabelOpacity", 50); }, logs("SeekToTrackTime ")},
        {"R", [&] {
             log.Clear();
             prefs->BoolVariableUpdate("RandomizeTexture", !state->RandomizeTexture);
         },
         logs("SeekToTrackTime ")},
        {"J", [&] {
             log.Clear();
             // The last argument marks the slider as still being dragged. Row J answers this
             // setting only then; with false no row would run and the expected seek would not
             // appear.
             prefs->NumericVariableUpdate("MIDIStartTimeBuffer", 2, true);
         },
         logs("SeekToTrackTime ")},
        {"Y3", [&] { redrawn("AudioTimeOffset", 0.5f); }, logs("SeekToTrackTime ")},
        {"T3", [&] {
             log.Clear();
             prefs->BoolVariableUpdate("BackgroundImageOn", true);
         },
         logs("Background File: ")},
        {"N2", [&] { prefs->NumericVariableUpdate("SaberScale", 80, false); },
         [&] {
             // The saber's width is a tenth of the scene's, times the keyboard scale, times the
             // setting as a percentage. For a scene 20 wide and a keyboard scale of 1.5, a setting
             // of 80 gives 2 * 1.5 * 0.8 = 2.4.
             EXPECT_FLOAT_EQ(keys.keyboardSaber->transform()->localScale.x,
                             state->sceneWidth / 10 * state->KeyboardScale * 80 / 100);
         }},
        {"M2", [&] {
             // The M1 cases left the saber off, so it is switched back on in the state before its
             // video is changed.
             state->KeyboardSaberOn = true;
             log.Clear();
             prefs->StringVariableUpdate("SaberVideoFile", "Saber Preset 2.mp4");
         },
         logs("Saber Video File: Saber Preset 2.mp4 Loading Video")},
        {"N3", [&] {
             // The scheme is captured before the colour changes, so the new colour can be found in
             // it only if the change is written back to the active entry.
             state->ColorSaves = {state->CreateColorSave()};
             state->ColorSaveActiveIndex = 0;
             prefs->ColorVariableUpdate("SaberColor", Color(0.25f, 0.5f, 0.75f, 1), false);
         },
         [&] {
             // The second write of the pieces file carries the active colour scheme too.
             ASSERT_EQ(state->ColorSaves.size(), 1u);
             EXPECT_EQ(state->ColorSaves[0].SaberColor, Color(0.25f, 0.5f, 0.75f, 1));
         }},
        {"L7", [&] {
             // With the combined mode off, LightsAboveVideo alone decides where the lights go.
             state->LightsAboveAndBelow = false;
             prefs->BoolVariableUpdate("LightsAboveVideo", false);
         },
         [&] {
             ASSERT_FALSE(keys.ClassicLightRaysList.empty());
             ASSERT_TRUE(keys.ClassicLightRaysList[0] && keys.ClassicLightRaysList[0]->sharedMaterial());
             // Below the video the rays' material gets the lower queue number; the next case moves
             // the same material up to 3249. Reading the shared material shows the order the rays
             // are really drawn with.
             EXPECT_EQ(keys.ClassicLightRaysList[0]->sharedMaterial()->renderQueue(), 3112);
         }},
        {"L7", [&] { prefs->BoolVariableUpdate("LightsAboveVideo", true); },
         [&] {
             ASSERT_FALSE(keys.ClassicLightRaysList.empty());
             ASSERT_TRUE(keys.ClassicLightRaysList[0] && keys.ClassicLightRaysList[0]->sharedMaterial());
             EXPECT_EQ(keys.ClassicLightRaysList[0]->sharedMaterial()->renderQueue(), 3249);
         }},
        {"A2", [&] {
             state->ColorMode = "twelveColor";
             log.Clear();
             // The restoring flag is what brings A2 in, as in the selection table, so this goes
             // through UpdateSceneForVariable directly and not through a control's entry.
             prefs->UpdateSceneForVariable("KeyColor", false, true, false);  // as an undo step restores it
         },
         logs("SeekToTrackTime ")},
        {"A1", [&] {
             state->ColorMode = "gradient";
             // -1 marks the remembered brightness as stale, so finding 0.35 afterwards proves that
             // the colours were worked out again with the new value.
             NoteAnimation::Instance->overlayColors.lastSaberBrightnessColor = -1;
             prefs->NumericVariableUpdate("SaberBrightnessColor", 0.35f, false);
         },
         [&] { EXPECT_FLOAT_EQ(NoteAnimation::Instance->overlayColors.lastSaberBrightnessColor, 0.35f); }},
        {"M4", [&] {
             // The value is spoiled once more, and the recalculation brings back the 0.35 that the
             // A1 case stored in the state. This case therefore has to come after A1.
             NoteAnimation::Instance->overlayColors.lastSaberBrightnessColor = -1;
             prefs->NumericVariableUpdate("SaberSpeed", 1.5f, false);
         },
         [&] { EXPECT_FLOAT_EQ(NoteAnimation::Instance->overlayColors.lastSaberBrightnessColor, 0.35f); }},
        // The picture named is read into the background's image quad, which the row switches on.
        {"T2", [&] {
             Image sky;
             sky.width = 6;
             sky.height = 4;
             // Six by four pixels with four bytes each makes 96 bytes. The unequal sides let the
             // check below recognise this picture and notice swapped dimensions.
             sky.pixels.assign(6 * 4 * 4, 200);
             fs::create_directories(ui->backgroundFilesPath);
             sky.SavePNG(ui->backgroundFilesPath + "sky.png");
             state->BackgroundOn = true;
             // The image starts switched off and, below, without a texture, so both must come from
             // the row.
             state->BackgroundImageOn = false;
             backdrop.BackgroundImageMaterial->SetTexture("_BaseMap", nullptr);
             // As the file chooser's confirm stores it.
             PanelSettingAccess::StoreOutsideCatalogue("BackgroundFile", Value(std::string("sky.png")));
             prefs->StringVariableUpdate("BackgroundFile", "sky.png");
         },
         [&] {
             EXPECT_TRUE(state->BackgroundImageOn);
             std::shared_ptr<Texture> image = backdrop.BackgroundImageMaterial->GetTexture("_BaseMap");
             ASSERT_TRUE(image) << "the picture is loaded";
             EXPECT_EQ(image->width(), 6);
             EXPECT_EQ(image->height(), 4);
             EXPECT_TRUE(backdrop.BackgroundImageRenderer->enabled());
         }},
        // A new top crop moves the video by the crop's share of its height, so what stays shown
        // stays put.
        {"V3", [&] {
             // The target is worked out before the update, because the row overwrites the position
             // it is based on.
             videoTop = state->VideoPositionTopBottom;
             // The extra crop is 20 percent of the video's height, expressed as a share of the
             // scene's height. A video 8 high in a scene 10 high moves by 16, so a position of 50
             // becomes 34. The clamp keeps the target inside the setting's range of -100 to 100.
             videoTop = std::clamp(videoTop - 20 * ui->GetVideoScaleY() / state->sceneHeight, -100.0f, 100.0f);
             prefs->NumericVariableUpdate("VideoCropTop", state->VideoCropTop + 20, false);
         },
         [&] {
             EXPECT_NEAR(state->VideoPositionTopBottom, videoTop, 1e-4);
             // Guards the case itself: with a target of 0, a position that was merely zeroed would
             // pass the comparison above.
             EXPECT_NE(videoTop, 0.0f);
         }},
        // With 3D notes and a video note texture, the texture's reflection plane shows while the
        // reflection is on.
        {"G", [&] {
             // The three conditions are written to the state without dispatching them, so the
             // reflection switch is what makes the plane appear.
             state->NoteDimensions = "3D";
             state->NoteTextureOn = true;
             state->NoteTextureFile = "Note Texture Preset 2.mp4";
             prefs->BoolVariableUpdate("NoteTextureReflectionOn", true);
         },
         [&] {
             ASSERT_TRUE(keys.noteTextureVideoRenderer);
             EXPECT_TRUE(keys.noteTextureVideoRenderer->enabled());
         }},
        {"G", [&] { prefs->BoolVariableUpdate("NoteTextureReflectionOn", false); },
         [&] {
             ASSERT_TRUE(keys.noteTextureVideoRenderer);
             // The plane's renderer is kept and just disabled, so the handle must still be valid
             // here.
             EXPECT_FALSE(keys.noteTextureVideoRenderer->enabled());
         }},
    };
    for (const auto& c : cases) {
        // Many checks share the same lambdas, so a failure inside one would not say which case it
        // belongs to. The trace adds the row id to the message.
        SCOPED_TRACE(c.row);
        c.change();
        // Some rows start routines that finish over the next frames, so the check waits for them.
        // A count of 0 checks straight after the change.
        Frames(c.frames);
        c.check();
    }
    // The camera cases leave the view on. It is closed before the test pattern goes, so that no
    // shown view is left without its picture source.
    prefs->BoolVariableUpdate("CameraViewOn", false);
    CameraDevice::ForceTestPattern(false);
}

// The piece's video named in its row is assigned to the piece, switches the video layer on and is
// loaded by the piece's reload; a new video time offset then seeks the loaded video to the track
// time plus the offset.
TEST_F(DispatcherTest, TheVideoRowsLoadThePiecesVideoAndSeekItByTheOffset) {
    ASSERT_TRUE(RunUntil([&] { return state->sceneInitialized && !media->loading; }));
    ASSERT_GE(state->selectedPieceIndex, 0);
    fs::create_directories(ui->videoFilesPath);
    // The clip has to be in the video folder before the setting names it, because the setting
    // holds the bare file name.
    fs::copy_file(std::string(TONELUME_FIXTURES) + "/video/frames_10fps.mp4", ui->videoFilesPath + "clip.mp4");

    // V1
    state->PerformanceVideoOn = false;
    prefs->StringVariableUpdate("VideoFile", "clip.mp4");
    EXPECT_TRUE(state->PerformanceVideoOn) << "the video layer is switched on";
    // The load is finished when the video is there and both loading flags are down; the player is
    // not looked at before that.
    ASSERT_TRUE(RunUntil([&] { return media->videoLoaded && !media->loadingVideo && !media->loading; }, 30))
        << "the piece's reload loads the video";
    std::shared_ptr<VideoPlayer> player = media->performanceVideoPlayer;
    ASSERT_TRUE(player);
    EXPECT_NE(player->url().find("clip.mp4"), std::string::npos) << player->url();
    // Thirty frames at the ten per second in the clip's name make 3 s, so the 1.5 s aimed at below
    // lies well inside the clip.
    EXPECT_EQ(player->frameCount(), 30);

    // V2: the offset that puts the video 1.5 s in at the current track time.
    ASSERT_TRUE(RunUntil([&] { return !media->SeekingBuiltinVideo; }, 10));
    // Kept for the failure message, to tell a video that never moved from one that went to the
    // wrong place.
    const double before = player->time();
    // Video time = track time - (the piano roll's lead - the offset).
    const float offset =
        state->VideoTimeOffset + 1.5f - media->trackTime + static_cast<float>(media->GetVideoStartTime());
    // GetVideoStartTime already contains the current offset, so adding that offset back leaves the
    // lead alone. With a lead of 3, an offset of 0.5 and a track time of 1, the start is 2.5 and
    // the new offset is 0.5 + 1.5 - 1 + 2.5 = 3.5. The video time is then 1 - (3 - 3.5) = 1.5.
    prefs->NumericVariableUpdate("VideoTimeOffset", offset, false);
    // The computed time is right at once, while the player needs some frames to get there, so its
    // own clock is polled below and allowed a quarter of a second either way.
    EXPECT_NEAR(media->GetVideoTime(), 1.5, 1e-3);
    EXPECT_TRUE(RunUntil([&] { return std::abs(player->time() - 1.5) < 0.25; }, 10))
        << "the video was at " << before << " s and is at " << player->time() << " s";
}
