// Live MIDI input: notes, pedals and controllers from a device, the delay queue, the recording of
// live events, the device list and its stored choice, random channels and the soft pedal.

#include <gtest/gtest.h>

#include <set>

#include "midi/ControlChangeEvent.h"
#include "midi/MidiEventCollection.h"
#include "platform/core/log.h"
#include "platform/devices/midi_devices.h"
#include "platform/core/prefs_store.h"
#include "playback/noteroad_scene.h"

namespace {

using noteroad::NoteRoadScene;

// Plays the part of a MIDI device by calling the live handlers directly. A note inside the piano's
// range is recorded at once with its real time, then shown either immediately or, with the delay
// on, once ReadDelayedEvents finds it old enough. Key arrays are indexed by note number minus 21,
// so note 60 is key 39. Time moves only as tests run frames, which makes delays and recorded times
// exact to about a frame. The later fixture adds saved colour schemes for the soft pedal to step
// through.
class LiveInput : public NoteRoadScene {
  protected:
    // Turns off whatever would delay, reroute or drop an event, so that a test switches on only
    // what it is about.
    void SetUp() override {
        NoteRoadScene::SetUp();
        scene->LiveMIDIDelayOn = false;
        scene->RandomChannelOut = false;
        scene->NotesOn = true;
        scene->isCreatingVideo = false;
    }
    void StartRecording() {
        // The collection has to exist before isRecording is set, as the handlers write into it
        // from then on.
        media->MIDIRecordingEventCollection = std::make_shared<MidiEventCollection>(0, 960);
        // Recorded times count from this moment, not from the start of the clock.
        media->recordingStartTime = float(Time::realtimeSinceStartup());
        scene->isRecording = true;
    }
    const MidiTrack& Recorded() {
        // Stands in while the collection has no track yet. It is static because the function
        // returns a reference, which must outlive the call.
        static const MidiTrack none;
        const MidiEventCollection& c = *media->MIDIRecordingEventCollection;
        return c.GetTrackCount() > 0 ? c.GetTrack(0) : none;
    }
    // Frames until `seconds` of manual time have passed, the delay queue read in each.
    void RunFor(double seconds) {
        // Adding kFrame again and again can leave t a hair below `seconds`; the margin keeps that
        // from running one frame too many.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            Frame();
            media->ReadDelayedEvents();
        }
    }
};

TEST_F(LiveInput, ANoteLightsItsKeyDrawsANoteAndAVelocityZeroNoteOnReleasesWithoutDrawing) {
    const int drawnBefore = notes->drawNoteRequests;
    media->KeyboardNoteOnHandler(60, 90, 1);
    EXPECT_EQ(media->KeyboardOnOffArray[39], 90);
    EXPECT_EQ(notes->drawNoteRequests, drawnBefore + 1);
    // The handler changes the key's state at once, but the displayed key follows only with the
    // next frame.
    Frame();
    EXPECT_TRUE(Displayed(39));
    EXPECT_EQ(Shown(39).Live, 1);

    media->KeyboardNoteOnHandler(60, 0, 1);
    EXPECT_EQ(media->KeyboardOnOffArray[39], 0);
    // Still one request: velocity 0 took the release path, though it arrived as a note-on.
    EXPECT_EQ(notes->drawNoteRequests, drawnBefore + 1);
    Frame();
    EXPECT_FALSE(Displayed(39));
}

