/*
 * Checks where the user interface manager points its library folders, how a folder is listed by
 * extension, and how a stored file name is cut down to a bare name before a path is built from it.
 * The folder tests take the parent of the start-up fixture's data folder as their root, then
 * create the manager in the test body, after any change to the environment. The listing test works
 * on real files under that root, while the stored-name test handles strings alone and needs no
 * fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "library/DirectoryFileFilter.h"
#include "library/LibraryFiles.h"
#include "platform/core/app_env.h"
#include "platform/core/engine.h"
#include "support/startup_fixture.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

class LibraryFoldersTest : public StartupTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because root is derived from its data path.
        StartupTest::SetUp();
        root = data.parent_path();
        fs::create_directories(root);
    }
    Handle<UIManager> MakeUI() { return GameObject::Create("UIManager")->AddComponent<UIManager>(); }

    fs::path root;
};

// The temporary stream closes at the end of the statement, so the file is complete on return; its
// folder must already exist.
void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

}  // namespace

TEST_F(LibraryFoldersTest, CreationSetsEveryFolderFromItsBase) {
    Handle<UIManager> ui = MakeUI();
    const std::string data = (root / "Tonelume").string();
    const std::string packaged = AppEnv::PackagedDataFolder().string();
    // The references point into the manager's own strings, so ui has to outlive the rows; expected
    // is owned because it is built from temporaries.
    struct Row {
        const std::string& path;
        const std::string& directory;
        std::string expected;
    };
    const Row rows[] = {
        {ui->saveFilesPath, ui->saveFilesDirectory, data + "/Save Files"},
        {ui->preferencesPath, ui->preferencesDirectory, data + "/App Preferences"},
        {ui->settingsSavePath, ui->settingsSaveDirectory, data + "/Settings Save Files"},
        {ui->MIDIUndoPath, ui->MIDIUndoDirectory, data + "/MIDI Undo States"},
        {ui->imageFilesPath, ui->imageFilesDirectory, data + "/Image Files"},
        {ui->sampleSaveFilesPath, ui->sampleSaveFilesDirectory, data + "/Sample Save Files"},
        {ui->PresetParticleSamplePath, ui->PresetParticleSampleDirectory,
         data + "/Preset Files/Particle Sample Presets"},
        {ui->defaultPreferencesPath, ui->defaultPreferencesDirectory, packaged + "/default preferences"},
        {ui->sampleNoteTextureFilesPath, ui->sampleNoteTextureFilesDirectory, packaged + "/sample note texture"},
        {ui->sampleSoundfontPath, ui->sampleSoundfontDirectory, packaged + "/sample soundfonts"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.path, r.expected + "/");
        EXPECT_EQ(r.directory, r.expected);
    }
    EXPECT_EQ(ui->saveExtension, ".tonelume");
    EXPECT_EQ(ui->settingsSaveExtension, ".tlsettings");
}

TEST_F(LibraryFoldersTest, PhonesKeepTheirSampleSoundfontsInTheDataFolder) {
    // Set before MakeUI, since the paths are checked straight after the manager is created.
    setenv("TONELUME_PLATFORM", "android", 1);
    Handle<UIManager> ui = MakeUI();
    EXPECT_EQ(ui->sampleSoundfontPath, (root / "Tonelume").string() + "/sample soundfonts mobile/");
    EXPECT_EQ(ui->sampleSoundfontDirectory, (root / "Tonelume").string() + "/sample soundfonts mobile");
}

TEST_F(LibraryFoldersTest, ListingTakesExtensionsIgnoringCaseAndSortsByName) {
    fs::path folder = root / "MIDI Files";
    fs::create_directories(folder / "sub.mid");
    // "c.midi.txt" ends in .txt, and std::filesystem gives "d" and ".mid" no extension, so three
    // files remain.
    for (const char* name : {"b.mid", "a.MID", "c.midi.txt", "d", "C.midi", ".mid"}) Touch(folder / name);
    Touch(folder / "sub.mid" / "inner.mid");

    std::vector<std::string> names;
    for (const auto& entry : DirectoryFileFilter::GetFilesWithExtensions(folder, {".mid", ".midi"}))
        names.push_back(entry.path().filename().string());
    // Sorting is by character code, so "C" (67) comes before "a" (97), although extensions match
    // in either case.
    EXPECT_EQ(names, (std::vector<std::string>{"C.midi", "a.MID", "b.mid"}));
    EXPECT_TRUE(DirectoryFileFilter::GetFilesWithExtensions(root / "missing", {".mid"}).empty());
    // No extensions means no files, not all files.
    EXPECT_TRUE(DirectoryFileFilter::GetFilesWithExtensions(folder, {}).empty());
}

TEST(LibraryFiles, StoredNamesStayInsideTheirFolder) {
    struct Case {
        const char* stored;
        const char* base;
    };
    const Case cases[] = {
        {"piece.mid", "piece.mid"},
        {"../Save Files/Other.tonelume", "Other.tonelume"},
        {"/etc/passwd", "passwd"},
        {"a/b/", ""},
        {"..", ""},
        {".", ""},
        {"", ""},
        {"odd\\name.mid", "odd\\name.mid"},
        {"Étude ♯.mid", "Étude ♯.mid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(LibraryBaseName(c.stored), c.base);
        // An empty base gives an empty path, not the folder itself.
        EXPECT_EQ(LibraryFilePath("/lib/MIDI Files/", c.stored),
                  std::string(c.base).empty() ? "" : "/lib/MIDI Files/" + std::string(c.base));
    }
}
