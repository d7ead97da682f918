// The file choosers of the built panels operated through the UI event system: Import File answered
// by the file dialog at the platform boundary, the file assigned and named on the row; Unassign File
// closing the chooser, clearing the file and reloading the piece.

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/devices/dialogs.h"
#include "tabs_fixture.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"

namespace {

namespace fs = std::filesystem;
using D = SettingsPanelDefinitions;

class FileChoosersTest : public TabsTest {
  protected:
    void SetUp() override {
        // The settings window is open, as the panels are opened from it.
        TabsTest::SetUp();
        state->CreateLibraryDirectories();
        // A current piece in a save file, which assignments are written to.
        fs::create_directories(ui->saveFilesDirectory);
        state->saveFilesList.emplace_back().Name = "Choosers";
        state->selectedSaveIndex = 0;
        state->piecesList.emplace_back().Title = "Chosen";
        state->selectedPieceIndex = 0;
        // Nothing is answered here; the request is counted and its callback kept. The lambda
        // captures this, so it must be taken out again before the fixture is gone.
        FileDialogs::SetPresenter([this](const FileDialogRequest&, FileDialogs::Done done) {
            ++requests;
            pending = std::move(done);
        });
        // Lies beside the data folder and not inside it, so a file found in the library afterwards
        // must have been copied there.
        outside = data.parent_path() / "outside";
        fs::create_directories(outside);
    }
    void TearDown() override {
        // The presenter and the queued work go first, while the objects they may refer to still
        // exist; the base class takes those down last.
        FileDialogs::SetPresenter(nullptr);
        MainQueue::Clear();
        fs::remove_all(outside);
        TabsTest::TearDown();
    }

    // A copy of a fixture outside the library, under the name the user picks.
    std::string Outside(const char* fixture, const std::string& name) {
        // The name is independent of the fixture, so one picture can be imported as grain.png in
        // one case and as sky.png in another.
        const fs::path path = outside / name;
        fs::copy_file(fs::path(TONELUME_FIXTURES) / fixture, path, fs::copy_options::overwrite_existing);
        return path.string();
    }
    // The row's chooser, opened with a click on its button.
    ModalWindowScrollSelection& OpenChooser(NameButtonControl& row) {
        Click(*row.ButtonComponent->gameObject());
        Frames(3);
        // Throws because a function that returns a reference cannot use the ASSERT macros. The
        // test then fails with the row's name instead of going on with a null chooser.
        if (!ui->ModalWindowScrollSelection) throw std::runtime_error("no chooser for " + row.VariableName);
        return *ui->ModalWindowScrollSelection;
    }
    bool ChooserOpen() {
        // The panel object can outlive its closing, so its presence is not enough and the window
        // manager is asked as well.
        return ui->ModalWindowScrollSelectionPanel &&
               ui->ModalWindowScrollSelectionPanel->GetComponent<WindowManager>()->isOn();
    }
    ModalWindowAlert* Alert() { return ui->ModalWindowAlert.Get(); }
    // Runs frames until the piece change started by an assignment has ended.
    void SettlePieceChange() {
        // The change needs a few frames to begin. Without them the condition below could hold at
        // once, before anything had started loading.
        Frames(2);
        ASSERT_TRUE(RunUntil([this] { return !media->loading && !state->pieceChangeWaiting; }, 20));
        Frames(2);
    }

