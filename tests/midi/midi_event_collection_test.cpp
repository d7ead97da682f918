/*
 * Tests how events are ordered, sorted, filed into tracks and tidied for export. The comparer
 * ranks by tick and then by kind, the list sort applies it without disturbing equal events, and
 * export preparation relies on such an order to settle where each track ends. The small factories
 * below build events at a given tick, and tracks are mostly compared through their joined texts.
 */
#include <gtest/gtest.h>

#include <random>

#include "MidiTestBytes.h"
#include "midi/MetaEvent.h"
#include "midi/MidiEventCollection.h"
#include "midi/MidiEventComparer.h"
#include "midi/NoteOnEvent.h"
#include "midi/StableListSort.h"
#include "midi/SysexEvent.h"
#include "midi/TempoEvent.h"

namespace {
// Every note here is a note-off with number 60, so only tick and channel tell two of them apart.
MidiEventPtr Note(int64_t tick, int channel = 1) {
    return MakeEvent<NoteEvent>(tick, channel, MidiCommandCode::NoteOff, 60, 0);
}
MidiEventPtr Tempo(int64_t tick, int microseconds = 500000) {
    return MakeEvent<TempoEvent>(microseconds, tick);
}
MidiEventPtr EndTrack(int64_t tick) {
    return MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, tick);
}

std::string Texts(const MidiTrack& track) {
    std::string text;
    // The separator is put before every event but the first, so an empty track gives an empty
    // text.
    for (const auto& e : track) text += (text.empty() ? "" : " | ") + e->ToString();
    return text;
}
}  // namespace

TEST(MidiEventComparerOrder, TickThenMetaFirstAndEndTrackLast) {
    MidiEventComparer comparer;
    EXPECT_EQ(comparer.Compare(Note(10), Note(20)), -1);
    EXPECT_EQ(comparer.Compare(Note(20), Note(10)), 1);
    EXPECT_EQ(comparer.Compare(Note(10), Note(10)), 0);
    EXPECT_EQ(comparer.Compare(Tempo(10), Note(10)), -1);
    EXPECT_EQ(comparer.Compare(EndTrack(10), Note(10)), 1);
    EXPECT_EQ(comparer.Compare(Tempo(10), EndTrack(10)), -1);
    // Two meta events at one tick are equal whatever their content, which leaves their order to
    // the stable sort.
    EXPECT_EQ(comparer.Compare(Tempo(10), Tempo(10, 1)), 0);
    // Kind never reorders events at different ticks.
    EXPECT_EQ(comparer.Compare(EndTrack(5), Note(10)), -1);
    EXPECT_EQ(comparer.Compare(Tempo(11), Note(10)), 1);
    // A system-exclusive event is no meta event; nor is a plain event carrying the meta code.
    auto sysexBytes = Bytes({0x00, 0xF0, 0xF7});
    MidiEventPtr sysex = ReadOne(sysexBytes);
    sysex->AbsoluteTime = 10;
    EXPECT_EQ(comparer.Compare(Tempo(10), sysex), -1);
    EXPECT_EQ(comparer.Compare(sysex, Note(10)), 0);
    EXPECT_EQ(comparer.Compare(MakeEvent<MidiEvent>(10, 1, MidiCommandCode::MetaEvent), Note(10)), 0);
}

TEST(StableListSortOrder, StableForAnyComparerAndInput) {
    // The fixed seed makes each run sort the same numbers.
    std::mt19937 random(7);
    for (int size : {0, 1, 2, 3, 7, 64, 257}) {
        std::vector<std::pair<int, int>> items;  // (key, insertion index)
        // Only five different keys occur, so larger lists hold many ties. The insertion index
        // takes no part in the comparison but reveals any tie that was swapped.
        for (int i = 0; i < size; ++i) items.emplace_back(static_cast<int>(random() % 5), i);
        std::vector<std::pair<int, int>> expected = items;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Returns a plain difference such as 4 or -3, so the sort has to go by the sign and not
        // expect exactly 1 or -1.
        StableListSort::Sort(items, [](const auto& a, const auto& b) { return a.first - b.first; });
        EXPECT_EQ(items, expected) << size;
    }
    std::vector<int> reversed;
    // Counts down from 500 to 1, so every element starts out of order.
    for (int i = 500; i > 0; --i) reversed.push_back(i);
    StableListSort::Sort(reversed, [](int a, int b) { return a < b ? -1 : a > b ? 1 : 0; });
    EXPECT_TRUE(std::is_sorted(reversed.begin(), reversed.end()));
}

