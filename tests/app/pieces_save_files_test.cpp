// Listing save files, selecting one, reading its pieces and making the selected piece current.

#include <cmath>

#include "app/pieces_scene.h"
#include "platform/core/prefs_store.h"
#include "ui/shell/ModalWindowAlert.h"

namespace fs = std::filesystem;

namespace {
// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class SaveFilesTest : public PiecesSceneTest {};
}  // namespace

// The fixture has made both folders but put nothing in them. Listing alone must then create the
// file, select it, read its one piece and make that piece current, with no separate call to change
// the save file.
TEST_F(SaveFilesTest, EmptyFolderWithoutSamplesMakesNewSaveFileHoldingNewPiece) {
    state->LoadSamplePieces = false;
    state->LoadSaveFiles();

    EXPECT_EQ(SaveNames(), (std::vector<std::string>{"New Save File"}));
    EXPECT_EQ(state->selectedSaveIndex, 0);
    ASSERT_TRUE(fs::exists(SavePath("New Save File")));
    EXPECT_EQ(Titles(SavePath("New Save File")), (std::vector<std::string>{"New Piece"}));
    ASSERT_EQ(state->piecesList.size(), 1u);
    EXPECT_EQ(state->selectedPieceIndex, 0);
    EXPECT_EQ(state->Title, "New Piece");
    ASSERT_EQ(state->pieceNamesList.size(), 1u);
    EXPECT_EQ(state->pieceNamesList[0].Name, "New Piece");
    // The fallback of -1 tells a stored index 0 apart from one that was never stored.
    EXPECT_EQ(PrefsStore::Shared().GetInt("SaveIndex", -1), 0);
}

TEST_F(SaveFilesTest, EmptyFolderWithSamplesListsOnlyTheSamples) {
    WritePieces(SamplePath("Sample Pieces"), {"Prelude"});
    state->LoadSamplePieces = true;
    state->LoadSaveFiles();
    EXPECT_EQ(SaveNames(), (std::vector<std::string>{"Sample Pieces"}));
    EXPECT_EQ(state->sampleSaveFiles, (std::vector<std::string>{"Sample Pieces"}));
    // One sample is enough for the list not to be empty, so no "New Save File" is written among
    // the user's files.
    EXPECT_TRUE(fs::is_empty(ui->saveFilesDirectory));
}

TEST_F(SaveFilesTest, ListingIsSortedWithSamplesLastAndTheSelectionFollowsItsName) {
    for (const char* name : {"b", "a", "C"}) WritePieces(SavePath(name), {name});
    // Neither this name nor the next ends in exactly ".tonelume", so neither is listed: the
    // extension is matched with its case.
    WritePieces(ui->saveFilesPath + "shouty.TONELUME", {"x"});
    WritePieces(ui->saveFilesPath + "notes.txt", {"x"});
    WritePieces(SamplePath("Sample Pieces"), {"s"});
    state->LoadSamplePieces = true;
    state->LoadSaveFiles();
    // Names compare by character code, so "C" comes before "a". The sample would come before "a"
    // as well by that rule, but samples are put after the user's files.
    EXPECT_EQ(SaveNames(), (std::vector<std::string>{"C", "a", "b", "Sample Pieces"}));

    state->selectedSaveIndex = 2;  // "b"
    // The new name sorts to the front and pushes "b" from index 2 to 3. Keeping the old number
    // would silently select "a", and a later save would go to the wrong file.
    WritePieces(SavePath("0 first"), {"new"});
    state->LoadSaveFiles();
    EXPECT_EQ(SaveNames(), (std::vector<std::string>{"0 first", "C", "a", "b", "Sample Pieces"}));
    EXPECT_EQ(state->selectedSaveIndex, 3);

    state->LoadSamplePieces = false;
    state->LoadSaveFiles();
    EXPECT_EQ(SaveNames(), (std::vector<std::string>{"0 first", "C", "a", "b"}));
    EXPECT_TRUE(state->sampleSaveFiles.empty() || SaveNames().size() == 4u);
}

