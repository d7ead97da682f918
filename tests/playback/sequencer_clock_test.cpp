// The sequencer clock on the manual clock: 1 ms steps with carry, dispatch by track order, the end
// of the piece, speed, the music source and the states.

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>

#include "app/SceneSingleton.h"
#include "playback/sequencer_test_data.h"

using namespace seqtest;

namespace {

// The step is the float 0.001f widened to double, about 4.7e-11 above 0.001. Written as 0.001 it
// would fail the EXPECT_DOUBLE_EQ checks of one step, which allow only a few units in the last
// place.
const double kStep = static_cast<double>(0.001f);

// One raised note-on. The ticks and time are read from the sequencer inside the handler, so they
// show the clock at the moment of dispatch, not after the frame.
struct Fired {
    double ticks;
    double time;
    int track;
    int index;
    int key;
};

// Fixture that owns the logs and counters the event handlers write to through raw pointers, so
// both containers must keep their elements at fixed addresses while they grow.
class SequencerClock : public SequencerScene {
protected:
    // Turns channel colours off so that a raised note carries its track's index; a test that wants
    // the channel's place has to build its sequencer without this method.
    MidiSequencer& Loaded(const std::vector<TrackBuilder>& trackList, const std::string& id = "mainTrack") {
        MidiSequencer& seq = NewSequencer(id);
        LoadTracks(seq, trackList);
        seq.useChannelForTrackColors = false;
        return seq;
    }
    // Records every note-on the sequencer raises, with the clock as the handler sees it.
    std::vector<Fired>& Record(MidiSequencer& seq) {
        // Each call opens a new log, so a test that loads several sequencers gets separate
        // records. The returned reference stays valid through later calls because a list does not
        // move its elements.
        fired.emplace_back();
        std::vector<Fired>* out = &fired.back();
        MidiSequencer* s = &seq;
        seq.NoteOnCustomEventEvent.Subscribe(
            [out, s](const EventPtr<NoteOnEvent>& n, const std::string&, int track, bool, int index) {
                out->push_back({s->ticks, s->time, track, index, n->GetNoteNumber()});
            });
        return *out;
    }
    // Returns an index to hand to Counted, not the count itself. The handler keeps the pointer to
    // the heap int, which stays put when the vector reallocates.
    int Count(MulticastEvent<>& event) {
        counters.push_back(std::make_unique<int>(0));
        int* n = counters.back().get();
        event.Subscribe([n] { ++*n; });
        return static_cast<int>(counters.size()) - 1;
    }
    int Counted(int counter) const { return *counters[counter]; }

    std::list<std::vector<Fired>> fired;
    std::vector<std::unique_ptr<int>> counters;
};

TEST_F(SequencerClock, WholeStepsRunAndTheRestCarriesToTheNextFrame) {
    // 500000 µs a quarter is 120 bpm, which gives 960 ticks a second. The 48000-tick note lasts 50
    // s, so the piece cannot end during the test.
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(0, 48000)}});
    seq.Play(false);

    FrameAt(0.0014);  // one step, 0.4 ms carried
    EXPECT_EQ(seq.deltaTimeIterator, 1);
    EXPECT_NEAR(seq.deltaTimeRest, 0.0004, 1e-9);
    EXPECT_DOUBLE_EQ(seq.time, kStep);

    // 16.7 ms plus the 0.4 ms carried makes 17.1 ms: 17 steps run and 0.1 ms is left. With the
    // first frame's step that is 18 in all.
    FrameAt(seq.lastTime + 0.0167);  // 16.7 ms since the last step, plus the carry
    EXPECT_EQ(seq.deltaTimeIterator, 17);
    EXPECT_NEAR(seq.deltaTimeRest, 0.0001, 1e-9);
    EXPECT_NEAR(seq.time, 18 * kStep, 1e-12);
    EXPECT_EQ(seq.lastTime, seq.time);
}

TEST_F(SequencerClock, AFrameShorterThanAStepRunsNoStepButItsTimeStillCounts) {
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(0, 48000)}});
    seq.Play(false);
    FrameAt(0.0006);
    EXPECT_EQ(seq.time, 0.0);
    // The 0.6 ms is not stored as a rest. The next frame still measures from the unmoved last
    // time, so at 1.2 ms it finds a whole step; storing the 0.6 ms as well would count it twice.
    EXPECT_EQ(seq.deltaTimeRest, 0.0);
    FrameAt(0.0012);
    EXPECT_EQ(seq.deltaTimeIterator, 1);
    EXPECT_DOUBLE_EQ(seq.time, kStep);
}