TEST(StableListSortOrder, SortedInputIsNotMoved) {
    MidiTrack track;
    // Integer division puts three notes on each tick: 0, 0, 0, 1, 1, 1 and so on.
    for (int i = 0; i < 100; ++i) track.push_back(Note(i / 3));
    MidiTrack before = track;
    int comparisons = 0;
    MidiEventComparer comparer;
    StableListSort::Sort(track, [&](const MidiEventPtr& a, const MidiEventPtr& b) {
        ++comparisons;
        return comparer.Compare(a, b);
    });
    EXPECT_EQ(track, before);
    // Seven is the base-2 logarithm of 100 rounded up, so the bound allows an n log n sort but not
    // a quadratic one.
    EXPECT_LE(comparisons, 100 * 7);
}

TEST(StableListSortOrder, EventsAtOneTick) {
    MidiTrack track{Note(0), Tempo(0, 1), EndTrack(0), Tempo(0, 2), Note(0, 2)};
    // Both tempos move to the front, then the notes, then the end marker; within each group the
    // original order stays.
    MidiTrack expected{track[1], track[3], track[0], track[4], track[2]};
    StableListSort::Sort(track, MidiEventComparer());
    EXPECT_EQ(track, expected);
}

TEST(MidiEventCollectionFiling, ByFileTypeSourceTrackAndChannel) {
    // File type 0 puts everything into track 0, whatever source track or channel is given.
    MidiEventCollection recording(0, 960);
    recording.AddEvent(Note(0, 5), 3);
    recording.AddEvent(Tempo(0), 2);
    ASSERT_EQ(recording.GetTrackCount(), 1);
    EXPECT_EQ(recording.GetTrack(0).size(), 2u);

    MidiEventCollection piece(1, 480);
    MidiEventPtr note = MakeEvent<NoteOnEvent>(0, 3, 60, 100, 240);
    // With file type 1 and source track 0, a channel event goes to the track with its channel
    // number. Channel 3 therefore needs tracks 0 to 3, and four come into being.
    piece.AddEvent(note, 0);
    ASSERT_EQ(piece.GetTrackCount(), 4);
    EXPECT_EQ(piece.GetTrack(3), MidiTrack{note});
    MidiEventPtr tempo = Tempo(0);
    piece.AddEvent(tempo, 0);
    EXPECT_EQ(piece.GetTrack(0), MidiTrack{tempo});
    MidiEventPtr anywhere = Note(5, 9);
    // A source track other than 0 decides alone: channel 9 has no influence and the note lands in
    // track 2.
    piece.AddEvent(anywhere, 2);
    EXPECT_EQ(piece.GetTrack(2), MidiTrack{anywhere});
    MidiEventPtr sysex = ReadOne(Bytes({0x00, 0xF0, 0xF7}));
    // System-exclusive events stay in track 0, as the tempo did, and are not spread by channel.
    piece.AddEvent(sysex, 0);
    EXPECT_EQ(piece.GetTrack(0).back(), sysex);
    piece.AddEvent(Note(0, 16), 0);
    EXPECT_EQ(piece.GetTrackCount(), 17);

    // Ensuring a smaller number leaves the existing tracks alone.
    piece.EnsureTracks(2);
    EXPECT_EQ(piece.GetTrackCount(), 17);
}

