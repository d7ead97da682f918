/*
 * Drives the scene's undo history by setting changes, slider drags, button actions and simulated
 * key presses. The history is a list of settings records with an index to the current one; undo
 * and redo move the index and write that record back to the scene. The fixture records a first
 * entry before each test, since a change can be undone only if the state before it is in the list.
 * Index and size are checked apart, because a restore must move the one and leave the other.
 */
#include "platform/devices/input.h"
#include "settings/settings_scene.h"

namespace {

class UndoHistoryTest : public SettingsSceneTest {
  protected:
    void SetUp() override {
        SettingsSceneTest::SetUp();
        Input::Reset();
        state->AddUndoState();  // as start-up does
    }
    // The field is written before it is reported, as the entry is taken from the live state. With
    // the first flag off the entry is added at once; the drag test passes true, which puts it off.
    void Change(float size) {
        state->NoteSize = size;
        prefs->UpdateSceneForVariable("NoteSize", false, false, false);
    }
    // Modifiers go down before the key, so they are already held when the shortcut is checked. The
    // releases get a frame of their own, which lets the next call press the same key anew.
    void Press(std::initializer_list<KeyCode> held, KeyCode key) {
        Input::BeginFrame();
        for (KeyCode k : held) Input::InjectKey(k, true);
        Input::InjectKey(key, true);
        state->CheckUndoShortcuts();
        Input::BeginFrame();
        Input::InjectKey(key, false);
        for (KeyCode k : held) Input::InjectKey(k, false);
    }
};

}  // namespace

TEST_F(UndoHistoryTest, UndoAndRedoWalkTheHistory) {
    const float a = state->NoteSize;
    Change(2);
    Change(3);
    ASSERT_EQ(state->undoHistory.size(), 3u);
    EXPECT_EQ(state->undoHistoryIndex, 2);

    state->UndoButtonAction();
    EXPECT_EQ(state->NoteSize, 2.0f);
    state->UndoButtonAction();
    EXPECT_EQ(state->NoteSize, a);
    state->UndoButtonAction();  // nothing before the first entry
    EXPECT_EQ(state->undoHistoryIndex, 0);
    state->RedoButtonAction();
    EXPECT_EQ(state->NoteSize, 2.0f);
    EXPECT_EQ(state->undoHistory.size(), 3u) << "a restore records no step";

    // A change after an undo drops the redo tail.
    Change(5);
    // The history was a, 2, 3 with the index at 1. The change drops the 3 and appends 5, so the
    // size is 3 again and the value at index 2 tells the two cases apart.
    ASSERT_EQ(state->undoHistory.size(), 3u);
    EXPECT_EQ(state->undoHistoryIndex, 2);
    EXPECT_EQ(state->undoHistory[2].NoteSize, 5.0f);
    state->RedoButtonAction();
    EXPECT_EQ(state->NoteSize, 5.0f);
}

TEST_F(UndoHistoryTest, UnchangedSnapshotsAddNothingAndDragsWaitForTheirEnd) {
    state->AddUndoState();
    state->SliderEndDragAction();
    EXPECT_EQ(state->undoHistory.size(), 1u);
    // The values run from 0.15 to 0.55, each a real change, yet the whole drag must become one
    // entry when it ends.
    for (int i = 1; i <= 5; ++i) {
        state->NoteDepth = 0.05f + 0.1f * static_cast<float>(i);
        prefs->UpdateSceneForVariable("NoteDepth", true, false, false);
    }
    EXPECT_EQ(state->undoHistory.size(), 1u);
    state->SliderEndDragAction();
    EXPECT_EQ(state->undoHistory.size(), 2u);
}

TEST_F(UndoHistoryTest, ButtonsShowWhatCanBeDone) {
    auto undoButton = GameObject::Create("Undo");
    auto redoButton = GameObject::Create("Redo");
    ui->UndoButtons.push_back(undoButton);
    ui->RedoButtons.push_back(redoButton);
    auto gone = GameObject::Create("Gone");
    ui->UndoButtons.push_back(gone);
    // Leaves a dead handle in the button list, which UpdateUndoState has to pass over.
    DestroyImmediate(gone);

    state->UpdateUndoState();
    EXPECT_FALSE(undoButton->activeSelf());
    EXPECT_FALSE(redoButton->activeSelf());
    Change(2);
    EXPECT_TRUE(undoButton->activeSelf());
    EXPECT_FALSE(redoButton->activeSelf());
    state->UndoButtonAction();
    EXPECT_FALSE(undoButton->activeSelf());
    EXPECT_TRUE(redoButton->activeSelf());
}

TEST_F(UndoHistoryTest, KeyboardShortcutsUseControl) {
    Change(2);
    Change(3);
    Press({KeyCode::LeftControl}, KeyCode::Z);
    EXPECT_EQ(state->NoteSize, 2.0f);
    Press({KeyCode::RightControl, KeyCode::LeftShift}, KeyCode::Z);
    EXPECT_EQ(state->NoteSize, 3.0f);
    Press({KeyCode::LeftControl}, KeyCode::Z);
    Press({KeyCode::LeftControl}, KeyCode::Y);
    EXPECT_EQ(state->NoteSize, 3.0f);

    // The index is at the last entry, so any of these presses taken as an undo would turn NoteSize
    // back to 2.
    Press({KeyCode::LeftControl, KeyCode::C}, KeyCode::Z);  // ignored while C is held
    Press({}, KeyCode::Z);
    Press({KeyCode::LeftShift}, KeyCode::Z);
    state->isCreatingVideo = true;
    Press({KeyCode::LeftControl}, KeyCode::Z);
    EXPECT_EQ(state->NoteSize, 3.0f);
    EXPECT_EQ(state->undoHistoryIndex, 2);
}

TEST_F(UndoHistoryTest, UndoRestoresPieceSettingsOnlyForTheSamePiece) {
    TonelumePiece piece;
    piece.Title = "One";
    state->piecesList = {piece};
    state->selectedPieceIndex = 0;
    state->Title = "One";
    // This is the entry both undos return to. It is taken with the piece selected, so it carries
    // the title "One" and the piece's VideoScale of 100.
    state->AddUndoState();
    state->piecesList[0].VideoScale = 50;
    state->NoteSize = 2;
    prefs->UpdateSceneForVariable("NoteSize", false, false, false);
    const size_t entries = state->undoHistory.size();

    // Neither 100 nor the piece's 50, so the check shows whether the undo wrote the field.
    state->VideoScale = 7;
    state->UndoButtonAction();
    EXPECT_EQ(state->NoteSize, 1.0f);
    EXPECT_EQ(state->VideoScale, 100.0f) << "same title: the piece's settings come back";

    // Another piece is current: its settings are left alone.
    state->RedoButtonAction();
    // The index stays 0 and just the title in the list changes, which is enough for the piece to
    // count as another one. NoteSize is still restored, as it does not belong to the piece.
    state->piecesList[0].Title = "Two";
    state->VideoScale = 7;
    state->UndoButtonAction();
    EXPECT_EQ(state->NoteSize, 1.0f);
    EXPECT_EQ(state->VideoScale, 7.0f);
    EXPECT_EQ(state->undoHistory.size(), entries);
}