TEST_F(SequencerClock, TheClockStaysWithinAStepOfRealTime) {
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(0, 480000)}});
    seq.Play(false);
    double now = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        // Three frames take 16.7 + 2 × 16.3 = 49.3 ms, so 3000 frames cover 49.3 s. Checking each
        // frame against real time shows that the rounding to whole steps does not add up to a
        // drift.
        now += frame % 3 == 0 ? 0.0167 : 0.0163;  // an uneven frame rate
        FrameAt(now);
        ASSERT_LT(std::fabs(seq.time - now), kStep) << "frame " << frame;
    }
    // A step adds step × PPQN × tempo / 60 ticks.
    EXPECT_NEAR(seq.ticks, seq.time * 960, 1e-3);
}

TEST_F(SequencerClock, ATickZeroEventFiresInTheFirstStepAfterPlay) {
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(0, 480)}});
    auto& notes = Record(seq);
    seq.Play(false);
    EXPECT_TRUE(notes.empty());
    FrameAt(0.0011);
    ASSERT_EQ(notes.size(), 1u);
    // The handler sees the clock still at zero although the frame ends one step later: a step
    // dispatches its due events before it advances the clock.
    EXPECT_EQ(notes[0].ticks, 0.0);
    EXPECT_EQ(notes[0].time, 0.0);
    EXPECT_DOUBLE_EQ(seq.time, kStep);
}

TEST_F(SequencerClock, DueEventsOfALowerTrackFireFirst) {
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0)}, TrackBuilder{Note(480, 10, 61)},
                                 TrackBuilder{Note(480, 10, 62)}, TrackBuilder{Note(470, 10, 63)}});
    auto& notes = Record(seq);
    seq.Play(false);
    // At 960 ticks a second, 0.4 s ends near tick 384, short of the earliest note at 470. The next
    // frame then crosses 470 and 480 together, so the order comes from the steps inside one frame.
    FrameAt(0.4);  // 383 steps: nothing due yet
    EXPECT_TRUE(notes.empty());
    FrameAt(1.0);
    ASSERT_EQ(notes.size(), 3u);
    // Tick 470 of track 3 was due first; 61 and 62 fire in one step, by track order.
    EXPECT_EQ(notes[0].key, 63);
    EXPECT_EQ(notes[1].key, 61);
    EXPECT_EQ(notes[2].key, 62);
    EXPECT_EQ(notes[1].ticks, notes[2].ticks);
    EXPECT_EQ(notes[1].track, 1);
    EXPECT_EQ(notes[2].track, 2);
    EXPECT_EQ(notes[1].index, 0);
    for (const Fired& f : {notes[1], notes[2]}) {
        // A step adds 0.96 ticks, so an event fires less than one tick after its due time.
        EXPECT_GE(f.ticks, 480);
        EXPECT_LT(f.ticks, 481);
    }
}

TEST_F(SequencerClock, AnEventsOffsetShiftsEveryDueTime) {
    double start = 0;
    // The offset is in seconds: 0.5 moves the note from tick 960 to 1440, and -0.25 moves it to
    // 720. Even the latest is due after 1.5 s, well within the 3 s played.
    for (float offset : {0.0f, 0.5f, -0.25f}) {
        MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(960, 10)}});
        seq.eventsOffset = offset;
        auto& notes = Record(seq);
        // Puts the manual clock at this pass's start before Play, so the sequencer counts its 3 s
        // from there and not from the previous pass.
        FrameAt(start);
        seq.Play(false);
        FrameAt(start + 3.0);
        ASSERT_EQ(notes.size(), 1u) << offset;
        double due = 960 + offset * 960;  // 960 ticks a second at 120 bpm
        EXPECT_GE(notes[0].ticks, due) << offset;
        EXPECT_LT(notes[0].ticks, due + 1) << offset;
        start += 10;
    }
}

