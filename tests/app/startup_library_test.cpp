// The library seeding of start-up: folders, sample files, sample saves and presets, render leftovers.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "support/file_sync_calls.h"
#include "support/startup_fixture.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

// Runs single start-up steps against the real scene from BuildScene, on files in the test's own
// `data` folder. Most tests create the library folders first, then place files as an earlier run
// would have left them, then call the copying step.
class StartupLibraryTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        BuildScene();
        state = SceneSingleton::Instance;
        ui = UIManager::Instance;
    }
    // A packaged folder of the test's own.
    fs::path Packaged() {
        // Lies beside the data folder, and is emptied first so files of an earlier run cannot be
        // copied. The root is switched here, so this must be called before the copying step under
        // test.
        fs::path root = data.parent_path() / "packaged";
        fs::remove_all(root);
        PackagedFiles::SetRoot(root);
        return root;
    }
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted. Sorting is by character
        // code: digits come before capitals, and capitals before small letters.
        std::sort(names.begin(), names.end());
        return names;
    }

    Handle<SceneSingleton> state;
    Handle<UIManager> ui;
};

TEST_F(StartupLibraryTest, EveryLibraryFolderIsCreated) {
    state->CreateLibraryDirectories();
    for (const char* name :
         {"Save Files", "App Preferences", "Settings Save Files", "MIDI Files", "MIDI Undo States", "Sample MIDI",
          "Audio Files", "Video Files", "Soundfonts", "Background Files", "Screenshots", "Preset Files",
          "Preset Files/Note Presets", "Preset Files/Particle Presets", "Preset Files/Particle Sample Presets",
          "Preset Files/Note Sample Presets", "Saber Video Files", "Note Texture Files", "Sample Save Files"})
        EXPECT_TRUE(fs::is_directory(data / name)) << name;
    EXPECT_FALSE(fs::exists(data / "Image Files"));
    EXPECT_FALSE(fs::exists(data / "sample soundfonts mobile")) << "phones only";
}

TEST_F(StartupLibraryTest, PhonesAlsoGetTheirSampleSoundFontFolder) {
    setenv("TONELUME_PLATFORM", "android", 1);
    // The scene was built before the platform changed, so the folders have to be worked out again
    // before they are created.
    ui->SetLibraryFolders();
    state->CreateLibraryDirectories();
    EXPECT_TRUE(fs::is_directory(data / "sample soundfonts mobile"));
}

TEST_F(StartupLibraryTest, TheOldPictureFolderMovesIntoTheBackgroundsReplacingSameNames) {
    Write(data / "Image Files" / "sky.png", "new sky");
    Write(data / "Image Files" / "sea.jpg", "sea");
    Write(data / "Background Files" / "sky.png", "old sky");
    Write(data / "Background Files" / "kept.png", "kept");
    state->CreateLibraryDirectories();
    EXPECT_FALSE(fs::exists(data / "Image Files"));
    // When both folders hold the same name, the picture from the old folder wins; backgrounds
    // without a namesake are left alone.
    EXPECT_EQ(Read(data / "Background Files" / "sky.png"), "new sky");
    EXPECT_EQ(Read(data / "Background Files" / "sea.jpg"), "sea");
    EXPECT_EQ(Read(data / "Background Files" / "kept.png"), "kept");
    for (const char* moved : {"sky.png", "sea.jpg"})
        EXPECT_EQ(PlacedDurably(data / "Background Files" / moved), "");
}

