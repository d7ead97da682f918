// The real scene starts headless in a data folder of its own, loads a sample piece, and plays it on
// the manual clock: the track time with its piano-roll lead-in, the sequencers' times, and what
// follows the end of the piece.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "platform/devices/backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/scene.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "support/scene_harness.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStep = 1.0 / 60.0;

int CountOf(const LogCapture& log, const std::string& fragment) {
    int n = 0;
    for (const std::string& line : log.Lines())
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

class PlaybackEndToEnd : public SceneHarness {
  protected:
    // Frames run at the times the test gives them.
    void SetUp() override {
        SceneHarness::SetUp();
        FrameAt(0);
    }
    int PieceIndex(const std::string& midiFile) {
        const auto& pieces = SceneSingleton::Instance->piecesList;
        for (size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].MIDIFile == midiFile) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(PlaybackEndToEnd, ASamplePiecePlaysWithItsLeadInAndTheNextPieceFollowsItsEnd) {
    LogCapture log;
    BuildScene();
    ASSERT_TRUE(RunUntil([] { return SceneSingleton::Instance->sceneInitialized; })) << "start-up did not finish";
    Handle<SceneSingleton> scene = SceneSingleton::Instance;
    Handle<MIDIControl> hub = MIDIControl::Instance;
    ASSERT_TRUE(hub->MIDIControlStarted);
    EXPECT_EQ(hub->sequencer->Id, "mainTrack");
    EXPECT_EQ(hub->pianoRollNotesSequencer->Id, "pianoRollNotes");
    EXPECT_EQ(hub->createVideoAudioSequencer->Id, "createVideoAudio");
    EXPECT_NE(std::find(hub->SampleMIDINames.begin(), hub->SampleMIDINames.end(), "Beethoven - Fur Elise.mid"),
              hub->SampleMIDINames.end());

    // The sample piece, loaded as the piece change loads it.
    const int piece = PieceIndex("Beethoven - Fur Elise.mid");
    ASSERT_GE(piece, 0);
    const int count = static_cast<int>(scene->piecesList.size());
    ASSERT_GE(count, 2);
    scene->StartCoroutine(scene->ChangePieceTo(piece, false));
    ASSERT_TRUE(RunUntil([&] { return scene->selectedPieceIndex == piece && !hub->loading && hub->MIDILoaded; }));
    EXPECT_EQ(hub->GetMIDIPath(), MIDIControl::Instance->UIManager->sampleMIDIFilesPath + "Beethoven - Fur Elise.mid");
    EXPECT_FALSE(log.Contains("does not exist!"));
    EXPECT_FALSE(log.Contains("LoadMIDI Failed"));
    EXPECT_EQ(hub->MIDISoundOn, 1);

    ASSERT_TRUE(scene->pianoRollMode) << "the default direction";
    const float B = scene->MIDIStartTimeBuffer;
    const float D = scene->pianoRollDelay;
    ASSERT_GT(D, 0);
    // The piano-roll sequencer starts when the track time reaches B - D, at once when the notes'
    // travel takes longer than the lead-in (the seek of the load has then placed it D - B in);
    // from then on it runs D ahead of the main one.
    const double pianoRollStart = std::max(0.0, double(B) - D);
    const double lead = D;
    const double lastNote = hub->pianoRollNotesSequencer->originalLength;
    EXPECT_NEAR(hub->trackLength, lastNote + B + 5, 1e-3);
    EXPECT_EQ(hub->trackTime, 0.0f);

    hub->StartCoroutine(hub->StartTrack());
    ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
    const double started = now;

    // The lead-in: the track time runs on real time, the main sequencer starts at B.
    bool pianoRollSeen = hub->pianoRollNotesSequencer->State == MidiSeqStates::Playing;
    double pianoRollSeenAt = pianoRollSeen ? 0 : -1;
    while (now - started < B + 1) {
        FrameAt(now + kStep);
        const double elapsed = now - started;
        if (elapsed < B - kStep) {
            EXPECT_NEAR(hub->trackTime, elapsed, 1e-3);
            EXPECT_NE(hub->sequencer->State, MidiSeqStates::Playing);
        }
        if (!pianoRollSeen && hub->pianoRollNotesSequencer->State == MidiSeqStates::Playing) {
            pianoRollSeen = true;
            pianoRollSeenAt = hub->trackTime;
        }
    }
    EXPECT_NEAR(pianoRollSeenAt, pianoRollStart, 2 * kStep);
    EXPECT_TRUE(pianoRollSeen);
    ASSERT_EQ(hub->sequencer->State, MidiSeqStates::Playing);
    EXPECT_NEAR(hub->trackTime, B + 1, 2 * kStep);

    // Running: the track time is the main sequencer's plus B.
    for (int i = 0; i < 300; ++i) {
        FrameAt(now + kStep);
        EXPECT_NEAR(hub->trackTime, hub->sequencer->time + B, kStep + 1e-3);
        EXPECT_NEAR(hub->pianoRollNotesSequencer->time, hub->sequencer->time + lead, 2 * kStep + 1e-3);
    }

    // To the end, faster: the clock runs on past the last note to the piece's length, and with
    // looping on the next piece is loaded and plays from its own lead-in.
    ASSERT_EQ(MIDIControl::Instance->UIManager->loopState, 1);
    const float length = hub->trackLength;
    float endTrackTime = 0;
    double endMainTime = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (scene->selectedPieceIndex != piece) return true;
            endTrackTime = hub->trackTime;
            endMainTime = hub->sequencer->time;
            return false;
        },
        0.05, 120));
    EXPECT_EQ(CountOf(log, "Track Finished"), 1);
    EXPECT_EQ(scene->selectedPieceIndex, (piece + 1) % count);
    EXPECT_GE(endMainTime, lastNote - 0.1) << "the main sequencer ran to the last note";
    EXPECT_GT(endTrackTime, length - 0.2f) << "the piece ends at its length, after its tail";

    ASSERT_TRUE(RunUntil([&] { return !hub->loading && scene->playing; }, kStep, 30))
        << "the next piece starts because the track was playing";
    EXPECT_LT(hub->trackTime, B) << "in its lead-in";
    FrameAt(now + 1);
    EXPECT_TRUE(scene->playing);
    EXPECT_GT(hub->trackTime, 0.9f);
}

}  // namespace
