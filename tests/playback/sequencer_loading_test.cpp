// Loading events into a sequencer: tempo map, note and sustain seconds, the end of the piece,
// bars, stacked tracks and the tick/second conversions.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "playback/sequencer_test_data.h"

using namespace seqtest;

namespace {

// Builds small pieces in memory, loads them through LoadTracks into fresh sequencers, and checks
// both the lists the sequencer ends up with and the events themselves. Loading writes into the
// event objects, so a test can keep a note's pointer and read its seconds afterwards. The tempo
// map underlies the rest: note seconds, pedal ends, piece length and bar times all follow from it.
// Many expected values use 480 ticks a quarter at 500000 microseconds, which is 960 ticks a
// second. Loops make a new sequencer on each pass, so no state such as the random counter carries
// over between cases.
class SequencerLoading : public SequencerScene {};

// Counts by dynamic type rather than by command code, so events of a class derived from T are
// counted too.
template <class T>
int CountOf(const MidiTrack& track) {
    int n = 0;
    for (const auto& e : track)
        if (dynamic_cast<T*>(e.Get())) ++n;
    return n;
}

TEST_F(SequencerLoading, TheTrackWithTheMostTempoEventsIsTheTempoMapAndTheFirstWinsATie) {
    struct Case {
        int temposInTrack0, temposInTrack2, expected;
    };
    // A clear majority, a tie, and a first track with no tempo at all. The tie of 1 and 1 must
    // give track 0, so a later track needs strictly more tempo events to take over.
    for (Case c : {Case{1, 2, 2}, Case{1, 1, 0}, Case{0, 1, 2}}) {
        MidiSequencer& seq = NewSequencer("mainTrack");
        TrackBuilder t0{Note(0, 480)}, t1{Note(0, 480)}, t2{};
        for (int i = 0; i < c.temposInTrack0; ++i) t0.Add(Tempo(500000, i * 960));
        for (int i = 0; i < c.temposInTrack2; ++i) t2.Add(Tempo(600000, i * 960));
        LoadTracks(seq, {t0, t1, t2});
        EXPECT_EQ(seq.tempoTrackToUse, c.expected) << c.temposInTrack0 << " / " << c.temposInTrack2;
    }
}

TEST_F(SequencerLoading, WithoutAnyTempoEventTrackZeroGetsOneAt120Bpm) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    // Neither track carries a tempo, so the seconds asserted below can only come from the event
    // that loading adds.
    LoadTracks(seq, {TrackBuilder{Note(0, 480)}, TrackBuilder{Note(480, 480)}});
    ASSERT_EQ(seq.tempoTrackToUse, 0);
    ASSERT_EQ((*seq.tempoEvents)[0].size(), 1u);
    EXPECT_EQ((*seq.tempoEvents)[0][0]->MicrosecondsPerQuarterNote, 500000);
    // The added tempo is one object held in both lists, and it stands at the front of the track,
    // ahead of the note at the same tick.
    EXPECT_EQ((*seq.tracks)[0].front().Get(), (*seq.tempoEvents)[0][0].Get());
    // Track 1 is timed by track 0's tempo: 480 ticks at 960 a second is 0.5 s.
    EXPECT_FLOAT_EQ((*seq.tracks)[1][0]->StartTime, 0.5f);
}

TEST_F(SequencerLoading, TheTempoOverrideReplacesEveryTempoEvent) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    // Both tracks have tempos after tick 0, and track 1 has none at its start. This shows that old
    // events are removed wherever they stand and that a track gets the new one at tick 0 either
    // way.
    LoadTracks(seq,
               {TrackBuilder{Tempo(500000, 0), Note(0, 480), Tempo(400000, 960)},
                TrackBuilder{Note(0, 480), Tempo(300000, 480)}},
               480, true, 90);
    for (std::size_t i = 0; i < seq.tracks->size(); ++i) {
        const MidiTrack& track = (*seq.tracks)[i];
        auto first = EventCast<TempoEvent>(track.front());
        ASSERT_TRUE(first) << "track " << i;
        // 60,000,000 / 90 is 666,666.67, and the fraction is dropped rather than rounded up.
        EXPECT_EQ(first->MicrosecondsPerQuarterNote, 666666);
        EXPECT_EQ(first->AbsoluteTime, 0);
        EXPECT_EQ(CountOf<TempoEvent>(track), 1) << "track " << i;
        ASSERT_EQ((*seq.tempoEvents)[i].size(), 1u);
    }
    // 90 bpm: the note-off at 480 ticks is two thirds of a second in.
    EXPECT_NEAR((*seq.tracks)[1][2]->StartTime, 2.0f / 3.0f, 1e-6);
}

