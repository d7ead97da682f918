// The editor's write-back to the piece's MIDI file, the selection carried across the reload and the
// numbered undo copies.

#include <fstream>
#include <iterator>

#include "editor_scene.h"
#include "platform/core/log.h"
#include "ui/shell/ModalWindowAlert.h"

using namespace editortest;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line-ending translation from hiding a difference, so two results compare byte
// for byte. A file that cannot be opened reads as an empty string.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test loads a small piece, edits it through ops, and then compares three things that must
// agree: the notes stored in the file, the live selection and the undo folder.
class WriteBackTest : public EditorScene {
  protected:
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    // The sort is by text, which would put 10.mid before 2.mid, and subfolders are listed like
    // files.
    std::vector<std::string> UndoFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(ui->MIDIUndoDirectory)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Changes the notes in memory and then writes them back, so one call is one stored edit and
    // one numbered undo copy. dt shifts the start: with 1, a note at 1 ends up at 2.
    void MoveSelected(float dt) {
        ops->OperateOnSelectedNotes(NoteOperationType::Move, dt, -1, 0, 0);
        WriteBack();
    }
};

TEST_F(WriteBackTest, MovedNotesAreStoredAndStaySelectedAcrossTheReload) {
    LoadPiece({{40, 1, 0.5}, {42, 1.5, 0.5}, {44, 2, 0.5}, {50, 3, 0.5}});
    Select({NoteAt(40, 1), NoteAt(42, 1.5f), NoteAt(44, 2)});
    MoveSelected(1);
    // The three selected notes start one later (1.5 becomes 2.5), while key 50 was not selected
    // and keeps its start at 3.
    const std::vector<StoredNote> want{{40, 2, 0.5, 90, 1}, {42, 2.5, 0.5, 90, 1}, {44, 3, 0.5, 90, 1}, {50, 3, 0.5, 90, 1}};
    std::vector<StoredNote> stored = StoredNotes();
    // Keys 44 and 50 both start at 3 after the move, so the start alone could not order them. The
    // keys are all different and give one fixed order.
    std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    EXPECT_EQ(stored, want);
    std::vector<int> selected;
    for (const Note* n : ops->GetSelectedNotes()) selected.push_back(int(n->pitch));
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<int>{40, 42, 44}));
    // The saved selection only bridges the reload. Once the notes are selected again it has to be
    // empty.
    EXPECT_TRUE(ops->SavedSelection.empty());
}

TEST_F(WriteBackTest, ASavedNoteMatchesWithinItsTolerances) {
    LoadPiece({{40, 1, 1}});
    // The saved entry has key 40 and the event has note number 61, a difference of 21. That is why
    // 61 matches below and 62, which would be key 41, does not.
    ops->SavedSelection = {{1.0f, 40, 1.0f}};
    auto on = MakeEvent<NoteOnEvent>(0, 1, 61, 90, 10);
    struct Case {
        float start, duration;
        int note;
        bool match;
    };
    // The cases sit on either side of each limit: a start that is 0.009 off passes and 0.0101
    // fails, a duration that is 0.019 off passes and 0.0201 fails. Both limits are also tried
    // below the saved value.
    for (const Case& c : {Case{1.009f, 1.019f, 61, true}, Case{0.991f, 0.981f, 61, true}, Case{1.0101f, 1, 61, false},
                          Case{1, 1.0201f, 61, false}, Case{1, 1, 62, false}}) {
        // One event serves all cases, so each pass sets all three values and nothing carries over
        // from the case before.
        on->StartTime = c.start;
        on->Duration = c.duration;
        on->SetNoteNumber(c.note);
        EXPECT_EQ(ops->InSavedSelection(on.Get()), c.match) << c.start << " " << c.duration << " " << c.note;
    }
}

TEST_F(WriteBackTest, RepeatedWriteBacksDoNotGrowTheFile) {
    LoadPiece({{40, 1, 1}});
    Select({NoteAt(40, 1)});
    WriteBack();
    // The baseline is taken after the first write-back, because that write may lay the file out
    // differently from the one loaded.
    const std::string once = Bytes(PiecePath());
    WriteBack();
    WriteBack();
    EXPECT_EQ(Bytes(PiecePath()), once);
    // Equal bytes alone would also hold if each write lost the note, so the content is checked
    // too.
    EXPECT_EQ(StoredNotes(), (std::vector<StoredNote>{{40, 1, 1, 90, 1}}));
}

