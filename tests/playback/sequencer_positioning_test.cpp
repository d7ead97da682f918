// Positioning a sequencer for a seek: read positions, the tempo in force, and the notes that must
// be drawn or sounded at the new position.

#include <gtest/gtest.h>

#include "playback/sequencer_test_data.h"

using namespace seqtest;

namespace {

class SequencerPositioning : public SequencerScene {
protected:
    // Track 0 holds the tempo map; the events under test go into track 1.
    MidiSequencer& Load(TrackBuilder track, std::vector<MidiEventPtr> tempos = {Tempo(500000, 0)}) {
        MidiSequencer& seq = NewSequencer("mainTrack");
        TrackBuilder tempoTrack{};
        for (auto& t : tempos) tempoTrack.Add(t);
        LoadTracks(seq, {tempoTrack, track});
        seq.useChannelForTrackColors = false;
        return seq;
    }
};

struct RaisedNote {
    EventPtr<NoteOnEvent> note;
    std::string id;
    int track;
    bool fromSeek;
    int index;
};

std::vector<RaisedNote>& Listen(MidiSequencer& seq, std::vector<RaisedNote>& out) {
    seq.NoteOnCustomEventEvent.Subscribe([&out](const EventPtr<NoteOnEvent>& n, const std::string& id, int track,
                                                bool fromSeek, int index) {
        out.push_back({n, id, track, fromSeek, index});
    });
    return out;
}

TEST_F(SequencerPositioning, EachTrackWaitsAtTheFirstEventAfterTheNewPosition) {
    MidiSequencer& seq = Load(TrackBuilder{Controller(0, 7, 1), Controller(480, 7, 2), Controller(960, 7, 3),
                                           Controller(1440, 7, 4)});
    struct Case {
        double ticks;
        int position;
    };
    for (Case c : {Case{0, 1}, Case{479, 1}, Case{960, 3}, Case{1439, 3}, Case{5000, 3}}) {
        seq.ticks = c.ticks;
        seq.SetEventPosForSeek();
        EXPECT_EQ(seq.eventPos[1], c.position) << "ticks " << c.ticks;
    }
}

TEST_F(SequencerPositioning, PastTheLastEventThatEventFiresOnceMoreAndTheTrackCloses) {
    MidiSequencer& seq = Load(TrackBuilder{Controller(0, 7, 1), Controller(1440, 7, 4)});
    std::vector<int> values;
    seq.ControlChangeCustomEventEvent.Subscribe(
        [&](const EventPtr<ControlChangeEvent>& e, const std::string&, int, bool) { values.push_back(e->ControllerValue()); });
    seq.ticks = 5000;
    seq.SetEventPosForSeek();
    EXPECT_TRUE(seq.ProcessDueEvents());
    EXPECT_TRUE(seq.ProcessDueEvents());
    EXPECT_EQ(values, std::vector<int>{4});
    EXPECT_TRUE(seq.endOfTrack[1]);
}

// A tempo track that ends at tick 0, as most files have it, carries the end marker behind its end of
// track; a track closes at its end of track, so the marker must never end the piece.
TEST_F(SequencerPositioning, ATrackThatEndedBeforeTheNewPositionStillClosesSoThePieceEndsWithItsNotes) {
    struct Case {
        double ticks;     // the new position; 120 bpm, PPQN 480: 960 ticks a second
        double finishes;  // the sequencer time at which every track has ended
    };
    for (Case c : {Case{0, 1.0}, Case{480, 1.0}, Case{5000, 5000 / 960.0}}) {
        MidiSequencer& seq = NewSequencer("mainTrack");
        LoadTracks(seq, {TrackBuilder{Tempo(500000, 0), EndOfTrack(0)}, TrackBuilder{Note(0, 480), EndOfTrack(960)}});
        ASSERT_GT(seq.duration, 10) << "the marker lies 10 s past the last note";
        seq.ticks = c.ticks;
        seq.time = seq.lastTime = c.ticks / 960.0;
        seq.SetEventPosForSeek();
        const double start = Time::realtimeSinceStartup();
        seq.Play(false);
        for (int frame = 1; frame <= 120 && seq.State == MidiSeqStates::Playing; ++frame) FrameAt(start + frame / 60.0);
        EXPECT_EQ(seq.State, MidiSeqStates::Finished) << "ticks " << c.ticks;
        EXPECT_NEAR(seq.time, c.finishes, 2e-3) << "ticks " << c.ticks;
    }
}

TEST_F(SequencerPositioning, TheTempoInForceIsTakenOver) {
    MidiSequencer& seq = Load(TrackBuilder{Note(0, 10)}, {Tempo(500000, 0), Tempo(666667, 1920)});
    seq.tempo = 50;
    seq.ticks = 2000;
    seq.SetEventPosForSeek();
    EXPECT_NEAR(seq.tempo, 90.0f, 1e-3);
    seq.ticks = 1919;
    seq.SetEventPosForSeek();
    EXPECT_FLOAT_EQ(seq.tempo, 120.0f);

    // Before the first tempo event the tempo stays as it was; without a tempo map it is 120.
    MidiSequencer& late = Load(TrackBuilder{Note(0, 10)}, {Tempo(400000, 960)});
    late.tempo = 77;
    late.ticks = 10;
    late.UpdateSequencerTempo();
    EXPECT_FLOAT_EQ(late.tempo, 77.0f);
    late.tempoEvents->clear();
    late.UpdateSequencerTempo();
    EXPECT_FLOAT_EQ(late.tempo, 120.0f);
}

TEST_F(SequencerPositioning, NotesInRangeAreThoseOverlappingTheWindow) {
    struct Case {
        int64_t start, end;
        bool selected;
    };
    for (Case c : {Case{499, 600, true}, Case{500, 600, false}, Case{0, 99, false}, Case{0, 100, true},
                   Case{200, 300, true}}) {
        auto note = Note(100, 400);
        MidiSequencer& seq = Load(TrackBuilder{note});
        seq.CallNotesInRange(c.start, c.end);
        EXPECT_EQ(note->Scheduled, c.selected) << c.start << ".." << c.end;
        // Every note-on up to the window's end is stamped, selected or not.
        EXPECT_EQ(note->SequencerName == "mainTrack", c.end >= 100) << c.start << ".." << c.end;
        if (c.end >= 100) {
            EXPECT_EQ(note->Track, 1);
        }
    }
}

TEST_F(SequencerPositioning, SilentNotesAreNeverSelected) {
    auto silent = OpenNote(100, 60, 0);
    MidiSequencer& seq = Load(TrackBuilder{silent});
    seq.CallNotesInRange(0, 1000);
    seq.ticks = 100;
    seq.CallActiveNotes(true);
    EXPECT_FALSE(silent->Scheduled);
    EXPECT_EQ(silent->SequencerName, "mainTrack");
}

TEST_F(SequencerPositioning, ANoteIsActiveFromItsStartUntilItsEnd) {
    auto a = Note(100, 400), b = Note(300, 10), c = Note(50, 250);
    MidiSequencer& seq = Load(TrackBuilder{c, a, b});
    seq.ticks = 300;
    EXPECT_TRUE(seq.IsNoteActive(*a));
    EXPECT_TRUE(seq.IsNoteActive(*b));
    EXPECT_FALSE(seq.IsNoteActive(*c));

    // Without its end a note lasts the ticks of the first 0.1 s: 96 at 120 bpm and 480 ticks a quarter.
    auto open = OpenNote(0);
    MidiSequencer& openSeq = Load(TrackBuilder{open});
    openSeq.ticks = 95.9;
    EXPECT_TRUE(openSeq.IsNoteActive(*open));
    openSeq.ticks = 96;
    EXPECT_FALSE(openSeq.IsNoteActive(*open));
}

TEST_F(SequencerPositioning, StartingNotesAreThoseAtTickZero) {
    auto first = Note(0, 10), early = Note(50, 10), late = Note(101, 10), after = Note(200, 10);
    auto silentAtZero = Note(0, 10, 61, 0);
    MidiSequencer& seq = Load(TrackBuilder{first, silentAtZero, early, late, after});
    seq.CallStartingNotes();
    EXPECT_TRUE(first->Scheduled);
    EXPECT_FALSE(silentAtZero->Scheduled);
    EXPECT_FALSE(early->Scheduled);
    EXPECT_EQ(late->SequencerName, "mainTrack");
    // The walk of the track ends at the note past tick 100.
    EXPECT_TRUE(after->SequencerName.Empty());
}

TEST_F(SequencerPositioning, SoundingNotesAreMarkedOnASeekAndRaisedOtherwise) {
    auto held = Note(0, 1000), ended = Note(100, 100), later = Note(600, 100);
    MidiSequencer& seq = Load(TrackBuilder{held, ended, later});
    seq.fireEvents = false;  // re-raising does not depend on it
    std::vector<RaisedNote> raised;
    Listen(seq, raised);
    seq.ticks = 500;

    seq.CallActiveNotes(true);
    EXPECT_TRUE(held->Scheduled);
    EXPECT_FALSE(ended->Scheduled);
    EXPECT_TRUE(raised.empty());

    seq.CallActiveNotes(false);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].note.Get(), held.Get());
    EXPECT_EQ(raised[0].id, "mainTrack");
    EXPECT_EQ(raised[0].track, 1);
    EXPECT_FALSE(raised[0].fromSeek);
    EXPECT_EQ(raised[0].index, 0);
    EXPECT_TRUE(later->SequencerName.Empty());
}

TEST_F(SequencerPositioning, WithChannelColoursTheTrackIsTheChannelsPlace) {
    auto onTen = Note(0, 100, 60, 100, 10);
    auto onThree = Note(0, 100, 62, 100, 3);
    MidiSequencer& seq = NewSequencer("pianoRollNotes");
    LoadTracks(seq, {TrackBuilder{Tempo(500000, 0)}, TrackBuilder{onThree, onTen}});
    std::vector<RaisedNote> raised;
    Listen(seq, raised);
    seq.ticks = 10;
    seq.CallActiveNotes(false);
    // Channels 1 (the tempo event), 3 and 10.
    EXPECT_EQ(onThree->Track, 1);
    EXPECT_EQ(onTen->Track, 2);
    EXPECT_EQ(onTen->EventIndex, 1);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1].track, 2);
    EXPECT_EQ(raised[1].id, "pianoRollNotes");
}

}  // namespace