TEST_F(SequencerLoading, NoteSecondsComeFromTheTempoMap) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    auto note = Note(480, 480);
    LoadTracks(seq, {TrackBuilder{Tempo(500000, 0), note}});
    EXPECT_FLOAT_EQ(note->StartTime, 0.5f);
    EXPECT_FLOAT_EQ(note->EndTime, 1.0f);
    EXPECT_FLOAT_EQ(note->Duration, 0.5f);
    EXPECT_FLOAT_EQ(note->OffEvent()->StartTime, 1.0f);
    EXPECT_EQ(seq.PPQN, 480);
}

TEST_F(SequencerLoading, ANoteWithoutItsEndLastsATenthOfASecond) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    // The open note starts at tick 960, which is 1.0 s, so a tenth of a second more gives 1.1. The
    // silent one has velocity 0 and gets a start time but no made-up end: its EndTime stays 0.
    auto open = OpenNote(960);
    auto silent = OpenNote(480, 60, 0);
    LoadTracks(seq, {TrackBuilder{Tempo(500000, 0), silent, open}});
    EXPECT_FLOAT_EQ(open->EndTime, 1.1f);
    EXPECT_NEAR(open->Duration, 0.1f, 1e-6);
    EXPECT_FLOAT_EQ(silent->StartTime, 0.5f);
    EXPECT_EQ(silent->EndTime, 0.0f);
    // The piece length takes in the made-up end of the open note, not just its start at 1.0 s.
    EXPECT_NEAR(seq.originalLength, 1.1, 1e-6);
}

// The note sounds from tick 480 to 960, that is 0.5 s to 1.0 s. What counts is whether the pedal
// is down when the note ends: if so, the sustain runs to the next lift, otherwise to the note's
// own end. The duration is measured from the note's start, so a lift at 1.5 s gives 1.0. Two
// results are markers, not times: 0 when the piece has no pedal events, and -500 when the pedal is
// down at the note's end and no lift follows.
TEST_F(SequencerLoading, SustainTimesFollowThePedal) {
    // 120 bpm at 480 ticks per quarter: 960 ticks a second.
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, bool>> pedal;
        float sustainEnd, sustainDuration;
    };
    const Case cases[] = {
        {"no pedal", {}, 0, 0},
        {"down 0.2 s, up 1.5 s", {{192, true}, {1440, false}}, 1.5f, 1.0f},
        {"never lifted", {{192, true}}, -500, -500},
        {"lifted before the note ends", {{192, true}, {600, false}}, 1.0f, 0.5f},
        {"first pedal after the note", {{1920, true}, {2400, false}}, 1.0f, 0.5f},
        {"down again later, never lifted", {{192, true}, {700, false}, {900, true}}, -500, -500},
        {"pressed again before it is lifted", {{192, true}, {1152, true}, {1440, false}}, 1.5f, 1.0f},
    };
    for (const Case& c : cases) {
        MidiSequencer& seq = NewSequencer("mainTrack");
        auto note = Note(480, 480);
        TrackBuilder track{Tempo(500000, 0), note};
        for (auto [tick, down] : c.pedal) track.Add(Pedal(tick, down));
        LoadTracks(seq, {track});
        EXPECT_FLOAT_EQ(note->SustainEndTime, c.sustainEnd) << c.name;
        EXPECT_FLOAT_EQ(note->SustainDuration, c.sustainDuration) << c.name;
    }
}

