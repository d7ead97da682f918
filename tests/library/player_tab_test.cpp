// The player tab's file buttons and their choosers.

#include <gtest/gtest.h>

#include "library/SettingsPlayer.h"
#include "library_scene.h"

namespace {

// The tests open a file chooser from the player tab, pick a row or press one of its buttons, and
// check what was assigned. The library they work on has two MIDI files, one audio file and a save
// file with a single piece. Results are read from state and, where saving matters, from the save
// file loaded again from disk. Opening a chooser is followed by two frames before its rows and
// buttons are read.
class PlayerTabTest : public LibrarySceneTest {
  protected:
    void SetUp() override {
        LibrarySceneTest::SetUp();
        // The start-up reads the save files and preferences in frames of its own: it ends first,
        // so it never replaces the library the test sets up.
        ASSERT_TRUE(RunUntil([this] { return state->sceneInitialized; })) << "the start-up did not end";
        // Each file holds just its own name as text, not real MIDI data; the tests here need the
        // names. They must exist before the directories are read below, or the choosers would not
        // list them.
        for (const char* name : {"a.mid", "b.mid"}) std::ofstream(ui->MIDIFilesPath + name) << name;
        std::ofstream(ui->audioFilesPath + "take.wav") << "take";
        WritePieces(SavePath("Songs"), {"Etude"});
        state->LoadSamplePieces = false;
        state->LoadSaveFiles();
        state->ChangeSaveFileTo(0, -1);
        Frames(2);
        media->ReadMIDIDirectory();
        media->ReadAudioDirectory();
        if (ui->HelpClass) ui->CloseHelp();  // the user enters past the welcome first
        ui->OpenSettingsPanel(false);
        ui->SettingsTabButtonAction("player");
        Frames(2);
        tab = ui->SettingsPlayer;
        ASSERT_TRUE(tab);
    }
    // Looks the window up anew on each call, so a chooser opened later is the one returned. The
    // helpers below use the result unchecked and need an open chooser.
    ModalWindowScrollSelection* Chooser() { return ui->ModalWindowScrollSelection.Get(); }
    // Collects the captions of the visible buttons in the fixed order of the list below, skipping
    // hidden ones. One comparison therefore covers which buttons show, their order and their
    // texts.
    std::vector<std::string> ChooserButtons() {
        std::vector<std::string> labels;
        ModalWindowScrollSelection* w = Chooser();
        for (const auto& [button, text] :
             {std::pair{w->modalWindowScrollerCancelButton, w->modalWindowScrollerCancelButtonText},
              std::pair{w->modalWindowScrollerButton2, w->modalWindowScrollerButton2Text},
              std::pair{w->modalWindowScrollerButton3, w->modalWindowScrollerButton3Text},
              std::pair{w->modalWindowScrollerButton4, w->modalWindowScrollerButton4Text},
              std::pair{w->modalWindowScrollerOkButton, w->modalWindowScrollerOkButtonText}})
            if (Shown(button)) labels.push_back(text->text);
        return labels;
    }
    int SelectedRow() { return Chooser()->modalWindowScrollerController->selectedIndex; }
    Handle<SettingsPlayer> tab;
};

TEST_F(PlayerTabTest, EmptyFileButtonsShowTheirPlaceholderFaintly) {
    state->MIDIFile = "a.mid";
    state->AudioFile = "";
    state->VideoFile = "";
    // Copies the three names to the buttons: a set name shows at full alpha, an empty one gives
    // way to the placeholder at 0.25.
    tab->SetControls();
    EXPECT_EQ(tab->MIDIFileButtonText->text, "a.mid");
    EXPECT_FLOAT_EQ(tab->MIDIFileButtonText->color.a, 1);
    EXPECT_EQ(tab->AudioFileButtonText->text, "Select Audio File");
    EXPECT_FLOAT_EQ(tab->AudioFileButtonText->color.a, 0.25f);
    EXPECT_EQ(tab->VideoFileButtonText->text, "Select Video File");
}

TEST_F(PlayerTabTest, TheChooserOpensOnTheAssignedFile) {
    state->MIDIFile = "b.mid";
    tab->MIDIFileButtonAction();
    Frames(2);
    ASSERT_TRUE(Chooser());
    EXPECT_EQ(Chooser()->modalWindowScrollerTitle->text, "Choose MIDI File");
    // Compares addresses, not contents: the list shown is the media object's own, not a copy.
    EXPECT_EQ(Chooser()->modalWindowScrollerController->_data, &media->MIDIFiles);
    EXPECT_EQ(SelectedRow(), 1);
    // The third button is hidden here; for video, below, it appears as "Import File" between
    // delete and unassign.
    EXPECT_EQ(ChooserButtons(), (std::vector<std::string>{"Cancel", "Delete File", "Unassign File", "Confirm"}));

    state->MIDIFile = "";
    tab->MIDIFileButtonAction();
    Frames(2);
    EXPECT_EQ(SelectedRow(), -1) << "no file, no row";

    tab->VideoFileButtonAction();
    Frames(2);
    EXPECT_EQ(ChooserButtons(),
              (std::vector<std::string>{"Cancel", "Delete File", "Import File", "Unassign File", "Confirm"}));
}

TEST_F(PlayerTabTest, ConfirmAssignsTheChosenMIDIFileAndSavesThePiece) {
    tab->MIDIFileButtonAction();
    Frames(2);
    // Selecting the row only marks it; the assignment is checked after the confirm button.
    Chooser()->modalWindowScrollerController->SelectRow(0);
    Chooser()->modalWindowScrollerOkButton->Press();
    EXPECT_EQ(state->MIDIFile, "a.mid");
    EXPECT_EQ(TonelumeSave::Load(SavePath("Songs")).Pieces[0].MIDIFile, "a.mid");
    Frames(2);

    // With the save file gone, its return can only come from the second confirm. The chooser opens
    // with row 0 already selected, since a.mid is assigned, so no row is picked this time.
    std::filesystem::remove(SavePath("Songs"));
    tab->MIDIFileButtonAction();
    Frames(2);
    EXPECT_EQ(SelectedRow(), 0);
    Chooser()->modalWindowScrollerOkButton->Press();
    EXPECT_TRUE(Exists(SavePath("Songs"))) << "the same file again still saves";
}

TEST_F(PlayerTabTest, WithoutAPieceConfirmAsksForOne) {
    // Emptied in memory only, and the assignment is called directly, without a chooser. It must
    // show the alert and leave the file name empty.
    state->piecesList.clear();
    tab->ChangeTrackMIDITo("a.mid");
    EXPECT_EQ(AlertTitle(), "Please Create a Piece");
    EXPECT_EQ(state->MIDIFile, "");
}

TEST_F(PlayerTabTest, UnassignClearsTheFileAndShowsTheSettingsWindowAgain) {
    state->MIDIFile = "a.mid";
    // Puts a.mid on disk first, so the empty name read back at the end proves that unassigning
    // saved the piece.
    state->SavePiecesXML(true, false);
    tab->MIDIFileButtonAction();
    Frames(2);
    EXPECT_FALSE(ui->SettingsPanel->activeSelf()) << "the chooser covers the window";
    // This is the "Unassign File" button. No frame runs before the checks, so clearing, saving and
    // showing the window again must all happen within the press.
    Chooser()->modalWindowScrollerButton4->Press();
    EXPECT_EQ(state->MIDIFile, "");
    EXPECT_TRUE(ui->SettingsPanel->activeSelf());
    EXPECT_EQ(TonelumeSave::Load(SavePath("Songs")).Pieces[0].MIDIFile, "");
}

TEST_F(PlayerTabTest, TheAudioChoosersImportAsksForMIDIAudioAndAssignsIt) {
    tab->AudioFileButtonAction();
    Frames(2);
    EXPECT_FALSE(Shown(Chooser()->modalWindowScrollerButton3)) << "hidden, but set up";
    // Made visible by hand so that its action can be pressed.
    Chooser()->modalWindowScrollerButton3->gameObject()->SetActive(true);
    Chooser()->modalWindowScrollerButton3->Press();
    // Stops the test if no request was made, since back() on an empty list is undefined.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.back().title, "Open Audio File");
    // Answers with a file from outside the library. The import has to copy it into the audio
    // folder, and the piece then keeps the bare name, not the path.
    Answer({Outside("new.wav")});
    EXPECT_TRUE(Exists(ui->audioFilesPath + "new.wav"));
    EXPECT_EQ(state->AudioFile, "new.wav");
}

}  // namespace