TEST_F(SequencerClock, ATempoEventChangesTheTickRateAndIsReported) {
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Tempo(250000, 960), Note(0, 48000)}});
    std::vector<float> tempos;
    seq.OnTempoChange.Subscribe([&](float bpm) { tempos.push_back(bpm); });
    seq.Play(false);
    // The second tempo event lies at tick 960, one second in, so 0.9 s sees only the first and 1.2
    // s sees both.
    FrameAt(0.9);
    EXPECT_EQ(tempos, (std::vector<float>{120}));
    FrameAt(1.2);
    EXPECT_EQ(tempos, (std::vector<float>{120, 240}));
    EXPECT_FLOAT_EQ(seq.tempo, 240);
    double before = seq.ticks;
    FrameAt(1.7);
    // 240 bpm gives 1920 ticks a second, or 1.92 a step; the tolerance allows for one step at
    // either end of the half second.
    EXPECT_NEAR(seq.ticks - before, 0.5 * 1920, 2 * 1.92);
}

TEST_F(SequencerClock, WhenTheLastTrackClosesTheStepIsUndoneAndThePieceFinishesOnce) {
    // 500 steps of 0.96 ticks land just over 480, since the float step is slightly longer than 1
    // ms. Taking one back leaves 499 steps, about tick 479.04, which is why the ticks are expected
    // between 479 and 480.
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(0, 480), EndOfTrack(480)}});
    int finished = Count(seq.OnFinished);
    seq.Play(false);
    FrameAt(1.0);
    EXPECT_EQ(seq.State, MidiSeqStates::Finished);
    EXPECT_EQ(Counted(finished), 1);
    // The end-of-track event came due after step 500; that step is taken back and no more run.
    EXPECT_NEAR(seq.time, 499 * kStep, 1e-9);
    EXPECT_LT(seq.ticks, 480);
    EXPECT_GT(seq.ticks, 479);
    FrameAt(2.0);
    EXPECT_EQ(Counted(finished), 1);
    EXPECT_NEAR(seq.time, 499 * kStep, 1e-9);
}

TEST_F(SequencerClock, ThePieceAlsoFinishesWhenTheClockReachesItsEnd) {
    // A tempo event far behind the last note keeps track 1 open past the end of the piece.
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(0, 480)}, TrackBuilder{Tempo(500000, 10000000)}});
    int finished = Count(seq.OnFinished);
    seq.Play(false);
    double now = 0;
    // Advances in ordinary 60 Hz frames to one second past the duration, far short of the tempo
    // event at tick 10000000, which would take almost three hours to reach.
    while (now < seq.duration + 1) {
        now += 1.0 / 60;
        FrameAt(now);
    }
    EXPECT_EQ(seq.State, MidiSeqStates::Finished);
    EXPECT_EQ(Counted(finished), 1);
    // Track 1 is still open, so it was the clock reaching the duration that finished the piece,
    // not the closing of the last track.
    EXPECT_FALSE(seq.endOfTrack[1]);
    EXPECT_NEAR(seq.time, seq.duration, kStep);
}

TEST_F(SequencerClock, OnlyTheSequencerThatFiresEventsRaisesNoteOns) {
    std::vector<TrackBuilder> piece{TrackBuilder{Tempo(500000, 0), Note(0, 100), Note(900, 100)}};
    MidiSequencer& video = Loaded(piece, "createVideoAudio");
    video.fireEvents = false;
    auto& silent = Record(video);
    video.Play(false);
    FrameAt(5.0);
    EXPECT_TRUE(silent.empty());
    // With events off the clock still runs, past tick 1000 where the second note ends.
    EXPECT_GT(video.ticks, 1000);
}

TEST_F(SequencerClock, ControllersPassOnButTheEndMarkerDoesNot) {
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Controller(10, 7, 100), Pedal(20, true), Note(0, 30)}});
    std::vector<int> controllers;
    seq.ControlChangeCustomEventEvent.Subscribe([&](const EventPtr<ControlChangeEvent>& e, const std::string& id,
                                                    int track, bool flag) {
        EXPECT_EQ(id, "mainTrack");
        EXPECT_EQ(track, 0);
        EXPECT_FALSE(flag);
        controllers.push_back(static_cast<int>(e->Controller()));
    });
    // Sets the ticks directly and dispatches without Play, so a single call has to work through
    // the whole track in order.
    seq.ticks = 1e9;  // past the end marker at the end of track 0
    // False tells the caller that no track is left open; midiFinished is set in the same call.
    EXPECT_FALSE(seq.ProcessDueEvents());
    // The pedal arrives as an ordinary control change, under controller 64, the MIDI number of the
    // sustain pedal.
    EXPECT_EQ(controllers, (std::vector<int>{7, 64}));
    EXPECT_TRUE(seq.midiFinished);
}

