// The media hub's creation, its start-up routine and the gates of its per-frame work.

#include <gtest/gtest.h>

#include "playback/midicontrol_scene.h"

using namespace hubtest;

namespace {

// Builds a whole scene on a manual clock and inspects the media hub at three stages: just after
// creation, during its start-up coroutine, and in its per-frame work. The fixtures derive from
// HubScene, whose set-up disables the scene's state object, so start-up happens when a test starts
// StartMIDIControl itself or stands in for it with MarkStarted. Tests then advance frames with
// FrameAt, RunFor or RunUntil and read the hub's fields. In the frame tests a piece is loaded
// before playback, because the hub's clock takes its time from the sequencer that the load fills.
class HubCreation : public HubScene {};

TEST_F(HubCreation, TheHubStartsWithItsDefaultsArraysAndThreeSequencers) {
    EXPECT_EQ(MIDIControl::Instance, hub);
    EXPECT_EQ(hub->MIDIOnOffArray.size(), 88u);
    EXPECT_EQ(hub->NotesOnOffArray.size(), 88u);
    EXPECT_EQ(hub->KeyboardOnOffArray, std::vector<int>(88, 0));
    EXPECT_EQ(hub->KeyboardRandomChannelArray, std::vector<int>(88, 0));
    EXPECT_EQ(hub->AveragesArray.size(), 12u);
    EXPECT_EQ(hub->ColorPercentIntensities.size(), 13u);
    EXPECT_EQ(hub->lastSixFrames, std::vector<float>(12, 0.0f));
    // -1 marks a sound switch that no load has decided yet; loading a piece turns it into 0 or 1
    // according to the media found.
    EXPECT_EQ(hub->MIDISoundOn, -1);
    EXPECT_EQ(hub->AudioSoundOn, -1);
    EXPECT_EQ(hub->volume, 1.0f);
    EXPECT_EQ(hub->noteCountAge, 3.0f);
    EXPECT_EQ(hub->numNotesLimit, 1000);
    EXPECT_EQ(hub->selectedMIDIInput, -1);
    EXPECT_EQ(hub->OutPortIndex, -1);
    EXPECT_EQ(hub->VirtualPortIndex, -1);
    EXPECT_EQ(hub->ChannelOutDeviceName, "USB Midi  USB Midi");
    EXPECT_TRUE(hub->disableSeekLogging);
    EXPECT_FALSE(hub->updatesReady);
    // A fatal check, so the comparison below never passes or fails on empty handles.
    ASSERT_TRUE(hub->sequencer && hub->pianoRollNotesSequencer && hub->createVideoAudioSequencer);
    EXPECT_NE(hub->sequencer, hub->pianoRollNotesSequencer);
    EXPECT_EQ(hub->SceneSingleton, scene) << "the hub finds the managers the scene did not wire";
    EXPECT_EQ(hub->UIManager, ui);
}

TEST_F(HubCreation, ASecondHubDestroysItsOwnObjectButStillAllocatesItsArrays) {
    Handle<GameObject> copyObject = GameObject::Create("MIDIControl copy");
    Handle<MIDIControl> copy = copyObject->AddComponent<MIDIControl>();
    // The copy is read before the next frame, because by the end of that frame its object is gone
    // and the handle no longer leads to it.
    EXPECT_EQ(copy->MIDIOnOffArray.size(), 88u);
    FrameAt(now + 1.0 / 60);
    EXPECT_FALSE(copyObject);
    EXPECT_EQ(MIDIControl::Instance, hub);
    EXPECT_TRUE(hub);
}

// ---------------------------------------------------------------- start-up

class HubStartUp : public HubScene {
  protected:
    void SetUp() override {
        HubScene::SetUp();
        // Start-up keeps a kit that is already there, which lets a test register virtual outputs
        // on it before the routine runs.
        hub->midiDeviceKit = std::make_unique<MidiDeviceKit>(MidiDeviceKit::Options{false, "hub test"});
    }
    void StartUp() {
        hub->StartCoroutine(hub->StartMIDIControl());
        // ASSERT_TRUE returns from this helper only: a start-up that never ends is recorded as a
        // failure, but the calling test carries on.
        ASSERT_TRUE(RunUntil([this] { return hub->MIDIControlStarted; })) << "the start-up routine did not end";
    }
};

TEST_F(HubStartUp, TheRoutineNamesAndWiresTheSequencersAndSetsStartedLast) {
    // A stored sound name that start-up replaces; afterwards the setting reads "grand piano.sf2".
    scene->MIDISound = "Native MIDI Sound";
    bool readyBeforeStarted = false;
    hub->StartCoroutine(hub->StartMIDIControl());
    EXPECT_FALSE(hub->updatesReady) << "the first step waits for the end of the frame";
    ASSERT_TRUE(RunUntil([&] {
        if (hub->updatesReady && !hub->MIDIControlStarted) readyBeforeStarted = true;
        return hub->MIDIControlStarted;
    }));
    EXPECT_TRUE(hub->updatesReady);
    EXPECT_EQ(scene->MIDISound, "grand piano.sf2");
    EXPECT_TRUE(hub->MIDILoaded) << "set until the first track load decides it";
    ASSERT_TRUE(hub->externalMidiEvents);
    const char* names[] = {"mainTrack", "pianoRollNotes", "createVideoAudio"};
    Handle<MidiSequencer> sequencers[] = {hub->sequencer, hub->pianoRollNotesSequencer,
                                          hub->createVideoAudioSequencer};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sequencers[i]->Id, names[i]);
        EXPECT_EQ(sequencers[i]->gameObject()->name, names[i]);
        EXPECT_EQ(sequencers[i]->MusicInterface.Adapter, hub->audioSourceAdapter);
    }
    // Exactly one listener shows both that the wiring happened and that it was not done twice,
    // which would handle one tempo change two times.
    EXPECT_EQ(hub->sequencer->OnTempoChange.SubscriberCount(), 1);
    EXPECT_EQ(hub->midiDeviceKit->DeviceDisconnected.GetListenerCount(), 1);
}

