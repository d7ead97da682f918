// The note sink and the per-frame merge of the incoming key states into the displayed ones.

#include <gtest/gtest.h>

#include "playback/noteroad_scene.h"

namespace {

using noteroad::NoteRoadScene;

// Sends file, live, clicked and editor notes into the note sink and follows each record from the
// incoming array through the merge to the displayed one and the lit key. Incoming can be read
// straight after a sink call, but Shown, Displayed and Lit change only once Frame has run the
// merge. File notes end by the main sequencer's time or the track time, which the tests set by
// hand, while the stepped clock times live input and held keys. Tests that check sound load the
// SoundFont first and render the engine offline.
class NoteRoadStates : public NoteRoadScene {
  protected:
    // Frames the key shows its note while the main clock moves on by `step` a frame.
    int FramesShown(int key, double from, double step, int limit = 20) {
        int shown = 0;
        for (int i = 0; i < limit; ++i) {
            // The time is set before the frame, so pass i merges at from + i * step. A result
            // equal to limit means the key was still shown when counting stopped.
            SetMainTime(from + i * step);
            Frame();
            if (!Displayed(key)) break;
            ++shown;
        }
        return shown;
    }
};

TEST_F(NoteRoadStates, AOneMillisecondNoteIsShownForTwoFrames) {
    SetMainTime(1);
    FileNoteOn(40, 100, 1, 0.001f);
    // The length is raised from 0.001 s to two frames, 0.0667 s, so the note ends at 1.0667: still
    // shown at 1.04, gone at 1.08.
    EXPECT_NEAR(Incoming(40).Duration, 2.0 / 30, 1e-6);
    Frame();
    EXPECT_TRUE(Displayed(40));  // the key goes dark for the new note
    SetMainTime(1.04);
    Frame();
    EXPECT_TRUE(Displayed(40));
    EXPECT_TRUE(Lit(40));
    SetMainTime(1.08);
    Frame();
    EXPECT_FALSE(Displayed(40));
}

TEST_F(NoteRoadStates, TheShortestLengthFollowsTheFrameRateInUse) {
    // Normally a length is raised to two frames. While a video is made 0.85 of a frame is added
    // first: 0.01 + 0.0142 is still below 2/60, so the minimum wins, while 0.5 becomes 0.5142. In
    // the last case Framerate is still 60 from the third, so its result shows that RenderFramerate
    // is the one used.
    struct Case {
        bool creatingVideo;
        int framerate;  // Framerate, or RenderFramerate while a video is made
        float duration;
        float expected;
    } cases[] = {
        {false, 30, 0.001f, 2.0f / 30}, {false, 30, 0.5f, 0.5f},          {false, 60, -1, 2.0f / 60},
        {true, 60, 0.5f, 0.5f + 0.85f / 60}, {true, 60, 0.01f, 2.0f / 60}, {true, 30, 0.2f, 0.2f + 0.85f / 30},
    };
    for (const Case& c : cases) {
        scene->isCreatingVideo = c.creatingVideo;
        (c.creatingVideo ? scene->RenderFramerate : scene->Framerate) = c.framerate;
        FileNoteOn(50, 90, 2, c.duration);
        EXPECT_NEAR(Incoming(50).Duration, c.expected, 1e-6) << c.creatingVideo << " " << c.duration;
        // Live input passes a duration of -1 and gets exactly two frames, without the video's
        // extra 0.85.
        LiveNote(51, 90);
        EXPECT_NEAR(Incoming(51).Duration, 2.0f / c.framerate, 1e-6);
    }
}

TEST_F(NoteRoadStates, WhatTheSinkRecords) {
    scene->isRecording = true;
    scene->RecordMIDI = true;
    media->recordingStartTime = 0.25f;
    SetMainTime(4);
    FileNoteOn(10, 70, -3, 1);  // a start before 0 counts as 0
    EXPECT_EQ(Incoming(10).StartTime, 0);
    FileNoteOn(11, 70, -1, 1);  // none given: the main sequencer's time
    EXPECT_FLOAT_EQ(Incoming(11).StartTime, 4);
    LiveNote(12, 70);
    // While recording, a live note starts at the clock's time less recordingStartTime; outside a
    // recording its start is 0, as key 13 shows below.
    EXPECT_FLOAT_EQ(Incoming(12).StartTime, float(Time::realtimeSinceStartup()) - 0.25f);
    EXPECT_FLOAT_EQ(Incoming(12).TimeReceived, float(Time::realtimeSinceStartup()));
    EXPECT_EQ(Incoming(12).Live, 1);
    scene->isRecording = false;
    LiveNote(13, 70);
    EXPECT_EQ(Incoming(13).StartTime, 0);

    // In the piano-roll directions a given start is the main sequencer's time.
    scene->pianoRollMode = true;
    // The start becomes trackTime less the buffer, 10 - 3 = 7, and the 2.5 passed in is not used.
    media->trackTime = 10;
    scene->MIDIStartTimeBuffer = 3;
    FileNoteOn(14, 70, 2.5f, 1);
    EXPECT_FLOAT_EQ(Incoming(14).StartTime, 7);

    // Pedal messages set the pedal and stop; other commands are ignored.
    media->MIDINoteReceived(176, 64, 100, 0, false, 1, -1, -1, false, false, {}, false);
    EXPECT_TRUE(media->sustainPedalOn);
    media->MIDINoteReceived(127, 64, 0, 0, false, 1, -1, -1, false, false, {}, false);
    EXPECT_FALSE(media->sustainPedalOn);
    // None of these four may change anything: controller 63 is not the pedal, command 128 writes
    // no key, and keys 88 and -1 lie outside 0 to 87.
    media->MIDINoteReceived(176, 63, 100, 0, false, 1, -1, -1, false, false, {}, false);
    media->MIDINoteReceived(128, 20, 100, 0, false, 1, -1, -1, false, false, {}, false);
    media->MIDINoteReceived(144, 88, 100, 0, false, 1, -1, -1, false, false, {}, false);
    media->MIDINoteReceived(144, -1, 100, 0, false, 1, -1, -1, false, false, {}, false);
    EXPECT_FALSE(media->sustainPedalOn);
    EXPECT_EQ(Incoming(20).Velocity, 0);
}

TEST_F(NoteRoadStates, StrikingAShownKeyAgainRestartsItsHeldTimeAndDarkensItForAFrame) {
    SetMainTime(1);
    FileNoteOn(30, 100, 1, 3);
    Frame();
    Frame();
    ASSERT_TRUE(Lit(30));
    // Seven frames have run since the strike, but the first one only took the note over, so the
    // held time is six frames, 0.2 s.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_NEAR(Shown(30).HeldTime, 6 * kFrame, 1e-4);

    SetMainTime(1.5);
    // This note ends at 4.5, later than the shown one's 4, so it takes the key over.
    FileNoteOn(30, 60, 1.5f, 3);
    Frame();
    EXPECT_FALSE(Lit(30)) << "dark for one frame";
    EXPECT_EQ(Shown(30).HeldTime, 0);
    EXPECT_FLOAT_EQ(Shown(30).StartTime, 1.5f);
    EXPECT_EQ(Shown(30).Velocity, 60);
    Frame();
    EXPECT_TRUE(Lit(30));
    EXPECT_TRUE(Shown(30).Active);
}

TEST_F(NoteRoadStates, AFileNoteEndingEarlierDoesNotReplaceTheShownOne) {
    SetMainTime(1);
    FileNoteOn(25, 100, 1, 2);
    Frame();
    Frame();
    // It would end at 1.3 while the shown note lasts until 3, so the merge keeps the longer one
    // with its start, length and velocity.
    FileNoteOn(25, 40, 1.1f, 0.2f);
    Frame();
    EXPECT_FLOAT_EQ(Shown(25).StartTime, 1);
    EXPECT_FLOAT_EQ(Shown(25).Duration, 2);
    EXPECT_EQ(Shown(25).Velocity, 100);
    EXPECT_TRUE(Shown(25).Active);
}

TEST_F(NoteRoadStates, AHeldLiveKeyStaysShownAndItsReleaseClearsItWithinAFrame) {
    LoadSoundfont();
    // The sink is called directly, so the test itself marks the key as held, and later as
    // released. The live record is only two frames long; the held mark is what has to carry it
    // through 150 frames.
    media->KeyboardOnOffArray[45] = 100;
    LiveNote(45, 100);
    for (int i = 0; i < 150; ++i) Frame();  // five seconds
    EXPECT_TRUE(Displayed(45));
    EXPECT_TRUE(Lit(45));
    EXPECT_TRUE(Sounds());

    media->KeyboardOnOffArray[45] = 0;
    LiveNote(45, 0);
    Frame();
    EXPECT_FALSE(Displayed(45));
    EXPECT_FALSE(Lit(45));
    Level(1.0);
    EXPECT_FALSE(Sounds());
}

TEST_F(NoteRoadStates, WithTheSustainHoldEndedNotesStayShownUntilThePedalLifts) {
    scene->KeyboardSustainHoldOn = true;
    media->sustainPedalOn = true;
    SetMainTime(1);
    FileNoteOn(35, 90, 1, 0.2f);
    // The note ends at 1.2 and the clock runs to 1.9, so more than 9 means all ten frames showed
    // it.
    EXPECT_GT(FramesShown(35, 1, 0.1, 10), 9) << "shown long after its end";
    media->MIDINoteReceived(176, 64, 0, 0, false, 0, -1, -1, false, false, {}, false);
    Frame();
    EXPECT_FALSE(Displayed(35));

    // Without the hold the pedal changes nothing on the keys.
    scene->KeyboardSustainHoldOn = false;
    media->sustainPedalOn = true;
    // The note ends at 5.25: frames at 5.05 and 5.17 show it, the one at 5.29 does not.
    SetMainTime(5.05);
    FileNoteOn(36, 90, 5.05f, 0.2f);
    EXPECT_EQ(FramesShown(36, 5.05, 0.12, 10), 2);
}

TEST_F(NoteRoadStates, ASeekRestoresTheKeysWithoutSoundingThem) {
    LoadSoundfont();
    SetMainTime(2);
    FileNoteOn(39, 100, 1.5f, 2, /*fromSeek*/ true);
    EXPECT_EQ(Incoming(39).Velocity, 100);
    EXPECT_FALSE(Sounds());
    Frame();
    EXPECT_TRUE(Displayed(39));
    // An ordinary note on another key does sound, which proves that the silence above came from
    // the seek flag and not from a missing instrument.
    FileNoteOn(40, 100, 2, 2);
    EXPECT_TRUE(Sounds());
}

TEST_F(NoteRoadStates, AClickedKeySoundsWhilePressedAndIsReleasedByTheMerge) {
    LoadSoundfont();
    media->MIDISoundOn = 0;  // clicked keys are live notes: the piece's switch does not apply
    MouseNote(48, 127);
    EXPECT_TRUE(Sounds());
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(Displayed(48));

    // A frame of 1/30 s would already exceed the 0.03 s wait. With steps of 0.01 s the first frame
    // falls inside it and the fourth, at 0.04 s, is past it.
    Time::UseManualClock(0.01);
    MouseNote(48, 0);
    EXPECT_TRUE(Incoming(48).MouseNote);
    Frame();
    EXPECT_FALSE(Displayed(48)) << "the key goes up at once";
    EXPECT_TRUE(Sounds()) << "the note-off waits until the release is 0.03 s old";
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Incoming(48).TimeReceived, -1) << "the release record is gone";
    Level(1.0);
    EXPECT_FALSE(Sounds());
}