TEST_F(SequencerClock, PitchWheelEventsPassOnOnlyWhileTheyDriveTheDynamicColour) {
    Handle<GameObject> sceneObject = GameObject::Create("SceneSingleton");
    // The sequencer takes the pitch wheel setting from this scene object, so it has to exist
    // before events are dispatched.
    Handle<SceneSingleton> scene = sceneObject->AddComponent<SceneSingleton>();
    for (bool on : {false, true}) {
        scene->readDynamicColorFromPitchWheel = on;
        MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), PitchWheel(10, 0x3000), Note(0, 100)}});
        int raised = 0;
        seq.PitchWheelCustomEventEvent.Subscribe(
            [&](const EventPtr<PitchWheelChangeEvent>& e, const std::string&, int, bool) {
                EXPECT_EQ(e->Pitch(), 0x3000);
                ++raised;
            });
        // Tick 50 is past the wheel event at 10 but before the end of the note at 100.
        seq.ticks = 50;
        seq.ProcessDueEvents();
        EXPECT_EQ(raised, on ? 1 : 0);
    }
}

TEST_F(SequencerClock, WithChannelColoursARaisedNoteCarriesItsChannelsPlace) {
    // Goes around Loaded, which would switch channel colours off. Channel 5 is second among the
    // channels in use, so its place is 1.
    MidiSequencer& seq = NewSequencer("pianoRollNotes");
    LoadTracks(seq, {TrackBuilder{Tempo(500000, 0)}, TrackBuilder{Note(0, 10, 60, 100, 5)}});
    auto& notes = Record(seq);
    seq.Play(false);
    FrameAt(0.01);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].track, 1);  // channels 1 and 5
}

TEST_F(SequencerClock, SpeedIsClampedAndPassedToTheMusicUnchanged) {
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(0, 480)}});
    Handle<AudioSourceAdapter> adapter = seq.gameObject()->AddComponent<AudioSourceAdapter>();
    seq.MusicInterface.Adapter = adapter;

    seq.SetMusic(false);
    EXPECT_FLOAT_EQ(seq.SetSpeed(3), 3);
    EXPECT_FLOAT_EQ(adapter->Speed(), 1);  // a disabled music source hears nothing

    seq.SetMusic(true);
    struct Case {
        float value, stored;
    };
    // The stored speed is held to 0 to 10 while the adapter receives the raw value: for 12 the
    // sequencer keeps 10 and the adapter gets 12. The last case leaves both at 10, so the later
    // change to 2 can be seen.
    for (Case c : {Case{12, 10}, Case{-1, 0}, Case{0.5f, 0.5f}, Case{10, 10}}) {
        EXPECT_FLOAT_EQ(seq.SetSpeed(c.value), c.stored);
        EXPECT_FLOAT_EQ(seq.speed, c.stored);
        EXPECT_FLOAT_EQ(seq.lastSpeed, c.stored);
        EXPECT_FLOAT_EQ(adapter->Speed(), c.value);
    }
    // A speed set directly reaches the music at the next frame; the clock itself keeps real time.
    seq.speed = 2;
    seq.Play(false);
    FrameAt(0.5);
    EXPECT_FLOAT_EQ(adapter->Speed(), 2);
    EXPECT_NEAR(seq.time, 0.5, kStep);
}

TEST_F(SequencerClock, PlayStartsTheMusicOnlyWhenAskedAndNotWhileRendering) {
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(0, 480)}});
    Handle<AudioSourceAdapter> adapter = seq.gameObject()->AddComponent<AudioSourceAdapter>();
    seq.MusicInterface.Adapter = adapter;
    seq.SetMusic(true);
    // The argument asks for music: with false the adapter stays stopped even though it is enabled.
    seq.Play(false);
    EXPECT_EQ(adapter->GetState(), AudioSourceState::Stopped);
    seq.Pause();
    seq.renderingVideo = true;
    seq.Play(true);
    EXPECT_EQ(adapter->GetState(), AudioSourceState::Stopped);
    seq.renderingVideo = false;
    seq.Play(true);
    EXPECT_EQ(seq.MusicInterface.GetState(), AudioSourceState::Playing);
    seq.Pause();
    EXPECT_EQ(adapter->GetState(), AudioSourceState::Paused);
    seq.Stop();
    EXPECT_EQ(adapter->GetState(), AudioSourceState::Stopped);
}

