// Deleting library files (samples refused, a file in use replaced), exporting one file, sharing the
// piece's files into a folder, and the dispatch of save-dialog results.

#include <gtest/gtest.h>

#include "library/SettingsPiece.h"
#include "library_scene.h"

namespace {

// Each test starts with the pieces file Songs open and its one piece, Etude, selected. Actions
// that need a file dialog leave an entry in requests, and Answer plays the user's choice, so the
// results are read from the disk, the state and the alert window.
class FileActionsTest : public LibrarySceneTest {
  protected:
    // The order matters: the base scene comes first, the pieces file has to be on disk before the
    // save files are listed, and it can be selected only once it is listed.
    void SetUp() override {
        LibrarySceneTest::SetUp();
        WritePieces(SavePath("Songs"), {"Etude"});
        state->LoadSaveFiles();
        state->ChangeSaveFileTo(0, -1);
        Frames(2);
    }
    // The file's content is its own name, so a copy can be recognised later under whatever name it
    // was stored. The folder must end in a slash, because the name is appended directly.
    void Library(const std::string& folder, const std::string& name) { std::ofstream(folder + name) << name; }
};

TEST_F(FileActionsTest, TheBuiltInSoundfontAndSampleFilesAreNeverDeleted) {
    ui->DeleteFileAlert("Soundfont", "grand piano.sf2");
    EXPECT_FALSE(ui->ModalWindowAlert) << "no window at all";

    // A file counts as a sample because its name is in these lists. Neither file is on the disk
    // here.
    media->SampleMIDINames = {"Bach.mid"};
    media->SampleSaberVideoNames = {"Saber Preset 4.mp4"};
    ui->DeleteFileAlert("MIDI", "Bach.mid");
    EXPECT_EQ(AlertTitle(), "Cannot Delete Sample File");
    EXPECT_EQ(AlertText(),
              "This Sample MIDI file cannot be deleted.\n\nIf you don't want to see the Sample Files in the app, \nuse "
              "the Sample Files toggle switch in Advanced Settings.");
    EXPECT_EQ(AlertButtons(), std::vector<std::string>{"Ok"});
    ui->DeleteFileAlert("SaberVideo", "Saber Preset 4.mp4");
    // The whole text is compared, so this also shows that the hint about the toggle switch is
    // missing for saber videos.
    EXPECT_EQ(AlertText(), "This Sample Saber Video file cannot be deleted.");
}

TEST_F(FileActionsTest, DeletingTheMIDIFileInUseClearsItAndSavesThePiece) {
    Library(ui->MIDIFilesPath, "a.mid");
    Library(ui->MIDIFilesPath, "b.mid");
    state->MIDIFile = "a.mid";
    // The assignment is stored first, so that the empty name read from the file at the end is a
    // real change.
    state->SavePiecesXML(true, false);

    ui->DeleteFileAlert("MIDI", "b.mid");
    EXPECT_EQ(AlertTitle(), "Confirm Delete");
    EXPECT_EQ(AlertText(), "Are you sure you want to delete this file? \r\n\r\n<b>b.mid</b>");
    EXPECT_EQ(AlertButtons(), (std::vector<std::string>{"Cancel", "Delete"}));
    // The alert only asks. The file goes when this button is pressed.
    Press("Delete");
    EXPECT_FALSE(Exists(ui->MIDIFilesPath + "b.mid"));
    EXPECT_EQ(state->MIDIFile, "a.mid") << "another file only leaves the list";

    ui->DeleteFileAlert("MIDI", "a.mid");
    Press("Delete");
    EXPECT_FALSE(Exists(ui->MIDIFilesPath + "a.mid"));
    EXPECT_EQ(state->MIDIFile, "");
    // The name is cleared in the stored piece as well as in memory, or the next load would bring
    // back a file that no longer exists.
    EXPECT_EQ(TonelumeSave::Load(SavePath("Songs")).Pieces[0].MIDIFile, "");
    for (const ScrollerRowData& row : media->MIDIFiles) EXPECT_NE(row.Name, "a.mid");
}

TEST_F(FileActionsTest, DeletingTheSaberVideoInUseFallsBackToThePresetAndSavesThePreferences) {
    Library(ui->saberVideoFilesPath, "beam.mp4");
    state->SaberVideoFile = "beam.mp4";
    // The saber video is kept in the preferences and not in the piece, so this snapshot must still
    // match after the deletion.
    const std::string before = ReadText(SavePath("Songs"));
    // This calls the deletion directly, without the confirmation that DeleteFileAlert puts before
    // it.
    ui->DeleteFile("SaberVideo", "beam.mp4");
    EXPECT_EQ(state->SaberVideoFile, "Saber Preset 1.mp4");
    EXPECT_EQ(TonelumeSettingsSave::Load(PreferencesFile()).SaberVideoFile, "Saber Preset 1.mp4");
    EXPECT_EQ(ReadText(SavePath("Songs")), before) << "the pieces file is left alone";

    Library(ui->noteTextureFilesPath, "grain.png");
    state->NoteTextureFile = "grain.png";
    ui->DeleteFile("NoteTexture", "grain.png");
    // The fallback depends on the kind and not on the deleted file's extension: a .png gives way
    // to an .mp4 preset.
    EXPECT_EQ(state->NoteTextureFile, "Note Texture Preset 1.mp4");
}

TEST_F(FileActionsTest, SharingCopiesThePieceFilesUnderFreeNamesAndListsThem) {
    Library(ui->MIDIFilesPath, "song.mid");
    Library(ui->audioFilesPath, "take.wav");
    state->MIDIFile = "song.mid";
    state->AudioFile = "take.wav";
    const std::string folder = outside.string();
    // The target folder already holds another song.mid, so the MIDI copy has to find a free name
    // while take.wav can keep its own.
    std::ofstream(outside / "song.mid") << "theirs";

    ui->ShareFilesButtonAction();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.back().kind, FileDialogKind::OpenFolder);
    Answer({folder});
    EXPECT_EQ(ReadText(folder + "/song.mid"), "theirs");
    // The clashing copy gets the time added before its extension. The content is what Library
    // wrote, which proves that the right file was copied. The expected time is a literal, so this
    // relies on the scene's clock standing still.
    EXPECT_EQ(ReadText(folder + "/song 12-25 14.03.07.mid"), "song.mid");
    EXPECT_TRUE(Exists(folder + "/take.wav"));
    EXPECT_EQ(AlertTitle(), "MIDI / Audio Files Exported");
    // The window lists the names the copies really got, not the names they had in the library.
    EXPECT_EQ(AlertText(), "Files exported to:\r\n\r\n <b>" + folder + "/song 12-25 14.03.07.mid</b>\r\n\r\n <b>" +
                               folder + "/take.wav</b>\r\n");
}

