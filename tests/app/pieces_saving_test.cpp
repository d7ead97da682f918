// Writing the pieces save file: the live settings into the current piece, the timed colour schemes
// into its arrays, and every piece into the file of the selected save file.

#include "app/pieces_scene.h"

namespace fs = std::filesystem;

namespace {

class PiecesSavingTest : public PiecesSceneTest {
  protected:
    void SetUp() override {
        PiecesSceneTest::SetUp();
        WritePieces(SavePath("Mine"), {"One", "Two", "Three"});
        state->saveFilesList = {{"Mine", ""}};
        state->selectedSaveIndex = 0;
        state->LoadPiecesInSaveFile(false);
        state->selectedPieceIndex = 1;
        state->ParseCurrentPiece();
    }
    PieceRecord Stored(int i) { return TonelumeSave::Load(SavePath("Mine")).Pieces.at(i); }
    TonelumePiece StoredPiece(int i) { return Stored(i).ToPiece(); }

    // Three schemes at 0, 10 and 20 s with the live colours.
    void ThreeSchemes() {
        state->ColorSaves.clear();
        for (float t : {0.0f, 10.0f, 20.0f}) {
            ColorSaveRecord r = state->CreateColorSave();
            r.Time = t;
            state->ColorSaves.push_back(r);
        }
    }
};

}  // namespace

TEST_F(PiecesSavingTest, NothingIsWrittenWithoutASelectedSaveFile) {
    fs::remove(SavePath("Mine"));
    state->saveFilesList.clear();
    prefs->SavePiecesXML(true, true, true);
    state->saveFilesList = {{"Mine", ""}};
    state->selectedSaveIndex = 1;
    prefs->SavePiecesXML(true, true, true);
    EXPECT_TRUE(fs::is_empty(ui->saveFilesDirectory));
}

TEST_F(PiecesSavingTest, LiveSettingsReachTheCurrentPieceOnlyWhenAsked) {
    state->Title = "Renamed";
    state->VideoScale = 42;
    state->PitchColors[3] = Color(1, 0, 0, 1);
    state->SavePiecesXML(false, false);
    // The live colour and point arrays stand for the current piece's own; the rest waits.
    EXPECT_EQ(Stored(1).Title, "Two");
    EXPECT_EQ(Stored(1).VideoScale, 100.0f);
    EXPECT_EQ(StoredPiece(1).PitchColors[3], Color(1, 0, 0, 1));
    EXPECT_NE(StoredPiece(0).PitchColors[3], Color(1, 0, 0, 1));

    state->SavePiecesXML(true, false);
    EXPECT_EQ(Stored(1).Title, "Renamed");
    EXPECT_EQ(Stored(1).VideoScale, 42.0f);
    EXPECT_EQ(Stored(0).Title, "One");
    EXPECT_EQ(Stored(2).Title, "Three");
}

TEST_F(PiecesSavingTest, LiveArraysNeverGoIntoAnotherPiece) {
    state->GradientPoints[2] = 0.5f;
    // The current piece leaves the list: the piece now at its place keeps its own arrays.
    state->piecesList.erase(state->piecesList.begin() + 1);
    state->SavePiecesXML(false, false);
    EXPECT_EQ(Stored(1).Title, "Three");
    EXPECT_EQ(StoredPiece(1).GradientPoints[2], 1.0f);

    // After a fresh read no piece is the live one until a piece is made current again.
    state->LoadPiecesInSaveFile(false);
    state->SavePiecesXML(false, false);
    EXPECT_EQ(StoredPiece(1).GradientPoints[2], 1.0f);
}

TEST_F(PiecesSavingTest, MediaAndBackgroundFieldsComeFromTheirLiveHolders) {
    media->MIDISoundOn = 1;
    media->AudioSoundOn = 0;
    state->BackgroundFile = "clouds.jpg";
    state->BackgroundType = std::nullopt;
    state->TextureLightAmbient = 0.25f;
    state->SavePiecesXML(true, false);
    PieceRecord r = Stored(1);
    EXPECT_EQ(r.MIDISoundOn, 1);
    EXPECT_EQ(r.AudioSoundOn, 0);
    EXPECT_EQ(r.BackgroundImageFile, "clouds.jpg");
    EXPECT_EQ(r.BackgroundType, "");  // absent, so not written
    EXPECT_EQ(r.TextureLightAmbient, 0.25f);
    const std::string xml = ReadText(SavePath("Mine"));
    const size_t start = xml.find("Title=\"Two\"");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(xml.substr(start, xml.find('>', start) - start).find("BackgroundType="), std::string::npos);
}