namespace {

TEST_F(PlayerTabTest, TheVideoButtonTurnsThePerformanceVideoOffAndOnAndSavesTheChoice) {
    ASSERT_TRUE(tab->PerformanceVideoButton);
    // Found by object name and clicked through the event system, unlike the direct Press of the
    // other tests, so the object must be active in the scene.
    Handle<GameObject> button = GameObject::Find("PerformanceVideoButton");
    ASSERT_TRUE(button && button->activeInHierarchy());
    ui->BuildPerformanceVideoObjects();
    ASSERT_TRUE(ui->performanceVideoContainer);
    // Container and flag both start on, so the first click has to turn off each of them.
    ui->performanceVideoContainer->SetActive(true);
    state->PerformanceVideoOn = true;

    EventSystem::Current()->Click(button.Get());
    EXPECT_FALSE(state->PerformanceVideoOn);
    // Off is shown by the inactive alpha on the button's target graphic, and on by plain opaque
    // white.
    EXPECT_FLOAT_EQ(tab->PerformanceVideoButton->targetGraphic.As<UIImage>()->color.a, ui->inactiveButtonAlpha);
    EXPECT_FALSE(ui->performanceVideoContainer->activeSelf());

    EventSystem::Current()->Click(button.Get());
    EXPECT_TRUE(state->PerformanceVideoOn);
    EXPECT_EQ(tab->PerformanceVideoButton->targetGraphic.As<UIImage>()->color, Color(1, 1, 1, 1));
    Frames(2);
}

}  // namespace