// A picture that cannot take its place among the backgrounds stays where it was, and no half-made
// copy is left beside its target.
TEST_F(StartupLibraryTest, AnOldPictureThatCannotMoveStaysAndLeavesNoTemporaryFile) {
    Write(data / "Image Files" / "sky.png", "sky");
    Write(data / "Image Files" / "sea.jpg", "sea");
    // A folder with something in it has the picture's name, so the file cannot take that place.
    Write(data / "Background Files" / "sky.png" / "inside", "a folder of the picture's name");
    LogCapture log;
    state->CreateLibraryDirectories();
    EXPECT_EQ(Read(data / "Image Files" / "sky.png"), "sky");
    // One picture that fails does not stop the others from moving.
    EXPECT_EQ(Read(data / "Background Files" / "sea.jpg"), "sea");
    // The listing is exact, so a temporary copy left beside the target would show up as a third
    // name.
    EXPECT_EQ(Names(data / "Background Files"), (std::vector<std::string>{"sea.jpg", "sky.png"}));
    EXPECT_EQ(Names(data / "Background Files" / "sky.png"), std::vector<std::string>{"inside"});
    EXPECT_TRUE(log.Contains("failed - "));
    EXPECT_TRUE(fs::is_directory(data / "Sample Save Files")) << "the folders after it are still created";
}

TEST_F(StartupLibraryTest, AnOldPictureFolderWithSubfoldersStaysAndStartUpGoesOn) {
    Write(data / "Image Files" / "sky.png", "sky");
    Write(data / "Image Files" / "inner" / "deep.png", "deep");
    LogCapture log;
    state->CreateLibraryDirectories();
    // The pictures directly in the folder still move. Only removing the folder fails, because it
    // is not empty: subfolders are neither moved nor deleted with it.
    EXPECT_EQ(Read(data / "Background Files" / "sky.png"), "sky");
    EXPECT_TRUE(fs::exists(data / "Image Files" / "inner" / "deep.png"));
    EXPECT_TRUE(log.Contains("failed - ")) << "the removal failure is logged";
    EXPECT_TRUE(fs::is_directory(data / "Sample Save Files")) << "the folders after it are still created";
}

TEST_F(StartupLibraryTest, SampleMIDIFilesAreRefreshedOnEveryStart) {
    fs::path packaged = Packaged();
    Write(packaged / "sample midi" / "a.mid", "A2");
    Write(packaged / "sample midi" / ".DS_Store", "junk");
    Write(packaged / "sample midi" / "a.mid.meta", "meta");
    state->CreateLibraryDirectories();
    // Stands for the copy from an earlier start: the packaged file replaces it, while mine.mid,
    // which has no packaged counterpart, survives.
    Write(data / "Sample MIDI" / "a.mid", "A1");
    Write(data / "Sample MIDI" / "a.mid.meta", "old meta");
    Write(data / "Sample MIDI" / "mine.mid", "mine");
    LogCapture log;
    state->CopySampleFiles();
    EXPECT_TRUE(log.Contains("Copying Sample MIDI"));
    EXPECT_FALSE(log.Contains("Copying Sample Soundfonts")) << "the desktop reads its packaged SoundFonts";
    EXPECT_EQ(Read(data / "Sample MIDI" / "a.mid"), "A2");
    EXPECT_EQ(Names(data / "Sample MIDI"), (std::vector<std::string>{"a.mid", "mine.mid"}))
        << "no .DS_Store; a .meta file is removed and not written";
}

TEST_F(StartupLibraryTest, PhonesCopyMissingSampleSoundFontsAndKeepExistingOnes) {
    setenv("TONELUME_PLATFORM", "android", 1);
    ui->SetLibraryFolders();
    fs::path packaged = Packaged();
    Write(packaged / "sample soundfonts mobile" / "piano.sf2", "packaged piano");
    Write(packaged / "sample soundfonts mobile" / "organ.sf2", "packaged organ");
    Write(packaged / "sample soundfonts mobile" / "organ.sf2.meta", "meta");
    state->CreateLibraryDirectories();
    // The opposite of the MIDI rule: an existing SoundFont is kept even though the packaged one
    // differs, and only organ.sf2 is missing and gets copied.
    Write(data / "sample soundfonts mobile" / "piano.sf2", "user piano");
    state->CopySampleFiles();
    EXPECT_EQ(Read(data / "sample soundfonts mobile" / "piano.sf2"), "user piano");
    EXPECT_EQ(Read(data / "sample soundfonts mobile" / "organ.sf2"), "packaged organ");
    EXPECT_FALSE(fs::exists(data / "sample soundfonts mobile" / "organ.sf2.meta"));
}

