#pragma once
// The managers' scene in a data folder of its own, with the settings file folders set, for the tests
// of settings by name, snapshots, files and the dispatcher.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/shell/UIManager.h"

class SettingsSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One data folder per test program: the key-value store keeps the first folder it sees.
        static const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("tonelume-settings-" + std::to_string(::getpid()));
        data = root / "Tonelume";
        std::filesystem::remove_all(data);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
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
    void TearDown() override {
        Engine::Reset();
        std::filesystem::remove_all(data);
    }

    std::string Folder(const std::string& name) {
        std::filesystem::create_directories(data / name);
        return (data / name).string() + "/";
    }
    std::string PreferencesFile() const { return ui->preferencesPath + "tonelumepreferences.tlsettings"; }

    std::filesystem::path data;
    Handle<SceneSingleton> state;
    Handle<Preferences> prefs;
    Handle<UIManager> ui;
    Handle<MIDIControl> media;
};