TEST_F(SaveFilesTest, ChangeSaveFileToSelectsAPieceOrTheFirst) {
    WritePieces(SavePath("Mine"), {"One", "Two", "Three"});
    state->LoadSamplePieces = false;
    state->LoadSaveFiles();
    ASSERT_EQ(SaveNames(), (std::vector<std::string>{"Mine"}));

    // A piece index inside the list is taken as given and counts as continuing, unlike the
    // fallback below.
    state->ChangeSaveFileTo(0, 2);
    EXPECT_EQ(state->selectedPieceIndex, 2);
    EXPECT_EQ(state->Title, "Three");
    EXPECT_TRUE(state->continuePlayingStored);
    EXPECT_EQ(state->pieceNamesList.size(), 3u);

    // The two values just outside the valid range 0 to 2. Both fall back to the first piece,
    // started from the beginning: track time 0 and no continued playing.
    for (int piece : {-1, 3}) {
        SCOPED_TRACE(piece);
        state->ChangeSaveFileTo(0, piece);
        EXPECT_EQ(state->selectedPieceIndex, 0);
        EXPECT_EQ(state->Title, "One");
        EXPECT_FALSE(state->continuePlayingStored);
        EXPECT_EQ(media->trackTime, 0.0f);
    }

    LogCapture log;
    state->ChangeSaveFileTo(5, 0);
    // The whole log is compared, so a save index outside the list may log the call and nothing
    // more. The selection and the three loaded pieces stay as they were.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ChangeSaveFileTo: 5"}));
    EXPECT_EQ(state->selectedSaveIndex, 0);
    EXPECT_EQ(state->piecesList.size(), 3u);
}

// With an empty list even index 0 is out of range, but here a save file is made, where a bad index
// into a filled list is ignored.
TEST_F(SaveFilesTest, NoSaveFileAtAllMakesOneWhenChanging) {
    state->saveFilesList.clear();
    state->ChangeSaveFileTo(0, -1);
    EXPECT_EQ(SaveNames(), (std::vector<std::string>{"New Save File"}));
    EXPECT_TRUE(fs::exists(SavePath("New Save File")));
}

TEST_F(SaveFilesTest, SampleSaveFilesAreReadFromTheSampleFolder) {
    WritePieces(SamplePath("Sample Pieces"), {"From samples"});
    // The two names differ only in case. The exact name of the sample decides which folder is
    // read, so a comparison that ignored case would open the wrong file for one of them.
    WritePieces(SavePath("sample pieces"), {"From saves"});
    state->LoadSamplePieces = true;
    state->LoadSaveFiles();
    ASSERT_EQ(SaveNames(), (std::vector<std::string>{"sample pieces", "Sample Pieces"}));
    state->ChangeSaveFileTo(1, -1);
    EXPECT_EQ(state->Title, "From samples");
    state->ChangeSaveFileTo(0, -1);
    EXPECT_EQ(state->Title, "From saves");
}

TEST_F(SaveFilesTest, MissingOrEmptyFileGetsANewPieceSavedInIt) {
    state->saveFilesList = {{"Gone", ""}, {"Empty", ""}};
    WriteText(SavePath("Empty"), "<TonelumeSave><Pieces /></TonelumeSave>");
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        // Made anew on each pass, so the "Save not found" of the missing file cannot be seen in
        // the pass for the empty one.
        LogCapture log;
        state->selectedSaveIndex = i;
        state->LoadPiecesInSaveFile(false);
        // Only the missing file is reported as not found. An empty but well-formed file is no
        // failure, though both end up with a new piece written to disk.
        EXPECT_EQ(log.Contains("Save not found"), i == 0);
        EXPECT_FALSE(log.Contains("Could Not Load Save File"));
        const std::string name = state->saveFilesList[i].Name;
        EXPECT_EQ(Titles(SavePath(name)), (std::vector<std::string>{"New Piece"}));
        EXPECT_EQ(state->piecesList.size(), 1u);
        EXPECT_EQ(state->pieceNamesList.size(), 1u);
    }

    // Suppressed, an empty file stays empty.
    WriteText(SavePath("Empty"), "<TonelumeSave><Pieces /></TonelumeSave>");
    // The argument true suppresses the new piece, both in the list and in the file.
    state->LoadPiecesInSaveFile(true);
    EXPECT_TRUE(state->piecesList.empty());
    EXPECT_TRUE(Titles(SavePath("Empty")).empty());
}

