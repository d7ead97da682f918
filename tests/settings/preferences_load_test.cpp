/*
 * Checks how LoadPreferences turns the preferences file, the old key-value store and the platform
 * into live settings, and what it writes back. A test seeds the file, the PrefsStore or an
 * environment variable, loads, then compares places that may rightly differ: the fields of state,
 * the record read again from disk, and the keys left in the old store. Seeding has to come before
 * the load, and a raw copy of the file too, because loading can rewrite the file it has just read.
 * The store and the environment belong to the whole process, so the fixture resets them around a
 * test.
 */
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "settings/settings_scene.h"

namespace fs = std::filesystem;

namespace {

class PreferencesLoadTest : public SettingsSceneTest {
  protected:
    void SetUp() override {
        SettingsSceneTest::SetUp();
        // Loading also reads this store, so a key left by another test would override what the
        // file says.
        PrefsStore::Shared().DeleteAll();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a failed ASSERT, so the phone platform cannot leak
        // into a later test of the same process. Unsetting a variable that was never set does
        // nothing.
        unsetenv("TONELUME_PLATFORM");
        PrefsStore::Shared().DeleteAll();
        SettingsSceneTest::TearDown();
    }
    // Puts raw markup inside the root element without escaping it. The stream is a temporary that
    // closes at the end of the statement, so the file is complete before a load opens it. The
    // folder must exist already; a stream does not create it.
    void WriteFile(const std::string& body) {
        std::ofstream(PreferencesFile())
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSettingsSave>" << body
            << "</TonelumeSettingsSave>";
    }
    std::string ReadFile() {
        std::ifstream in(PreferencesFile());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

}  // namespace

TEST_F(PreferencesLoadTest, FirstRunWritesReadsAndAppliesTheDefaults) {
    // With the folder gone as well, the load has to create it before it can save the defaults.
    fs::remove_all(data / "App Preferences");
    LogCapture capture;
    state->LoadPreferences(false, false);
    EXPECT_TRUE(capture.Contains("First Run - Saving Default Preferences"));
    EXPECT_TRUE(state->firstRun);
    EXPECT_EQ(ui->preferencesPath, (data / "App Preferences").string() + "/");
    ASSERT_TRUE(fs::exists(PreferencesFile()));

    // Saved and app settings now hold the record defaults; piece settings keep their start values.
    EXPECT_EQ(state->Framerate, 60);
    EXPECT_EQ(state->ParticleRayOpacity, 0.15f);
    EXPECT_EQ(state->VideoScale, 1.0f);
    EXPECT_EQ(state->Title, "");
    EXPECT_TRUE(state->UseDesktopUI);
    EXPECT_FALSE(state->UseMIDIJack);
    EXPECT_EQ(state->CameraFramework, "DeviceCamera");  // no alternative camera back end here
    EXPECT_TRUE(state->pianoRollMode);

    TonelumeSettingsSave file = TonelumeSettingsSave::Load(PreferencesFile());
    EXPECT_EQ(file.SaveVersion, 8);
    EXPECT_EQ(file.CameraFramework, "DeviceCamera");

    // This load finds the file the first one wrote, so firstRun has to be cleared again.
    state->LoadPreferences(false, false);
    EXPECT_FALSE(state->firstRun);
}

TEST_F(PreferencesLoadTest, PhoneFirstRunTurnsHeavyLayersOff) {
    // Has to be set before the load, which picks the platform rules.
    setenv("TONELUME_PLATFORM", "android", 1);
    state->LoadPreferences(false, false);
    for (bool on : {state->BloomOn, state->KeyboardSaberOn, state->NoteTextureOn, state->ParticleSmokeOn,
                    state->ParticleRaysOn, state->UseDesktopUI, state->UseMIDIJack, state->TooltipsOn}) {
        EXPECT_FALSE(on);
    }
    TonelumeSettingsSave file = TonelumeSettingsSave::Load(PreferencesFile());
    EXPECT_FALSE(file.BloomOn);
    EXPECT_FALSE(file.ParticleRaysOn);
    EXPECT_FALSE(file.UseDesktopUI);
    EXPECT_TRUE(file.TooltipsOn) << "tooltips are switched off for the session only";
}

// A window of exactly 30 becomes 45 while 5 and 30.5 stay, so one value is replaced, not a range.
// The render rate has a lower bound instead: 24 and 29 rise to 30, 31 stays. The bodies carry no
// version, so neither correction depends on an old version number.
TEST_F(PreferencesLoadTest, OldValuesAreMigrated) {
    const struct {
        const char* body;
        float window;
        int renderRate;
    } cases[] = {
        {"<SyncWindowLength>30</SyncWindowLength><RenderFramerate>24</RenderFramerate>", 45, 30},
        {"<SyncWindowLength>30.5</SyncWindowLength><RenderFramerate>29</RenderFramerate>", 30.5f, 30},
        {"<SyncWindowLength>5</SyncWindowLength><RenderFramerate>31</RenderFramerate>", 5, 31},
    };
    for (const auto& c : cases) {
        WriteFile(c.body);
        state->LoadPreferences(false, false);
        EXPECT_EQ(state->SyncWindowLength, c.window) << c.body;
        EXPECT_EQ(state->RenderFramerate, c.renderRate) << c.body;
        TonelumeSettingsSave file = TonelumeSettingsSave::Load(PreferencesFile());
        EXPECT_EQ(file.SyncWindowLength, c.window);
        EXPECT_EQ(file.SaveVersion, 8) << "written back in the current format";
    }

    // Version 4: the video back end is chosen by platform, which on the desktop keeps the setting.
    WriteFile("<SaveVersion>4</SaveVersion><UseAVProVideo>true</UseAVProVideo>");
    state->LoadPreferences(false, false);
    EXPECT_TRUE(state->UseAVProVideo);
    EXPECT_TRUE(state->GetUseAVProVideo());
    // Nothing but this flag changes between the two loads, so it alone turns the setting from true
    // to false.
    state->AVProVideoAllowed = false;
    state->LoadPreferences(false, false);
    EXPECT_FALSE(state->UseAVProVideo);
}

// State gets the replacement but the file keeps the old word, so writing back must not copy the
// session's direction.
TEST_F(PreferencesLoadTest, HorizontalDirectionBecomesRightForTheSession) {
    WriteFile("<AnimationDirection>horizontal</AnimationDirection>");
    state->LoadPreferences(false, false);
    EXPECT_EQ(state->AnimationDirection, "right");
    EXPECT_FALSE(state->pianoRollMode);
    EXPECT_EQ(TonelumeSettingsSave::Load(PreferencesFile()).AnimationDirection, "horizontal");
}

// State starts with 2 and the file with 3. The load puts the 3 into AppPreferences, leaves state
// at 2 and saves that 2, so the read has to come before the write or the 3 would be lost.
TEST_F(PreferencesLoadTest, ReloadingRereadsWithoutApplying) {
    WriteFile("<NoteSize>3</NoteSize>");
    state->NoteSize = 2;
    state->LoadPreferences(true, true);
    EXPECT_EQ(state->NoteSize, 2.0f);
    EXPECT_EQ(state->AppPreferences.NoteSize, 3.0f);
    EXPECT_EQ(TonelumeSettingsSave::Load(PreferencesFile()).NoteSize, 2.0f);
}

TEST_F(PreferencesLoadTest, ADamagedFileIsKeptAsideAndWhatCanBeReadIsKept) {
    // Cut short, with one value that fits no number: the readable values survive, the file as it
    // was is kept as a copy, and the old store is still read.
    std::ofstream(PreferencesFile()) << "<TonelumeSettingsSave><NoteSize>big</NoteSize><KeyboardScale>1.5</KeyboardScale>"
                                        "<Framerate>30</Framerate><Title>Cut";
    // Taken before the load, which replaces the file; the backup must match this text exactly.
    const std::string before = ReadFile();
    PrefsStore::Shared().SetInt("NotesEnabled", 0);
    LogCapture capture;
    state->LoadPreferences(false, false);
    EXPECT_TRUE(capture.Contains("Could not load Settings Save: "));
    EXPECT_EQ(state->KeyboardScale, 1.5f);
    EXPECT_EQ(state->Framerate, 30);
    EXPECT_EQ(state->NoteSize, TonelumeSettingsSave().NoteSize);
    EXPECT_EQ(state->CameraFramework, "DeviceCamera") << "the platform rules ran";
    EXPECT_FALSE(state->NotesOn) << "the old store was still read";

    const fs::path backup = PreferencesFile() + ".bak";
    ASSERT_TRUE(fs::exists(backup));
    std::ifstream in(backup);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), before);
    const TonelumeSettingsSave rewritten = TonelumeSettingsSave::Load(PreferencesFile());
    EXPECT_EQ(rewritten.KeyboardScale, 1.5f) << "the file is whole again, with what could be read";