TEST(MidiEventCollectionTracks, RangeErrorsAndSharedLists) {
    MidiEventCollection collection(1, 480);
    // The returned reference is the track inside the collection, so the note added through it is
    // seen there. It is not used after the next track is added, because a growing vector may move
    // its elements.
    MidiTrack& first = collection.AddTrack();
    first.push_back(Note(0));
    EXPECT_EQ(collection.GetTrack(0).size(), 1u);
    EXPECT_THROW(collection.GetTrack(1), std::out_of_range);
    EXPECT_THROW(collection.GetTrack(-1), std::out_of_range);
    EXPECT_THROW(collection.RemoveTrack(1), std::out_of_range);
    // The refused removal has left the count as it was.
    EXPECT_EQ(collection.GetTrackCount(), 1);
    collection.AddTrack();
    collection.RemoveTrack(0);
    EXPECT_EQ(collection.GetTrackCount(), 1);
    EXPECT_TRUE(collection.GetTrack(0).empty());

    // An installed list of tracks is worked on in place.
    auto own = std::make_shared<std::vector<MidiTrack>>(2);
    (*own)[1].push_back(Note(20));
    (*own)[1].push_back(Note(10));
    collection.Tracks = own;
    collection.PrepareForExport();
    // The caller's own list shrinks from two tracks to one because the empty one is removed. The
    // other is sorted, and gets an end marker at its last tick, 20.
    ASSERT_EQ(own->size(), 1u);
    EXPECT_EQ(Texts((*own)[0]), "10 NoteOff Ch: 1 C5 Vel:0 | 20 NoteOff Ch: 1 C5 Vel:0 | 20 EndTrack");
}

TEST(MidiEventCollectionExport, PrepareForExport) {
    MidiEventCollection none(1, 480);
    none.PrepareForExport();
    EXPECT_EQ(none.GetTrackCount(), 0);

    MidiEventCollection empty(1, 480);
    // Tracks that are empty or hold nothing but end markers are dropped, even when there are
    // several markers.
    empty.AddTrack();
    empty.AddTrack().push_back(EndTrack(0));
    empty.AddTrack() = {EndTrack(0), EndTrack(5)};
    empty.PrepareForExport();
    EXPECT_EQ(empty.GetTrackCount(), 0);

    MidiEventCollection tidy(1, 480);
    // The marker at tick 0 would end the track before the note at 480, so it is removed and a new
    // one is added at 480.
    tidy.AddTrack() = {MakeEvent<NoteOnEvent>(0, 1, 60, 100, -1), EndTrack(0), Note(480)};
    // The tempo was added after the note but moves ahead of it, since both are at tick 0.
    tidy.AddTrack() = {MakeEvent<NoteOnEvent>(0, 1, 60, 100, -1), Tempo(0), EndTrack(0)};
    MidiEventPtr late = EndTrack(900);
    // Only the marker that comes last after sorting survives. The one at 3 goes, and the one at
    // 900 keeps its tick although the last note is at 10.
    tidy.AddTrack() = {Note(10), EndTrack(3), late};
    tidy.PrepareForExport();
    ASSERT_EQ(tidy.GetTrackCount(), 3);
    EXPECT_EQ(Texts(tidy.GetTrack(0)),
              "0 NoteOn Ch: 1 C5 Vel:100 Len: ? | 480 NoteOff Ch: 1 C5 Vel:0 | 480 EndTrack");
    EXPECT_EQ(Texts(tidy.GetTrack(1)),
              "0 SetTempo 120bpm (500000) | 0 NoteOn Ch: 1 C5 Vel:100 Len: ? | 0 EndTrack");
    EXPECT_EQ(Texts(tidy.GetTrack(2)), "10 NoteOff Ch: 1 C5 Vel:0 | 900 EndTrack");
    // The same event object is kept, not replaced by a new one.
    EXPECT_EQ(tidy.GetTrack(2).back(), late);

    MidiEventCollection filed(1, 480);
    filed.AddEvent(MakeEvent<NoteOnEvent>(0, 3, 60, 100, -1), 0);
    filed.AddEvent(Tempo(0), 0);
    filed.AddEvent(Note(240, 3), 0);
    filed.PrepareForExport();
    // Filing channel 3 created tracks 0 to 3. Tracks 1 and 2 stayed empty and are removed, so the
    // notes move from index 3 to index 1.
    ASSERT_EQ(filed.GetTrackCount(), 2);
    EXPECT_EQ(Texts(filed.GetTrack(0)), "0 SetTempo 120bpm (500000) | 0 EndTrack");
    EXPECT_EQ(Texts(filed.GetTrack(1)),
              "0 NoteOn Ch: 3 C5 Vel:100 Len: ? | 240 NoteOff Ch: 3 C5 Vel:0 | 240 EndTrack");
}
