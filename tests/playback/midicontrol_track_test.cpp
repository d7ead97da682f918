// The track clock: the piano-roll lead-in, the track length, start and stop, the end of a piece,
// the tempo-change reload and the timed colour schemes.

#include <gtest/gtest.h>

#include <cmath>

#include "playback/midicontrol_scene.h"

using namespace hubtest;

namespace {

// Follows the hub's track time from the start of a piece to its end. With the piano roll on, track
// time is the main sequencer's time plus MIDIStartTimeBuffer and runs on real time until that
// sequencer starts; with it off the two are equal. LoadPiece sets the direction before loading,
// because the track length depends on it, and marks start-up as done, without which the clock
// stands still. Play then starts the track, frames move the clock, and at the track length
// TrackFinished stops, moves to another piece or wraps.
class TrackClock : public HubScene {
  protected:
    void LoadPiece(double seconds, bool pianoRoll) {
        PieceOfLength(seconds, "piece.mid");
        scene->MIDIFile = "piece.mid";
        UsePianoRoll(pianoRoll);
        Load();
        MarkStarted();
    }
};

TEST_F(TrackClock, TheTimeConversionsFollowTheDirection) {
    scene->MIDIStartTimeBuffer = 3;
    scene->pianoRollDelay = 1.5f;
    hub->trackTime = 10;
    UsePianoRoll(true);
    // The buffer is added: 2 + 3 = 5. A sequencer time below zero counts as zero, so -1 gives 3
    // and not 2.
    EXPECT_FLOAT_EQ(hub->TrackTimeFromSequencerTime(2), 5);
    EXPECT_FLOAT_EQ(hub->TrackTimeFromSequencerTime(-1), 3);
    // 2 - 3 would be negative; a track time inside the lead-in maps to the sequencer's start, 0.
    EXPECT_FLOAT_EQ(hub->SequencerTimeFromTrackTime(2), 0);
    EXPECT_FLOAT_EQ(hub->GetMainSequencerPRTime(), 7);
    // The piano-roll sequencer runs ahead of the main one by the delay: 10 - 3 + 1.5 = 8.5.
    EXPECT_FLOAT_EQ(hub->GetPianoRollSequencerTime(), 8.5f);
    // Measured from the piano-roll time, 8.5 - 4 = 4.5. With the roll off it is measured from the
    // track time itself, 10 - 4 = 6.
    EXPECT_FLOAT_EQ(hub->GetTimeDiff(4), 4.5f);
    UsePianoRoll(false);
    EXPECT_FLOAT_EQ(hub->TrackTimeFromSequencerTime(2), 2);
    EXPECT_FLOAT_EQ(hub->SequencerTimeFromTrackTime(2), 2);
    EXPECT_FLOAT_EQ(hub->GetMainSequencerPRTime(), 7) << "in every direction";
    EXPECT_FLOAT_EQ(hub->GetTimeDiff(4), 6);
}

// With a buffer of 3 s the expected start is 3 minus the delay: 1.5 for 1.5 and 2.5 for 0.5. A
// delay of 4 would give -1, so the sequencer starts at once, at 0. A note then ends its travel
// just as the main sequencer begins to play it.
struct LeadInCase {
    float delay;             // D, the notes' travel time
    double pianoRollStart;   // track time at which the piano-roll sequencer starts
};

class PianoRollLeadIn : public TrackClock, public ::testing::WithParamInterface<LeadInCase> {};

TEST_P(PianoRollLeadIn, TheTrackTimeRunsOnRealTimeUntilTheMainSequencerStartsAtTheBuffer) {
    LoadPiece(20, true);
    scene->MIDIStartTimeBuffer = 3;
    scene->pianoRollDelay = GetParam().delay;
    const double step = 1.0 / 60;
    Play();
    const double started = now;
    bool pianoRollStartedAt = false;
    double pianoRollStartTime = -1;
    // Five seconds cover the three of lead-in and two in which the main sequencer drives the
    // clock.
    while (now - started < 5) {
        FrameAt(now + step);
        const double elapsed = now - started;
        // Records the track time of the first frame in which the sequencer is seen playing; later
        // frames must not overwrite it.
        if (!pianoRollStartedAt && hub->pianoRollNotesSequencer->State == MidiSeqStates::Playing) {
            pianoRollStartedAt = true;
            pianoRollStartTime = hub->trackTime;
        }
        // Steps of 1/60 do not add up to exactly 3, so the small margin keeps the frame at the
        // buffer itself out of the lead-in checks.
        if (elapsed < 3 - 1e-6) {
            EXPECT_NEAR(hub->trackTime, elapsed, 1e-3) << "lead-in on real time";
            EXPECT_NE(hub->sequencer->State, MidiSeqStates::Playing) << "at " << elapsed;
        }
    }
    ASSERT_TRUE(pianoRollStartedAt);
    EXPECT_NEAR(pianoRollStartTime, GetParam().pianoRollStart, step + 1e-3);
    EXPECT_EQ(hub->sequencer->State, MidiSeqStates::Playing);
    // The hub reads the time the main sequencer reached in this frame or the one before.
    EXPECT_NEAR(hub->trackTime, hub->sequencer->time + 3, step + 1e-3) << "main time + B once it runs";
    // Ties the clock to real time across the handover: 3 s of lead-in plus 2 s of sequencer time
    // must still make 5.
    EXPECT_NEAR(hub->trackTime, 5, 2 * step);
}

INSTANTIATE_TEST_SUITE_P(Delays, PianoRollLeadIn,
                         ::testing::Values(LeadInCase{1.5f, 1.5}, LeadInCase{0.5f, 2.5}, LeadInCase{4.0f, 0.0}));

TEST_F(TrackClock, OutsideThePianoRollTheTrackTimeIsTheMainSequencersTime) {
    LoadPiece(10, false);
    Play();
    EXPECT_EQ(hub->sequencer->State, MidiSeqStates::Playing) << "started at once";
    RunFor(2);
    EXPECT_NEAR(hub->trackTime, 2, 0.02);
    EXPECT_NEAR(hub->trackTime, hub->sequencer->time, 0.02);
}

TEST_F(TrackClock, TheTrackLengthIsFiveSecondsPastTheLastNoteInEveryDirection) {
    LoadPiece(60, true);
    scene->MIDIStartTimeBuffer = 3;
    // Computed again now that the buffer is set: 60 + 3 + 5 = 68. Without the piano roll the
    // buffer drops out, leaving 65.
    hub->SetTrackLength();
    EXPECT_NEAR(hub->trackLength, 68, 1e-3);
    UsePianoRoll(false);
    hub->SetTrackLength();
    EXPECT_NEAR(hub->trackLength, 65, 1e-3) << "not the sequencer's padded duration";
    EXPECT_GT(hub->sequencer->duration, hub->trackLength);
}

TEST_F(TrackClock, StopPausesTheSequencersReleasesTheSustainAndClearsPlaying) {
    LoadPiece(10, false);
    Play();
    RunFor(1);
    // Set by hand, because the piece holds only notes and a tempo and would never press the pedal.
    hub->sustainPedalOn = true;
    hub->StopTrack();
    EXPECT_FALSE(scene->playing);
    EXPECT_FALSE(hub->sustainPedalOn);
    EXPECT_EQ(hub->sequencer->State, MidiSeqStates::Pausing);
    const float stoppedAt = hub->trackTime;
    RunFor(1);
    EXPECT_EQ(hub->trackTime, stoppedAt);
}

TEST_F(TrackClock, TheStartLogsItsSteps) {
    LoadPiece(10, true);
    scene->MIDIStartTimeBuffer = 3;
    scene->pianoRollDelay = 1;
    LogCapture capture;
    Play();
    // Runs past the buffer at 3 s, where the per-frame update starts the main sequencer.
    RunFor(3.2);
    EXPECT_TRUE(capture.Contains("Start Track - trackTime: 0"));
    EXPECT_TRUE(capture.Contains("StartTrack - midiLoaded"));
    EXPECT_TRUE(capture.Contains("Starting Track"));
    // The number matters here: a start repeated on each frame after the buffer would log this line
    // again and again.
    EXPECT_EQ(CountLines(capture, "Starting Main Sequencer UpdateTrackTime "), 1);
}

TEST_F(TrackClock, StartingPastTheBufferStartsBothSequencersAtOnce) {
    LoadPiece(10, true);
    scene->MIDIStartTimeBuffer = 3;
    // 4 lies past the buffer of 3, so no lead-in is left and StartTrack starts the main sequencer
    // itself instead of leaving it to the per-frame update.
    hub->trackTime = 4;
    LogCapture capture;
    Play();
    EXPECT_TRUE(capture.Contains("Starting Main Sequencer - StartTrack"));
    EXPECT_EQ(hub->sequencer->State, MidiSeqStates::Playing);
    EXPECT_EQ(hub->pianoRollNotesSequencer->State, MidiSeqStates::Playing);
}

// ---------------------------------------------------------------- the end of a piece

class TrackEnd : public TrackClock {
  protected:
    // An empty name makes a piece without media, the kind that the walk to the next piece passes
    // over.
    TonelumePiece PieceWith(const std::string& midi) {
        TonelumePiece piece;
        piece.Title = midi.empty() ? "empty" : midi;
        piece.MIDIFile = midi;
        return piece;
    }
};

// The main sequencer stops at the last note; the track time runs on through the tail to the
// track's length, where the piece ends once. Looping off at the last piece, it stops there, and a
// start begins again from 0.
TEST_F(TrackEnd, AMIDIPieceRunsThroughItsTailAndStopsAtItsEndInEveryDirection) {
    for (bool pianoRoll : {false, true}) {
        SCOPED_TRACE(pianoRoll ? "piano roll" : "up");
        LoadPiece(1, pianoRoll);
        scene->piecesList = {PieceWith("piece.mid")};
        scene->selectedPieceIndex = 0;
        ui->loopState = 0;
        // Both rounds share one scene, so the clock is put back to the start before each.
        hub->trackTime = 0;
        const float length = hub->trackLength;
        LogCapture capture;
        Play();
        float last = hub->trackTime;
        bool backwards = false;
        // The time limit ends the loop if the piece never stops, so the checks below fail instead
        // of the test hanging.
        while (scene->playing && now < 20) {
            FrameAt(now + 0.05);
            // The critical moment is the last note, where the clock passes from the sequencer to
            // the tail. The tolerance allows for float rounding only.
            backwards |= hub->trackTime < last - 1e-3f;
            last = hub->trackTime;
        }
        EXPECT_FALSE(backwards) << "the clock never steps back";
        EXPECT_FALSE(scene->playing) << "stopped at the end";
        EXPECT_EQ(hub->sequencer->State, MidiSeqStates::Pausing);
        EXPECT_FLOAT_EQ(hub->trackTime, length) << "the clock stands at the end";
        EXPECT_EQ(CountLines(capture, "Track Finished"), 1);
        // With the roll on, the per-frame update starts the sequencer once after the lead-in.
        // Otherwise StartTrack starts it at once and this line is never logged.
        EXPECT_EQ(CountLines(capture, "Starting Main Sequencer UpdateTrackTime "), pianoRoll ? 1 : 0)
            << "a finished sequencer is not restarted in the tail";
        RunFor(1, 0.05);
        EXPECT_FLOAT_EQ(hub->trackTime, length);

        // Play again: from the start.
        ui->PlayButtonAction();
        RunFor(0.5, 0.05);
        EXPECT_TRUE(scene->playing);
        EXPECT_NEAR(hub->trackTime, 0.5, 0.1);
        hub->StopTrack();
    }
}

// A pause in the tail holds the clock; a start runs it on from there.
TEST_F(TrackEnd, APauseInTheTailHoldsTheClockAndAStartRunsItOn) {
    LoadPiece(1, false);
    scene->piecesList = {PieceWith("piece.mid")};
    scene->selectedPieceIndex = 0;
    ui->loopState = 0;
    Play();
    // The last note ends at 1 s and the track at 1 + 5 = 6 s, so 3 s falls in the middle of the
    // tail.
    RunFor(3, 0.05);
    ASSERT_EQ(hub->sequencer->State, MidiSeqStates::Finished);
    const float paused = hub->trackTime;
    ASSERT_NEAR(paused, 3, 0.2);
    hub->StopTrack();
    RunFor(1, 0.05);
    EXPECT_EQ(hub->trackTime, paused);
    Play();
    RunFor(1, 0.05);
    // About 4 s, still short of the end at 6, which is why the piece must still be playing.
    EXPECT_NEAR(hub->trackTime, paused + 1, 0.1);
    EXPECT_TRUE(scene->playing);
}

TEST_F(TrackEnd, AudioOnlyPiecesEndNearTheirLength) {
    scene->piecesList = {PieceWith("")};
    ui->loopState = 0;
    MarkStarted();
    // The flag and the clip are set directly and UpdateTrackTime is called by hand, so no file and
    // no frame is involved.
    hub->audioLoaded = true;
    hub->audioSource->SetClip(AudioClip::Create("tone", 48000, 2, 48000));
    hub->trackLength = 1;
    scene->playing = true;
    LogCapture capture;
    hub->audioSource->SetTime(0.4f);
    hub->UpdateTrackTime();
    EXPECT_NEAR(hub->trackTime, 0.4f, 1e-4) << "the audio source's time";
    EXPECT_FALSE(capture.Contains("Track Finished"));
    // The source is still near 0.4, now 0.1 s short of the length, and that already counts as the
    // end. Before, 0.6 s were left and the piece went on.
    hub->trackLength = 0.5f;
    hub->UpdateTrackTime();
    EXPECT_TRUE(capture.Contains("Track Finished"));
}

TEST_F(TrackEnd, TheWalkMovesToTheNextPieceWithMediaAndWrapsWhenLooping) {
    PieceOfLength(1, "a.mid");
    PieceOfLength(1, "c.mid");
    scene->piecesList = {PieceWith("a.mid"), PieceWith(""), PieceWith("c.mid")};
    MarkStarted();

    scene->selectedPieceIndex = 0;
    ui->loopState = 1;
    LogCapture capture;
    hub->TrackFinished(false);
    EXPECT_EQ(scene->selectedPieceIndex, 2) << "the piece without media is passed over";
    EXPECT_TRUE(capture.Contains("switched to: 1"));
    EXPECT_TRUE(capture.Contains("switched to: 2"));
    // Switching pieces starts a load; it has to finish before the next switch, or the two would
    // overlap.
    RunUntil([this] { return !hub->loading; });

    hub->TrackFinished(false);
    EXPECT_EQ(scene->selectedPieceIndex, 0) << "looping wraps to the first piece";
    RunUntil([this] { return !hub->loading; });

    scene->selectedPieceIndex = 2;
    ui->loopState = 0;
    capture.Clear();
    hub->TrackFinished(false);
    EXPECT_EQ(scene->selectedPieceIndex, 2) << "without looping nothing follows the last piece";
    // The argument true wraps to the first piece even though looping is off.
    hub->TrackFinished(true);
    EXPECT_EQ(scene->selectedPieceIndex, 0) << "a forced wrap";
}

TEST_F(TrackEnd, NothingFollowsWhileAVideoIsCreatedAndTheSyncPanelOnlyStops) {
    scene->piecesList = {PieceWith(""), PieceWith("")};
    scene->selectedPieceIndex = 0;
    scene->isCreatingVideo = true;
    hub->TrackFinished(false);
    EXPECT_EQ(scene->selectedPieceIndex, 0);
    // Cleared so that only the sync panel can be what holds the index in the second half.
    scene->isCreatingVideo = false;
    scene->SyncerOpen = true;
    scene->playing = true;
    hub->TrackFinished(false);
    EXPECT_EQ(scene->selectedPieceIndex, 0);
    EXPECT_FALSE(scene->playing);
}

// ---------------------------------------------------------------- tempo and colour schemes

TEST_F(TrackClock, ATempoChangeKeepsTheRelativePosition) {
    LoadPiece(20, false);
    hub->SetTrackLength();
    const double before = hub->sequencer->originalLength;
    // A quarter of the piece, about 5 s of 20. Doubling 120 bpm to 240 halves the length to 10 s,
    // so the clock has to move to 2.5 s.
    hub->trackTime = static_cast<float>(before / 4);
    scene->TempoOverrideOn = true;
    scene->TempoBPM = 240;
    hub->StartCoroutine(hub->UpdateTempo());
    // Read without running a frame: the coroutine reloads the piece and moves the clock before it
    // first waits.
    const double after = hub->sequencer->originalLength;
    EXPECT_NEAR(after, before / 2, 1e-3);
    EXPECT_NEAR(hub->trackTime, after / 4, 1e-3);

    UsePianoRoll(true);
    hub->SetTrackLength();
    // In the piano roll the position is relative to the whole track length. Its lead-in and tail
    // do not shrink with the tempo, so scaling by the sequencer's length would miss the middle.
    hub->trackTime = hub->trackLength / 2;
    scene->TempoBPM = 120;
    hub->StartCoroutine(hub->UpdateTempo());
    EXPECT_NEAR(hub->trackTime, hub->trackLength / 2, 1e-3);
}

TEST_F(TrackClock, ATempoChangeOfAPieceWithoutLengthGivesTimeZero) {
    for (bool pianoRoll : {false, true}) {
        UsePianoRoll(pianoRoll);
        // Dividing by this length would give infinity, and infinity times a zero length is not a
        // number, which would then stay in the clock.
        hub->trackLength = 0;
        hub->trackTime = 2;
        hub->StartCoroutine(hub->UpdateTempo());
        EXPECT_EQ(hub->trackTime, 0.0f);
        EXPECT_FALSE(std::isnan(hub->trackTime));
    }
    // A length of zero or one that is not a number gives position 0; otherwise it is time over
    // length, 3 / 12 = 0.25.
    EXPECT_EQ(MIDIControl::RelativeTrackPosition(3, 0), 0.0f);
    EXPECT_EQ(MIDIControl::RelativeTrackPosition(3, std::nan("")), 0.0f);
    EXPECT_FLOAT_EQ(MIDIControl::RelativeTrackPosition(3, 12), 0.25f);
}

TEST_F(TrackClock, TheTimedColourSchemeFollowsThePlayingTrack) {
    LoadPiece(20, false);
    TwoColourSchemes();
    Play();
    // The two runs enclose the second scheme's start at 10 s: 9.9 s is still the first scheme,
    // 10.1 s the second.
    RunFor(9.9);
    EXPECT_EQ(scene->ColorSaveActiveIndex, 0);
    RunFor(0.2);
    EXPECT_EQ(scene->ColorSaveActiveIndex, 1);
}

}  // namespace