    // A second damaged load replaces the backup: one is kept a file, the one before the last rewrite.
    const std::string second = "<TonelumeSettingsSave><Framerate>x";
    std::ofstream(PreferencesFile()) << second;
    state->LoadPreferences(false, false);
    std::ifstream again(backup);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), second);
    EXPECT_FALSE(fs::exists(PreferencesFile() + ".1.bak"));
}

TEST_F(PreferencesLoadTest, AFailedFirstWriteStartsWithTheDefaults) {
    fs::remove_all(data / "App Preferences");
    // A plain file now occupies the folder's path, so nothing can be created below it. The load
    // must log that and carry on with the defaults instead of throwing.
    std::ofstream(data / "App Preferences") << "not a folder";
    LogCapture capture;
    state->LoadPreferences(false, false);
    EXPECT_TRUE(capture.Contains("Could not save the default preferences: "));
    EXPECT_EQ(state->Framerate, 60);
    EXPECT_TRUE(state->firstRun);
}

// The keys fall into three groups: applied and removed, such as MainLightsScale, which feeds
// LightGlowScale; removed without effect, as KeyColor, whose text leaves the colour alone; and
// left in place, as RenderFramerate and the spelling with a space.
TEST_F(PreferencesLoadTest, OldStoreValuesMoveOverOnce) {
    PrefsStore& store = PrefsStore::Shared();
    store.SetInt("NotesEnabled", 0);
    store.SetFloat("ParticleSize", 1.5f);
    store.SetInt("RenderFramerate", 24);
    store.SetString("KeyColor", "red");
    store.SetFloat("MainLightsScale", 2);
    store.SetString("AnimationDirection", "up");
    store.SetInt("CameraFramerate", 15);
    store.SetInt("Particle Size", 3);
    const Color keyColor = state->KeyColor;

    prefs->TransferOldPreferences();
    EXPECT_FALSE(state->NotesOn);
    EXPECT_EQ(state->ParticleSize, 1.5f);
    EXPECT_EQ(state->LightGlowScale, 2.0f);
    EXPECT_EQ(state->AnimationDirection, "up");
    EXPECT_EQ(state->CameraFramerate, 15);
    EXPECT_EQ(state->KeyColor, keyColor);
    for (const char* gone : {"NotesEnabled", "ParticleSize", "KeyColor", "MainLightsScale",
                             "AnimationDirection", "CameraFramerate"}) {
        EXPECT_FALSE(store.HasKey(gone)) << gone;
    }
    EXPECT_TRUE(store.HasKey("RenderFramerate"));
    EXPECT_TRUE(store.HasKey("Particle Size"));

    // With its key gone, the second transfer has nothing to apply and 0.8 survives. Had the key
    // stayed, the old 1.5 would overwrite it.
    state->ParticleSize = 0.8f;
    prefs->TransferOldPreferences();
    EXPECT_EQ(state->ParticleSize, 0.8f);
}
