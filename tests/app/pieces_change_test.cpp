// The piece change across frames, on the manual clock.

#include "app/pieces_scene.h"
#include "platform/core/prefs_store.h"

namespace {

class PieceChangeTest : public PiecesSceneTest {
  protected:
    void SetUp() override {
        PiecesSceneTest::SetUp();
        WritePieces(SavePath("Mine"), {"One", "Two"});
        state->saveFilesList = {{"Mine", ""}};
        state->selectedSaveIndex = 0;
        state->LoadPiecesInSaveFile(false);
        Frames(1);
    }

    // Starts the change with a media load that is under way and never finishes: the media hub is
    // switched off, so its load cannot run, and its loading flag stays set.
    // The scene's own start-up, still running here, would select a piece later and so replace
    // the change started here (a newer change wins): it is stopped first.
    RoutineHandle ChangeWithHungLoad(int piece, bool continuePlaying) {
        state->StopAllCoroutines();
        media->gameObject()->SetActive(false);
        media->loading = true;
        return ui->StartCoroutine(state->ChangePieceTo(piece, continuePlaying));
    }
    // Runs frames until the clock has passed `seconds` from now.
    void RunFor(double seconds) {
        const double end = Time::realtimeSinceStartup() + seconds;
        while (Time::realtimeSinceStartup() < end) Engine::RunFrame();
    }
};

}  // namespace

TEST_F(PieceChangeTest, AnotherPieceStartsFromTheBeginning) {
    state->playing = true;
    media->trackTime = 30;
    state->ColorSaveActiveIndex = 2;
    LogCapture log;
    RoutineHandle change = ChangeWithHungLoad(1, false);

    EXPECT_TRUE(log.Contains("Changing piece to: 1 continue playing: False"));
    EXPECT_EQ(state->selectedPieceIndex, 1);
    EXPECT_EQ(state->Title, "Two");
    EXPECT_EQ(media->trackTime, 0.0f);
    EXPECT_EQ(media->savedTrackTime, 0.0f);
    EXPECT_EQ(state->ColorSaveActiveIndex, 0);
    EXPECT_TRUE(state->wasPlaying);
    EXPECT_FALSE(media->sustainPedalOn);
    EXPECT_EQ(PrefsStore::Shared().GetInt("PieceIndex", -1), 1);
    EXPECT_TRUE(change.Running());
}

TEST_F(PieceChangeTest, ReloadingInPlaceKeepsThePositionAndTheScheme) {
    media->trackTime = 42;
    state->ColorSaveActiveIndex = 2;
    LogCapture log;
    ChangeWithHungLoad(0, true);
    EXPECT_TRUE(log.Contains("Changing piece to: 0 continue playing: True"));
    EXPECT_EQ(media->trackTime, 42.0f);
    EXPECT_EQ(media->savedTrackTime, 42.0f);
    EXPECT_EQ(state->ColorSaveActiveIndex, 2);
    EXPECT_FALSE(state->wasPlaying);
    EXPECT_TRUE(state->continuePlayingStored);
}

TEST_F(PieceChangeTest, AHungLoadIsLeftAfterTenSeconds) {
    media->trackLength = 5;
    RoutineHandle change = ChangeWithHungLoad(1, false);
    RunFor(9.9);
    EXPECT_TRUE(change.Running());
    EXPECT_EQ(media->trackRenderEndTime, 0.0f);
    RunFor(0.2);
    EXPECT_FALSE(change.Running());
    EXPECT_EQ(media->trackRenderEndTime, 5.0f);  // the render range became the whole track
    EXPECT_TRUE(media->loading);
}

TEST_F(PieceChangeTest, AFinishedLoadResumesOnTheNextFrame) {
    RoutineHandle change = ChangeWithHungLoad(1, false);
    RunFor(3);
    EXPECT_TRUE(change.Running());
    media->loading = false;
    Engine::RunFrame();
    EXPECT_FALSE(change.Running());
}

TEST_F(PieceChangeTest, AnEmptySaveFileClearsTheTitleAndLoadsNothing) {
    state->piecesList.clear();
    state->Title = "Old";
    state->Composer = "Someone";
    media->trackTime = 12;
    LogCapture log;
    RoutineHandle change = ui->StartCoroutine(state->ChangePieceTo(0, false));
    EXPECT_TRUE(log.Contains("No pieces in save file"));
    EXPECT_FALSE(log.Contains("Changing piece to"));
    EXPECT_FALSE(change.Running());
    EXPECT_EQ(state->Title, "");
    EXPECT_EQ(state->Composer, "");
    EXPECT_EQ(media->trackTime, 12.0f);
    EXPECT_FALSE(media->loading);
}
