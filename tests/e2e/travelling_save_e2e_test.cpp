// A save file brought from another data folder: opened with the program, its pieces whose own files
// this library does not hold are named once, when the save opens; shared again from the pieces
// tab, the user is told which of the pieces' own files the copy does not carry.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "library/TonelumePiece.h"
#include "library/TonelumeSave.h"
#include "platform/core/file_activation.h"
#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "support/ui_typing.h"
#include "ui/shell/ModalWindowAlert.h"

namespace fs = std::filesystem;

namespace {

TonelumePiece Piece(const std::string& title, const std::string& midi, const std::string& audio = "") {
    TonelumePiece piece;
    piece.Title = title;
    piece.MIDIFile = midi;
    piece.AudioFile = audio;
    return piece;
}

class TravellingSaveJourney : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        outside = data.parent_path() / "brought along";
        fs::remove_all(outside);
        fs::create_directories(outside);
    }
    void TearDown() override {
        fs::remove_all(outside);
        SceneHarness::TearDown();
    }
    UIManager& UI() { return *scene->UIManager; }

    // The alert window while it is shown (open and not fading out), with its title.
    std::string ShownAlertTitle() {
        GameObject* panel = UI().ModalWindowAlertPanel.Get();
        if (!panel || !panel->activeInHierarchy()) return "";
        Handle<WindowManager> window = panel->GetComponent<WindowManager>();
        return window && window->isOn() && UI().ModalWindowAlert ? UI().ModalWindowAlert->modalWindowTitle->text : "";
    }
    std::string ShownAlertText() { return UI().ModalWindowAlert->modalWindowTextComponent->text; }
    // The alert's ok button clicked, and the window given time to fade out and the next one in.
    void ClickAlertOk() {
        Click(UI().ModalWindowAlert->modalWindowOkButton->gameObject());
        Frame(60);
    }

    fs::path outside;
};

TEST_F(TravellingSaveJourney, ItsPiecesWithoutTheirFilesAreNamedOnceAndItsShareSaysWhatItLeavesOut) {
    StartProgram();
    // This library holds the waltz; the nocturne's files stayed in the other data folder.
    fs::copy_file(fs::path(TONELUME_FIXTURES) / "midi/type1.mid", UI().MIDIFilesPath + "Waltz.mid");
    const fs::path brought = outside / "Travelled.tonelume";
    Write(brought, TonelumeSave::FromPieces({Piece("Nocturne", "Nocturne.mid", "Nocturne.wav"),
                                             Piece("Waltz", "Waltz.mid"),
                                             Piece("Prelude", "Bach - Prelude in C Major.mid")})
                       .ToXml());

    FileActivation::Activate(brought);
    ASSERT_TRUE(RunUntil([&] { return ShownAlertTitle() == "Save File Imported"; }, 10));
    ClickAlertOk();
    ASSERT_EQ(ShownAlertTitle(), "Files Not in the Library");
    const std::string told = ShownAlertText();
    EXPECT_NE(told.find("<b>Travelled</b>"), std::string::npos) << told;
    EXPECT_NE(told.find("<b>Nocturne</b>: Nocturne.mid, Nocturne.wav"), std::string::npos) << told;
    EXPECT_EQ(told.find("Waltz"), std::string::npos) << "its file is here: " << told;
    EXPECT_EQ(told.find("Prelude"), std::string::npos) << "a sample comes with the program: " << told;
    KeepShot(ReadFrame(), "files-not-in-the-library");
    ClickAlertOk();
    EXPECT_EQ(ShownAlertTitle(), "");
    ASSERT_TRUE(RunUntil([&] { return !hub->loading; }));
    EXPECT_EQ(scene->Title, "Nocturne");

    // Once: another save file and back again tell nothing more.
    ClickShown("PiecesButton", 3);
    for (const char* save : {"Sample Pieces", "Travelled"}) {
        GameObject* row = ShownWithText(save);
        ASSERT_NE(row, nullptr) << save;
        Click(row);
        Frame(60);
        EXPECT_EQ(ShownAlertTitle(), "") << "after opening " << save;
    }
    ASSERT_EQ(scene->saveFilesList.at(size_t(scene->selectedSaveIndex)).Name, "Travelled");

    // Shared into a folder: the copy is the save file, and the alert names the pieces' own files
    // it does not carry.
    const fs::path shared = outside / "shared";
    fs::create_directories(shared);
    ClickShown("ShareSaveFileButton", 2);
    GameObject* path = FindShown("File Dialog/Path");
    ASSERT_NE(path, nullptr) << "the chooser opens";
    TypeIntoField(Events(), *path->GetComponent<InputField>(), shared.string(),
                  [this](GameObject& go) { Events().Click(&go); }, [this] { Frame(); });
    Click(FindShown("File Dialog/Buttons/Confirm"));
    Frame(60);
    const fs::path copy = shared / "Travelled.tonelume";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(Read(copy), Read(UI().saveFilesPath + "Travelled.tonelume"));
    EXPECT_EQ(ShownAlertTitle(), "Save File Exported");
    const std::string exported = ShownAlertText();
    EXPECT_NE(exported.find("<b>" + copy.string() + "</b>"), std::string::npos) << exported;
    for (const char* file : {"Nocturne.mid", "Nocturne.wav", "Waltz.mid"})
        EXPECT_NE(exported.find(std::string("<b>") + file + "</b>"), std::string::npos) << file << ": " << exported;
    EXPECT_EQ(exported.find("Bach"), std::string::npos) << "a sample travels with the program: " << exported;
    KeepShot(ReadFrame(), "save-file-exported");
    ClickAlertOk();
}

}  // namespace