    fs::path outside;
    int requests = 0;
    // The callback of the latest request. A test moves it out before calling it, so each answer is
    // given once.
    FileDialogs::Done pending;
};

TEST_F(FileChoosersTest, ImportFileOpensTheGalleryAndTheImportedFileIsAssignedAndShownOnTheRow) {
    // Members of state and ui are named by pointers to members, so one loop can run the same steps
    // for four different settings and folders.
    struct Case {
        const DefinitionTable& table;
        const char* panel;
        const char* row;
        const char* fixture;
        const char* picked;
        std::string SceneSingleton::*setting;
        std::string UIManager::*folder;
        const char* alertTitle;
        bool asksHowToUse;  // answered with "Assign to Current"
    } cases[] = {
        {D::TextureImageTable(), "TextureSettingsDynamic", "Note Texture File Name Button",
         "render/post_bloom_before.png", "grain.png", &SceneSingleton::NoteTextureFile,
         &UIManager::noteTextureFilesPath, "Note Texture File Imported", false},
        {D::SaberTable(), "SaberSettingsDynamic", "Saber Video File Name Button", "video/frames_10fps.mp4",
         "flame.mp4", &SceneSingleton::SaberVideoFile, &UIManager::saberVideoFilesPath,
         "Saber Video File Imported", false},
        {D::BackgroundTable(), "BackgroundSettingsDynamic", "Background File Name Button",
         "render/post_bloom_before.png", "sky.png", &SceneSingleton::BackgroundFile,
         &UIManager::backgroundFilesPath, "Background File Imported", true},
        {D::VideoTable(), "VideoSettingsDynamic", "Video File Name Button", "video/frames_10fps.mp4",
         "hands.mp4", &SceneSingleton::VideoFile, &UIManager::videoFilesPath, "Video File Imported", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        (*state).*c.setting = "";
        auto& panel = Open(c.table, c.panel);
        auto& row = Row<NameButtonControl>(panel, c.row);
        ModalWindowScrollSelection& chooser = OpenChooser(row);
        ASSERT_EQ(chooser.modalWindowScrollerButton3Text->text, "Import File");
        const int before = requests;
        Click(*chooser.modalWindowScrollerButton3->gameObject());
        ASSERT_EQ(requests, before + 1) << "the gallery opens";
        // Taken out before it is called, so that a new request raised while the answer is handled
        // could not replace the callback that is running.
        FileDialogs::Done answer = std::move(pending);
        answer({Outside(c.fixture, c.picked)});
        Frames(2);

        ASSERT_TRUE(Alert());
        EXPECT_EQ(Alert()->modalWindowTitle->text, c.alertTitle);
        // The folder and the name are simply joined as strings, so the folder path has to end in a
        // separator.
        EXPECT_TRUE(fs::exists(ui.Get()->*c.folder + c.picked)) << "copied into its library folder";
        // Texture and saber files are assigned by the import itself and the alert only has to be
        // dismissed. Background and video files are assigned by the third button, which starts a
        // piece change that must end before the setting is read.
        if (c.asksHowToUse) {
            ASSERT_EQ(Alert()->modalWindowButton3Text->text, "Assign to Current");
            Click(*Alert()->modalWindowButton3->gameObject());
            SettlePieceChange();
        } else {
            Click(*Alert()->modalWindowOkButton->gameObject());
            Frames(2);
        }
        EXPECT_EQ((*state).*c.setting, c.picked);
        EXPECT_FALSE(ChooserOpen());
        // The texture panel is built anew for the texture's kind; the row is the open panel's.
        ASSERT_TRUE(ui->DynamicSettingsPanelClass);
        EXPECT_EQ(Row<NameButtonControl>(*ui->DynamicSettingsPanelClass, c.row).ButtonText->text, c.picked)
            << "the row names the new file";
        DynamicPanelOpeners::CloseDynamicSettingsAction();
        Frames(2);
    }
}

TEST_F(FileChoosersTest, UnassignFileClosesTheChooserClearsTheFileAndReloadsThePiece) {
    struct Case {
        const DefinitionTable& table;
        const char* panel;
        const char* row;
        std::string SceneSingleton::*setting;
        std::string TonelumePiece::*stored;
    } cases[] = {
        {D::BackgroundTable(), "BackgroundSettingsDynamic", "Background File Name Button",
         &SceneSingleton::BackgroundFile, &TonelumePiece::BackgroundImageFile},
        {D::VideoTable(), "VideoSettingsDynamic", "Video File Name Button", &SceneSingleton::VideoFile,
         &TonelumePiece::VideoFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        (*state).*c.setting = "gone.mp4";
        // The name is put both in the live setting and in the stored piece, so the checks below
        // can tell whether each of the two was cleared.
        state->piecesList[0].*c.stored = "gone.mp4";
        state->BackgroundImageOn = true;
        auto& panel = Open(c.table, c.panel);
        auto& row = Row<NameButtonControl>(panel, c.row);
        EXPECT_EQ(row.ButtonText->text, "gone.mp4");
        ModalWindowScrollSelection& chooser = OpenChooser(row);
        ASSERT_EQ(chooser.modalWindowScrollerButton4Text->text, "Unassign File");
        // Capture starts just before the click, so a piece change logged earlier cannot satisfy
        // the check for the reload.
        LogCapture log;
        Click(*chooser.modalWindowScrollerButton4->gameObject());
        // Checked before any frame runs: the chooser must close within the click itself and not
        // wait for the piece to reload.
        EXPECT_FALSE(ChooserOpen()) << "the chooser closes";
        SettlePieceChange();
        EXPECT_EQ((*state).*c.setting, "");
        EXPECT_EQ(state->piecesList[0].*c.stored, "") << "the piece is saved without it";
        // Read through the reference taken before the click, so this panel and its row have to
        // survive the reload.
        EXPECT_EQ(row.ButtonText->text, "Click to Assign");
        EXPECT_TRUE(ui->DynamicSettingsPanel->activeSelf()) << "the panel stays in view";
        EXPECT_TRUE(state->BackgroundImageOn) << "the image switch keeps its value";
        // The log is checked for the video case only; the 0 in the message is the index of the
        // selected piece.
        if (c.setting == &SceneSingleton::VideoFile) {
            EXPECT_TRUE(log.Contains("Changing piece to: 0")) << "the piece is reloaded";
        }
        DynamicPanelOpeners::CloseDynamicSettingsAction();
        Frames(2);
    }
}

}  // namespace
