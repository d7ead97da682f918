// The event hub over the sequencers and the routing of their note-ons and pedal events.

#include <gtest/gtest.h>

#include "midi/ControlChangeEvent.h"
#include "platform/core/log.h"
#include "playback/MidiEventHub.h"
#include "playback/noteroad_scene.h"

namespace {

using noteroad::FileNote;
using noteroad::NoteRoadScene;

// Raises or hands over sequencer events by hand and checks who is subscribed and what each event
// changes. The first two tests put a bare hub over empty sequencers; the NoteRoadHub tests use the
// wired scene and read the incoming key records, the count of note-draw requests and the pedal
// flag. Subscriptions adds up the listeners of a sequencer's note-on, pitch-wheel and
// control-change events, so one attached hub counts as 3 and a doubled one would count as 6.
// Handlers called directly get the sequencer's id as a string, and that id decides the routing.
int Subscriptions(const MidiSequencer& s) {
    return s.NoteOnCustomEventEvent.SubscriberCount() + s.PitchWheelCustomEventEvent.SubscriberCount() +
           s.ControlChangeCustomEventEvent.SubscriberCount();
}

TEST(MidiEventHub, SubscribesASenderOnceAndPassesEventsToTheBoundHandler) {
    Engine::Reset();
    Handle<MidiSequencer> a = GameObject::Create("a")->AddComponent<MidiSequencer>();
    Handle<MidiSequencer> b = GameObject::Create("b")->AddComponent<MidiSequencer>();
    {
        MidiEventHub hub;
        hub.AddSender(a);
        // The second add must change nothing: one sender and 3 subscriptions, not 6, or each event
        // would reach the handlers twice.
        hub.AddSender(a);
        EXPECT_EQ(hub.SenderCount(), 1);
        EXPECT_EQ(Subscriptions(*a), 3);
        hub.RemoveSender(b);  // not in the list
        EXPECT_EQ(hub.SenderCount(), 1);

        // Nothing bound: the event goes nowhere.
        auto note = FileNote(60, 90, 1, 0.5f);
        a->NoteOnCustomEventEvent.Invoke(note, "mainTrack", 3, true, 7);

        std::vector<std::string> seen;
        hub.NoteOnMessageHandler = [&](const EventPtr<NoteOnEvent>& n, const std::string& id, int track,
                                       bool fromSeek, int index) {
            // The handler gets the very object that was raised, not a copy of it.
            EXPECT_EQ(n.Get(), note.Get());
            seen.push_back(id + " " + std::to_string(track) + " " + std::to_string(fromSeek) + " " +
                           std::to_string(index));
        };
        hub.ControlChangeMessageHandler = [&](const EventPtr<ControlChangeEvent>&, const std::string& id, int,
                                              bool) { seen.push_back("cc " + id); };
        a->NoteOnCustomEventEvent.Invoke(note, "mainTrack", 3, true, 7);
        a->ControlChangeCustomEventEvent.Invoke(MakeEvent<ControlChangeEvent>(0, 1, MidiController::Sustain, 127),
                                                "mainTrack", 0, false);
        // No pitch-wheel handler is bound, so this event vanishes and the list below holds two
        // entries, not three. The 1 in "mainTrack 3 1 7" is fromSeek printed as a number.
        a->PitchWheelCustomEventEvent.Invoke(MakeEvent<PitchWheelChangeEvent>(0, 1, 9000), "mainTrack", 0, false);
        EXPECT_EQ(seen, (std::vector<std::string>{"mainTrack 3 1 7", "cc mainTrack"}));

        hub.RemoveSender(a);
        EXPECT_EQ(Subscriptions(*a), 0);
        // Both senders are attached again so that the hub's destructor, at the end of this block,
        // has two sequencers to detach from.
        hub.AddSender(a);
        hub.AddSender(b);
    }
    // A hub that goes leaves no listener behind.
    EXPECT_EQ(Subscriptions(*a), 0);
    EXPECT_EQ(Subscriptions(*b), 0);
    Engine::Reset();
}

TEST(MidiEventHub, ADestroyedSenderIsForgottenSafely) {
    Engine::Reset();
    // The hub is declared outside any inner block, so it outlives its sender and its destructor
    // runs only after the last Engine::Reset.
    MidiEventHub hub;
    Handle<MidiSequencer> a = GameObject::Create("a")->AddComponent<MidiSequencer>();
    hub.AddSender(a);
    Destroy(a->gameObject());
    Engine::RunFrame();
    EXPECT_FALSE(hub.HasSender(a));
    Engine::Reset();
}

class NoteRoadHub : public NoteRoadScene {};

TEST_F(NoteRoadHub, TogglingTheDirectionLeavesEachSequencerSubscribedAtMostOnce) {
    // Both directions are entered more than once. If InitializeMIDIEvents added listeners without
    // dropping the earlier ones, the main sequencer would stand at 15 after the fifth pass instead
    // of 3.
    for (bool pianoRoll : {true, false, true, false, true}) {
        scene->pianoRollMode = pianoRoll;
        media->InitializeMIDIEvents();
        EXPECT_EQ(Subscriptions(*media->sequencer), 3);
        // The piano-roll sequencer is listened to only in that direction, so switching back has to
        // bring it down to 0 again.
        EXPECT_EQ(Subscriptions(*media->pianoRollNotesSequencer), pianoRoll ? 3 : 0);
        EXPECT_EQ(Subscriptions(*media->createVideoAudioSequencer), 0);
    }
    EXPECT_TRUE(media->MIDIEventsInitialized);

    // A note raised once reaches the handler once: one sink call, one note object.
    media->sequencer->NoteOnCustomEventEvent.Invoke(FileNote(60, 90, 0, 1), "mainTrack", 0, false, 0);
    // The loop ended in piano roll, where the main sequencer draws no notes. The count is taken
    // after the switch, so the one new request can only come from the event raised below.
    scene->pianoRollMode = false;
    media->InitializeMIDIEvents();
    const int before = notes->drawNoteRequests;
    media->sequencer->NoteOnCustomEventEvent.Invoke(FileNote(62, 90, 0, 1), "mainTrack", 0, false, 1);
    EXPECT_EQ(notes->drawNoteRequests, before + 1);
    // Key indexes start at MIDI note 21: note 62 is key 41.
    EXPECT_EQ(Incoming(62 - 21).Velocity, 90);
}

TEST_F(NoteRoadHub, WhichSequencerFeedsTheKeysAndWhichDrawsTheNotes) {
    // The main sequencer sets the key state in both directions but draws only outside piano roll;
    // the piano-roll sequencer draws in both and never touches the keys.
    struct Case {
        bool pianoRoll;
        const char* sequencer;
        bool keyState, drawn;
    } cases[] = {
        {true, "mainTrack", true, false},       {true, "pianoRollNotes", false, true},
        {false, "mainTrack", true, true},       {false, "pianoRollNotes", false, true},
    };
    // Each case takes a fresh key, notes 51 to 54, because a record set by an earlier case would
    // still be sounding and hide a missing update.
    int key = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sequencer) + (c.pianoRoll ? " piano roll" : " up"));
        scene->pianoRollMode = c.pianoRoll;
        const int before = notes->drawNoteRequests;
        media->CustomNoteOnHandler(FileNote(key + 21, 80, 0, 1), c.sequencer, 0, false, 0);
        EXPECT_EQ(IsSounding(Incoming(key).Velocity), c.keyState);
        EXPECT_EQ(notes->drawNoteRequests - before, c.drawn ? 1 : 0);
        ++key;
    }
}

