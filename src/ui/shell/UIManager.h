#pragma once
// The window flow of the user interface and the shared modal windows.

#include <string>
#include <vector>

#include "platform/scene.h"

class PostProcessVolume;
class LiveCamera;
class SaveUI;
class PresetGallery;
class ResetSettings;
class Syncer;

class UIManager : public Component {
  public:
    static inline Handle<UIManager> Instance;

    void Awake() override;

    // The view set-up's objects: the settings canvas (its size is read), the letterbox and its bars,
    // the glow volume, and the panels whose layout it refreshes (empty while closed).
    Handle<GameObject> SettingsCanvas;
    Handle<GameObject> Letterbox;
    Handle<GameObject> LetterboxTop;
    Handle<GameObject> LetterboxBottom;
    Handle<PostProcessVolume> postProcessVolume;
    Handle<GameObject> SettingsPieceTabPanel;
    Handle<Component> SettingsIndicator;
    Handle<Component> HelpClass;
    bool SettingsPanelOpen = false;
    std::vector<float> framerateHistory;

    void UpdateCanvasScaler() {}
    void UpdateVideoFrame() {}
    void UpdateMIDIEditorInterface() {}
    void UpdateAspectGuide() {}
    void SetOverlayColor() {}

    // Settings files: their folders (each ends in "/") and extension.
    std::string preferencesPath;
    std::string settingsSavePath;
    std::string PresetNotePath;
    std::string PresetParticlePath;
    std::string settingsSaveExtension = ".tlsettings";
    // VideoCropTop as it was before its latest change.
    float previousCropTop = 0;
    // Undo and redo buttons on screen; the settings panels that are open (empty while closed).
    std::vector<Handle<GameObject>> UndoButtons;
    std::vector<Handle<GameObject>> RedoButtons;
    Handle<::SaveUI> SaveUI;
    Handle<::PresetGallery> PresetGallery;
    Handle<::ResetSettings> ResetSettings;
    Handle<::Syncer> Syncer;
    Handle<::LiveCamera> LiveCamera;

    // What the settings dispatcher and the preferences load call; they do nothing until their
    // subsystems land.
    void UpdateUIControls() {}
    void NotesMasterSwitchAction() {}
    void ToggleNoteTexture(bool /*redraw*/) {}
    void CheckRedrawDynamicSettings() {}
    void ChangeKeyTo(const std::string& /*key*/) {}
    void ChangeQualityTo(const std::string& /*quality*/) {}
    void ChangeAccidentalsTo(const std::string& /*accidentals*/) {}
    void LightsMasterSwitchAction() {}
    void SaberMasterSwitchAction() {}
    void ToggleNoteTextureButtonAction() {}
    void SetNoteGlow() {}
    void CheckRenderTransparentBloom() {}
    void BackgroundMasterSwitchAction() {}
    void UpdateBackgroundMode(bool /*unused*/) {}
    void ToggleCameraView() {}
    void UpdateCameraView() {}
    void ChangeTrackVideoTo(const std::string& /*file*/) {}
    void UpdatePositionTopBottomFromCropTop(float /*previousCropTop*/) {}
    void ToggleVideoTransformBox() {}
    void UpdateAnimationDirection() {}
    void UpdateVideoForMIDIEditor() {}

    // Library folders (UIManagerLibraryFolders.cpp), set at creation: each `...Path` ends in "/" and
    // is for joining a file name, each `...Directory` is the same without it. preferencesPath,
    // settingsSavePath, PresetNotePath and PresetParticlePath stand above.
    std::string saveFilesPath, saveFilesDirectory;
    std::string preferencesDirectory, settingsSaveDirectory;
    std::string audioFilesPath, audioFilesDirectory;
    std::string MIDIFilesPath, MIDIFilesDirectory;
    std::string MIDIUndoPath, MIDIUndoDirectory;
    std::string videoFilesPath, videoFilesDirectory;
    std::string saberVideoFilesPath, saberVideoFilesDirectory;
    std::string noteTextureFilesPath, noteTextureFilesDirectory;
    std::string soundfontPath, soundfontDirectory;
    std::string imageFilesPath, imageFilesDirectory;
    std::string backgroundFilesPath, backgroundFilesDirectory;
    std::string screenshotsPath, screenshotsDirectory;
    std::string sampleSaveFilesPath, sampleSaveFilesDirectory;
    std::string sampleMIDIFilesPath, sampleMIDIFilesDirectory;
    std::string PresetPath, PresetDirectory;
    std::string PresetNoteDirectory, PresetParticleDirectory;
    std::string PresetNoteSamplePath, PresetNoteSampleDirectory;
    std::string PresetParticleSamplePath, PresetParticleSampleDirectory;
    std::string defaultPreferencesPath, defaultPreferencesDirectory;
    std::string sampleAudioFilesPath, sampleAudioFilesDirectory;
    std::string sampleVideoFilesPath, sampleVideoFilesDirectory;
    std::string sampleSaberVideoFilesPath, sampleSaberVideoFilesDirectory;
    std::string sampleNoteTextureFilesPath, sampleNoteTextureFilesDirectory;
    std::string sampleSoundfontPath, sampleSoundfontDirectory;
    std::string saveExtension = ".tonelume";
    // Sets every folder field from the data folder and the packaged folder.
    void SetLibraryFolders();
    // Refreshes the library lists of the open player and pieces tabs.
    void ReloadScrollers();

    // Category resets of the settings panels (UIManagerResets.cpp).
    void ResetNoteTextureSettings();
    void SaveNoteTextureSettingsToPreferences();
    void ResetLightSettings(bool keepLightsAboveVideo);
    void ResetParticleSettings();
    void ResetVideoTimeSettings();
    void ResetVideoSettings();
    void ResetCameraSettings();
    void ResetNoteSettings();
};
