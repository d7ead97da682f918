// Loading a piece's media: the MIDI file, the sound switches, the audio track, the number of
// tracks, the track length and the failures.

#include <gtest/gtest.h>

#include <fstream>

#include "playback/midicontrol_scene.h"

using namespace hubtest;

namespace {

// Loads pieces through the hub's LoadTrack coroutine and checks what it leaves behind: loaded
// flags, sound switches, sequencer lists, track count, length and position. A test writes its
// files, stores their names in the scene and calls Load, which runs frames until the hub's loading
// flag clears; results are read after that. An empty name means that the piece lacks that medium.
// The piano roll stays off throughout, so no lead-in enters the times.
const fs::path kTone = fs::path(TONELUME_FIXTURES) / "audio" / "tone_440_880_stereo.ogg";

class TrackLoad : public HubScene {
  protected:
    void SetUp() override {
        HubScene::SetUp();
        UsePianoRoll(false);
    }
    void AddAudio() { CopyIntoFolder(kTone, ui->audioFilesDirectory, "tone.ogg"); }
};

// One row holds the media a piece has, the two switches before the load and the values expected
// after it. -1 means undecided, 0 muted and 1 sounding.
struct SwitchCase {
    const char* name;
    bool midi, audio;
    int midiBefore, audioBefore;
    int midiAfter, audioAfter;
};

class SoundSwitches : public TrackLoad, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundSwitches, LoadingDecidesTheSwitchesFromTheMediaThePieceHas) {
    const SwitchCase& c = GetParam();
    PieceOfLength(2, "piece.mid");
    AddAudio();
    // Both files exist in every case; an empty name alone makes the medium absent.
    scene->MIDIFile = c.midi ? "piece.mid" : "";
    scene->AudioFile = c.audio ? "tone.ogg" : "";
    hub->MIDISoundOn = c.midiBefore;
    hub->AudioSoundOn = c.audioBefore;
    Load();
    EXPECT_EQ(hub->MIDILoaded, c.midi);
    EXPECT_EQ(hub->audioLoaded, c.audio);
    EXPECT_EQ(hub->MIDISoundOn, c.midiAfter);
    EXPECT_EQ(hub->AudioSoundOn, c.audioAfter);
    // Loaded audio is not enough for music() to be true: in the muted case audioAfter is 0 and the
    // flag must be false.
    if (c.audio) {
        EXPECT_EQ(hub->sequencer->music(), c.audioAfter == 1) << "the main sequencer drives sounding audio";
    }
    EXPECT_FALSE(hub->pianoRollNotesSequencer->music());
    EXPECT_FALSE(hub->createVideoAudioSequencer->fireEvents);
}