TEST_F(SequencerLoading, SustainEventsComeFromEveryTrackInTickOrder) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    // Track 0 holds the later pedal event and track 1 the earlier one, so joining the tracks
    // without sorting would give 960 before 480. Controller 7 at tick 100 is not a pedal event and
    // must stay out of the list.
    LoadTracks(seq, {TrackBuilder{Tempo(500000, 0), Pedal(960, false), Controller(100, 7, 90)},
                     TrackBuilder{Pedal(480, true), Note(0, 100)}});
    ASSERT_EQ(seq.sustainEvents->size(), 2u);
    EXPECT_EQ((*seq.sustainEvents)[0]->AbsoluteTime, 480);
    EXPECT_FLOAT_EQ((*seq.sustainEvents)[0]->StartTime, 0.5f);
    EXPECT_FLOAT_EQ((*seq.sustainEvents)[1]->StartTime, 1.0f);
}

TEST_F(SequencerLoading, ThePieceEndsTenSecondsAfterItsLastNoteWithAMarkerInTrackZero) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    // 61.25 s at 960 ticks a second is tick 58800.
    LoadTracks(seq, {TrackBuilder{Tempo(500000, 0), Note(0, 480), EndOfTrack(480)},
                     TrackBuilder{Note(58000, 800)}});
    EXPECT_DOUBLE_EQ(seq.originalLength, 61.25);
    EXPECT_DOUBLE_EQ(seq.duration, 71.25);
    // The marker goes behind the end-of-track event at tick 480. It has the command code of a
    // control change without being a ControlChangeEvent, so code that casts by type does not take
    // it for a real controller. Its tick is the padded length converted back: 71.25 s * 960 =
    // 68400.
    const MidiEventPtr& marker = (*seq.tracks)[0].back();
    EXPECT_EQ(marker->CommandCode(), MidiCommandCode::ControlChange);
    EXPECT_FALSE(dynamic_cast<ControlChangeEvent*>(marker.Get()));
    EXPECT_EQ(marker->AbsoluteTime, 68400);
    EXPECT_FLOAT_EQ(marker->StartTime, 71.25f);
    EXPECT_EQ(marker->GetChannel(), 1);
}

TEST_F(SequencerLoading, ControllersAndNoteStartsAlsoExtendThePiece) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    // The note ends at 0.5 s, but the controller at tick 4800 sets the length: 4800 / 960 = 5.0 s.
    LoadTracks(seq, {TrackBuilder{Tempo(500000, 0), Note(0, 480), Controller(4800, 7, 100)}});
    EXPECT_DOUBLE_EQ(seq.originalLength, 5.0);
}

TEST_F(SequencerLoading, ChannelsAreTheDistinctChannelsInOrder) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    LoadTracks(seq, {TrackBuilder{Tempo(500000, 0), Note(0, 10, 60, 100, 10)},
                     TrackBuilder{Note(0, 10, 60, 100, 3), Note(5, 10, 62, 100, 10)}});
    // Channel 10 is met first and occurs twice, yet the list is sorted and holds it once. No note
    // here is on channel 1, so its entry comes from another kind of event.
    EXPECT_EQ(*seq.channels, (std::vector<int>{1, 3, 10}));
}

TEST_F(SequencerLoading, BarsWithoutTimeSignatureAreFourQuarterNotes) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    LoadTracks(seq, {TrackBuilder{Tempo(500000, 0), Note(0, 480)}});
    ASSERT_GE(seq.bars->size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ((*seq.bars)[i].time, 2.0 * i);
        EXPECT_DOUBLE_EQ((*seq.bars)[i].timeDuration, 2.0);
        EXPECT_DOUBLE_EQ((*seq.bars)[i].ticks, 1920.0 * i);
        EXPECT_DOUBLE_EQ((*seq.bars)[i].ticksDuration, 1920.0);
    }
    // The list covers the whole piece, its ten seconds of padding included.
    const SequencerBar& last = seq.bars->back();
    // The note ends at 0.5 s, so the duration is 10.5 s. With bars of 2 s, the last one starts at
    // 10 and ends at 12: it begins inside the piece and reaches past its end.
    EXPECT_LT(last.time, seq.duration);
    EXPECT_GE(last.time + last.timeDuration, seq.duration);
}