TEST_F(NoteRoadStates, AnEditorPreviewSoundsEvenWithTheSoundOffAndEndsWithItsNoteOff) {
    LoadSoundfont();
    media->MIDISoundOn = 0;
    scene->PlayExternalNotes = false;
    EditorNote(52, 90);
    EXPECT_TRUE(Sounds());
    // Two seconds, far beyond the two-frame length of a note without a duration.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(Displayed(52)) << "not ended by time";
    EditorNote(52, 0);
    Frame();
    EXPECT_FALSE(Displayed(52));
    Level(1.0);
    EXPECT_FALSE(Sounds());
}

TEST_F(NoteRoadStates, AVelocityBelowOneSoundsButIsNeverShown) {
    LoadSoundfont();
    SetMainTime(1);
    // The count must start at 0 so that the voice found below is this note's. Voices are counted
    // because a very soft note may stay under the level Sounds asks for.
    ASSERT_EQ(media->midiStreamPlayer->ActiveVoices(), 0);
    FileNoteOn(55, 0.5f, 1, 2);
    EXPECT_EQ(Incoming(55).Velocity, 0.5f);
    EXPECT_GT(media->midiStreamPlayer->ActiveVoices(), 0);
    Frame();
    EXPECT_FALSE(Displayed(55));
}