TEST_F(StartupLibraryTest, SampleSavesAreRewrittenAndOtherSavesComeBackWhereMissing) {
    fs::path packaged = Packaged();
    // This save goes to a folder of its own and is overwritten on every start. The other packaged
    // saves go to Save Files, and only where no file of that name exists.
    Write(packaged / "sample saves" / "sample pieces.tonelume", "samples v2");
    Write(packaged / "sample saves" / "new save file.tonelume", "fresh");
    Write(packaged / "sample saves" / "extra.tonelume", "extra");
    Write(packaged / "sample saves" / "readme.txt", "not a save");
    state->CreateLibraryDirectories();
    Write(data / "Sample Save Files" / "Sample Pieces.tonelume", "samples v1");
    Write(data / "Save Files" / "extra.tonelume", "user's extra");

    state->CopySampleSave();
    EXPECT_EQ(Read(data / "Sample Save Files" / "Sample Pieces.tonelume"), "samples v2");
    // The packaged name is in small letters while the library name is capitalised, so the two
    // spellings must not be mixed up on a file system that tells them apart.
    EXPECT_EQ(Read(data / "Save Files" / "New Save File.tonelume"), "fresh");
    EXPECT_EQ(Read(data / "Save Files" / "extra.tonelume"), "user's extra") << "an existing save is kept";
    EXPECT_FALSE(fs::exists(data / "Save Files" / "readme.txt"));

    // A later start: the user changed the new save file and deleted the other.
    Write(data / "Save Files" / "New Save File.tonelume", "user's pieces");
    // Deleting and editing have different results: nothing records that a sample was deleted, so a
    // missing file is simply copied again, while an edited one still exists and is kept.
    fs::remove(data / "Save Files" / "extra.tonelume");
    state->CopySampleSave();
    EXPECT_EQ(Read(data / "Save Files" / "New Save File.tonelume"), "user's pieces");
    EXPECT_EQ(Read(data / "Save Files" / "extra.tonelume"), "extra") << "a deleted sample save comes back";
}

TEST_F(StartupLibraryTest, SamplePresetsAreEmptiedAndRewrittenUnderTitleCasedNames) {
    fs::path packaged = Packaged();
    const fs::path note = packaged / "sample preset" / "sample preset note";
    const fs::path particle = packaged / "sample preset" / "sample preset particle";
    Write(note / "ornate embossed.tlsettings", "ornate");
    Write(note / "NEON glow.tlsettings", "neon");
    // The hard case for the names: "3d" becomes "3D" and "edge-lit" becomes "Edge-Lit", but the s
    // after the apostrophe stays small. Letters that are already capitals stay so, as in "NEON
    // Glow".
    Write(note / "3d crystal's edge-lit.tlsettings", "crystal");
    Write(note / "ignored.txt", "x");
    Write(particle / "soft smoke.tlsettings", "smoke");
    state->CreateLibraryDirectories();
    // The sample folder is emptied before copying, so a preset no longer packaged disappears. The
    // user's own presets lie in a separate folder, which is why Mine.tlsettings survives.
    Write(data / "Preset Files" / "Note Sample Presets" / "Removed.tlsettings", "gone");
    Write(data / "Preset Files" / "Note Presets" / "Mine.tlsettings", "mine");

    state->CopySampleSave();
    EXPECT_EQ(Names(data / "Preset Files" / "Note Sample Presets"),
              (std::vector<std::string>{"3D Crystal's Edge-Lit.tlsettings", "NEON Glow.tlsettings",
                                        "Ornate Embossed.tlsettings"}));
    EXPECT_EQ(Read(data / "Preset Files" / "Note Sample Presets" / "Ornate Embossed.tlsettings"), "ornate");
    EXPECT_EQ(Names(data / "Preset Files" / "Particle Sample Presets"),
              (std::vector<std::string>{"Soft Smoke.tlsettings"}));
    EXPECT_TRUE(fs::exists(data / "Preset Files" / "Note Presets" / "Mine.tlsettings"));
}

