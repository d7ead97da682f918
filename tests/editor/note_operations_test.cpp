// The editor's per-note operations on the main sequencer's track lists, on a small loaded piece.

#include <algorithm>

#include "editor_scene.h"
#include "midi/MidiEventComparer.h"

using namespace editortest;

namespace {

// These tests change note events in the sequencer's in-memory track lists and check times, ticks,
// list positions and the note objects drawn for them. Most select notes and go through
// OperateOnSelectedNotes, whose arguments after the type are a time shift, a track, a velocity
// change and a key change; others call the add, delete and update methods directly. Where the
// stored result matters, WriteBack saves and redraws the piece before the file is read. That
// redraw destroys the old note objects, so Note pointers must not be used after it.
class NoteOperationsTest : public EditorScene {
  protected:
    const MidiTrack& Track(int t) const { return (*media->sequencer->tracks)[size_t(t)]; }
    // Finds an event by identity, not by equal content, and returns -1 when the list does not hold
    // it.
    int IndexIn(int t, const MidiEvent* e) const {
        const MidiTrack& list = Track(t);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].Get() == e) return int(i);
        return -1;
    }
};

TEST_F(NoteOperationsTest, MoveShiftsTimesAndTicksAndClampsKeys) {
    LoadPiece({{40, 0.3, 1}, {85, 2, 1}, {2, 3, 1}});
    struct Case {
        int key;
        float start;
        float dt;
        int dk;
        float wantStart;
        int wantNote;
    };
    // Back past 0 s keeps the times and still takes the pitch; keys stop at both ends.
    for (const Case& c : {Case{40, 0.3f, -0.5f, 3, 0.3f, 64}, Case{85, 2, 0, 5, 2, 108}, Case{2, 3, 0, -5, 3, 21},
                          Case{40, 0.3f, 1, 0, 1.3f, 61}}) {
        SCOPED_TRACE(c.key);
        DrawAll();
        Note* n = NoteAt(c.key, c.start);
        ASSERT_NE(n, nullptr);
        Select({n});
        // Read before the move, since the operation works on this same event.
        const float length = n->noteOnEvent->Duration;
        ops->OperateOnSelectedNotes(NoteOperationType::Move, c.dt, -1, 0, c.dk);
        // This reference points into the note object, so it is valid only until the LoadPiece at
        // the end of the pass.
        const auto& on = n->noteOnEvent;
        EXPECT_FLOAT_EQ(on->StartTime, c.wantStart);
        EXPECT_NEAR(on->Duration, length, 1e-5f);
        EXPECT_EQ(on->GetNoteNumber(), c.wantNote);
        EXPECT_EQ(on->OffEvent()->GetNoteNumber(), c.wantNote);
        // Ticks are truncated from a double product: 1.3f is slightly below 1.3, which gives 1247
        // and not 1248.
        EXPECT_EQ(on->AbsoluteTime, int64_t(double(c.wantStart) * 960));
        EXPECT_EQ(on->OffEvent()->AbsoluteTime, int64_t(double(c.wantStart + length) * 960));
        // The object is redrawn at its new key and stays selected.
        EXPECT_EQ(int(n->pitch), c.wantNote - 21);
        EXPECT_TRUE(n->Selected);
        // Put the piece back for the next case.
        LoadPiece({{40, 0.3, 1}, {85, 2, 1}, {2, 3, 1}});
    }
}

TEST_F(NoteOperationsTest, EdgeDragsThatWouldInvertOrCrossZeroChangeNothing) {
    LoadPiece({{40, 1, 1}});
    Note* n = NoteAt(40, 1);
    ASSERT_NE(n, nullptr);
    Select({n});
    const auto on = n->noteOnEvent;
    struct Case {
        NoteOperationType op;
        float dt;
        float start, end;
    };
    // The cases build on each other. The first three would put the start on the end at 2, the
    // start on 0 and the end on the start at 1, so merely reaching a limit is refused too. Then
    // the start moves to 1.25, and the last case extends the end from 2 to 2.5 with that start
    // kept.
    for (const Case& c : {Case{NoteOperationType::DragStart, 1.0f, 1, 2}, Case{NoteOperationType::DragStart, -1.0f, 1, 2},
                          Case{NoteOperationType::DragEnd, -1.0f, 1, 2}, Case{NoteOperationType::DragStart, 0.25f, 1.25f, 2},
                          Case{NoteOperationType::DragEnd, 0.5f, 1.25f, 2.5f}}) {
        ops->OperateOnSelectedNotes(c.op, c.dt, -1, 0, 0);
        EXPECT_FLOAT_EQ(on->StartTime, c.start);
        EXPECT_FLOAT_EQ(on->StartTime + on->Duration, c.end);
        EXPECT_TRUE(n->Selected);
        // The drawn object must follow its event, or later lookups by start time would miss it.
        EXPECT_FLOAT_EQ(n->startTime, c.start);
    }
}

