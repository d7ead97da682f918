/*
 * Calls the settings UI's per-category resets on a live scene and compares the state afterwards
 * with fixed expected values. The tests first push some fields off those values, so a reset that
 * does nothing is noticed. In two places the preferences file is loaded again to show that the
 * reset was saved as well as applied.
 */
#include "settings/settings_scene.h"

namespace {

using ResetTest = SettingsSceneTest;

}  // namespace

// The argument picks between two sets of values: false gives glow scale 1 and ray opacity 0.5 and
// raises the lights above the video, true gives 1.25 and 1 and leaves LightsAboveVideo as it was.
TEST_F(ResetTest, LightResetMovesLightsAboveUnlessKept) {
    state->LightsAboveVideo = false;
    state->LightGlowOn = false;
    state->ArtificialShadowsOn = true;
    ui->ResetLightSettings(false);
    EXPECT_TRUE(state->LightsAboveVideo);
    EXPECT_EQ(state->LightGlowScale, 1.0f);
    EXPECT_EQ(state->LightRayOpacity, 0.5f);
    EXPECT_EQ(state->LightGlowStrength, 0.5f);
    EXPECT_TRUE(state->LightGlowOn);
    EXPECT_TRUE(state->ArtificialShadowsOn);
    EXPECT_TRUE(TonelumeSettingsSave::Load(PreferencesFile()).LightsAboveVideo);

    state->LightsAboveVideo = false;
    ui->ResetLightSettings(true);
    EXPECT_FALSE(state->LightsAboveVideo);
    EXPECT_EQ(state->LightGlowScale, 1.25f);
    EXPECT_EQ(state->LightRayOpacity, 1.0f);
}

TEST_F(ResetTest, ResetsUseTheirOwnValuesAndRecordNoUndo) {
    state->AddUndoState();
    const size_t entries = state->undoHistory.size();

    ui->ResetParticleSettings();
    EXPECT_EQ(state->ParticleOpacity, 1.0f);
    EXPECT_EQ(state->SmokeOpacity, 0.06f);
    EXPECT_EQ(state->ParticleRayAngle, -30.0f);
    EXPECT_EQ(state->ParticleAlphaFactor, 0.5f);
    EXPECT_EQ(state->TurbulenceX, 0.5f) << "left as it was";
    EXPECT_TRUE(state->PerlinTurbulenceOn);

    state->NoteTextureMirroring = false;
    ui->ResetNoteTextureSettings();
    EXPECT_EQ(state->NoteTextureContrast, 1.0f);
    EXPECT_FALSE(state->NoteTextureMirroring);

    // The reset never writes 3, so reading 3 afterwards shows that distortion is left out of it.
    // The camera's 4 further down works the same way.
    state->VideoDistortion = 3;
    ui->ResetVideoSettings();
    EXPECT_EQ(state->VideoPositionTopBottom, 50.0f);
    EXPECT_EQ(state->VideoScale, 100.0f);
    EXPECT_EQ(state->VideoDistortion, 3.0f);

    state->VideoTimeOffset = 2;
    state->videoTimeLargeOffset = 2;
    ui->ResetVideoTimeSettings();
    EXPECT_EQ(state->VideoTimeOffset, 0.0f);
    EXPECT_EQ(state->videoTimeLargeOffset, 0.0f);

    state->CameraFramework = "Builtin";
    state->CameraDistortion = 4;
    ui->ResetCameraSettings();
    EXPECT_EQ(state->CameraFramework, "DeviceCamera");
    EXPECT_EQ(state->CameraDistortion, 4.0f);
    EXPECT_EQ(state->CameraFramerate, 30);

    ui->ResetNoteSettings();
    EXPECT_EQ(state->NoteCornerRoundness, 1.0f);
    EXPECT_EQ(state->OutlineColor, Color(0.7f, 0.7f, 0.7f, 1));
    EXPECT_EQ(state->OutlineWidth, 1.0f);
    EXPECT_EQ(state->OutlineDepth, 0.5f);
    EXPECT_EQ(TonelumeSettingsSave::Load(PreferencesFile()).OutlineWidth, 1.0f);

    EXPECT_EQ(state->undoHistory.size(), entries);
}