TEST_F(FileActionsTest, ASharedFileThatCouldNotBeCopiedIsNamedWithItsReason) {
    Library(ui->MIDIFilesPath, "song.mid");
    state->MIDIFile = "song.mid";
    state->AudioFile = "gone.wav";  // assigned, but no longer in the library
    const std::string folder = outside.string();
    // The desktop's folder dialog: what was copied, then what was not.
    ui->ShareFilesButtonAction();
    Answer({folder});
    EXPECT_EQ(AlertTitle(), "MIDI / Audio Files Exported");
    // Only the beginning is compared. The reason after the file name is left open, and the whole
    // text is printed if the check fails.
    EXPECT_EQ(AlertText().rfind("Files exported to:\r\n\r\n <b>" + folder + "/song.mid</b>\r\n\r\n \r\nNot copied:"
                                "\r\n\r\n <b>gone.wav</b>: ", 0), 0u)
        << AlertText();
    // The first window is closed before the second round, so that the title read there cannot be
    // left over from this one.
    Press("Ok");
    Settle();
    // Nothing copied at all still says so.
    state->MIDIFile = "";
    state->AudioFile = "gone.wav";  // as assigned again, whatever a failed load of it left
    ui->ShareFilesButtonAction();
    Answer({folder});
    // The title depends on whether anything was copied: one success out of two still counts as
    // exported, none does not.
    EXPECT_EQ(AlertTitle(), "Files Not Exported");
    EXPECT_EQ(AlertText().rfind("Not copied:\r\n\r\n <b>gone.wav</b>: ", 0), 0u) << AlertText();
    Press("Ok");
    Settle();

    // The phone's share sheet never copies over a file, and names the one it left out.
    struct Phone {
        // The destructor removes the variable however the test ends, so later tests in the same
        // process do not run as a phone.
        Phone() { setenv("TONELUME_PLATFORM", "android", 1); }
        ~Phone() { unsetenv("TONELUME_PLATFORM"); }
    } phone;
    // The first round already put song.mid into this folder, so the phone meets a clash. The
    // desktop would have added the time to the name, but here the file is left out and reported.
    state->MIDIFile = "song.mid";
    state->AudioFile = "";
    ui->ShareFilesButtonAction();
    Answer({folder});
    Frames(1);
    EXPECT_EQ(AlertTitle(), "Files Not Shared");
    EXPECT_EQ(AlertText(), "Into <b>" + folder + "</b>:\r\n\r\n Not copied:\r\n\r\n <b>song.mid</b>: A file of that name "
                           "is already there.\r\n ");
}