TEST_F(NoteRoadHub, NoNoteObjectsWhileTheAudioPassRendersOrNotesAreOff) {
    scene->pianoRollMode = false;
    // One count covers both calls: the first is held back by the audio pass, the second by
    // NotesOn, and neither may add a request.
    const int before = notes->drawNoteRequests;
    scene->isRenderingAudio = true;
    media->CustomNoteOnHandler(FileNote(60, 80, 0, 1), "mainTrack", 0, false, 0);
    scene->isRenderingAudio = false;
    scene->NotesOn = false;
    media->CustomNoteOnHandler(FileNote(61, 80, 0, 1), "mainTrack", 0, false, 0);
    EXPECT_EQ(notes->drawNoteRequests, before);
    EXPECT_EQ(Incoming(60 - 21).Velocity, 80) << "the key still sounds";
}

TEST_F(NoteRoadHub, AFileNoteOnOfVelocityZeroClearsTheKeyAndEndsTheSound) {
    LoadSoundfont();
    scene->pianoRollMode = false;
    SetMainTime(1);
    media->CustomNoteOnHandler(FileNote(64, 100, 1, 2), "mainTrack", 0, false, 0);
    ASSERT_TRUE(Sounds());
    const int before = notes->drawNoteRequests;
    // By MIDI convention a note-on of velocity 0 is a note-off: it clears the record of key 43 and
    // asks for no drawn note.
    media->CustomNoteOnHandler(FileNote(64, 0, 1.5f, 0), "mainTrack", 0, false, 1);
    EXPECT_EQ(notes->drawNoteRequests, before);
    EXPECT_EQ(Incoming(64 - 21).Velocity, 0);
    Level(1.0);  // the organ's release
    EXPECT_FALSE(Sounds());
}

