// The preferences file at start-up and after an apply, and the platform's rules for settings.

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

// Settles which preference values are in force and pushes them out to the interface and the scene.
// LoadPreferences drives it: it writes defaults when no file exists, reads the file through
// LoadPreferencesFile, applies the values, lets HandlePlatformSpecificPrefs overrule some of them,
// saves, and then refreshes the UI, frame rate, MIDI and visuals. The preference fields of
// SceneSingleton are the shared state, so the order matters: corrections follow the apply and
// precede the save. The stored video choice is also masked at query time here, without being
// changed, while MIDIControl asks for the built-in player.
bool SceneSingleton::GetUseAVProVideo() {
    return UseAVProVideo && !(MIDIControl && MIDIControl->OverrideToBuiltinVideo());
}

void SceneSingleton::FirstRunSetAVProVideo() {
    // Phones use the built-in player; the desktop keeps its choice.
    if (AppEnv::IsMobilePlatform()) UseAVProVideo = false;
}

void SceneSingleton::AppendLog(const std::string& text) {
    Log(text);
}

// The rules before the firstRun test hold on each load; those inside it only pick starting values,
// so a later choice by the user is not reset. LoadPreferences must have set firstRun by then.
void SceneSingleton::HandlePlatformSpecificPrefs() {
    UseMIDIJack = false;
    if (!UseAVProCamera && CameraFramework == "AVPro") CameraFramework = "DeviceCamera";
    // Only exactly 30 is raised; 31, for example, stays as it is.
    if (SyncWindowLength == 30.0f) SyncWindowLength = 45;
    if (!AVProVideoAllowed) UseAVProVideo = false;
    if (firstRun) {
        if (AppEnv::Platform() == RuntimePlatform::Android) {
            BloomOn = false;
            KeyboardSaberOn = false;
            NoteTextureOn = false;
            ParticleSmokeOn = false;
        }
        // Applies to every mobile platform, so an Android first run loses the rays as well as the
        // four effects above.
        if (AppEnv::IsMobilePlatform()) ParticleRaysOn = false;
        FirstRunSetAVProVideo();
        UseDesktopUI = AppEnv::IsDesktopPlatform();
    }
}

// On a reload a SettingsFileError goes straight back to the caller, before any salvage, backup or
// notice. Otherwise the file is read again as raw bytes and mended. Other exception types pass
// through in both cases.
TonelumeSettingsSave SceneSingleton::LoadPreferencesFile(const std::string& path, bool reloading) {
    try {
        return TonelumeSettingsSave::Load(path);
    } catch (const SettingsFileError& e) {
        if (reloading) throw;
        Log("Could not load Settings Save: ", e.what());
    }
    // A damaged file: what can be read is kept, the file itself is copied aside before the
    // preferences are written again, and the user is told.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them this line would
    // declare a function instead of reading the file.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> faults;
    TonelumeSettingsSave save = TonelumeSettingsSave::FromDamagedXml(bytes, faults);
    save.MigrateOldVersion();
    for (const std::string& fault : faults) Log("Preferences: ", fault);
    const std::filesystem::path backup = KeepBackup(path);
    // Without a backup the salvaged values are given up too: the throw ends in LoadPreferences,
    // which logs it and carries on.
    if (backup.empty()) throw SettingsFileError("Could not keep a copy of the damaged preferences file " + path);
    Log("Damaged preferences kept as ", backup.string());
    ShowFileNotice("Preferences Could Not Be Read",
                   "\nThe preferences file could not be read in full. The settings that could be read are kept; "
                   "the others are back to their defaults.\n\nThe file as it was is kept as\n\n<b>" +
                       backup.filename().string() + "</b>\n\n");
    return save;
}