TEST_F(LiveInput, NotesOutsideThePianoAndEverythingWhileAVideoIsCreatedAreDropped) {
    // Recording is on, so an empty track proves that the events were dropped and not merely left
    // unrecorded.
    StartRecording();
    // The piano spans notes 21 to 108; 20 and 109 lie just outside at either end.
    media->KeyboardNoteOnHandler(20, 90, 1);
    media->KeyboardNoteOnHandler(109, 90, 1);
    media->KeyboardNoteOffHandler(109, 0, 1);
    EXPECT_TRUE(Recorded().empty());

    scene->isCreatingVideo = true;
    media->KeyboardNoteOnHandler(60, 90, 1);
    media->KeyboardNoteOffHandler(60, 0, 1);
    EXPECT_EQ(media->KeyboardOnOffArray[39], 0);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(LiveInput, TheRecordingKeepsNotesAtTheirRealTimeAndOnlyTheKnownControllers) {
    // Puts the clock at least a second ahead of the recording's start. A time taken from the clock
    // itself would give about 2880 ticks below instead of 960.
    RunFor(1.0);
    StartRecording();
    RunFor(0.5);
    media->KeyboardNoteOnHandler(64, 100, 1);
    // Eight controllers go in; 3 and 70 are not kept, which leaves six.
    for (int controller : {0, 1, 3, 7, 64, 67, 70, 123}) media->KeyboardControllerEvent(controller, 127, 1);
    media->KeyboardNoteOffHandler(64, 0, 1);

    ASSERT_EQ(Recorded().size(), 8u);  // note-on, six controllers, the release
    const auto* on = dynamic_cast<const NoteOnEvent*>(Recorded()[0].Get());
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->GetNoteNumber(), 64);
    EXPECT_EQ(on->Velocity(), 100);
    EXPECT_NEAR(double(on->AbsoluteTime), 960, 1);  // half a second at 1920 ticks per second
    EXPECT_NEAR(on->StartTime, 0.5f, 1e-4f);
    std::vector<int> controllers;
    for (size_t i = 1; i < 7; ++i) {
        const auto* cc = dynamic_cast<const ControlChangeEvent*>(Recorded()[i].Get());
        ASSERT_NE(cc, nullptr);
        EXPECT_EQ(cc->GetChannel(), 1);
        controllers.push_back(static_cast<int>(cc->Controller()));
    }
    EXPECT_EQ(controllers, (std::vector<int>{0, 1, 7, 64, 67, 123}));
    // A release is stored as a note-on with velocity 0, so it is looked up by that type.
    const auto* off = dynamic_cast<const NoteOnEvent*>(Recorded()[7].Get());
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->Velocity(), 0);
}

TEST_F(LiveInput, WithTheDelayAQuickTapLightsLateWhileTheRecordingKeepsItsRealTime) {
    scene->LiveMIDIDelayOn = true;
    scene->LiveMIDIDelay = 0.5f;
    StartRecording();
    const int drawnBefore = notes->drawNoteRequests;
    media->KeyboardNoteOnHandler(60, 80, 1);
    RunFor(0.2);
    media->KeyboardNoteOffHandler(60, 0, 1);
    // Recorded at once, not yet shown.
    ASSERT_EQ(Recorded().size(), 2u);
    // The tap's length of 0.2 s survives in the recording; the tolerance allows for whole frames.
    EXPECT_NEAR(Recorded()[1].Get()->StartTime - Recorded()[0].Get()->StartTime, 0.2f, 0.02f);
    EXPECT_EQ(media->KeyboardOnOffArray[39], 0);
    EXPECT_FALSE(Displayed(39));
    EXPECT_EQ(notes->drawNoteRequests, drawnBefore);

    // Half a second after the press the key lights and a note is drawn; after the release's delay
    // it goes dark again.
    RunFor(0.34);
    // The press is now about 0.54 s old and has been applied. The release is only 0.34 s old and
    // still waits, so the key stays lit for as long as it was really held.
    EXPECT_EQ(media->KeyboardOnOffArray[39], 80);
    EXPECT_EQ(notes->drawNoteRequests, drawnBefore + 1);
    Frame();
    EXPECT_TRUE(Displayed(39));
    RunFor(0.2);
    // The release has reached about 0.54 s, and taking it out leaves the queue empty.
    EXPECT_EQ(media->KeyboardOnOffArray[39], 0);
    EXPECT_TRUE(media->DelayedNoteEvents.empty());
}

