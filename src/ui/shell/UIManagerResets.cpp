// Category resets of the settings panels: fixed values of their own (not the record's defaults),
// saved with the file that holds the category and shown at once. No undo step, no dispatcher.

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/CameraSettings.h"
#include "ui/settings_panels/LightSettings.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/NoteTextureSettings.h"
#include "ui/settings_panels/ParticleSettings.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {

// Puts one category of panel settings at a time back to fixed values. A reset writes the
// SceneSingleton fields first, then saves, then has the running visuals take the values up where
// the category needs it, and last lets an open panel show them. Note texture and video values are
// saved through SavePiecesXML, while light, particle, camera and note values go through
// Preferences::SaveSettings. Each singleton is looked up and tested on its own, so a missing one
// skips its own step and the later steps still run.
SceneSingleton* State() {
    return SceneSingleton::Instance.Get();
}

// Without a Preferences instance nothing is written here, and the reset values stay in the scene's
// fields alone.
void SavePreferencesFile() {
    if (auto* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
}

// The category's panel shows the new values while it is open.
template <class Panel>
void RefreshOpenPanel(const Handle<Panel>& panel) {
    if (Panel* p = panel.Get()) p->SetControls();
}

}  // namespace

void UIManager::ResetNoteTextureSettings() {
    if (auto* s = State()) {
        s->NoteTextureOpacity = 100;
        s->NoteTextureBlendColor = 100;
        s->NoteTextureScale = 100;
        s->NoteTextureRotation = 0;
        s->NoteTexturePositionTopBottom = 0;
        s->NoteTexturePositionLeftRight = 0;
        s->NoteTextureBrightness = 0;
        s->NoteTextureContrast = 1;
        s->NoteTextureHue = 0;
        s->NoteTextureSaturation = 1;
    }
    SaveNoteTextureSettingsToPreferences();
    // Comes after the assignments, so a frame set from the scene's fields gets the reset values
    // and not the old ones.
    if (auto* k = KeyboardAnimation::Instance.Get()) k->SetNoteTextureFrame();
    RefreshOpenPanel(NoteTextureSettings);
}

void UIManager::SaveNoteTextureSettingsToPreferences() {
    if (auto* s = State()) s->SavePiecesXML(true, false);
}

void UIManager::ResetLightSettings(bool keepLightsAboveVideo) {
    if (auto* s = State()) {
        // With keepLightsAboveVideo true the current layer choice survives the reset; with false
        // the lights go back above the video.
        if (!keepLightsAboveVideo) s->LightsAboveVideo = true;
        // Read after the line that may change the flag, because glow scale and ray opacity depend
        // on the final choice. A kept value of false gives 1.25 and 1.0; after a full reset the
        // flag is true and they become 1.0 and 0.5.
        const bool above = s->LightsAboveVideo;
        s->LightGlowStrength = 0.5f;
        s->LightGlowScale = above ? 1.0f : 1.25f;
        s->LightRayOpacity = above ? 0.5f : 1.0f;
        s->BrightCenterScale = 1;
        s->BrightCenterOpacity = 0.1f;
        s->LightGlowOn = true;
        s->LightRaysOn = true;
        s->BrightCenterLightsOn = true;
    }
    SavePreferencesFile();
    RefreshOpenPanel(LightSettings);
}

void UIManager::ResetParticleSettings() {
    if (auto* s = State()) {
        s->MainParticlesOn = true;
        s->ParticleStreakletsOn = true;
        s->ParticleSmokeOn = true;
        s->ParticleAlphaFactor = 0.5f;
        s->ParticleAdditiveFactor = 0.25f;
        s->ParticleOpacity = 1;
        s->ParticleLifetime = 1;
        s->ParticleBrightness = 1;
        s->ParticleCount = 1;
        s->ParticleSmokeCount = 1;
        s->ParticleStreakletCount = 1;
        s->ParticleSize = 1;
        s->ParticleSpeed = 1;
        s->FireOpacity = 0.3f;
        s->SmokeOpacity = 0.06f;
        s->ParticleTurbulence = 1;
        s->ParticleSpread = 0;
        s->StreakletTurbulence = 1;
        s->StreakletLifetime = 1;
        s->StreakletWidth = 1;
        s->StreakletOpacity = 1;
        s->StreakletSpeed = 1;
        s->TurbulenceFrequency = 1;
        s->EvolutionSpeed = 1;
        s->PerlinTurbulenceOn = true;
        s->ParticleRayLength = 1;
        s->ParticleRayOpacity = 0.15f;
        s->ParticleRayAngle = -30;
        s->ParticleRaySpread = 50;
    }
    SavePreferencesFile();
    // The emitters are told once all fields are in place; an earlier call would work with a mix of
    // old and reset values.
    if (auto* p = ParticleAnimation::Instance.Get()) p->SetEmitterProperties();
    RefreshOpenPanel(ParticleSettings);
}

