/*
 * Checks where SaveSettingsXML puts a settings file, which record it writes and which names it
 * refuses. The flags choose between the preferences file, the normal save folder and the preset
 * folders, and the results are read back from disk through TonelumeSettingsSave::Load.
 */
#include "settings/settings_scene.h"

namespace fs = std::filesystem;

namespace {

using SaveFilesTest = SettingsSceneTest;

}  // namespace

TEST_F(SaveFilesTest, PathsFollowTheFlags) {
    state->NoteSize = 2;
    prefs->SaveSettingsXML("Mine", false, false, false);
    ASSERT_TRUE(fs::exists(ui->settingsSavePath + "Mine.tlsettings"));
    EXPECT_EQ(TonelumeSettingsSave::Load(ui->settingsSavePath + "Mine.tlsettings").NoteSize, 2.0f);

    // The preferences flag writes the preferences file whatever the name.
    prefs->SaveSettingsXML("ignored", true, false, false);
    EXPECT_TRUE(fs::exists(PreferencesFile()));
    EXPECT_FALSE(fs::exists(ui->settingsSavePath + "ignored.tlsettings"));

    // The last two arguments choose the preset folder and set the marks in the record; the two
    // null pointers mean that no chosen variables and no ready record are given.
    prefs->SaveSettingsXML("Soft", false, true, false, nullptr, nullptr, true, false);
    TonelumeSettingsSave note = TonelumeSettingsSave::Load(ui->PresetNotePath + "Soft.tlsettings");
    EXPECT_TRUE(note.IsNotePreset);
    EXPECT_FALSE(note.IsParticlePreset);

    // Both preset flags: the particle folder wins and both marks are set.
    prefs->SaveSettingsXML("Both", false, true, false, nullptr, nullptr, true, true);
    EXPECT_FALSE(fs::exists(ui->PresetNotePath + "Both.tlsettings"));
    TonelumeSettingsSave both = TonelumeSettingsSave::Load(ui->PresetParticlePath + "Both.tlsettings");
    EXPECT_TRUE(both.IsNotePreset);
    EXPECT_TRUE(both.IsParticlePreset);
}

// A name already in use is not an error: without the overwrite flag, the fourth argument, the call
// returns quietly and the first file keeps its 2.
TEST_F(SaveFilesTest, AnExistingNameIsKeptUnlessOverwritten) {
    state->NoteSize = 2;
    prefs->SaveSettingsXML("Keep", false, false, false);
    state->NoteSize = 3;
    prefs->SaveSettingsXML("Keep", false, false, false);
    EXPECT_EQ(TonelumeSettingsSave::Load(ui->settingsSavePath + "Keep.tlsettings").NoteSize, 2.0f);
    prefs->SaveSettingsXML("Keep", false, false, true);
    EXPECT_EQ(TonelumeSettingsSave::Load(ui->settingsSavePath + "Keep.tlsettings").NoteSize, 3.0f);
}

// The record is passed by pointer and changed, so the caller sees the mark and the variable list
// afterwards. The file gets its note size of 7, not the one in state.
TEST_F(SaveFilesTest, AGivenRecordIsMarkedInPlaceAndWritten) {
    TonelumeSettingsSave record;
    record.NoteSize = 7;
    StringArray chosen = {"Note Size"};
    prefs->SaveSettingsXML("Given", false, false, false, &chosen, &record, true, false);
    EXPECT_TRUE(record.IsNotePreset);
    EXPECT_EQ(record.SavedVariables, chosen);
    TonelumeSettingsSave back = TonelumeSettingsSave::Load(ui->PresetNotePath + "Given.tlsettings");
    EXPECT_EQ(back.NoteSize, 7.0f);
    EXPECT_EQ(back.SavedVariables, chosen);
}

TEST_F(SaveFilesTest, NamesThatLeaveTheFolderAreRefused) {
    const std::string bad[] = {"../App Preferences/tonelumepreferences",
                               "a/b",
                               "..",
                               ".",
                               "",
                               "back\\slash",
                               std::string("nul\0x", 5),
                               std::string(250, 'n')};
    for (const auto& name : bad) {
        EXPECT_THROW(prefs->SaveSettingsXML(name, false, false, false), SettingsFileError) << name;
        EXPECT_THROW(prefs->SaveSettingsXML(name, false, false, false, nullptr, nullptr, true, false),
                     SettingsFileError)
            << name;
    }
    // The first bad name would have landed on this very file.
    EXPECT_FALSE(fs::exists(PreferencesFile()));
    int written = 0;
    // Searches all of the data folder, since a name with a path in it could put its file outside
    // the save folders.
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(data)) {
        if (e.is_regular_file() && e.path().extension() == ".tlsettings") ++written;
    }
    EXPECT_EQ(written, 0);
    // Names with dots, spaces and other characters are fine.
    prefs->SaveSettingsXML("My set v1.2 (warm) ♯", false, false, false);
    EXPECT_TRUE(fs::exists(ui->settingsSavePath + "My set v1.2 (warm) ♯.tlsettings"));
}

// With an empty folder path, the bare file name would resolve against the working directory. A
// file left there is removed first, so one found afterwards can only come from this call.
TEST_F(SaveFilesTest, NothingIsWrittenBeforeTheFoldersAreSet) {
    ui->preferencesPath.clear();
    const fs::path here = fs::current_path() / "tonelumepreferences.tlsettings";
    fs::remove(here);
    prefs->SaveSettings();
    EXPECT_FALSE(fs::exists(here));
}