TEST_F(SequencerLoading, ATimeSignatureChangeInsideABarTakesEffectAtTheNextBar) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    // Tick 2000 falls in the bar from 1440 to 2880, so 2/4 starts at 2880 with bars of 960 ticks.
    // Tick 5000 falls in the bar from 4800 to 5760, so that bar keeps its 960 ticks and 4/2 starts
    // at 5760.
    LoadTracks(seq, {TrackBuilder{Tempo(500000, 0), TimeSignature(0, 3, 2), TimeSignature(2000, 2, 2),
                                  TimeSignature(5000, 4, 0), Note(0, 480)}});
    std::vector<double> starts;
    for (std::size_t i = 0; i < 5; ++i) starts.push_back((*seq.bars)[i].ticks);
    // 3/4 is 1440 ticks; 2/4 from the bar after tick 2000; a power of 0 reads as 2, so 4/2 is 3840.
    EXPECT_EQ(starts, (std::vector<double>{0, 1440, 2880, 3840, 4800}));
    EXPECT_DOUBLE_EQ((*seq.bars)[5].ticks - (*seq.bars)[4].ticks, 960);
    EXPECT_DOUBLE_EQ((*seq.bars)[5].ticksDuration, 3840);
    EXPECT_DOUBLE_EQ((*seq.bars)[1].time, 1.5);
}

TEST_F(SequencerLoading, TracksLaidOutOneAfterAnotherAreMovedBackOnlyWithTheTempoOverride) {
    for (bool overrideOn : {false, true}) {
        MidiSequencer& seq = NewSequencer("mainTrack");
        auto second = Note(1000, 500);
        auto third = Note(1600, 100);
        // The tracks cover 0 to 960, 1000 to 1500 and 1600 to 1700, each starting after the one
        // before has ended. The override of 120 bpm equals the file's own tempo, so only the shift
        // differs between the two passes.
        LoadTracks(seq,
                   {TrackBuilder{Tempo(500000, 0), Note(0, 960)}, TrackBuilder{second}, TrackBuilder{third}}, 480,
                   overrideOn, 120);
        EXPECT_TRUE(seq.tracksAreTimeStacked);
        // Each later track moves back by the end of the track before it.
        EXPECT_EQ(second->AbsoluteTime, overrideOn ? 40 : 1000);
        EXPECT_EQ(second->OffEvent()->AbsoluteTime, overrideOn ? 540 : 1500);
        // The shift uses the previous track's end as it was before any move: 1600 - 1500 = 100.
        // Taking the moved end, 540, would give 1060.
        EXPECT_EQ(third->AbsoluteTime, overrideOn ? 100 : 1600);
    }
}

TEST_F(SequencerLoading, OverlappingTracksAreNotStacked) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    // Starts at tick 500, before the first track ends at 960. The override is on here, so the
    // overlap alone keeps the note where it is.
    auto second = Note(500, 500);
    LoadTracks(seq, {TrackBuilder{Tempo(500000, 0), Note(0, 960)}, TrackBuilder{second}}, 480, true, 120);
    EXPECT_FALSE(seq.tracksAreTimeStacked);
    EXPECT_EQ(second->AbsoluteTime, 500);
}

TEST_F(SequencerLoading, TicksAndSecondsConvertBackAndForth) {
    struct Map {
        const char* name;
        std::vector<std::pair<int, int64_t>> tempos;  // microseconds per quarter, tick
    };
    const Map maps[] = {
        {"no tempo list", {}},
        {"one tempo", {{500000, 0}}},
        {"changes", {{500000, 0}, {750000, 1920}, {300000, 4000}, {1000000, 4001}}},
        {"first tempo after tick 0", {{400000, 480}, {900000, 2000}}},
    };
    for (const Map& m : maps) {
        MidiSequencer& seq = NewSequencer("mainTrack");
        TrackBuilder track{Note(0, 480)};
        for (auto [micro, tick] : m.tempos) track.Add(Tempo(micro, tick));
        LoadTracks(seq, {track});
        // Loading a piece without tempos adds one at 120 bpm, so the list has to be emptied
        // afterwards to test the conversions with no tempo list at all.
        if (m.tempos.empty()) seq.tempoEvents->clear();
        // The probes sit on, just before and just after the tempo changes, including the stretch
        // from 4000 to 4001 that is a single tick long.
        std::vector<double> probes{0, 1, 100, 479, 480, 481, 1000, 1919, 1920, 1921, 3000, 4000, 4001, 10000};
        for (double tick : probes) {
            float seconds = seq.ConvertTicksToTime(tick, false, 0);
            double back = seq.ConvertTimeToTicks(seconds);
            // The seconds pass through a float, so the way back cannot be exact; the tolerance
            // comes to 0.011 ticks.
            EXPECT_NEAR(back, tick, 1e-6 * 10000 + 1e-3) << m.name << " at tick " << tick;
        }
        for (double seconds : {0.0, 0.25, 1.0, 2.0, 2.5, 4.4, 8.0}) {
            double tick = seq.ConvertTimeToTicks(seconds);
            EXPECT_NEAR(seq.ConvertTicksToTime(tick, false, 0), seconds, 1e-5) << m.name << " at " << seconds << " s";
        }
    }
}