void UIManager::ResetVideoTimeSettings() {
    if (auto* s = State()) {
        s->VideoTimeOffset = 0;
        s->videoTimeSmallOffset = 0;
        s->videoTimeLargeOffset = 0;
        s->SavePiecesXML(true, false);
    }
    // The seek is a coroutine and may go on after this method returns, so the panel refresh below
    // must not count on it having finished. The offsets are zeroed before it starts.
    if (auto* m = MIDIControl::Instance.Get()) StartCoroutine(m->SeekPerformanceVideoTime(0, false, false));
    RefreshOpenPanel(VideoSettings);
}

void UIManager::ResetVideoSettings() {
    if (auto* s = State()) {
        // The time offsets are left alone here; ResetVideoTimeSettings handles those, so resetting
        // the look of the video does not shift its timing.
        s->VideoOpacity = 75;
        s->VideoScale = 100;
        s->VideoRotation = 0;
        s->VideoCropTop = 0;
        s->VideoCropBottom = 0;
        s->VideoCropLeft = 0;
        s->VideoCropRight = 0;
        // The vertical position rests at 50 here but at 0 for the camera, and opacity is 75
        // against 50, so the two blocks can't share one set of values.
        s->VideoPositionTopBottom = 50;
        s->VideoPositionLeftRight = 0;
        s->VideoBrightness = 0;
        s->VideoContrast = 1;
        s->VideoHue = 0;
        s->VideoSaturation = 1;
        s->SavePiecesXML(true, false);
    }
    UpdateVideoFrame();
    RefreshOpenPanel(VideoSettings);
}

void UIManager::ResetCameraSettings() {
    if (auto* s = State()) {
        s->CameraOpacity = 50;
        s->CameraScale = 100;
        s->CameraRotation = 0;
        s->CameraCropTop = 0;
        s->CameraCropBottom = 0;
        s->CameraCropLeft = 0;
        s->CameraCropRight = 0;
        s->CameraPositionTopBottom = 0;
        s->CameraPositionLeftRight = 0;
        s->CameraBrightness = 0;
        s->CameraContrast = 1;
        s->CameraHue = 0;
        s->CameraSaturation = 1;
        // The alternative camera back end is a Windows one; every other platform takes the device camera.
        s->CameraFramework = "DeviceCamera";
        s->CameraResolution = "720p";
        s->CameraFramerate = 30;
    }
    SavePreferencesFile();
    // CameraViewOn is not among the fields reset above, so this method itself does not choose
    // whether the camera view is shown.
    ToggleCameraView();
    UpdateCameraView();
    RefreshOpenPanel(CameraSettings);
}

void UIManager::ResetNoteSettings() {
    if (auto* s = State()) {
        s->NoteStyle = "pianoRoll";
        s->NoteSize = 1;
        s->NoteOpacity = 1;
        s->NoteCornerRoundness = 1;
        s->OutlineColor = Color(0.7f, 0.7f, 0.7f, 1);
        s->OutlineWidth = 1;
        s->OutlineDepth = 0.5f;
        s->NoteLabelSize = 1;
    }
    SavePreferencesFile();
    // Existing notes are removed before the redraw, so that notes made with the old style or size
    // do not stay beside the new ones.
    if (auto* n = NoteAnimation::Instance.Get()) n->RemoveAllNotes();
    if (auto* m = MIDIControl::Instance.Get()) m->RedrawVisuals(false, false, false, true);
    RefreshOpenPanel(NoteSettings);
}
