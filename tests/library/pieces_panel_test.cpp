// The pieces tab and the piece and save-file operations behind it.

#include <gtest/gtest.h>

#include <algorithm>

#include "library/SettingsPiece.h"
#include "library_scene.h"
#include "support/file_sync_calls.h"
#include "support/shown_objects.h"
#include "ui/shell/TonelumeScrollerController.h"

namespace {

// Opens the pieces tab over a save file named Songs that holds Etude and Prelude, with Etude
// selected. Tests then call the tab's actions or press the buttons of the alert, and compare up to
// three places that must agree: the lists and indexes in state, the titles read from the save
// file, and what the tab shows.
class PiecesPanelTest : public LibrarySceneTest {
  protected:
    void SetUp() override {
        LibrarySceneTest::SetUp();
        // The start-up reads the save files and preferences in frames of its own: it ends first,
        // so it never replaces the library the test sets up.
        ASSERT_TRUE(RunUntil([this] { return state->sceneInitialized; })) << "the start-up did not end";
        // The file has to exist before LoadSaveFiles lists it, and the list has to be filled
        // before index 0 can select it.
        WritePieces(SavePath("Songs"), {"Etude", "Prelude"});
        state->LoadSaveFiles();
        state->ChangeSaveFileTo(0, -1);
        Frames(2);
        // The settings window opens its pieces tab as the program does.
        if (ui->HelpClass) ui->CloseHelp();  // the user enters past the welcome first
        ui->OpenSettingsPanel(false);
        ui->SettingsTabButtonAction("piece");
        Frames(2);
        // The handle is read after the frames that follow the tab switch. A fatal failure in SetUp
        // makes GoogleTest skip the test body, so the tests use tab without checking it.
        tab = ui->SettingsPiece;
        ASSERT_TRUE(tab);
    }
    // Reads the list in memory; Titles with a path is the counterpart for the file, and tests
    // compare both to catch an edit that was not saved.
    std::vector<std::string> PieceTitles() const {
        std::vector<std::string> titles;
        for (const TonelumePiece& p : state->piecesList) titles.push_back(p.Title);
        return titles;
    }
    // An alert must be open, as it is dereferenced unchecked; 1 means the first field and any
    // other number the second.
    std::string Input(int n) {
        return (n == 1 ? Alert()->modalWindowInputField1Component : Alert()->modalWindowInputField2Component)->text();
    }
    // Sets the field's text directly, without key events. It also hides the harness's function of
    // the same name, which therefore has to be called with its qualifier.
    void Type(int n, const std::string& text) {
        (n == 1 ? Alert()->modalWindowInputField1Component : Alert()->modalWindowInputField2Component)->SetText(text);
    }
    // ChangePieceTo is a coroutine, so frames must run before the new selection can be relied on.
    void Select(int piece) {
        state->StartCoroutine(state->ChangePieceTo(piece, false));
        Frames(2);
    }
    Handle<SettingsPiece> tab;
};

TEST_F(PiecesPanelTest, TheTabShowsTheStateListsAndRegistersItself) {
    EXPECT_EQ(ui->SettingsPieceTabPanel.Get(), tab->gameObject());
    EXPECT_EQ(tab->SaveFileScroller->name, "SaveFileScroller");
    EXPECT_EQ(tab->PieceScroller->name, "PieceScroller");
    // Addresses are compared, not contents: the controllers look at the state's own lists, so
    // these must stay where they are while the tab is open.
    EXPECT_EQ(tab->SaveFileScrollerController->_data, &state->saveFilesList);
    EXPECT_EQ(tab->PieceScrollerController->_data, &state->pieceNamesList);
    EXPECT_EQ(tab->PieceScrollerController->selectedIndex, state->selectedPieceIndex);
    EXPECT_FALSE(tab->PieceScrollerController->secondaryTextEnabled);
    ui->SettingsTabButtonAction("player");
    // The handle tests false as soon as another tab is opened, so a pieces tab cannot be kept
    // across a switch.
    EXPECT_FALSE(ui->SettingsPiece) << "the tab goes with its panel";
    EXPECT_TRUE(ui->SettingsPlayer);
}

// A slash in a title would otherwise split the file name into a folder and a file; a colon is left
// alone.
TEST_F(PiecesPanelTest, FileNamesFromUserTextLoseTheirSlashes) {
    EXPECT_EQ(UIManager::checkCharacters("Etude 3/4"), "Etude 3-4");
    EXPECT_EQ(UIManager::checkCharacters("Nocturne: op. 9"), "Nocturne: op. 9");
}

TEST_F(PiecesPanelTest, DuplicatingASaveFileStampsTheCopyAndKeepsTheSelection) {
    tab->DuplicateSaveFileAction();
    // The clock is fixed at 25 December 14:03:07, so both copies get the stamp "12-25 14.03.07".
    // The second finds that name taken and has the stamp added once more instead of overwriting
    // the first copy.
    tab->DuplicateSaveFileAction();
    EXPECT_TRUE(Exists(SavePath("Songs 12-25 14.03.07")));
    EXPECT_TRUE(Exists(SavePath("Songs 12-25 14.03.07 12-25 14.03.07")));
    EXPECT_EQ(Titles(SavePath("Songs 12-25 14.03.07")), (std::vector<std::string>{"Etude", "Prelude"}));
    // Compared by name, because new files in the list can shift the index.
    EXPECT_EQ(state->saveFilesList[size_t(state->selectedSaveIndex)].Name, "Songs");
}

TEST_F(PiecesPanelTest, DuplicatingAPieceAppendsItWithTheTitleExtended) {
    tab->DuplicatePieceAction();
    Frames(2);
    EXPECT_EQ(PieceTitles(), (std::vector<std::string>{"Etude", "Prelude", "Etude 2"}));
    EXPECT_EQ(state->selectedPieceIndex, 2);
    // The first copy is now selected, so it is the source: " 2" is added to "Etude 2", and the
    // number is not counted up.
    tab->DuplicatePieceAction();
    Frames(2);
    EXPECT_EQ(PieceTitles().back(), "Etude 2 2");
    // Two pieces plus two copies: the file holds them without a separate save.
    EXPECT_EQ(Titles(SavePath("Songs")).size(), 4u);
}

TEST_F(PiecesPanelTest, PiecesMoveWithinTheListOnly) {
    tab->PieceUpButton();
    Frames(2);
    EXPECT_EQ(PieceTitles(), (std::vector<std::string>{"Etude", "Prelude"})) << "the first cannot go up";
    tab->PieceDownButton();
    Frames(2);
    EXPECT_EQ(PieceTitles(), (std::vector<std::string>{"Prelude", "Etude"}));
    // The selection follows the moved piece from index 0 to 1 and does not stay on the row.
    EXPECT_EQ(state->selectedPieceIndex, 1);
    EXPECT_EQ(Titles(SavePath("Songs")), (std::vector<std::string>{"Prelude", "Etude"}));
    tab->PieceDownButton();
    Frames(2);
    EXPECT_EQ(PieceTitles(), (std::vector<std::string>{"Prelude", "Etude"})) << "the last cannot go down";
}

TEST_F(PiecesPanelTest, APieceCopiedInOneSaveFileCanBePastedInAnother) {
    tab->PastePieceAction();
    EXPECT_EQ(PieceTitles().size(), 2u) << "nothing is remembered yet";
    Select(1);
    // The remembered piece has to outlive the switch below, which replaces piecesList with the
    // pieces of the other file.
    tab->CopyPieceAction();
    WritePieces(SavePath("Other"), {"Waltz"});
    state->LoadSaveFiles();
    state->ChangeSaveFileTo(0, -1);  // "Other" sorts first
    Frames(2);
    ASSERT_EQ(PieceTitles(), std::vector<std::string>{"Waltz"});
    tab->PastePieceAction();
    Frames(2);
    EXPECT_EQ(Titles(SavePath("Other")), (std::vector<std::string>{"Waltz", "Prelude"}));
    // The pasted piece goes to the end, index 1 of two, and becomes the selection.
    EXPECT_EQ(state->selectedPieceIndex, 1);
}

TEST_F(PiecesPanelTest, TheNewPieceDialogCreatesAPieceFromItsInputs) {
    tab->NewPieceAction();
    EXPECT_EQ(AlertTitle(), "New Piece");
    EXPECT_EQ(Alert()->modalWindowInputField1Label->text, "New Piece");
    EXPECT_EQ(Input(1), "New Piece");
    EXPECT_EQ(Alert()->modalWindowInputField2Placeholder->text, "Composer");
    EXPECT_EQ(AlertButtons(), (std::vector<std::string>{"Cancel", "Create"}));
    // The dialog's two inputs map to title and composer, in that order.
    Type(1, "Ballade");
    Type(2, "Chopin");
    Press("Create");
    Frames(2);
    EXPECT_EQ(PieceTitles().back(), "Ballade");
    EXPECT_EQ(state->piecesList.back().Composer, "Chopin");
    EXPECT_EQ(state->selectedPieceIndex, 2);
}

TEST_F(PiecesPanelTest, RenamingAPieceNeedsATitle) {
    tab->EditPieceAction();
    EXPECT_EQ(Input(1), "Etude");
    Type(1, "");
    // Confirming an empty title leaves the old one in place, so the dialog is opened afresh for
    // the valid name.
    Press("Confirm");
    EXPECT_EQ(PieceTitles()[0], "Etude");
    tab->EditPieceAction();
    Type(1, "Study");
    Press("Confirm");
    // A rename has to reach three places: the list, the state's own Title for the selected piece,
    // and the file.
    EXPECT_EQ(PieceTitles()[0], "Study");
    EXPECT_EQ(state->Title, "Study");
    EXPECT_EQ(Titles(SavePath("Songs"))[0], "Study");
}

TEST_F(PiecesPanelTest, DeletingPiecesKeepsTheIndexAndNeverLeavesTheFileEmpty) {
    Select(1);
    // Index 1 is the last of two pieces, so after the deletion it would point past the end and has
    // to drop to 0.
    tab->DeletePieceAction();
    EXPECT_EQ(AlertText(), "Are you sure you want to delete this piece?\r\n\r\nPrelude");
    Press("Delete");
    Frames(2);
    EXPECT_EQ(PieceTitles(), std::vector<std::string>{"Etude"});
    EXPECT_EQ(state->selectedPieceIndex, 0) << "the new last piece";
    // Called directly, this deletes without asking. Removing the single remaining piece puts a
    // "New Piece" in its place, so the selected index still has something to refer to.
    ui->DeletePiece();
    Frames(2);
    EXPECT_EQ(PieceTitles(), std::vector<std::string>{"New Piece"});
    EXPECT_EQ(Titles(SavePath("Songs")), std::vector<std::string>{"New Piece"});
}

TEST_F(PiecesPanelTest, ATakenOrReservedSaveNameReopensTheDialog) {
    // An existing name, the reserved sample name and an empty name are refused with the same
    // message.
    for (const char* name : {"Songs", "Sample Pieces", ""}) {
        SCOPED_TRACE(name);
        ui->CreateSaveFile(name);
        EXPECT_EQ(AlertTitle(), "New Save File");
        EXPECT_EQ(AlertText(), "There is already a save file with that name. \n\nPlease choose a different name.");
        EXPECT_TRUE(Alert()->modalWindowText->activeSelf());
        // The field offers the default name again, not the refused one.
        EXPECT_EQ(Input(1), "New Save File");
    }
    EXPECT_FALSE(Exists(SavePath("Sample Pieces")));
    // The reopened dialog is a working one: a free name entered here creates and selects the file.
    Type(1, "Concert");
    Press("Create");
    Frames(2);
    EXPECT_TRUE(Exists(SavePath("Concert")));
    EXPECT_EQ(state->saveFilesList[size_t(state->selectedSaveIndex)].Name, "Concert");
}

TEST_F(PiecesPanelTest, RenamingASaveFileKeepsItSelected) {
    WritePieces(SavePath("Zoo"), {"Last"});
    state->LoadSaveFiles();
    tab->EditSaveFileAction();
    EXPECT_EQ(AlertTitle(), "Edit Save Name");
    EXPECT_EQ(Input(1), "Songs");
    Type(1, "Album");  // sorts before every other name
    Press("Confirm");
    EXPECT_TRUE(Exists(SavePath("Album")));
    EXPECT_EQ(PlacedDurably(SavePath("Album")), "");
    EXPECT_FALSE(Exists(SavePath("Songs")));
    EXPECT_EQ(state->saveFilesList[size_t(state->selectedSaveIndex)].Name, "Album");
    // Saves through the selected index after the list was sorted again. An index left pointing at
    // Zoo would write Album's pieces over it.
    state->SavePiecesXML(false, false);
    EXPECT_EQ(Titles(SavePath("Zoo")), std::vector<std::string>{"Last"}) << "the other file is untouched";

    ui->EditSaveFileName("Zoo");
    EXPECT_EQ(AlertText(), "There is already a save file with that name.\nPlease choose a different name.");
    EXPECT_TRUE(Shown(Alert()->modalWindowOkButton));
    Alert()->modalWindowCancelButton->Press();
    EXPECT_TRUE(Exists(SavePath("Album")));
}

// A rename the file system refuses (a name longer than a file name may be) is told; the file, the
// list and the selection stay as they were.
TEST_F(PiecesPanelTest, ARenameThatFailsIsToldAndChangesNothing) {
    WritePieces(SavePath("Zoo"), {"Last"});
    state->LoadSaveFiles();
    // Taken before the attempt, so list and selection can be compared with their exact former
    // values.
    const std::vector<std::string> names = SaveNames();
    const int selected = state->selectedSaveIndex;
    ASSERT_EQ(names.at(size_t(selected)), "Songs");
    ClickShown("EditSaveFileButton");
    ASSERT_EQ(AlertTitle(), "Edit Save Name");
    InputField& field = *Alert()->modalWindowInputField1Component;
    Click(field.gameObject());
    field.SelectAll();
    // File systems in common use limit a name to 255 bytes, so 300 letters make the rename itself
    // fail after the dialog has accepted the text.
    const std::string tooLong(300, 'n');
    SceneHarness::Type(tooLong, false);
    // Makes sure the field did not shorten the text, which would let the rename succeed.
    ASSERT_EQ(field.text(), tooLong);
    GameObject* confirm = Alert()->modalWindowOkButton->gameObject();
    ASSERT_EQ(Alert()->modalWindowOkButtonText->text, "Confirm");
    Click(confirm);

    ASSERT_EQ(AlertTitle(), "Save File Not Renamed");
    EXPECT_TRUE(Alert()->gameObject()->activeInHierarchy());
    EXPECT_NE(AlertText().find("The file could not be written (File name too long)."), std::string::npos) << AlertText();
    EXPECT_NE(AlertText().find("It keeps the name <b>Songs</b>."), std::string::npos) << AlertText();
    EXPECT_EQ(AlertButtons(), std::vector<std::string>{"OK"});
    Frames(40);
    KeepShot(ReadFrame(), "save-file-not-renamed");
    // Every line of it is drawn above the OK button, inside the window.
    Label& body = *Alert()->modalWindowTextComponent;
    // Starts above any real position so that the first glyph replaces it. The glyph edges are
    // taken to world space because the button's rectangle is measured there; y grows upwards, so
    // the lowest text edge must exceed the button's top.
    float textBottom = 1e9f;
    for (const LaidGlyph& glyph : body.Layout().glyphs)
        textBottom = std::min(textBottom, body.transform()->TransformPoint({0, glyph.rect.y, 0}).y);
    EXPECT_GT(textBottom, GetRect(Alert()->modalWindowOkButton.Get())->WorldRect().yMax()) << "the text runs under OK";
    EXPECT_TRUE(Exists(SavePath("Songs")));
    EXPECT_EQ(Titles(SavePath("Songs")), (std::vector<std::string>{"Etude", "Prelude"}));
    EXPECT_EQ(SaveNames(), names);
    EXPECT_EQ(state->selectedSaveIndex, selected);
    ASSERT_TRUE(tab->SaveFileScrollerController);
    EXPECT_EQ(tab->SaveFileScrollerController->selectedIndex, selected) << "the list shows the same row chosen";
    Click(Alert()->modalWindowOkButton->gameObject());
    Settle();
    // A closed alert may be either gone or merely inactive, and both count.
    EXPECT_FALSE(Alert() && Alert()->gameObject()->activeInHierarchy()) << "OK closes it";
}

TEST_F(PiecesPanelTest, TheSampleSaveFileCannotBeRenamedOrDeleted) {
    WritePieces(SamplePath("Sample Pieces"), {"Sample"});
    // The flag has to be set before the list is loaded. The sample file is then the last row,
    // hence size minus one below.
    state->LoadSamplePieces = true;
    state->LoadSaveFiles();
    state->ChangeSaveFileTo(static_cast<int>(state->saveFilesList.size()) - 1, -1);
    Frames(2);
    ASSERT_EQ(state->saveFilesList[size_t(state->selectedSaveIndex)].Name, "Sample Pieces");
    tab->EditSaveFileAction();
    EXPECT_EQ(AlertText(), "Cannot edit the Sample Pieces save file name.");
    tab->DeleteSaveFileAction();
    EXPECT_EQ(AlertTitle(), "Cannot Delete Sample Save File");
    // Press compares labels exactly, and this alert says "Ok" where the failed rename says "OK".
    Press("Ok");
    EXPECT_TRUE(Exists(SamplePath("Sample Pieces")));
    tab->DuplicateSaveFileAction();
    // The copy lands among the user's save files, not beside the sample.
    EXPECT_TRUE(Exists(SavePath("Sample Pieces 12-25 14.03.07"))) << "but it can be copied";
}

TEST_F(PiecesPanelTest, DeletingTheLastSaveFileCreatesANewOne) {
    state->LoadSamplePieces = false;  // the sample save file is not listed
    state->LoadSaveFiles();
    // Songs must be the sole entry, otherwise deleting it would leave another file to select and
    // no new one would be needed.
    ASSERT_EQ(SaveNames(), std::vector<std::string>{"Songs"});
    tab->DeleteSaveFileAction();
    EXPECT_EQ(AlertText(), "Are you sure you want to delete this Save File?\r\n\r\nSongs");
    Press("Delete");
    Frames(2);
    EXPECT_FALSE(Exists(SavePath("Songs")));
    EXPECT_TRUE(Exists(SavePath("New Save File")));
    EXPECT_EQ(state->saveFilesList[size_t(state->selectedSaveIndex)].Name, "New Save File");
}

TEST_F(PiecesPanelTest, SharingASaveFileWritesItWhereTheDialogSays) {
    tab->ShareSaveFileAction();
    ASSERT_EQ(requests.size(), 1u);
    // The name is offered without its extension, which travels separately and without a dot.
    EXPECT_EQ(requests.back().defaultName, "Songs");
    EXPECT_EQ(requests.back().extension, "tonelume");
    Answer({});
    EXPECT_TRUE(std::filesystem::is_empty(outside)) << "cancelled: nothing written";
    tab->ShareSaveFileAction();
    Answer({(outside / "Mine.tonelume").string()});
    EXPECT_EQ(Titles((outside / "Mine.tonelume").string()), (std::vector<std::string>{"Etude", "Prelude"}));
    tab->ShareSaveFileAction();
    // The target is the source file itself; opening it for writing before reading it would empty
    // it, so its pieces are read back.
    Answer({SavePath("Songs")});
    EXPECT_EQ(Titles(SavePath("Songs")), (std::vector<std::string>{"Etude", "Prelude"})) << "onto itself: kept";
}

TEST_F(PiecesPanelTest, RowsChosenInTheListsSelect) {
    ui->ScrollerRowSelected(1, "PieceScroller");
    Frames(2);
    EXPECT_EQ(state->selectedPieceIndex, 1);
    // The size of the list is the first index past its end.
    ui->SaveFileScrollerRowSelected(static_cast<int>(state->saveFilesList.size()));
    EXPECT_EQ(state->selectedPieceIndex, 1) << "a row past the list does nothing";
}

}  // namespace