TEST_F(SequencerClock, PlayFromANegativeTimeStartsAtZero) {
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(0, 480)}});
    // -1.5 s at 960 ticks a second is tick -1440. Play drops what is left of such a lead-in and
    // has to reset all three fields, or time and ticks would disagree.
    seq.time = seq.lastTime = -1.5;
    seq.ticks = -1440;
    seq.Play(false);
    EXPECT_EQ(seq.time, 0.0);
    EXPECT_EQ(seq.ticks, 0.0);
    EXPECT_EQ(seq.lastTime, 0.0);
    EXPECT_EQ(seq.State, MidiSeqStates::Playing);
}

TEST_F(SequencerClock, WithoutAFileNothingChangesState) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    int played = Count(seq.OnPlay);
    int stopped = Count(seq.OnStop);
    seq.Play(false);
    seq.Pause();
    // Stop raises OnStop from any state once a file is loaded; without one it raises nothing.
    seq.Stop();
    FrameAt(1.0);
    EXPECT_EQ(seq.State, MidiSeqStates::None);
    EXPECT_EQ(Counted(played), 0);
    EXPECT_EQ(Counted(stopped), 0);
    EXPECT_EQ(seq.time, 0.0);
}

TEST_F(SequencerClock, StatesChangeAsTheTableSays) {
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(0, 480), EndOfTrack(480)}});
    int play = Count(seq.OnPlay), resume = Count(seq.OnResume), pause = Count(seq.OnPause),
        stop = Count(seq.OnStop), finish = Count(seq.OnFinished);
    // The order in every expected vector below is play, resume, pause, stop, finish.
    auto counts = [&] {
        return std::vector<int>{Counted(play), Counted(resume), Counted(pause), Counted(stop), Counted(finish)};
    };

    seq.Play(false);  // None -> Playing
    EXPECT_EQ(seq.State, MidiSeqStates::Playing);
    EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0, 0, 0}));
    FrameAt(0.1);
    seq.Play(false);  // Playing -> Playing: no event
    EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0, 0, 0}));
    seq.Pause();  // Playing -> Pausing
    seq.Pause();  // stays, no second event
    EXPECT_EQ(seq.State, MidiSeqStates::Pausing);
    EXPECT_EQ(counts(), (std::vector<int>{1, 0, 1, 0, 0}));
    double pausedAt = seq.time;
    FrameAt(0.5);
    EXPECT_EQ(seq.time, pausedAt);
    seq.Play(false);  // Pausing -> Playing
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 0, 0}));
    // The piece lasts 0.5 s and was paused at about 0.1 s; resumed at 0.5 s, it has 1.5 s for the
    // remaining 0.4 s.
    FrameAt(2.0);  // the only track ends: Playing -> Finished
    EXPECT_EQ(seq.State, MidiSeqStates::Finished);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 0, 1}));
    seq.Stop();  // any -> None, rewound
    EXPECT_EQ(seq.State, MidiSeqStates::None);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(seq.time, 0.0);
    // Stop also rewinds the event position and reopens the track; otherwise the next Play would
    // find no events left to raise.
    EXPECT_EQ(seq.eventPos, std::vector<int>{0});
    EXPECT_EQ(seq.endOfTrack, std::vector<bool>{false});
    seq.Play(false);  // None -> Playing again
    EXPECT_EQ(counts(), (std::vector<int>{2, 1, 1, 1, 1}));
}

TEST_F(SequencerClock, WhileRenderingTheRendererMovesTheClock) {
    MidiSequencer& seq = Loaded({TrackBuilder{Tempo(500000, 0), Note(0, 10, 60), Note(960, 10, 62)}});
    auto& notes = Record(seq);
    int finish = Count(seq.OnFinished);
    seq.renderingVideo = true;
    seq.Play(false);
    FrameAt(5.0);
    EXPECT_EQ(seq.time, 0.0);  // real time does not move it

    // ManualUpdate dispatches what is due at the current ticks and leaves the clock alone, so the
    // caller must set time and ticks together before each call.
    seq.ManualUpdate();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(seq.ticks, 0.0);
    seq.time = 1.0;
    seq.ticks = 960;
    seq.ManualUpdate();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].key, 62);
    EXPECT_EQ(Counted(finish), 0);
    // The ticks stay at 960, where the update before did not finish the piece, so here the time
    // reaching the duration ends it. The second update checks that OnFinished is not raised again.
    seq.time = seq.duration;
    seq.ManualUpdate();
    seq.ManualUpdate();
    EXPECT_EQ(seq.State, MidiSeqStates::Finished);
    EXPECT_EQ(Counted(finish), 1);
}

}  // namespace