TEST_F(NoteOperationsTest, VelocityChangesClampAndNeverMakeANoteOnOfVelocityZero) {
    LoadPiece({{40, 1, 1, 120}, {41, 2, 1, 5}});
    Note* loud = NoteAt(40, 1);
    Note* soft = NoteAt(41, 2);
    Select({loud});
    // 120 + 20 = 140 is held at 127, the highest MIDI velocity.
    ops->OperateOnSelectedNotes(NoteOperationType::ChangeVelocity, 0, -1, 20, 0);
    EXPECT_EQ(loud->noteOnEvent->Velocity(), 127);
    EXPECT_FLOAT_EQ(loud->velocity, 127);
    Select({soft});
    // 5 - 10 would be negative and is held at 1.
    ops->OperateOnSelectedNotes(NoteOperationType::ChangeVelocity, 0, -1, -10, 0);
    // A note-on of velocity 0 would read back as a note-off and lose the note.
    EXPECT_EQ(soft->noteOnEvent->Velocity(), 1);
    WriteBack();
    const auto stored = StoredNotes();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].velocity, 127);
    EXPECT_EQ(stored[1].velocity, 1);
}

TEST_F(NoteOperationsTest, AssignTrackMovesBothEventsToTheEndOfTheTargetList) {
    LoadPiece({{40, 1, 1, 90, 1}, {41, 2, 1, 90, 1}});
    Note* n = NoteAt(40, 1);
    Select({n});
    // Keeps its own handle to the event, so the checks do not depend on the note object.
    const auto on = n->noteOnEvent;
    ops->OperateOnSelectedNotes(NoteOperationType::AssignTrack, 0, 2, 0, 0);
    EXPECT_EQ(IndexIn(1, on.Get()), -1);
    EXPECT_EQ(IndexIn(1, on->OffEvent().Get()), -1);
    const MidiTrack& target = Track(2);
    // Guards the index below, because size() - 2 wraps around for a list shorter than two.
    ASSERT_GE(target.size(), 2u);
    // The pair goes to the end with the note-on before its note-off.
    EXPECT_EQ(target[target.size() - 2].Get(), on.Get());
    EXPECT_EQ(target.back().Get(), on->OffEvent().Get());
    WriteBack();
    const auto stored = StoredNotes();
    ASSERT_EQ(stored.size(), 2u);
    // Exactly one match shows that the note was moved and not copied.
    EXPECT_EQ(std::count_if(stored.begin(), stored.end(), [](const auto& s) { return s.key == 40 && s.track == 2; }), 1);
}

TEST_F(NoteOperationsTest, AssignTrackFindsTheNoteByIdentityWhenItsTrackNumberNamesAChannel) {
    LoadPiece({{40, 1, 1, 90, 1}});
    Note* n = NoteAt(40, 1);
    Select({n});
    // With channel colouring the object's number is the channel's place, here another list.
    n->track = 0;
    const auto on = n->noteOnEvent;
    ops->OperateOnSelectedNotes(NoteOperationType::AssignTrack, 0, 2, 0, 0);
    int copies = 0;
    for (const MidiTrack& list : *media->sequencer->tracks) copies += int(std::count(list.begin(), list.end(), MidiEventPtr(on)));
    EXPECT_EQ(copies, 1);
    // Second to last, because the note-off follows it.
    EXPECT_EQ(IndexIn(2, on.Get()), int(Track(2).size()) - 2);
}

