#pragma once
// The managers' scene in the harness's data folder, with the settings file folders set, for the
// tests of settings by name, snapshots, files and the dispatcher. Each frame moves the clock 1/60 s,
// also those the tests run with Engine::RunFrame.

#include <filesystem>
#include <string>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "platform/core/packaged_files.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "support/scene_harness.h"
#include "ui/shell/UIManager.h"

class SettingsSceneTest : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        PackagedFiles::SetRoot({});  // the library lists hold only what a test puts there
        StepClockEveryFrame(1.0 / 60.0);
        BuildScene();
        state = SceneSingleton::Instance;
        prefs = Preferences::Instance;
        ui = UIManager::Instance;
        media = MIDIControl::Instance;
        ui->preferencesPath = Folder("App Preferences");
        ui->settingsSavePath = Folder("Settings Save Files");
        ui->PresetNotePath = Folder("Preset Files/Note Presets");
        ui->PresetParticlePath = Folder("Preset Files/Particle Presets");
    }

    std::string Folder(const std::string& name) {
        std::filesystem::create_directories(data / name);
        return (data / name).string() + "/";
    }
    // The family's name for the harness's frames.
    void Frames(int n) { Frame(n); }
    std::string PreferencesFile() const { return ui->preferencesPath + "tonelumepreferences.tlsettings"; }

    Handle<SceneSingleton> state;
    Handle<Preferences> prefs;
    Handle<UIManager> ui;
    Handle<MIDIControl> media;
};