TEST_F(PiecesSavingTest, SchemesAreRebuiltOnlyWithTheCurrentPieceAndStoredAsCopies) {
    ThreeSchemes();
    state->SavePiecesXML(false, true);  // no current-piece update: nothing rebuilt
    EXPECT_TRUE(Stored(1).PitchColorsSaved.empty());

    state->ColorSaveActiveIndex = 1;
    state->KeyColor = Color(0, 1, 0, 1);
    prefs->SavePiecesXML(true, true, false);  // the stored schemes keep their colours
    TonelumePiece p = StoredPiece(1);
    ASSERT_EQ(p.KeyColorSaved.size(), 3u);
    EXPECT_NE(p.KeyColorSaved[1], Color(0, 1, 0, 1));
    EXPECT_EQ(p.ColorSaveTimes, (FloatArray{0, 10, 20}));

    state->SavePiecesXML(true, true);  // the live colours go into the active scheme only
    p = StoredPiece(1);
    EXPECT_EQ(p.KeyColorSaved[1], Color(0, 1, 0, 1));
    EXPECT_NE(p.KeyColorSaved[0], Color(0, 1, 0, 1));
    EXPECT_NE(p.KeyColorSaved[2], Color(0, 1, 0, 1));
    EXPECT_EQ(p.KeyColor, Color(0, 1, 0, 1));
    EXPECT_EQ(p.ColorSaveTimes, (FloatArray{0, 10, 20}));

    // The piece holds copies: a later edit of a scheme is not an edit of the piece.
    state->ColorSaves[0].PitchColors[0] = Color(0, 0, 0, 0);
    EXPECT_NE(state->piecesList[1].PitchColorsSaved[0][0], Color(0, 0, 0, 0));

    state->ColorSaveActiveIndex = 2;
    state->RandomNumberOfChannels = 7;
    state->SavePiecesXML(true, true);
    EXPECT_EQ(Stored(1).RandomNumberOfChannels, 7);
    EXPECT_EQ(Stored(1).RandomNumberOfChannelsSaved, (IntArray{3, 3, 7}));

    // No active scheme: the live colours go nowhere, the schemes are still stored.
    state->ColorSaveActiveIndex = -1;
    state->RandomNumberOfChannels = 9;
    state->SavePiecesXML(true, true);
    EXPECT_EQ(Stored(1).RandomNumberOfChannelsSaved, (IntArray{3, 3, 7}));

    state->ColorSaves.clear();
    state->SavePiecesXML(true, true);
    PieceRecord r = Stored(1);
    EXPECT_TRUE(r.PitchColorsSaved.empty());
    EXPECT_TRUE(r.ColorSaveTimes.empty());
    EXPECT_NE(ReadText(SavePath("Mine")).find("<RandomNumberOfChannelsSaved />"), std::string::npos);
}

TEST_F(PiecesSavingTest, OnlyTheSamplePiecesGoToTheSampleFolder) {
    state->saveFilesList = {{"Sample Pieces", ""}, {"sample pieces", ""}};
    state->selectedSaveIndex = 0;
    state->SavePiecesXML(false, false);
    EXPECT_TRUE(fs::exists(SamplePath("Sample Pieces")));
    EXPECT_FALSE(fs::exists(SavePath("Sample Pieces")));
    state->selectedSaveIndex = 1;
    state->SavePiecesXML(false, false);
    EXPECT_TRUE(fs::exists(SavePath("sample pieces")));
    EXPECT_FALSE(fs::exists(SamplePath("sample pieces")));
}

TEST_F(PiecesSavingTest, WritingReplacesTheFileWhole) {
    state->SavePiecesXML(true, false);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ui->saveFilesDirectory))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"Mine.tonelume"}));  // no temporary file left behind
    EXPECT_EQ(Titles(SavePath("Mine")), (std::vector<std::string>{"One", "Two", "Three"}));

    // A folder that cannot be written is told, and the caller learns the pieces were not written.
    state->saveFilesList = {{"Elsewhere", ""}};
    ui->saveFilesPath = (data / "missing folder").string() + "/";
    EXPECT_FALSE(state->SavePiecesXML(true, false));
    EXPECT_TRUE(state->writeFailureReported);
}