TEST_F(HubStartUp, WithRandomChannelsTheOutputDeviceIsConnectedAndItsIndexKept) {
    scene->RandomChannelOut = true;
    // A second output makes the choice a real one: the hub has to find its device by name among
    // several.
    hub->midiDeviceKit->CreateVirtualOutput("Other Out");
    hub->midiDeviceKit->CreateVirtualOutput(hub->ChannelOutDeviceName);
    StartUp();
    EXPECT_EQ(hub->midiDeviceKit->ConnectedOutput(), hub->ChannelOutDeviceName);
    std::vector<std::string> outputs = hub->midiDeviceKit->OutputDeviceNames();
    // OutPortIndex starts at -1, and the cast below would turn that into a huge index, so the
    // range is checked first.
    ASSERT_GE(hub->OutPortIndex, 0);
    EXPECT_EQ(outputs[static_cast<size_t>(hub->OutPortIndex)], hub->ChannelOutDeviceName);
}

TEST_F(HubStartUp, AMachineWithoutMIDIDevicesStillStarts) {
    // The kit of the program itself: without an ALSA sequencer it lists no system devices.
    hub->midiDeviceKit.reset();
    StartUp();
    ASSERT_TRUE(hub->midiDeviceKit);
    EXPECT_TRUE(hub->midiDeviceKit->IsInitialized());
}

// ---------------------------------------------------------------- the frame's gates

class HubFrame : public HubScene {};

TEST_F(HubFrame, NothingMovesBeforeTheStartUpRoutineIsReady) {
    PieceOfLength(4, "piece.mid");
    scene->MIDIFile = "piece.mid";
    UsePianoRoll(false);
    Load();
    // The flag and the sequencer are set by hand, so that only the start-up switches are still
    // missing for the hub's clock to run.
    scene->playing = true;
    hub->sequencer->Play(false);
    RunFor(1);
    EXPECT_GT(hub->sequencer->time, 0.9) << "the sequencers run their own clocks";
    EXPECT_EQ(hub->trackTime, 0.0f) << "the hub's clock waits for the start-up";
    MarkStarted();
    FrameAt(now + 1.0 / 60);
    // A single frame closes a gap of about one second, because the clock copies the sequencer's
    // time instead of adding up frame steps.
    EXPECT_NEAR(hub->trackTime, hub->sequencer->time, 0.02);
}

TEST_F(HubFrame, ThePausedVisualisationAndAVideoRenderStopTheClock) {
    PieceOfLength(4, "piece.mid");
    scene->MIDIFile = "piece.mid";
    UsePianoRoll(false);
    Load();
    MarkStarted();
    Play();
    RunFor(0.5);
    const float atPause = hub->trackTime;
    scene->visualizationPlaying = false;
    RunFor(0.5);
    EXPECT_EQ(hub->trackTime, atPause);
    // The first gate is opened again before the next is closed, so each is seen to stop the clock
    // by itself.
    scene->visualizationPlaying = true;
    scene->isRenderingVideo = true;
    RunFor(0.5);
    EXPECT_EQ(hub->trackTime, atPause) << "the renderer drives the clock itself";
}

TEST_F(HubFrame, WhileSeekingTheClockStandsButTheColourSchemeStillFollows) {
    PieceOfLength(20, "piece.mid");
    scene->MIDIFile = "piece.mid";
    UsePianoRoll(false);
    Load();
    MarkStarted();
    TwoColourSchemes();
    Play();
    hub->seeking = true;
    // 10.2 s takes the playing sequencer past the second scheme's start at 10 s. As trackTime
    // stays at 0, the scheme cannot be chosen from it while seeking.
    RunFor(10.2);
    EXPECT_EQ(hub->trackTime, 0.0f);
    EXPECT_EQ(scene->ColorSaveActiveIndex, 1);
}

}  // namespace