// With both switches undecided and both media present, audio wins: MIDI 0, audio 1. A choice
// already made, 1 and 0, survives the load. When the audio is gone its switch returns to -1 and
// MIDI goes from 0 to 1, since the piece would otherwise be silent.
INSTANTIATE_TEST_SUITE_P(
    Pieces, SoundSwitches,
    ::testing::Values(SwitchCase{"MidiForTheFirstTime", true, false, -1, -1, 1, -1},
                      SwitchCase{"AudioBesideMidi", true, true, -1, -1, 0, 1},
                      SwitchCase{"AudioOnly", false, true, -1, -1, -1, 1},
                      SwitchCase{"MutedAudioStaysMuted", true, true, 1, 0, 1, 0},
                      SwitchCase{"AudioRemovedTheSynthesiserTakesOver", true, false, 0, 1, 1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackLoad, AnAudioOnlyPieceTakesTheClipsLengthAndTheAudioTime) {
    AddAudio();
    scene->AudioFile = "tone.ogg";
    LogCapture capture;
    Load();
    ASSERT_TRUE(hub->audioClip);
    EXPECT_EQ(hub->audioSource->Clip(), hub->audioClip);
    EXPECT_NEAR(hub->trackLength, hub->audioClip->length, 1e-6);
    // The clip's bare length, without the five seconds of tail that a MIDI piece gets.
    EXPECT_NEAR(hub->trackLength, 0.5, 0.01);
    EXPECT_TRUE(capture.Contains("Loading Audio"));
    EXPECT_TRUE(capture.Contains("Audio path: " + ui->audioFilesPath + "tone.ogg"));
}

TEST_F(TrackLoad, TheFailuresAreLoggedAndTheAudioStillLoads) {
    AddAudio();
    scene->AudioFile = "tone.ogg";
    {
        scene->MIDIFile = "missing.mid";
        LogCapture capture;
        Load();
        EXPECT_TRUE(capture.Contains("MIDI Path: " + ui->MIDIFilesPath + "missing.mid does not exist!"));
        // A missing file is reported by its path alone; the general failure message does not
        // follow.
        EXPECT_FALSE(capture.Contains("Could not LoadMIDI()"));
        EXPECT_FALSE(hub->MIDILoaded);
        EXPECT_TRUE(hub->audioLoaded);
    }
    {
        // The file exists but holds plain text, so the failure comes from parsing and not from the
        // check that the file is there.
        std::ofstream(fs::path(ui->MIDIFilesPath) / "broken.mid") << "not a MIDI file at all";
        scene->MIDIFile = "broken.mid";
        LogCapture capture;
        Load();
        EXPECT_TRUE(capture.Contains("LoadMIDI Failed - "));
        EXPECT_FALSE(hub->MIDILoaded);
        EXPECT_TRUE(hub->audioLoaded);
        EXPECT_EQ(hub->sequencer->State, MidiSeqStates::None);
        EXPECT_TRUE(hub->pianoRollNotesSequencer->tracks->empty()) << "the others are as empty as the main one";
    }
    {
        scene->MIDIFile = "";
        scene->AudioFile = "";
        LogCapture capture;
        Load();
        // A piece without media is a valid state, so neither failure message may appear and the
        // switch stays undecided.
        EXPECT_FALSE(capture.Contains("MIDI Path: "));
        EXPECT_FALSE(capture.Contains("Could not LoadMIDI()"));
        EXPECT_EQ(hub->MIDISoundOn, -1);
    }
}

TEST_F(TrackLoad, TheOtherTwoSequencersShareTheMainOnesLists) {
    PieceOfLength(2, "piece.mid");
    scene->MIDIFile = "piece.mid";
    Load();
    // The lists are one shared object, not equal copies, so what one sequencer has loaded the
    // others see too.
    EXPECT_EQ(hub->pianoRollNotesSequencer->tracks, hub->sequencer->tracks);
    EXPECT_EQ(hub->createVideoAudioSequencer->tracks, hub->sequencer->tracks);
    EXPECT_EQ(hub->pianoRollNotesSequencer->originalLength, hub->sequencer->originalLength);
}

TEST_F(TrackLoad, TheNumberOfTracksCountsChannelsOrTrackLists) {
    // Three track lists, the first with only a tempo, and two notes on one channel. Counting
    // channels gives 1; counting lists gives 3, the tempo list included.
    LibraryMidi({TrackBuilder{Tempo(500000, 0)}, TrackBuilder{Note(0, 480, 60, 100, 1)},
                 TrackBuilder{Note(480, 480, 64, 100, 1)}},
                "tracks.mid");
    scene->MIDIFile = "tracks.mid";
    scene->UseChannelForTrackColor = true;
    Load();
    EXPECT_EQ(scene->NumberOfTracks, 1) << "every note on channel 1";
    scene->UseChannelForTrackColor = false;
    Load();
    EXPECT_EQ(scene->NumberOfTracks, 3);
}

TEST_F(TrackLoad, KeepingTheTrackTimeKeepsThePositionAndOtherwiseTheClockStartsItAnew) {
    PieceOfLength(20, "piece.mid");
    scene->MIDIFile = "piece.mid";
    hub->trackTime = 12.5f;
    Load(true);
    EXPECT_EQ(hub->trackTime, 12.5f);
    Load(false);
    EXPECT_EQ(hub->trackTime, 0.0f) << "the main sequencer's time of a fresh load";
    EXPECT_FALSE(hub->loading);
    EXPECT_FALSE(hub->SeekingBuiltinVideo);
}

TEST_F(TrackLoad, ATempoOverrideLoadsTheFileAtThatTempo) {
    PieceOfLength(4, "piece.mid");
    scene->MIDIFile = "piece.mid";
    Load();
    const double atFileTempo = hub->sequencer->originalLength;
    scene->TempoOverrideOn = true;
    // The file is written at 500000 microseconds per quarter note, which is 120 bpm. At 60 bpm a
    // quarter lasts twice as long, so notes that ended at 4 s end at 8 s.
    scene->TempoBPM = 60;
    Load();
    EXPECT_NEAR(hub->sequencer->originalLength, atFileTempo * 2, 1e-3);
}

}  // namespace