TEST_F(SaveFilesTest, UnreadableFileIsNeverOverwrittenWithoutACopyOfIt) {
    // A word where a scheme's number stands: no piece of the file can be read.
    const std::string broken =
        "<TonelumeSave><Pieces><Piece Title=\"Kept\" /><Piece Title=\"Bad\"><KeyColorSaved><ArrayOfFloat>"
        "<float>0</float><float>none</float><float>1</float><float>1</float></ArrayOfFloat>"
        "</KeyColorSaved></Piece><Piece Title=\"After\" /></Pieces></TonelumeSave>";
    WriteText(SavePath("Mine"), broken);
    state->saveFilesList = {{"Mine", ""}};
    state->selectedSaveIndex = 0;

    LogCapture log;
    state->LoadPiecesInSaveFile(false);
    // Notices wait for the end of the start-up, which this scene never reaches; it shows them so.
    state->ShowHeldFileNotices();
    auto lines = log.Lines();
    auto failure = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("Could Not Load Save File - ", 0) == 0; });
    ASSERT_NE(failure, lines.end());
    EXPECT_NE(std::find(failure, lines.end(), "Save Loaded"), lines.end());
    // The user is told, with the file's name.
    ASSERT_TRUE(ui->ModalWindowAlert);
    EXPECT_EQ(ui->ModalWindowAlert->modalWindowTitle->text, "Could Not Load Save File");
    EXPECT_NE(ui->ModalWindowAlert->modalWindowTextComponent->text.find("<b>Mine</b>"), std::string::npos);
    ui->ModalWindowAlert->modalWindowOkButton->onClick.Invoke();
    // A piece stands in for the file's; the file is untouched.
    ASSERT_EQ(state->piecesList.size(), 1u);
    const std::string standIn = state->piecesList[0].Title;
    EXPECT_EQ(standIn, TonelumePiece().Title);
    EXPECT_EQ(ReadText(SavePath("Mine")), broken);

    // Saving the same pieces (the piece's load saves what it filled in) leaves it alone; once they
    // change, the original is copied aside first.
    state->StartCoroutine(state->ChangePieceTo(0, false));
    Frames(30);
    EXPECT_EQ(ReadText(SavePath("Mine")), broken);
    EXPECT_FALSE(fs::exists(SavePath("Mine") + ".bak"));
    // An edit to a live setting reaches the piece because the save below passes true first. That
    // makes the pieces differ from what was loaded, which is what allows the file to be replaced.
    state->Composer = "Someone";
    state->SavePiecesXML(true, false);
    EXPECT_EQ(ReadText(SavePath("Mine") + ".bak"), broken);
    EXPECT_EQ(Titles(SavePath("Mine")), (std::vector<std::string>{standIn}));
    // Only once: later saves just write the file.
    state->Composer = "Someone else";
    state->SavePiecesXML(true, false);
    EXPECT_FALSE(fs::exists(SavePath("Mine") + ".1.bak"));
    EXPECT_EQ(TonelumeSave::Load(SavePath("Mine")).Pieces[0].Composer, "Someone else");
}

TEST_F(SaveFilesTest, UnreadableFileWithNoPieceKeepsTheFallbackInMemory) {
    WriteText(SavePath("Mine"), "this is not xml");
    // A backup already there, to show what happens to it when the next one is made.
    WriteText(SavePath("Mine") + ".bak", "an older copy");
    state->LoadSamplePieces = false;
    state->LoadSaveFiles();
    state->ChangeSaveFileTo(0, -1);

    ASSERT_EQ(state->piecesList.size(), 1u);
    EXPECT_EQ(state->Title, "New Piece");
    EXPECT_EQ(state->pieceNamesList.size(), 1u);
    Frames(30);  // the piece change finishes its load, which saves the pieces
    // The save after the load had only the unchanged fallback to write, so the unreadable text
    // must still be on disk.
    EXPECT_EQ(ReadText(SavePath("Mine")), "this is not xml");

    state->Title = "Renamed";
    state->SavePiecesXML(true, false);
    // One backup a file: the older one is replaced by the file as it was before this write.
    EXPECT_EQ(ReadText(SavePath("Mine") + ".bak"), "this is not xml");
    EXPECT_FALSE(fs::exists(SavePath("Mine") + ".1.bak"));
    EXPECT_EQ(Titles(SavePath("Mine")), (std::vector<std::string>{"Renamed"}));
}