void SceneSingleton::LoadPreferences(bool loadSaberVideo, bool reloading) {
    ::Preferences* prefs = Preferences.Get();
    ::UIManager* ui = UIManager.Get();
    if (!prefs || !ui) return;

    AppPreferences = TonelumeSettingsSave();
    ui->preferencesPath = AppEnv::DataFolder().string() + "/App Preferences/";
    const std::string path = ui->preferencesPath + "tonelumepreferences" + ui->settingsSaveExtension;

    std::error_code ec;
    bool defaultsWritten = true;
    // The error_code overload does not throw; a path whose status cannot be determined counts as
    // missing and takes the first-run branch.
    if (std::filesystem::exists(path, ec)) {
        firstRun = false;
    } else {
        firstRun = true;
        Log("First Run - Saving Default Preferences");
        AppPreferences = TonelumeSettingsSave();
        AppPreferences.PieceVariablesIncluded = false;
        try {
            std::filesystem::create_directories(ui->preferencesPath, ec);
            prefs->SaveSettingsXML("", true, false, false, nullptr, &AppPreferences);
        } catch (const std::exception& e) {
            // Start with the defaults anyway; the file is written at the next change.
            Log("Could not save the default preferences: ", e.what());
            defaultsWritten = false;
        }
    }

    try {
        // If the defaults could not be written there is no file to read, so AppPreferences keeps
        // the defaults built above and they are applied as if loaded.
        if (defaultsWritten) AppPreferences = LoadPreferencesFile(path, reloading);
        if (AppPreferences.SaveVersion <= 6) ArtificialShadowsOn = !LightsAboveVideo;
        // A reload skips the apply and works on the field values already in force; the corrections
        // below run either way.
        if (!reloading) {
            prefs->ApplySaveSettings(AppPreferences, prefs->GetAllSettings(false), false, true, true, false);
            for (const auto& name : prefs->PreferencesFileSettings) prefs->ApplySaveSetting(name, AppPreferences);
        }
        // Must follow the apply, or the value from the file could replace the phone's setting
        // again. A version 4 file gets this step, a version 5 file does not.
        if (AppPreferences.SaveVersion <= 4) FirstRunSetAVProVideo();
        if (RenderFramerate <= 29) RenderFramerate = 30;
        HandlePlatformSpecificPrefs();
    } catch (const std::exception& e) {
        Log("Could not load Settings Save: ", e.what());
    }
    // Written back only when that changes the file; a file the program rewrites (an older format,
    // mended values) is kept aside first.
    try {
        // The optional serves as a scope guard: once filled it lives to the end of this try block
        // and so covers the save below. On a first run it stays empty, since there is no earlier
        // file of the user's to keep.
        std::optional<KeepBackupsOfRewrites> keep;
        if (!firstRun) keep.emplace();
        prefs->SaveSettingsXML("", true, false, false);
    } catch (const std::exception& e) {
        Log("Could not save the preferences: ", e.what());
        ReportWriteFailure(e);
    }

    prefs->TransferOldPreferences();

    if (AppEnv::IsMobilePlatform()) TooltipsOn = false;
    // Must come before pianoRollMode is worked out below: "horizontal" becomes "right" and gives
    // false, while "left" or "down" gives true. Like the tooltip change, it follows the save and
    // is not part of that write.
    if (AnimationDirection == "horizontal") AnimationDirection = "right";

    ui->UpdateCanvasScaler();
    ui->UpdateBackgroundMode(true);
    SwitchResolution();
    SetFramerate();
    if (MIDIControl) MIDIControl->InitializeMIDIEvents();
    SetPhysicalAnimationSpeed();
    pianoRollMode = AnimationDirection == "down" || AnimationDirection == "left";
    if (NoteAnimation) NoteAnimation->SetWhiteKeyWidthFactor();
    ui->ToggleNoteTexture(true);
    SetBloom(0.45f);
    ui->SetNoteGlow();
    if (::Background* background = ::Background::Instance.Get()) background->ToggleBackground();
    if (KeyboardAnimation) {
        KeyboardAnimation->UpdateSaberProperties();
        if (loadSaberVideo) StartCoroutine(KeyboardAnimation->LoadSaberVideo());
        // StartUp loads the preferences before it starts the keyboard routine, so the keyboard may
        // not be ready for placing yet.
        if (keyboardReady) KeyboardAnimation->SetKeyboardPositionAndScale();
    }
    if (ParticleAnimation) ParticleAnimation->SetEmitterProperties();
    if (NoteAnimation) StartCoroutine(NoteAnimation->UpdateNoteDimensions(reloading, false));
}