TEST_F(NoteRoadHub, NotesOutsideTheKeyboardAreDroppedAndAMissingNoteOffIsLogged) {
    const int before = notes->drawNoteRequests;
    // Notes 20 and 109 lie one step outside the keyboard: they would be keys -1 and 88, while the
    // array runs from 0 to 87.
    media->CustomNoteOnHandler(FileNote(20, 100, 0, 1), "mainTrack", 0, false, 0);
    media->CustomNoteOnHandler(FileNote(109, 100, 0, 1), "mainTrack", 0, false, 0);
    EXPECT_EQ(notes->drawNoteRequests, before);
    for (const KeyNoteState& r : media->MIDIOnOffArray) EXPECT_EQ(r.Velocity, 0);

    LogCapture log;
    // The last argument, -1 where FileNote passes 100, leaves the event without its off event. The
    // 0.1 s it then gets is longer than the two-frame minimum of 2/30 s, so it reaches the record
    // unchanged.
    auto open = MakeEvent<NoteOnEvent>(0, 1, 60, 100, -1);
    open->StartTime = 2;
    open->Duration = 7;  // no off event: the length is 0.1 s whatever this says
    SetMainTime(2);
    media->CustomNoteOnHandler(open, "mainTrack", 0, false, 0);
    EXPECT_TRUE(log.Contains("noteOnEvent.OffEvent == null"));
    EXPECT_FLOAT_EQ(Incoming(60 - 21).Duration, 0.1f);
    EXPECT_FLOAT_EQ(Incoming(60 - 21).StartTime, 2);
}

TEST_F(NoteRoadHub, OnlyTheMainSequencersSustainControllerMovesThePedal) {
    auto pedal = [](int controller, int value) {
        return MakeEvent<ControlChangeEvent>(0, 1, static_cast<MidiController>(controller), value);
    };
    // The refused messages come first, while the pedal is up, so a wrongly accepted one would
    // show. Controller 64 is sustain; 7 is another controller.
    media->CustomControlChangeEventHandler(pedal(64, 100), "pianoRollNotes", 0, false);
    EXPECT_FALSE(media->sustainPedalOn);
    media->CustomControlChangeEventHandler(pedal(7, 100), "mainTrack", 0, false);
    EXPECT_FALSE(media->sustainPedalOn);
    media->CustomControlChangeEventHandler(pedal(64, 100), "mainTrack", 0, false);
    EXPECT_TRUE(media->sustainPedalOn);
    media->CustomControlChangeEventHandler(pedal(64, 0), "mainTrack", 0, false);
    EXPECT_FALSE(media->sustainPedalOn);
}

TEST_F(NoteRoadHub, TrackColoursFromTheChannelOrARandomChannel) {
    *media->sequencer->channels = {1, 4, 9};
    scene->UseChannelForTrackColor = true;
    // Channel 9 stands at index 2 of the list {1, 4, 9}, so the record gets track 2 and not the 5
    // passed as the event's track.
    media->CustomNoteOnHandler(FileNote(60, 90, 0, 1, 9), "mainTrack", 5, false, 0);
    EXPECT_EQ(Incoming(60 - 21).Track, 2);
    media->CustomNoteOnHandler(FileNote(61, 90, 0, 1, 3), "mainTrack", 5, false, 0);
    EXPECT_EQ(Incoming(61 - 21).Track, -1) << "a channel the piece does not list";
    scene->UseChannelForTrackColor = false;

    scene->ColorMode = "track";
    scene->RandomTrackColorOn = true;
    scene->RandomNumberOfChannels = 4;
    auto note = FileNote(62, 90, 0, 1);
    // The top value, 1, must give the last of the four channels and not run past it.
    note->RandomValue = 1;
    media->CustomNoteOnHandler(note, "mainTrack", 0, false, 0);
    EXPECT_EQ(Incoming(62 - 21).Track, 4);
}

TEST_F(NoteRoadHub, RandomChannelsRunFromOneToTheirNumber) {
    // The expected channels equal channels times value rounded up, but at least 1: 3 * 0.75 = 2.25
    // gives 3, 4 * 0.5 gives exactly 2, and 4 * 0 is lifted to 1.
    struct Case {
        int channels;
        float value;
        int expected;
    } cases[] = {{4, 0, 1}, {4, 1, 4}, {4, 0.5f, 2}, {3, 0.25f, 1}, {3, 0.75f, 3}, {1, 0.9f, 1}};
    for (const Case& c : cases) {
        scene->RandomNumberOfChannels = c.channels;
        EXPECT_EQ(media->RandomChannelFromValue(c.value), c.expected) << c.channels << " " << c.value;
    }
}

}  // namespace