TEST_F(SequencerLoading, EveryNotesSecondsAreTheTickConversionsToTheBit) {
    struct Map {
        const char* name;
        std::vector<std::pair<int, int64_t>> tempos;  // microseconds per quarter, tick
        int ppqn;
    };
    const Map maps[] = {
        {"changes on and between the notes", {{500000, 0}, {750000, 1920}, {333333, 4000}, {1000000, 4001}}, 480},
        {"first tempo after the first notes", {{400000, 480}, {900000, 2000}}, 96},
        {"a tempo of 0 and an odd division", {{0, 0}, {123457, 700}, {7, 5000}}, 1000},
        {"ticks past 2^31", {{500000, 0}, {610000, int64_t{3} << 30}}, 480},
    };
    for (const Map& m : maps) {
        MidiSequencer& seq = NewSequencer("mainTrack");
        std::vector<EventPtr<NoteOnEvent>> notes;
        TrackBuilder conductor{};
        for (auto [micro, tick] : m.tempos) conductor.Add(Tempo(micro, tick));
        TrackBuilder played{}, second{};
        // The last two ticks lie on either side of 3 * 2^30, where the last map changes tempo.
        // That is beyond 32-bit signed range, so ticks must stay 64-bit all the way through
        // loading.
        for (int64_t tick : {int64_t{0}, int64_t{1}, int64_t{479}, int64_t{480}, int64_t{1919}, int64_t{1920},
                             int64_t{3999}, int64_t{4000}, int64_t{4001}, int64_t{6999}, (int64_t{3} << 30) - 1,
                             (int64_t{3} << 30) + 17}) {
            notes.push_back(Note(tick, 1 + static_cast<int>(tick % 977)));
            played.Add(notes.back());
            played.Add(Controller(tick, 7, 64));
        }
        // Runs from tick 2500 to 5500, so in the first map it is held across the changes at 4000
        // and 4001. It sits in a track of its own, so its times must come from the conductor
        // track.
        notes.push_back(Note(2500, 3000, 64));
        second.Add(notes.back());
        LoadTracks(seq, {conductor, played, second}, m.ppqn);
        for (const auto& note : notes) {
            const auto at = [&](int64_t tick) { return seq.ConvertTicksToTime(static_cast<double>(tick), false, 0); };
            // Exact equality is intended: the seconds written while loading must be the same float
            // that ConvertTicksToTime returns. A change to the arithmetic or its order on one side
            // only can break this by a single bit.
            EXPECT_EQ(note->StartTime, at(note->AbsoluteTime)) << m.name << " at tick " << note->AbsoluteTime;
            EXPECT_EQ(note->EndTime, at(note->OffEvent()->AbsoluteTime)) << m.name << " at tick " << note->AbsoluteTime;
            EXPECT_EQ(note->OffEvent()->StartTime, note->EndTime) << m.name;
        }
        EXPECT_GE(seq.originalLength, seq.ConvertTicksToTime(static_cast<double>((int64_t{3} << 30) + 17), false, 0))
            << m.name << ": a controller's time extends the piece";
    }
}