TEST_F(FileActionsTest, OnlySampleFilesOpenNoFolderDialog) {
    media->SampleMIDINames = {"Bach.mid"};
    state->MIDIFile = "Bach.mid";
    state->AudioFile = "";
    state->VideoFile = "";
    // Sample files are not shared. With audio and video empty nothing remains to copy, so the user
    // is not asked for a folder.
    ui->ShareFilesButtonAction();
    EXPECT_TRUE(requests.empty());
}

TEST_F(FileActionsTest, ExportingCopiesTheFileAndNeverLosesTheSource) {
    Library(ui->MIDIFilesPath, "song.mid");
    ui->ExportFile(ui->MIDIFilesPath + "song.mid");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.back().kind, FileDialogKind::SaveFile);
    // The dialog gets the name and the extension separately and without the dot: song.mid becomes
    // song and mid.
    EXPECT_EQ(requests.back().defaultName, "song");
    EXPECT_EQ(requests.back().extension, "mid");
    std::ofstream(outside / "old.mid") << "old";
    Answer({(outside / "old.mid").string()});
    EXPECT_EQ(ReadText((outside / "old.mid").string()), "song.mid") << "an existing file is replaced";

    ui->ExportFile(ui->MIDIFilesPath + "song.mid");
    // Source and target are the same file here. Opening the target for writing before reading the
    // source would empty it.
    Answer({ui->MIDIFilesPath + "song.mid"});
    EXPECT_EQ(ReadText(ui->MIDIFilesPath + "song.mid"), "song.mid") << "exporting onto itself keeps the file";
    // An empty path is what a cancelled dialog gives, and it must not touch the source either.
    ui->ExportFileAfterSave("");
    EXPECT_TRUE(Exists(ui->MIDIFilesPath + "song.mid"));
}

TEST_F(FileActionsTest, SaveDialogResultsGoWhereTheirRequestAsked) {
    Library(ui->MIDIFilesPath, "song.mid");
    // The source and the purpose are set by hand instead of through ExportFile, so that a purpose
    // nobody knows can be tried.
    ui->exportSourcePath = ui->MIDIFilesPath + "song.mid";
    ui->SaveFileAsyncFunction = "SomethingElse";
    ui->SaveFileCompleted(true, (outside / "x.mid").string());
    // The result is handled a frame late, so without this frame the next check would pass even if
    // an unknown purpose did copy the file.
    Frames(1);
    EXPECT_FALSE(Exists((outside / "x.mid").string())) << "an unknown purpose does nothing";
    ui->SaveFileAsyncFunction = "ExportFile";
    ui->SaveFileCompleted(true, (outside / "x.mid").string());
    EXPECT_FALSE(Exists((outside / "x.mid").string())) << "only the next frame handles it";
    Frames(1);
    EXPECT_TRUE(Exists((outside / "x.mid").string()));
}

TEST_F(FileActionsTest, AssigningAudioNeedsAPiece) {
    // This removes the piece that SetUp selected, so there is nothing to assign the audio to.
    state->piecesList.clear();
    ui->ChangeTrackAudioTo("take.wav");
    EXPECT_EQ(AlertTitle(), "Please Create a Piece");
    EXPECT_EQ(AlertText(), "\nA piece needs to be selected to assign or save data.\n\n\nCreate a new piece?\n\n");
    EXPECT_EQ(AlertButtons(), (std::vector<std::string>{"Back", "Create Piece"}));
    // The question takes the place of the assignment, so the name is not kept for later.
    EXPECT_EQ(state->AudioFile, "");
}

TEST_F(FileActionsTest, AssignedAudioAndVideoReachTheFileAndUnassignClearsThem) {
    // Neither file is in the library. Assigning stores just the name and does not depend on the
    // file being there.
    ui->ChangeTrackAudioTo("take.wav");
    ui->ChangeTrackVideoTo("hands.mp4");
    // Assigning a video also switches its layer on.
    EXPECT_TRUE(state->PerformanceVideoOn);
    auto stored = TonelumeSave::Load(SavePath("Songs")).Pieces[0];
    EXPECT_EQ(stored.AudioFile, "take.wav");
    EXPECT_EQ(stored.VideoFile, "hands.mp4");
    Frames(2);
    ui->UnassignAudio();
    // The file is loaded again, because the copy read above still holds the old name.
    EXPECT_EQ(TonelumeSave::Load(SavePath("Songs")).Pieces[0].AudioFile, "");
}

}  // namespace
