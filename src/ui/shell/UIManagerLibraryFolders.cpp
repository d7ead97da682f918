// The library folders: one per kind of file under the data folder, and the read-only sample folders
// packaged with the program.

#include "library/SettingsPiece.h"
#include "library/SettingsPlayer.h"
#include "platform/core/app_env.h"
#include "ui/shell/UIManager.h"

// Must run before the path members are used. The calls to set only build strings and create no
// folder on the disk.
void UIManager::SetLibraryFolders() {
    // Base of the user's own folders, and also of the sample saves, sample MIDI files and sample
    // presets, despite their names.
    const std::string data = AppEnv::DataFolder().string();
    // Base of the default preferences and of the sample audio, video, saber video and note
    // textures, plus the sample SoundFonts on the desktop.
    const std::string packaged = AppEnv::PackagedDataFolder().string();
    // Writes both forms of one folder through the references, so the pair cannot drift apart. A
    // base of "/data" and the name "Audio Files" give the path "/data/Audio Files/", ready for a
    // file name to be appended, and the directory "/data/Audio Files". A name may hold a slash, as
    // the preset subfolders do, and then nests under another folder.
    auto set = [](std::string& path, std::string& directory, const std::string& base, const char* name) {
        path = base + "/" + name + "/";
        directory = base + "/" + name;
    };
    set(saveFilesPath, saveFilesDirectory, data, "Save Files");
    set(preferencesPath, preferencesDirectory, data, "App Preferences");
    set(settingsSavePath, settingsSaveDirectory, data, "Settings Save Files");
    set(audioFilesPath, audioFilesDirectory, data, "Audio Files");
    set(MIDIFilesPath, MIDIFilesDirectory, data, "MIDI Files");
    set(MIDIUndoPath, MIDIUndoDirectory, data, "MIDI Undo States");
    set(videoFilesPath, videoFilesDirectory, data, "Video Files");
    set(saberVideoFilesPath, saberVideoFilesDirectory, data, "Saber Video Files");
    set(noteTextureFilesPath, noteTextureFilesDirectory, data, "Note Texture Files");
    set(soundfontPath, soundfontDirectory, data, "Soundfonts");
    set(imageFilesPath, imageFilesDirectory, data, "Image Files");
    set(backgroundFilesPath, backgroundFilesDirectory, data, "Background Files");
    set(screenshotsPath, screenshotsDirectory, data, "Screenshots");
    set(sampleSaveFilesPath, sampleSaveFilesDirectory, data, "Sample Save Files");
    set(sampleMIDIFilesPath, sampleMIDIFilesDirectory, data, "Sample MIDI");
    set(PresetPath, PresetDirectory, data, "Preset Files");
    set(PresetNotePath, PresetNoteDirectory, data, "Preset Files/Note Presets");
    set(PresetParticlePath, PresetParticleDirectory, data, "Preset Files/Particle Presets");
    set(PresetNoteSamplePath, PresetNoteSampleDirectory, data, "Preset Files/Note Sample Presets");
    set(PresetParticleSamplePath, PresetParticleSampleDirectory, data, "Preset Files/Particle Sample Presets");
    set(defaultPreferencesPath, defaultPreferencesDirectory, packaged, "default preferences");
    set(sampleAudioFilesPath, sampleAudioFilesDirectory, packaged, "sample audio");
    set(sampleVideoFilesPath, sampleVideoFilesDirectory, packaged, "sample video");
    set(sampleSaberVideoFilesPath, sampleSaberVideoFilesDirectory, packaged, "sample saber video");
    set(sampleNoteTextureFilesPath, sampleNoteTextureFilesDirectory, packaged, "sample note texture");
    // Phones keep their own SoundFonts in the data folder; the desktop reads the packaged ones.
    if (AppEnv::IsMobilePlatform()) {
        set(sampleSoundfontPath, sampleSoundfontDirectory, data, "sample soundfonts mobile");
    } else {
        set(sampleSoundfontPath, sampleSoundfontDirectory, packaged, "sample soundfonts");
    }
    // These two come last, so the folder strings are already filled in when they run.
    SetImportTypes();
    RegisterFileDialogHandlers();
}

// The open player and pieces tabs refresh their lists; a tab that is not open is skipped.
void UIManager::ReloadScrollers() {
    // The leading :: names the class, because inside UIManager the plain name means the member
    // handle. The same holds for SettingsPiece below.
    if (::SettingsPlayer* player = SettingsPlayer.Get()) player->ReloadScrollers();
    if (::SettingsPiece* piece = SettingsPiece.Get()) piece->ReloadScrollers();
}
