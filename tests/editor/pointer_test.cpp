// Editing with the pointer through the editor's pointer events: clicks on the editor area place the
// time bar, a rubber band selects, add mode adds and stretches a note, a note pressed near its end
// moves that end, a press held without moving still writes back, and the cursors follow.

#include <filesystem>

#include "editor/EditorButtons.h"
#include "editor_scene.h"
#include "platform/devices/cursor.h"
#include "platform/ui/rect.h"

using namespace editortest;

namespace {

class PointerTest : public EditorScene {
  protected:
    // Loads the piece in the piano-roll mode of the falling direction, the track time placed so
    // that the top of the area (height 10) shows event time 10 s; the main sequencer stands at 0.
    void Load(const std::vector<PieceNote>& piece) {
        LoadPiece(piece);
        scene->pianoRollMode = true;
        media->trackTime = 10 - scene->pianoRollDelay + scene->MIDIStartTimeBuffer;
        media->sequencer->time = 0;
        DrawAll();
    }
    // The height at which the falling notes show event time t, at the speed in use.
    float Y(float t) const {
        const float top = media->trackTime - scene->MIDIStartTimeBuffer + scene->pianoRollDelay;
        return scene->sceneHeight + scene->PianoRollDistanceBuffer -
               (top - t) * scene->physicalAnimationSpeed;
    }
    void TearDown() override {
        Input::Reset();
        UIScreen::ClearOverride();
        EditorScene::TearDown();
    }
    static Vector3 Middle(const Note& n) {
        return {(n.GetLeftBoundary() + n.GetRightBoundary()) / 2,
                (n.GetBottomBoundary() + n.GetTopBoundary()) / 2, 0};
    }
    void Key(KeyCode key, bool down) {
        Input::BeginFrame();
        Input::InjectKey(key, down);
    }
    // The x of a key's lane (key index 0 … 87) while editing.
    float LaneX(int key) const { return (key + 0.5f - 44) * scene->animationWidth / 88; }
};

TEST_F(PointerTest, AClickOnTheAreaPlacesTheTimeBarOnlyOnTheEditableSide) {
    Load({{40, 1, 1}});
    Down(0, Y(5));
    Up(0, Y(5));
    EXPECT_TRUE(ui->EditorTimeBar->activeSelf());
    EXPECT_NEAR(ops->TimeBarTime, 5, 1e-3);
    EXPECT_NEAR(ui->EditorTimeBar->transform()->localPosition.y, Y(5), 1e-3)
        << "a line across at the pointer";

    // Before the main sequencer's time the area takes no click.
    ui->UpdateEditorTimeBar(false);
    media->sequencer->time = 6;
    Down(0, Y(5));
    Up(0, Y(5));
    EXPECT_FALSE(ui->EditorTimeBar->activeSelf());
    EXPECT_EQ(ops->TimeBarTime, -1);

    // A rubber band that went further than 0.02 is no click.
    media->sequencer->time = 0;
    Down(0, Y(5));
    DragTo(0.5f, Y(5) + 0.5f);
    Up(0.5f, Y(5) + 0.5f);
    EXPECT_FALSE(ui->EditorTimeBar->activeSelf());
    EXPECT_FALSE(ui->IsSelectingNotes) << "the release clears the flag";
}

TEST_F(PointerTest, ARubberBandSelectsWhatItTouchesGrowsWithShiftAndShrinksWithAlt) {
    Load({{30, 3, 0.5}, {40, 3, 0.5}, {50, 6, 0.5}});
    Note* a = NoteAt(30, 3);
    Note* b = NoteAt(40, 3);
    Note* c = NoteAt(50, 6);
    ASSERT_TRUE(a && b && c);
    const Vector3 pa = Middle(*a), pb = Middle(*b), pc = Middle(*c);
    // Empty points beside the notes, so that the band starts on the area.
    const float below = pa.y - 0.8f;

    Down(pa.x - 0.3f, below);
    DragTo(pb.x + 0.3f, pb.y);
    EXPECT_TRUE(ops->SelectionBox->activeSelf());
    EXPECT_TRUE(a->Selected && b->Selected);
    EXPECT_FALSE(c->Selected);
    Up(pb.x + 0.3f, pb.y);
    EXPECT_FALSE(ops->SelectionBox->activeSelf());

    // Shift: a band around c alone adds it.
    Key(KeyCode::LeftShift, true);
    Down(pc.x - 0.3f, pc.y - 0.8f);
    DragTo(pc.x + 0.3f, pc.y);
    Up(pc.x + 0.3f, pc.y);
    EXPECT_TRUE(a->Selected && b->Selected && c->Selected);
    Key(KeyCode::LeftShift, false);

    // Alt: the notes the band touches leave the selection.
    Key(KeyCode::LeftAlt, true);
    Down(pa.x - 0.3f, below);
    DragTo(pa.x + 0.05f, pa.y);
    Up(pa.x + 0.05f, pa.y);
    EXPECT_FALSE(a->Selected);
    EXPECT_TRUE(b->Selected && c->Selected);
    Key(KeyCode::LeftAlt, false);

    // No modifier: exactly the notes inside.
    Down(pc.x - 0.3f, pc.y - 0.8f);
    DragTo(pc.x + 0.3f, pc.y);
    Up(pc.x + 0.3f, pc.y);
    EXPECT_FALSE(a->Selected || b->Selected);
    EXPECT_TRUE(c->Selected);
}

TEST_F(PointerTest, AddModeAddsANoteAndTheDragStretchesItEitherWayNeverBelowItsFirstLength) {
    Load({{10, 1, 1}});
    scene->AddNotesOn = true;
    const float x = LaneX(39);  // MIDI note 60
    Down(x, Y(3));
    ASSERT_TRUE(ops->IsAddingNote);
    ASSERT_TRUE(ops->AddingNoteOn);
    EXPECT_EQ(ops->AddingNoteOn->GetNoteNumber(), 60);
    EXPECT_NEAR(ops->AddingNoteOn->StartTime, 3.0f, 1e-4);
    EXPECT_NEAR(ops->AddingNoteOn->Duration, 0.05f, 1e-4);
    EXPECT_EQ(ops->AddingNoteOn->Velocity(), 100);

    struct Step {
        float time, start, end;
    };
    for (const Step& step : {Step{2.5f, 2.5f, 3.05f}, Step{3.03f, 3.0f, 3.05f}, Step{4.0f, 3.0f, 4.0f}}) {
        DragTo(x, Y(step.time));
        EXPECT_NEAR(ops->AddingNoteOn->StartTime, step.start, 1e-3) << "to " << step.time;
        EXPECT_NEAR(ops->AddingNoteOn->StartTime + ops->AddingNoteOn->Duration, step.end, 1e-3)
            << "to " << step.time;
    }
    Up(x, Y(4.0f));
    EXPECT_FALSE(ops->IsAddingNote);
    std::vector<StoredNote> stored = StoredNotes();
    ASSERT_EQ(stored.size(), 2u);
    const StoredNote added = stored[0].key == 39 ? stored[0] : stored[1];
    EXPECT_EQ(added.key, 39);
    EXPECT_NEAR(added.start, 3.0, 1.5e-3);
    EXPECT_NEAR(added.length, 1.0, 2e-3);
    EXPECT_EQ(added.velocity, 100);
    EXPECT_EQ(added.track, 0);

    // Below zero nothing is added, and the release writes nothing.
    const size_t copies = ops->UndoFilenames.size();
    Down(x, Y(-1));
    EXPECT_FALSE(ops->IsAddingNote);
    Up(x, Y(-1));
    EXPECT_EQ(ops->UndoFilenames.size(), copies);
}

TEST_F(PointerTest, ANotePressedNearItsBottomMovesTheStartsOfTheSelection) {
    Load({{30, 3, 1}, {40, 3, 1}});
    Note* a = NoteAt(30, 3);
    Note* b = NoteAt(40, 3);
    ASSERT_TRUE(a && b);
    Select({a, b});
    const Vector3 edge{Middle(*a).x, a->GetBottomBoundary() + 0.04f, 0};
    // Shift keeps the selection of both at the press.
    Key(KeyCode::LeftShift, true);
    Down(edge.x, edge.y);
    Key(KeyCode::LeftShift, false);
    EXPECT_EQ(a->noteObjectComponent->mouseOperation, "bottomEdge");
    // Half a second later, at the speed the notes are drawn at.
    const float to = edge.y + 0.5f * scene->physicalAnimationSpeed;
    DragTo(edge.x, to);
    Up(edge.x, to);
    std::vector<StoredNote> stored = StoredNotes();
    ASSERT_EQ(stored.size(), 2u);
    for (const StoredNote& n : stored) {
        EXPECT_NEAR(n.start, 3.5, 2e-3) << "key " << n.key;
        EXPECT_NEAR(n.length, 0.5, 2e-3) << "the end stays";
    }
}

TEST_F(PointerTest, APressHeldWithoutMovingWritesBackAndAClickKeepsOnlyThatNoteSelected) {
    Load({{30, 3, 1}, {40, 3, 1}});
    Note* a = NoteAt(30, 3);
    Note* b = NoteAt(40, 3);
    Select({a, b});
    const size_t copies = ops->UndoFilenames.size();
    const Vector3 p = Middle(*a);
    // A click without a drag step: only that note stays selected; nothing is written.
    Down(p.x, p.y);
    Up(p.x, p.y);
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(b->Selected);
    EXPECT_EQ(ops->UndoFilenames.size(), copies);
    // Held for a few frames: a write-back and an undo copy, the notes as they were.
    Down(p.x, p.y);
    DragTo(p.x, p.y);
    DragTo(p.x, p.y);
    Up(p.x, p.y);
    EXPECT_EQ(ops->UndoFilenames.size(), copies + 1);
    EXPECT_EQ(StoredNotes().size(), 2u);
}

TEST_F(PointerTest, HoverAndAddModeShowTheEditorCursorsLargeOnDenseScreens) {
    Load({{30, 3, 1}});
    Note* a = NoteAt(30, 3);
    ASSERT_TRUE(a);
    struct Case {
        float dpi;
        int moveSize, moveHot, dragWidth, dragHotY, addSize;
    };
    for (const Case& c :
         {Case{214, 19, 9, 15, 5, 17}, Case{0, 19, 9, 15, 5, 17}, Case{240, 38, 18, 30, 10, 34}}) {
        UIScreen::SetOverride(320, 180, c.dpi);
        ui->SetCursor(CursorKind::Default);
        PointerAt(Middle(*a).x, Middle(*a).y);
        PointerFrame();
        EXPECT_EQ(Cursor::Current().width, c.moveSize) << c.dpi;
        EXPECT_EQ(Cursor::Current().hotspotX, c.moveHot) << c.dpi;
        PointerAt(Middle(*a).x, a->GetTopBoundary() - 0.02f);
        PointerFrame();
        EXPECT_EQ(Cursor::Current().width, c.dragWidth) << c.dpi;
        EXPECT_EQ(Cursor::Current().hotspotY, c.dragHotY) << c.dpi;
        // Leaving the note gives the system cursor back.
        PointerAt(Middle(*a).x + 2, 8);
        PointerFrame();
        EXPECT_FALSE(Cursor::Current().custom) << c.dpi;
        // In add mode hovering keeps the add cursor.
        scene->AddNotesOn = true;
        ui->SetCursor(CursorKind::Add);
        PointerAt(Middle(*a).x, Middle(*a).y);
        PointerFrame();
        EXPECT_EQ(Cursor::Current().width, c.addSize) << c.dpi;
        scene->AddNotesOn = false;
    }
}

}  // namespace