TEST_F(NoteRoadStates, InThePianoRollDirectionsNotesEndByTheTrackTime) {
    scene->pianoRollMode = true;
    scene->MIDIStartTimeBuffer = 3;
    // Less the buffer of 3, the note's end at 1.5 is 4.5 in track time: 4.4 lies before it, 4.6
    // after.
    media->trackTime = 4;  // the main sequencer at 1
    FileNoteOn(60, 90, 1, 0.5f);
    Frame();
    EXPECT_TRUE(Displayed(60));
    media->trackTime = 4.4f;
    Frame();
    EXPECT_TRUE(Displayed(60));
    media->trackTime = 4.6f;
    Frame();
    EXPECT_FALSE(Displayed(60));
}

TEST_F(NoteRoadStates, ClearingTheArraysLeavesEightyEightFreshRecords) {
    // The note and two frames put data into both arrays, so the check below would notice either
    // one being left uncleared.
    FileNoteOn(1, 90, 0, 1);
    Frame();
    Frame();
    media->ClearMIDIArrays();
    ASSERT_EQ(media->MIDIOnOffArray.size(), 88u);
    ASSERT_EQ(media->NotesOnOffArray.size(), 88u);
    for (const auto* list : {&media->MIDIOnOffArray, &media->NotesOnOffArray}) {
        for (const KeyNoteState& r : *list) {
            EXPECT_EQ(r.Velocity, 0);
            EXPECT_EQ(r.TimeReceived, -1);
            EXPECT_EQ(r.Track, -1);
            EXPECT_FALSE(r.Active);
        }
    }
}

}  // namespace