TEST_F(WriteBackTest, UndoCopiesAreNumberedAndAnEditAfterUndoCutsTheRedoTail) {
    LoadPiece({{40, 1, 1}});
    // Loading already stores copy 0, the state that the first edit can be undone to.
    EXPECT_EQ(UndoFiles(), (std::vector<std::string>{"0.mid"}));
    EXPECT_EQ(ops->UndoCurrentIndex, 0);
    const std::string original = Bytes(PiecePath());
    // At index 0 there is nothing older, so the undo leaves the index where it is.
    ops->UndoAction();
    EXPECT_EQ(ops->UndoCurrentIndex, 0);

    Select({NoteAt(40, 1)});
    MoveSelected(1);
    // The first move took the note from 1 to 2, so it has to be looked up at its new start.
    Select({NoteAt(40, 2)});
    MoveSelected(1);
    EXPECT_EQ(UndoFiles(), (std::vector<std::string>{"0.mid", "1.mid", "2.mid"}));
    EXPECT_EQ(ops->UndoCurrentIndex, 2);

    ops->UndoAction();
    ops->UndoAction();
    EXPECT_EQ(ops->UndoCurrentIndex, 0);
    EXPECT_EQ(Bytes(PiecePath()), original);
    // The notes have to be drawn from the restored file before NoteAt can find one at its old
    // start.
    DrawAll();
    ASSERT_NE(NoteAt(40, 1), nullptr);
    // Unlike a write-back, an undo does not carry the selection over.
    EXPECT_TRUE(ops->GetSelectedNotes().empty());
    ops->RedoAction();
    EXPECT_EQ(ops->UndoCurrentIndex, 1);
    EXPECT_EQ(StoredNotes().front().start, 2);
    // Back at index 0, copies 1 and 2 are both ahead of the index and form the redo tail that the
    // next edit cuts.
    ops->UndoAction();

    DrawAll();
    Select({NoteAt(40, 1)});
    MoveSelected(0.5f);
    EXPECT_EQ(UndoFiles(), (std::vector<std::string>{"0.mid", "1.mid"}));
    // The list in memory and the folder on disk are cut together. If they differed, an undo step
    // could name a file that is gone.
    EXPECT_EQ(ops->UndoFilenames, (std::vector<std::string>{"0.mid", "1.mid"}));
    EXPECT_EQ(ops->UndoCurrentIndex, 1);
    // The old 1.mid held the note at 2 and the new one holds it at 1.5. Equality with the piece
    // shows that the copy was rewritten and not just kept.
    EXPECT_EQ(Bytes(ui->MIDIUndoPath + "1.mid"), Bytes(PiecePath()));
    // The tail is gone, so there is nothing to redo and the index stays at 1.
    ops->RedoAction();
    EXPECT_EQ(ops->UndoCurrentIndex, 1);
}

TEST_F(WriteBackTest, AFailedWriteKeepsThePiecesFileAndTakesNoCopy) {
    LoadPiece({{40, 1, 1}});
    const std::string before = Bytes(PiecePath());
    // A tick below the file's start cannot be written.
    ops->AddNote(60, -0.5f, 0.25f, 1, 1, 100, false);
    // Capturing starts after the note is added, so the lines searched below come from the save.
    LogCapture log;
    ops->SortAndSaveMIDI();
    EXPECT_EQ(Bytes(PiecePath()), before);
    EXPECT_EQ(ops->UndoFilenames.size(), 1u);
    bool reported = false;
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    for (const std::string& line : log.Lines()) reported |= line.rfind("SortAndSaveMIDI Failed - ", 0) == 0;
    EXPECT_TRUE(reported);
    // The user is told, and the edit stays: the lists keep the added note, in order, and the notes
    // drawn from them show it.
    ASSERT_TRUE(ui->ModalWindowAlert);
    EXPECT_TRUE(ui->ModalWindowAlert->gameObject()->activeInHierarchy());
    EXPECT_EQ(ui->ModalWindowAlert->modalWindowTitle->text, "Edit Not Saved");
    int noteOns = 0;
    for (const MidiTrack& list : *media->sequencer->tracks) {
        for (const MidiEventPtr& e : list) noteOns += MidiEvent::IsNoteOn(e);
        // The comparison is strict, so events at the same time count as ordered.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const MidiEventPtr& a, const MidiEventPtr& b) {
            return a->AbsoluteTime < b->AbsoluteTime;
        }));
    }
    // One note was loaded and one was added.
    EXPECT_EQ(noteOns, 2);
    DrawAll();
    EXPECT_EQ(AllNotes().size(), 2u);
}

TEST_F(WriteBackTest, ResettingTheUndoStoreEmptiesOnlyTheUndoFolder) {
    LoadPiece({{40, 1, 1}});
    // A stray copy and a subfolder are planted, since the reset has to clear both kinds of entry.
    std::ofstream(ui->MIDIUndoPath + "7.mid") << "x";
    fs::create_directories(ui->MIDIUndoPath + "old");
    ops->ResetUndoState();
    EXPECT_EQ(UndoFiles(), (std::vector<std::string>{"0.mid"}));
    EXPECT_EQ(ops->UndoCurrentIndex, 0);

    const fs::path other = fs::path(ui->MIDIFilesDirectory).parent_path() / "Other";
    fs::create_directories(other);
    std::ofstream(other / "keep.txt") << "x";
    // Directory and path are redirected together, because file names are appended straight to the
    // path, which therefore needs its closing slash. The reset must then leave the contents of
    // this other folder alone.
    ui->MIDIUndoDirectory = other.string();
    ui->MIDIUndoPath = other.string() + "/";
    ops->ResetUndoState();
    EXPECT_TRUE(fs::exists(other / "keep.txt"));
}

}  // namespace