TEST_F(SaveFilesTest, ParsingMakesThePieceTheLiveSettings) {
    WriteText(SavePath("Mine"),
              "<TonelumeSave><Pieces>"
              "<Piece Title=\"Slow\" Composer=\"Me\" TempoBPM=\"0\" BackgroundType=\"singleColor\""
              " BackgroundColor=\"0 0 1 0.5\" VideoTimeOffset=\"23.5\" AudioTimeOffset=\"-12\""
              " MIDISoundOn=\"1\" AudioSoundOn=\"0\" BackgroundImageFile=\"sky.png\" Key=\"D\" />"
              "<Piece Title=\"Image\" BackgroundType=\"image\" BackgroundColorOn=\"true\" TempoBPM=\"0.5\">"
              "<ColorModeSaved><string>track</string><string>gradient</string></ColorModeSaved>"
              "<ColorSaveTimes><float>0</float><float>5</float></ColorSaveTimes>"
              "<PitchColorsSaved><ArrayOfArrayOfFloat /><ArrayOfArrayOfFloat /></PitchColorsSaved>"
              "</Piece>"
              "</Pieces></TonelumeSave>");
    state->saveFilesList = {{"Mine", ""}};
    state->selectedSaveIndex = 0;
    state->LoadPiecesInSaveFile(false);
    ASSERT_EQ(state->piecesList.size(), 2u);

    state->selectedPieceIndex = 0;
    state->ParseCurrentPiece();
    EXPECT_EQ(state->Title, "Slow");
    EXPECT_EQ(state->Composer, "Me");
    // The live tempo is held to at least 1, while the piece keeps the 0 it was read with. The
    // second piece's 0.5 is raised to 1 in the same way.
    EXPECT_EQ(state->TempoBPM, 1.0f);
    EXPECT_EQ(state->piecesList[0].TempoBPM, 0.0f);
    // The type "singleColor" is turned into this flag and then cleared, in the live settings and
    // in the piece itself.
    EXPECT_TRUE(state->BackgroundColorOn);
    EXPECT_EQ(state->BackgroundType, "");
    EXPECT_EQ(state->piecesList[0].BackgroundType, "");
    // The attribute's "0 0 1 0.5" is not red, green and blue: it comes out as white at half alpha,
    // as hue 0, saturation 0 and value 1 would.
    EXPECT_EQ(state->BackgroundColor, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(state->PitchColors[12], Color(1, 1, 1, 0.5f));
    // An offset is split into tens and a remainder of the same sign: 23.5 gives 20 and 3.5, and
    // -12 gives -10 and -2, not -20 and 8.
    EXPECT_EQ(state->videoTimeSmallOffset, 3.5f);
    EXPECT_EQ(state->videoTimeLargeOffset, 20.0f);
    EXPECT_EQ(state->audioTimeSmallOffset, -2.0f);
    EXPECT_EQ(state->audioTimeLargeOffset, -10.0f);
    // The sound switches are read from the piece but live in the media object, not in the state.
    EXPECT_EQ(media->MIDISoundOn, 1);
    EXPECT_EQ(media->AudioSoundOn, 0);
    EXPECT_EQ(state->BackgroundFile, "sky.png");
    EXPECT_EQ(state->Key, "D");
    EXPECT_EQ(state->GradientPoints, state->piecesList[0].GradientPoints);
    EXPECT_TRUE(state->ColorSaves.empty());

    // Set before parsing to show that making a piece current leaves the active scheme's index
    // alone; it is checked again at the end of this block.
    state->ColorSaveActiveIndex = 1;
    state->selectedPieceIndex = 1;
    state->ParseCurrentPiece();
    // The type decides: "image" switches the flag off although the file says BackgroundColorOn is
    // true.
    EXPECT_FALSE(state->BackgroundColorOn);
    EXPECT_EQ(state->TempoBPM, 1.0f);
    ASSERT_EQ(state->ColorSaves.size(), 2u);
    EXPECT_EQ(state->ColorSaves[1].ColorMode, "gradient");
    EXPECT_EQ(state->ColorSaves[1].Time, 5.0f);
    // The file's pitch colour arrays are empty, yet each scheme must have all 13 entries, so code
    // that indexes them finds a colour.
    EXPECT_EQ(state->ColorSaves[1].PitchColors.size(), 13u);
    EXPECT_EQ(state->ColorSaveActiveIndex, 1);

    // A piece made in memory has no background type at all: it counts as not "singleColor".
    state->piecesList[1].BackgroundType = std::nullopt;
    // Set to true so that the false below can only come from parsing. The absent type also becomes
    // an empty string in the piece.
    state->piecesList[1].BackgroundColorOn = true;
    state->ParseCurrentPiece();
    EXPECT_FALSE(state->BackgroundColorOn);
    EXPECT_EQ(state->piecesList[1].BackgroundType, "");

    // An index outside the list changes nothing.
    state->selectedPieceIndex = 7;
    // Index 7 is past the two pieces, so the title of the last parsed piece remains.
    state->ParseCurrentPiece();
    EXPECT_EQ(state->Title, "Image");
}