TEST_F(SequencerLoading, TheFirstTempoGovernsTheTimeBeforeIt) {
    MidiSequencer& seq = NewSequencer("mainTrack");
    LoadTracks(seq, {TrackBuilder{Tempo(1000000, 960), Note(0, 480)}});
    // 60 bpm at 480 ticks a quarter: 480 ticks a second, also before tick 960.
    EXPECT_FLOAT_EQ(seq.ConvertTicksToTime(240, false, 0), 0.5f);
    EXPECT_DOUBLE_EQ(seq.ConvertTimeToTicks(0.5), 240);
    // Times before zero extend the first tempo backwards: -1 s at 480 ticks a second is -480.
    EXPECT_DOUBLE_EQ(seq.ConvertTimeToTicks(-1), -480);
    EXPECT_FLOAT_EQ((*seq.tempoEvents)[0][0]->StartTime, 2.0f);
}

TEST_F(SequencerLoading, RandomValuesRepeatForTheSameCounter) {
    // Builds new events on each call, because loading writes into them and two loads of the same
    // objects would overwrite each other's values.
    auto piece = [] {
        return std::vector<TrackBuilder>{TrackBuilder{Tempo(500000, 0), Note(0, 10), Note(5, 10), Note(20, 10)}};
    };
    auto values = [](MidiSequencer& seq) {
        std::vector<float> v;
        for (const auto& e : (*seq.tracks)[0])
            if (e->CommandCode() == MidiCommandCode::NoteOn || e->CommandCode() == MidiCommandCode::NoteOff)
                v.push_back(e->RandomValue);
        return v;
    };
    MidiSequencer& a = NewSequencer("mainTrack");
    MidiSequencer& b = NewSequencer("mainTrack");
    LoadTracks(a, piece());
    LoadTracks(b, piece());
    std::vector<float> first = values(a);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first, values(b));
    for (float v : first) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_NE(first[0], first[1]);
    // Three notes give six on and off events, and each draws one value, moving the counter on by
    // one.
    EXPECT_EQ(a.RandomValueSeed, 6);

    // The counter carries on across loads, so a reload draws new values...
    LoadTracks(a, piece());
    EXPECT_NE(values(a), first);
    // ...until it passes a thousand million and starts again.
    a.RandomValueSeed = 1000000001;
    LoadTracks(a, piece());
    EXPECT_EQ(values(a), first);
}

TEST_F(SequencerLoading, DamagedTempoAndTimeSignaturesStillGiveABoundedPiece) {
    struct Case {
        const char* name;
        TrackBuilder track;
        int ppqn;
    };
    // Each case strains the bar list in its own way. A last tick of 10^12 at one tick a quarter
    // would need about 2.5 * 10^11 bars of four quarters. At one microsecond a quarter a bar lasts
    // 4 microseconds, so the ten seconds of padding alone would take 2.5 million. A denominator of
    // 2^255 makes the computed bar vanishingly short.
    const Case cases[] = {
        {"tempo of 0 microseconds", TrackBuilder{Tempo(0, 0), Note(0, 480)}, 480},
        {"denominator power 255", TrackBuilder{Tempo(500000, 0), TimeSignature(0, 255, 255), Note(0, 480)}, 480},
        {"a last tick far away", TrackBuilder{Tempo(500000, 0), Note(1000000000000, 10)}, 1},
        {"one microsecond a quarter", TrackBuilder{Tempo(1, 0), Note(0, 480)}, 480},
    };
    for (const Case& c : cases) {
        MidiSequencer& seq = NewSequencer("mainTrack");
        LoadTracks(seq, {c.track}, c.ppqn);
        EXPECT_TRUE(std::isfinite(seq.duration)) << c.name;
        EXPECT_GT(seq.duration, 0) << c.name;
        EXPECT_FALSE(seq.bars->empty()) << c.name;
        EXPECT_LE(seq.bars->size(), MidiSequencer::kMaxBars) << c.name;
        for (const SequencerBar& bar : *seq.bars) {
            ASSERT_TRUE(std::isfinite(bar.time) && std::isfinite(bar.timeDuration)) << c.name;
            // A bar of zero ticks would leave the next bar at the same start, so the list could
            // not advance through the piece.
            ASSERT_GT(bar.ticksDuration, 0) << c.name;
        }
      
    }
}

}  // namespace
