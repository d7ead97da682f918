// Player controls: the time formats, play and pause through a seek, shuffle rounds, previous and
// next, moving the time by hand and the sound switches.

#include <gtest/gtest.h>

#include <set>

#include "platform/devices/input.h"
#include "playback/midicontrol_scene.h"

using namespace hubtest;

namespace {

// Checks how times are written and how the player's buttons act on a loaded scene. The formats are
// static functions and need no scene. The other tests press UIManager buttons, which change the
// play flags or the selected piece in the scene, while the hub holds the track time, the sequencer
// and the count of seek requests. A change of piece loads over several frames, so a test has to
// let the hub settle before it reads the selection or presses again.
struct FormatCase {
    float seconds;
    std::string minutesSeconds, precision, hoursPrecision;
};

TEST(TimeFormats, WholeAndHundredthFormsOfSeconds) {
    // Whole forms drop the fraction, so 75.9 is 1:15 and not 1:16. The precise forms append the
    // number of hundredths without padding: 65.0625 has 6 of them and ends in ".6". Hours are
    // split off only in the last form, where 3725 s is 01:02:05 instead of 62:05.
    const FormatCase cases[] = {
        {75.9f, "1:15", "1:15.90", "00:01:15.90"},
        {3725, "62:05", "62:05.0", "01:02:05.0"},
        {65.5f, "1:05", "1:05.50", "00:01:05.50"},
        {65.0625f, "1:05", "1:05.6", "00:01:05.6"},
        {3725.25f, "62:05", "62:05.25", "01:02:05.25"},
        {0, "0:00", "0:00.0", "00:00:00.0"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(UIManager::TimeToMinutesSeconds(c.seconds), c.minutesSeconds);
        EXPECT_EQ(UIManager::TimeToMinutesSecondsPrecision(c.seconds), c.precision);
        EXPECT_EQ(UIManager::TimeToHoursMinutesSecondsPrecision(c.seconds), c.hoursPrecision);
    }
    EXPECT_EQ(UIManager::TimeToMinutesSeconds(-4), "0:00") << "negative times count as 0";
}

class PlayerControls : public HubScene {
  protected:
    // Load takes no argument, so the piece, its file name and the piano roll choice must be in
    // place before it runs.
    void LoadPiece(double seconds) {
        PieceOfLength(seconds, "piece.mid");
        scene->MIDIFile = "piece.mid";
        UsePianoRoll(false);
        Load();
        MarkStarted();
    }
    // Replaces the list with pieces that have a title and no MIDI file set here, and selects the
    // first.
    void Pieces(int count) {
        scene->piecesList.clear();
        for (int i = 0; i < count; ++i) {
            TonelumePiece piece;
            piece.Title = "piece " + std::to_string(i);
            scene->piecesList.push_back(piece);
        }
        scene->selectedPieceIndex = 0;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    void Settle() { ASSERT_TRUE(RunUntil([this] { return !hub->loading; })); }
};

TEST_F(PlayerControls, PlayAndPauseToggleThroughASeekAtTheCurrentTime) {
    LoadPiece(20);
    // The time is written straight to the hub, without a seek, so the sequencer learns of it only
    // through the play button.
    hub->trackTime = 4;
    ui->PlayButtonAction();
    EXPECT_TRUE(scene->playing);
    EXPECT_EQ(hub->sequencer->State, MidiSeqStates::Playing);
    EXPECT_NEAR(hub->sequencer->time, 4, 1e-6) << "play starts where the time stands";
    RunFor(1);
    EXPECT_NEAR(hub->trackTime, 5, 0.05);

    ui->PlayButtonAction();
    EXPECT_FALSE(scene->playing);
    EXPECT_NE(hub->sequencer->State, MidiSeqStates::Playing);
    const float stopped = hub->trackTime;
    RunFor(0.5);
    EXPECT_NEAR(hub->trackTime, stopped, 1e-4);

    // A sequencer left running while the track counts as stopped is paused by the frame check.
    hub->sequencer->Play(false);
    FrameAt(now + 1.0 / 60);
    EXPECT_NE(hub->sequencer->State, MidiSeqStates::Playing);
}

TEST_F(PlayerControls, PausingTheVisualisationStopsTheTrackAndResumingDoesNotRestartIt) {
    LoadPiece(20);
    ui->PlayButtonAction();
    ui->PauseVisualizationButtonAction();
    EXPECT_FALSE(scene->visualizationPlaying);
    EXPECT_FALSE(scene->playing);
    // The two flags are separate: pausing the visualisation clears both, resuming sets just its
    // own, and the track waits for another press of play.
    ui->PauseVisualizationButtonAction();
    EXPECT_TRUE(scene->visualizationPlaying);
    EXPECT_FALSE(scene->playing);
}

TEST_F(PlayerControls, AShuffleRoundVisitsEveryPieceOnceThenReturnsToItsFirst) {
    Pieces(4);
    ui->shuffleOn = true;
    // Three rounds show that the record of played tracks is usable again after it was emptied.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int first = scene->selectedPieceIndex;
        // The starting piece counts as played, so a draw that returns to it too early fails the
        // insert below. Start plus three draws cover the four pieces.
        std::set<int> seen{first};
        for (int i = 0; i < 3; ++i) {
            ui->NextTrackButtonAction();
            Settle();
            EXPECT_TRUE(seen.insert(scene->selectedPieceIndex).second) << "piece played twice in a round";
        }
        ui->NextTrackButtonAction();
        Settle();
        EXPECT_EQ(scene->selectedPieceIndex, first);
        EXPECT_TRUE(ui->shufflePlayedTracks.empty()) << "a new round begins";
    }
}

TEST_F(PlayerControls, AShuffleRoundOverALongListEnds) {
    // The draw's range misses the last pieces of a list this long.
    Pieces(150);
    ui->shufflePlayedTracks.clear();
    // After the loop and the pop the played list holds 0 to 147 and 148 is the current piece,
    // which leaves 149 as the one piece to find.
    for (int i = 0; i < 149; ++i) ui->shufflePlayedTracks.push_back(i);
    scene->selectedPieceIndex = 148;
    ui->shufflePlayedTracks.pop_back();
    ui->NextShuffleTrack();
    EXPECT_EQ(scene->selectedPieceIndex, 149);
}

TEST_F(PlayerControls, NextAndPreviousWrapAndPreviousReplaysAfterThreeSeconds) {
    Pieces(3);
    ui->NextTrackButtonAction();
    Settle();
    EXPECT_EQ(scene->selectedPieceIndex, 1);
    scene->selectedPieceIndex = 2;
    ui->NextTrackButtonAction();
    Settle();
    EXPECT_EQ(scene->selectedPieceIndex, 0) << "from the last piece to the first";
    ui->PreviousTrackButtonAction();
    Settle();
    EXPECT_EQ(scene->selectedPieceIndex, 2) << "from the first piece to the last";

    // The limit is tested from both sides: 2.9 s still steps back to piece 1, while exactly 3 s
    // rewinds the current piece.
    hub->trackTime = 2.9f;
    ui->PreviousTrackButtonAction();
    Settle();
    EXPECT_EQ(scene->selectedPieceIndex, 1);
    hub->trackLength = 10;
    hub->trackTime = 3;
    ui->PreviousTrackButtonAction();
    EXPECT_EQ(scene->selectedPieceIndex, 1) << "replayed, not changed";
    EXPECT_FLOAT_EQ(hub->trackTime, 0);
}

TEST_F(PlayerControls, ScrollingMovesTheTimeOnlyInsideTheTrack) {
    LoadPiece(5);
    hub->trackLength = 10;
    hub->trackTime = 5;
    const int request = hub->seekRequest;
    // From 5 in a track of 10 these land on 0, -1, 10 and 11. Both ends are excluded, so even the
    // exact start and end are refused, and no seek is requested.
    for (float delta : {-5.0f, -6.0f, 5.0f, 6.0f}) {
        ui->ScrollTime(delta);
        EXPECT_FLOAT_EQ(hub->trackTime, 5) << "delta " << delta;
    }
    EXPECT_EQ(hub->seekRequest, request);
    ui->ScrollTime(2);
    EXPECT_FLOAT_EQ(hub->trackTime, 7);
    EXPECT_EQ(hub->seekRequest, request + 1);
    EXPECT_NEAR(hub->sequencer->time, 7, 1e-6);

    // The wheel goes against the fall in "down".
    scene->AnimationDirection = "down";
    // With the direction "down" a scroll of +1 takes one second off, from 7 to 6.
    Input::InjectScroll(0, 1);
    ui->CheckPlayState();
    EXPECT_FLOAT_EQ(hub->trackTime, 6);
}

TEST_F(PlayerControls, AnUndecidedMIDISwitchSoundsOnTheFirstPressAndThePieceKeepsIt) {
    LoadPiece(5);
    Pieces(1);
    // Pieces has replaced the list, so the file name must be given again for the reload to find
    // the piece.
    scene->piecesList[0].MIDIFile = "piece.mid";
    scene->saveFilesList = {{"switches", ""}};  // the pieces are stored in a save file
    scene->selectedSaveIndex = 0;
    // The switch has three states: -1 is undecided, 0 is off and 1 is on. The first press goes
    // from -1 to 1, the second from 1 to 0.
    hub->MIDISoundOn = -1;
    ui->MIDISoundOnButtonAction();
    Settle();
    EXPECT_EQ(hub->MIDISoundOn, 1);
    EXPECT_EQ(scene->piecesList[0].MIDISoundOn, 1) << "stored with the piece";
    ui->MIDISoundOnButtonAction();
    Settle();
    EXPECT_EQ(hub->MIDISoundOn, 0) << "the reload keeps the switch";
}

}  // namespace