TEST_F(StartupLibraryTest, AndroidLeavesOutTheOrnateEmbossedNotePreset) {
    setenv("TONELUME_PLATFORM", "android", 1);
    ui->SetLibraryFolders();
    fs::path packaged = Packaged();
    Write(packaged / "sample preset" / "sample preset note" / "ornate embossed.tlsettings", "ornate");
    Write(packaged / "sample preset" / "sample preset note" / "glow.tlsettings", "glow");
    // The same name among the particle presets is still copied, so the exception covers the note
    // folder only.
    Write(packaged / "sample preset" / "sample preset particle" / "ornate embossed.tlsettings", "p");
    state->CreateLibraryDirectories();
    state->CopySampleSave();
    EXPECT_EQ(Names(data / "Preset Files" / "Note Sample Presets"), (std::vector<std::string>{"Glow.tlsettings"}));
    EXPECT_EQ(Names(data / "Preset Files" / "Particle Sample Presets"),
              (std::vector<std::string>{"Ornate Embossed.tlsettings"}));
}

// No packaged folder is set here, so the copying reads the program's own assets and shows that
// they have the names the seeding looks for.
TEST_F(StartupLibraryTest, TheProgramsOwnSamplesSeedTheLibrary) {
    state->CreateLibraryDirectories();
    state->CopySampleFiles();
    state->CopySampleSave();
    EXPECT_EQ(Read(data / "Sample Save Files" / "Sample Pieces.tonelume"),
              Read(fs::path(TONELUME_ASSETS) / "sample saves" / "sample pieces.tonelume"));
    std::size_t midi = 0;
    // Adds one for each file whose extension matches. Only a minimum is checked, so adding samples
    // does not break the test.
    for (const auto& e : fs::directory_iterator(data / "Sample MIDI")) midi += e.path().extension() == ".mid";
    EXPECT_GE(midi, 3u);
}

// The limit is 48 hours, tested an hour to each side with 47 and 49. Extensions match in any case,
// so old.Mp4 goes, while old .txt and .mkv files stay whatever their age.
TEST_F(StartupLibraryTest, RenderLeftoversOlderThanTwoDaysGoFromTheTopFolderOnly) {
    using namespace std::chrono;
    // Taken once, so all ages are measured from the same moment. The few moments the test takes
    // cannot carry the 47-hour file over the limit.
    const auto now = fs::file_time_type::clock::now();
    struct Case {
        const char* name;
        int hoursOld;
        bool kept;
    } cases[] = {
        {"young.MOV", 47, true}, {"old.MOV", 49, false}, {"old.mp4", 72, false}, {"old.WAV", 49, false},
        {"old.Mp4", 49, false},  {"old.txt", 99, true},  {"old.mkv", 99, true},  {"new.wav", 0, true},
    };
    for (const Case& c : cases) {
        Write(data / c.name, "x");
        // Set after writing, because writing the file would bring its time back to the present.
        fs::last_write_time(data / c.name, now - hours(c.hoursOld));
    }
    Write(data / "Video Files" / "deep.mp4", "x");
    // Old enough and of the right type, so only its place in a subfolder can keep it.
    fs::last_write_time(data / "Video Files" / "deep.mp4", now - hours(99));

    state->DeleteOldRenderFiles();
    for (const Case& c : cases) EXPECT_EQ(fs::exists(data / c.name), c.kept) << c.name;
    EXPECT_TRUE(fs::exists(data / "Video Files" / "deep.mp4")) << "subfolders are not searched";
}

}  // namespace
