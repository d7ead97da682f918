// The editor's commands on the selection: copy and paste, join, split, the aligns, and the speed at
// which the whole piece fits the view.

#include "editor_scene.h"

using namespace editortest;

namespace {

// The tests run editor commands on a selection and compare the notes read back from the stored
// file, so a command passes only when its result reaches the disk. A typical test loads a piece,
// selects note objects, sets the time bar and calls the command. The loaded notes have key, start,
// length, velocity, track and channel, with times in seconds. Sorted orders stored notes by key
// and then start, which makes expected lists independent of track order. The last test reads speed
// and zoom from memory instead.
class CommandsTest : public EditorScene {
  protected:
    std::vector<StoredNote> Sorted() const {
        std::vector<StoredNote> s = StoredNotes();
        std::sort(s.begin(), s.end(), [](const auto& a, const auto& b) {
            return a.key != b.key ? a.key < b.key : a.start < b.start;
        });
        return s;
    }
    static void ExpectNotes(const std::vector<StoredNote>& got, const std::vector<StoredNote>& want) {
        // A fatal assertion returns from this helper only, which is enough to keep the loop from
        // indexing past the shorter list.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].key, want[i].key);
            // At 960 ticks per second, 2e-3 s is just under two ticks, which leaves room for
            // truncation to ticks.
            EXPECT_NEAR(got[i].start, want[i].start, 2e-3);
            EXPECT_NEAR(got[i].length, want[i].length, 2e-3);
            EXPECT_EQ(got[i].velocity, want[i].velocity);
            EXPECT_EQ(got[i].track, want[i].track);
        }
    }
};

TEST_F(CommandsTest, PasteKeepsSpacingLandsOnTheBarAtVelocity100) {
    LoadPiece({{40, 10, 0.5, 60, 1}, {45, 10.5, 0.25, 70, 2}});
    Select({NoteAt(40, 10), NoteAt(45, 10.5f)});
    ops->CopyAction();
    // The clipboard outlives the note objects that every write-back replaces.
    DrawAll();
    ops->TimeBarTime = 2;
    ops->PasteAction();
    DrawAll();
    // The earliest copied note moves from 10 to the bar at 2, and the other keeps its distance of
    // 0.5 and lands at 2.5.
    ExpectNotes(Sorted(), {{40, 2, 0.5, 100, 1}, {40, 10, 0.5, 60, 1}, {45, 2.5, 0.25, 100, 2}, {45, 10.5, 0.25, 70, 2}});
    // One undo copy exists after loading, and the paste's write-back adds the second.
    EXPECT_EQ(ops->UndoFilenames.size(), 2u);
}

TEST_F(CommandsTest, PasteWithoutABarAtOrAfterZeroDoesNothing) {
    LoadPiece({{40, 1, 1}});
    Select({NoteAt(40, 1)});
    ops->CopyAction();
    for (float bar : {-1.0f, -0.5f}) {
        ops->TimeBarTime = bar;
        ops->PasteAction();
    }
    EXPECT_EQ(ops->UndoFilenames.size(), 1u);
    EXPECT_EQ(StoredNotes().size(), 1u);
}

TEST_F(CommandsTest, PasteIntoATrackListThatAWriteBackDroppedMakesItAgain) {
    LoadPiece({{40, 1, 1, 90, 2}});
    Select({NoteAt(40, 1)});
    ops->CopyAction();
    // The copied note's list is gone, as a write-back drops a list left with no events.
    media->sequencer->tracks->pop_back();
    ops->TimeBarTime = 3;
    ops->PasteAction();
    // The original note went with list 2, so only the pasted one is stored, again on track 2.
    ExpectNotes(Sorted(), {{40, 3, 1, 100, 2}});
}

TEST_F(CommandsTest, JoinSpansEachPitchGroupAndKeepsOtherKeys) {
    LoadPiece({{40, 1, 1}, {40, 3, 1}, {40, 5, 0.5}, {41, 2, 1}});
    Select({NoteAt(40, 1), NoteAt(40, 3), NoteAt(40, 5), NoteAt(41, 2)});
    ops->JoinAction();
    // Key 40 runs from the first start, 1, to the last end, 5.5, so its length is 4.5 and the gaps
    // are filled.
    ExpectNotes(Sorted(), {{40, 1, 4.5, 90, 1}, {41, 2, 1, 90, 1}});
}