TEST_F(NoteOperationsTest, AddNoteLandsAfterTheEventsOfItsTick) {
    LoadPiece({{40, 0.5, 0.5, 90, 1}, {45, 1, 0.5, 90, 1}});
    Note* first = NoteAt(40, 0.5f);
    Note* second = NoteAt(45, 1);
    const MidiEvent* firstOff = first->noteOnEvent->OffEvent().Get();
    // Note number 60 starts at 1.0 s for 0.25 s on track 1, channel 2, with velocity 77, so its
    // ticks are 960 and 1.25 * 960 = 1200.
    ops->AddNote(60, 1.0f, 0.25f, 1, 2, 77, false);
    const MidiTrack& list = Track(1);
    const int at = IndexIn(1, second->noteOnEvent.Get());
    ASSERT_GE(at, 0);
    // Tick 960 holds the first note's off and the second note's on; the new note-on follows both.
    EXPECT_LT(IndexIn(1, firstOff), at);
    auto added = EventCast<NoteOnEvent>(list[size_t(at) + 1]);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetNoteNumber(), 60);
    EXPECT_EQ(added->AbsoluteTime, 960);
    EXPECT_EQ(added->GetChannel(), 2);
    EXPECT_EQ(added->Velocity(), 77);
    EXPECT_EQ(added->OffEvent()->AbsoluteTime, 1200);
    // is_sorted fails only when a later event compares before an earlier one, so events that
    // compare equal may stand side by side.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const MidiEventPtr& a, const MidiEventPtr& b) {
        return MidiEventComparer().Compare(a, b) < 0;
    }));
    EXPECT_FALSE(ops->IsAddingNote);
    EXPECT_FALSE(ops->AddingNoteOn);
}

TEST_F(NoteOperationsTest, DeleteRemovesExactlyTheNotesEventsAcrossTracks) {
    LoadPiece({{40, 1, 1, 90, 1}, {41, 1.5, 1, 90, 2}, {42, 2, 1, 90, 1}});
    // Each deleted note takes two events out of its list, its note-on and its note-off.
    const size_t before1 = Track(1).size(), before2 = Track(2).size();
    Note* a = NoteAt(40, 1);
    Note* b = NoteAt(41, 1.5f);
    const auto keep = NoteAt(42, 2)->noteOnEvent;
    // The notes are passed in directly, so no selection is needed.
    ops->DeleteNoteEvents({a, b});
    EXPECT_EQ(Track(1).size(), before1 - 2);
    EXPECT_EQ(Track(2).size(), before2 - 2);
    EXPECT_GE(IndexIn(1, keep.Get()), 0);
    EXPECT_GE(IndexIn(1, keep->OffEvent().Get()), 0);
    // The note object is still read after the deletion, which removes events from the lists but
    // leaves the object and its event handle usable.
    EXPECT_EQ(IndexIn(1, a->noteOnEvent.Get()), -1);
    EXPECT_EQ(IndexIn(2, b->noteOnEvent->OffEvent().Get()), -1);
}

TEST_F(NoteOperationsTest, SelectionMarksTracksAndRoundsTheMeanVelocityHalfToEven) {
    LoadPiece({{40, 1, 1, 64, 1}, {41, 2, 1, 65, 2}, {42, 3, 1, 66, 2}});
    Note* a = NoteAt(40, 1);
    Note* b = NoteAt(41, 2);
    Note* c = NoteAt(42, 3);
    Select({});
    // An empty selection marks every track.
    for (bool t : ops->TracksInSelection) EXPECT_TRUE(t);
    Select({a, b});
    // Rounding half up would give 65 here; 64.5 goes to the even 64, and 65.5 below goes to the
    // even 66.
    EXPECT_EQ(ops->AverageVelocity, 64);  // 64.5
    EXPECT_FALSE(ops->TracksInSelection[0]);
    EXPECT_TRUE(ops->TracksInSelection[1]);
    EXPECT_TRUE(ops->TracksInSelection[2]);
    Select({b, c});
    EXPECT_EQ(ops->AverageVelocity, 66);  // 65.5
    EXPECT_FALSE(ops->TracksInSelection[1]);
    Select({});
    // Clearing the selection keeps the last mean instead of dividing by a count of zero.
    EXPECT_EQ(ops->AverageVelocity, 66);
    // A note of a track past the eight marks none.
    c->track = 9;
    Select({c});
    for (bool t : ops->TracksInSelection) EXPECT_FALSE(t);
}

TEST_F(NoteOperationsTest, SecondsBecomeTicksByTruncation) {
    LoadPiece({{40, 1, 1}});
    Note* n = NoteAt(40, 1);
    // As a float, 1000 / 960 falls just below the exact value, so the product is about 999.99996
    // and truncates to 999.
    ops->UpdateNoteEvents(0, n->noteOnEvent, 1000.0f / 960.0f, 2, -1);
    EXPECT_EQ(n->noteOnEvent->AbsoluteTime, 999);
    // Negative seconds are converted as they are; this method does not clamp at 0.
    EXPECT_EQ(ops->TicksOf(-0.5f), int64_t(-480));
}

}  // namespace