TEST_F(LiveInput, DelayedPedalValuesApplyInArrivalOrderOnceOldEnough) {
    scene->LiveMIDIDelayOn = true;
    scene->LiveMIDIDelay = 0.5f;
    media->KeyboardPedalOnHandler(64, 127, 1);
    RunFor(0.1);
    media->KeyboardPedalOnHandler(64, 0, 1);
    // Both values are queued and neither has acted: the press is 0.1 s old, the release new.
    EXPECT_FALSE(media->sustainPedalOn);
    RunFor(0.45);
    // Only the press is old enough.
    EXPECT_TRUE(media->sustainPedalOn);
    // The press is about 0.55 s old and gone from the queue; the release, at 0.45 s, is the one
    // left.
    EXPECT_EQ(media->DelayedSustainEvents.size(), 1u);
    RunFor(0.1);
    EXPECT_FALSE(media->sustainPedalOn);
    EXPECT_TRUE(media->DelayedSustainEvents.empty());

    // Without the delay the pedal acts at once.
    scene->LiveMIDIDelayOn = false;
    media->KeyboardPedalOnHandler(64, 100, 1);
    EXPECT_TRUE(media->sustainPedalOn);
}

TEST_F(LiveInput, RandomChannelsCoverOneToNAndGoWithTheLiveNote) {
    scene->RandomNumberOfChannels = 4;
    EXPECT_EQ(media->RandomChannelFromValue(0), 1);
    // The top of the range must give the last channel, not a fifth one.
    EXPECT_EQ(media->RandomChannelFromValue(1), 4);

    scene->RandomChannelOut = true;
    StartRecording();
    std::set<int> seen;
    // With four equally likely channels, the chance that sixty presses miss one of them is about
    // one in eight million, so the count of seen channels at the end is dependable.
    for (int i = 0; i < 60; ++i) {
        media->KeyboardNoteOnHandler(60, 90, 1);
        // The channel is kept per key, so that the release can go out on the same one as its
        // press.
        const int channel = media->KeyboardRandomChannelArray[39];
        ASSERT_GE(channel, 1);
        ASSERT_LE(channel, 4);
        seen.insert(channel);
        // The recorded note-on and its release carry the key's channel.
        media->KeyboardNoteOffHandler(60, 0, 1);
        const MidiTrack& recorded = Recorded();
        // Each round adds a press and its release, so these are the last two events of the track.
        EXPECT_EQ(recorded[recorded.size() - 2].Get()->GetChannel(), channel);
        EXPECT_EQ(recorded.back().Get()->GetChannel(), channel);
    }
    EXPECT_EQ(seen.size(), 4u);
    // A key released before any press of it records on channel 1.
    media->KeyboardNoteOffHandler(30, 0, 1);
    EXPECT_EQ(Recorded().back().Get()->GetChannel(), 1);
}