TEST_F(CommandsTest, SplitAtTheBarMakesTwoNotesAndLeavesNotesTouchingIt) {
    LoadPiece({{40, 1, 2, 80, 1, 3}, {45, 2, 1}, {50, 0, 2}});
    Select({NoteAt(40, 1), NoteAt(45, 2), NoteAt(50, 0)});
    ops->TimeBarTime = 2;
    ops->SplitAction();
    ExpectNotes(Sorted(), {{40, 1, 1, 80, 1}, {40, 2, 1, 80, 1}, {45, 2, 1, 90, 1}, {50, 0, 2, 90, 1}});
    // StoredNote has no channel, so the file is read again to check that both halves, note number
    // 40 + 21 = 61, keep channel 3.
    MidiFile file(PiecePath(), false);
    for (const MidiEventPtr& e : file.Events().GetTrack(1))
        if (auto on = EventCast<NoteOnEvent>(e); on && on->GetNoteNumber() == 61) { EXPECT_EQ(on->GetChannel(), 3); }
}

TEST_F(CommandsTest, SplitWithoutABarStillWritesBack) {
    LoadPiece({{40, 1, 2}});
    Select({NoteAt(40, 1)});
    ops->TimeBarTime = -1;
    ops->SplitAction();
    // Unlike a paste without a bar, this command still adds an undo copy.
    EXPECT_EQ(ops->UndoFilenames.size(), 2u);
    EXPECT_EQ(StoredNotes().size(), 1u);
}

TEST_F(CommandsTest, AlignsMoveStartsOrEndsToTheBar) {
    struct Case {
        bool beginning;
        float bar;
        double start, length;
        double wantStart, wantLength;
    };
    // Aligning the end to 1 for a note starting at 3 would invert it, so 0.1 s is kept before the
    // bar: 0.9 to 1. A note from 0.5 to 2 is simply cut at 1.
    for (const Case& c : {Case{false, 1, 3, 1, 0.9, 0.1}, Case{false, 1, 0.5, 1.5, 0.5, 0.5}, Case{true, 1, 3, 1, 1, 3},
                          // A start at or after the end keeps a short note after the bar.
                          Case{true, 5, 3, 1, 5, 0.1},
                          // Times below 0 have no ticks: the note starts at 0.
                          Case{false, 0.05f, 2, 1, 0, 0.1}, Case{true, -0.5f, 2, 1, 0, 3}}) {
        SCOPED_TRACE(c.start);
        LoadPiece({{40, c.start, c.length}});
        // Each load replaces the note objects, so the note is looked up anew.
        Select({NoteAt(40, float(c.start))});
        ops->TimeBarTime = c.bar;
        if (c.beginning)
            ops->AlignBeginningAction();
        else
            ops->AlignEndAction();
        ExpectNotes(StoredNotes(), {{40, c.wantStart, c.wantLength, 90, 1}});
    }
}

TEST_F(CommandsTest, SpeedForTheWholePieceAndTheZoomThatMatchesTheNormalSpeed) {
    LoadPiece({{40, 1, 1}});
    scene->pianoRollMode = false;
    scene->AnimationDirection = "up";
    scene->animationHeight = 10;
    media->sequencer->duration = 100;
    ops->CalculatePhysicalSpeedForWholePiece();
    // Height 10 over duration 100 gives 0.1, and the expected speed is half of that.
    EXPECT_FLOAT_EQ(ops->SpeedForWholePiece, 0.05f);
    scene->AnimationDirection = "sideways";
    ops->CalculatePhysicalSpeedForWholePiece();
    EXPECT_EQ(ops->SpeedForWholePiece, 0);
    // A duration of zero must give 0 rather than a division by zero.
    media->sequencer->duration = 0;
    scene->AnimationDirection = "left";
    ops->CalculatePhysicalSpeedForWholePiece();
    EXPECT_EQ(ops->SpeedForWholePiece, 0);

    media->sequencer->duration = 100;
    scene->AnimationDirection = "up";
    scene->MaxEditorSpeed = 10;
    scene->AnimationSpeed = 1.25f;
    // The stored whole-piece speed is still 0 here, while the expected ratio uses 0.05, so this
    // call has to work the speed out again.
    ops->SetEditorZoom();
    const float ratio = (1.25f - 0.05f) / (10 - 0.05f);
    EXPECT_FLOAT_EQ(scene->EditorZoom, 100 * std::pow(ratio, 0.33f));
    // Below the whole-piece speed the zoom is 0, not a number that is none.
    scene->AnimationSpeed = 0.01f;
    ops->SetEditorZoom();
    // (0.01 - 0.05) / 9.95 is negative, and std::pow with exponent 0.33 would return NaN, which
    // never equals 0.
    EXPECT_EQ(scene->EditorZoom, 0);
}

}  // namespace
