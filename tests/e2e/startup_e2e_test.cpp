// The real scene starts headless in a data folder of its own, as the program starts it, and reaches
// an initialised scene; a second start restores the save file and piece of the first.

#include <filesystem>
#include <fstream>
#include <string>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "support/startup_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/time.h"

namespace fs = std::filesystem;

namespace {

// The program's window is open, headless through the offscreen video driver, and the data folder
// is a temporary one of this test program's.
class StartupEndToEnd : public StartupSceneTest {
  protected:
    // As the program runs it: the scene of managers, then frames until the start-up is done.
    Handle<SceneSingleton> Start() {
        Time::UseManualClock(1.0 / 60.0);
        BuildScene();
        RunUntilInitialized();
        return SceneSingleton::Instance;
    }
    // As the program ends: everything destroyed, the key-value store written.
    void Stop() {
        Engine::Shutdown();
        Engine::Reset();
        PrefsStore::Shared().Reload();  // what the next run reads is what is on disk
    }

};

TEST_F(StartupEndToEnd, AFirstStartSeedsTheLibraryAndASecondRestoresTheSelection) {
    LogCapture log;
    auto state = Start();
    ASSERT_TRUE(state->sceneInitialized);
    EXPECT_EQ(log.Lines().at(0).rfind("Tonelume Version: ", 0), 0u);
    EXPECT_FALSE(log.Contains("did not report ready")) << "the media hub and the keyboard answered";

    for (const char* folder :
         {"Save Files", "App Preferences", "Settings Save Files", "MIDI Files", "MIDI Undo States", "Sample MIDI",
          "Audio Files", "Video Files", "Soundfonts", "Background Files", "Screenshots",
          "Preset Files/Note Presets", "Preset Files/Particle Presets", "Preset Files/Note Sample Presets",
          "Preset Files/Particle Sample Presets", "Saber Video Files", "Note Texture Files", "Sample Save Files"})
        EXPECT_TRUE(fs::is_directory(data / folder)) << folder;
    EXPECT_TRUE(fs::is_regular_file(data / "App Preferences" / "tonelumepreferences.tlsettings"));
    EXPECT_TRUE(fs::is_regular_file(data / "Sample Save Files" / "Sample Pieces.tonelume"));
    EXPECT_TRUE(fs::is_regular_file(data / "Sample MIDI" / "Bach - Prelude in C Major.mid"));
    EXPECT_TRUE(state->firstRun);

    // The samples are listed and the first of them is open.
    ASSERT_FALSE(state->saveFilesList.empty());
    EXPECT_EQ(state->saveFilesList.back().Name, "Sample Pieces");
    ASSERT_GE(state->piecesList.size(), 3u);
    EXPECT_EQ(state->selectedPieceIndex, 0);
    EXPECT_FALSE(state->undoHistory.empty());

    // The key-value entries are on disk once the scene is initialised.
    {
        PrefsStore onDisk(data / "keyvalues.txt");
        EXPECT_TRUE(onDisk.HasKey("SaveIndex"));
        EXPECT_EQ(onDisk.GetInt("FirstRun", -1), 0);
    }

    // The user opens the third piece and leaves.
    const int saveIndex = state->selectedSaveIndex;
    state->ChangeSaveFileTo(saveIndex, 2);
    for (int frame = 0; frame < 1200 && state->selectedPieceIndex != 2; ++frame) Engine::RunFrame();
    for (int frame = 0; frame < 60; ++frame) Engine::RunFrame();
    ASSERT_EQ(state->selectedPieceIndex, 2);
    const std::string title = state->Title;
    Stop();
    EXPECT_EQ(PrefsStore(data / "keyvalues.txt").GetInt("PieceIndex", -1), 2);

    log.Clear();
    state = Start();
    ASSERT_TRUE(state->sceneInitialized);
    EXPECT_FALSE(state->firstRun);
    EXPECT_EQ(state->selectedSaveIndex, saveIndex);
    EXPECT_EQ(state->selectedPieceIndex, 2);
    EXPECT_EQ(state->Title, title);
    EXPECT_FALSE(fs::exists(data / "Save Files" / "New Save File.tonelume")) << "the samples are listed instead";
}

TEST_F(StartupEndToEnd, WithTheSamplesHiddenAFirstStartMakesANewSaveFile) {
    auto state = Start();
    ASSERT_TRUE(state->sceneInitialized);
    Stop();
    // The switch as the settings panel leaves it in the preferences file.
    const fs::path prefs = data / "App Preferences" / "tonelumepreferences.tlsettings";
    std::string xml;
    {
        std::ifstream in(prefs, std::ios::binary);
        xml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string on = "<LoadSamplePieces>true</LoadSamplePieces>";
    const auto at = xml.find(on);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, on.size(), "<LoadSamplePieces>false</LoadSamplePieces>");
    std::ofstream(prefs, std::ios::binary) << xml;

    state = Start();
    ASSERT_TRUE(state->sceneInitialized);
    EXPECT_TRUE(fs::is_regular_file(data / "Save Files" / "New Save File.tonelume"));
    ASSERT_EQ(state->saveFilesList.size(), 1u);
    EXPECT_EQ(state->saveFilesList[0].Name, "New Save File");
    ASSERT_EQ(state->piecesList.size(), 1u);
    EXPECT_EQ(state->piecesList[0].Title, "New Piece");
}

}  // namespace