TEST_F(LiveInput, TheDeviceListFollowsTheKitAndTheChoiceIsStoredAndRestored) {
    media->midiDeviceKit = std::make_unique<MidiDeviceKit>(MidiDeviceKit::Options{false, "Tonelume test"});
    auto first = media->midiDeviceKit->CreateVirtualInput("Stage Piano");
    auto second = media->midiDeviceKit->CreateVirtualInput("Pad Controller");
    media->UpdateMIDIInputs();
    ASSERT_EQ(media->MIDIInputs.size(), 2u);
    EXPECT_EQ(media->MIDIInputs[1].Name, "Pad Controller");

    media->MIDIInputScrollerAction(1);
    EXPECT_EQ(media->midiDeviceKit->ConnectedInputs(), std::vector<std::string>{"Pad Controller"});
    EXPECT_EQ(media->SelectedMIDIInputName, "Pad Controller");
    // The name is stored, not the index, since an index changes when devices come and go.
    EXPECT_EQ(PrefsStore::Shared().GetString("SelectedMIDIInput"), "Pad Controller");
    // An index past the list selects nothing.
    media->MIDIInputScrollerAction(5);
    // The earlier connection is kept; a bad index does not disconnect it.
    EXPECT_EQ(media->midiDeviceKit->ConnectedInputs(), std::vector<std::string>{"Pad Controller"});

    // After a restart the stored name picks its device again, wherever it now stands.
    media->midiDeviceKit->DisconnectAllInputs();
    // With the first device gone, the stored one moves from index 1 to 0, so restoring by the old
    // position would fail.
    media->midiDeviceKit->RemoveVirtualInput("Stage Piano");
    // Forgets the index, which leaves the stored name as the only way back to the device.
    media->selectedMIDIInput = -1;
    media->StartCoroutine(media->UpdateInputs(true));
    EXPECT_EQ(media->selectedMIDIInput, 0);
    EXPECT_EQ(media->midiDeviceKit->ConnectedInputs(), std::vector<std::string>{"Pad Controller"});

    // Through the other MIDI back end the list is empty and the kit is left alone.
    scene->UseMIDIJack = true;
    media->UpdateMIDIInputs();
    EXPECT_TRUE(media->MIDIInputs.empty());
    LogCapture capture;
    media->UseMIDIJackUpdate();
    EXPECT_TRUE(capture.Contains("UseMIDIJackControlAction end - useMIDIJack: True"));
    // The controller was still connected up to here; changing over to the other back end lets it
    // go.
    EXPECT_TRUE(media->midiDeviceKit->ConnectedInputs().empty());
}

// Three saved schemes at 0, 12 and 30 s, whose red values of 0, 0.4 and 1 show which one is
// active. The base SetUp runs first, and the index starts at the first scheme.
class SoftPedal : public LiveInput {
  protected:
    void SetUp() override {
        LiveInput::SetUp();
        scene->IsArduinoBuild = true;
        scene->pianoRollMode = true;
        scene->MIDIStartTimeBuffer = 3;
        scene->ColorSaves.clear();
        for (float t : {0.0f, 12.0f, 30.0f}) {
            ColorSaveRecord r;
            r.Time = t;
            r.KeyColor = Color(t / 30, 0, 1, 1);
            scene->ColorSaves.push_back(r);
        }
        scene->ColorSaveActiveIndex = 0;
    }
};

TEST_F(SoftPedal, PressesStepTheColourSchemeAtMostOnceInFiveSecondsAndStopAtTheLast) {
    media->SoftPedalHandler(67, 0, 1);  // a release does nothing
    EXPECT_EQ(scene->ColorSaveActiveIndex, 0);

    // Taken at once: the release just before did not start the five-second wait.
    media->SoftPedalHandler(67, 127, 1);
    EXPECT_EQ(scene->ColorSaveActiveIndex, 1);
    EXPECT_FLOAT_EQ(scene->KeyColor.r, 12.0f / 30);
    // The track jumps to 0.01 s past the scheme's time, plus the start buffer of 3 s: 15.01.
    EXPECT_FLOAT_EQ(media->trackTime, 12.01f + 3);

    RunFor(3);
    media->SoftPedalHandler(67, 127, 1);
    EXPECT_EQ(scene->ColorSaveActiveIndex, 1);

    // 5.5 s after the press that counted, but only 2.5 s after the ignored one. An ignored press
    // therefore does not start the wait again.
    RunFor(2.5);
    media->SoftPedalHandler(67, 127, 1);
    EXPECT_EQ(scene->ColorSaveActiveIndex, 2);

    // Longer than the wait, so only being at the last scheme can stop the next press.
    RunFor(6);
    // A value no jump would produce here, so finding it unchanged shows that the track was left
    // alone too.
    media->trackTime = 40;
    media->SoftPedalHandler(67, 127, 1);
    EXPECT_EQ(scene->ColorSaveActiveIndex, 2);
    EXPECT_EQ(media->trackTime, 40);
}

}  // namespace
