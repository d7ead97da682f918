// Keys played with the pointer: which key a position hits, striking once per press, releasing the
// keys a drag leaves, and the short falling note of a pointer press.

#include <gtest/gtest.h>

#include "playback/noteroad_scene.h"
#include "visuals/notes/Note.h"

namespace {

using noteroad::NoteRoadScene;

class MouseKeys : public NoteRoadScene {
  protected:
    void SetUp() override {
        NoteRoadScene::SetUp();
        scene->sceneWidth = 17.7f;
        scene->KeyboardScale = 1;
        scene->KeyboardHorizontalOffset = 0;
        scene->keyboardHeight = 1.5f;
        scene->KeyboardOn = true;
        scene->MIDIEditingOn = false;
        scene->AnimationDirection = "down";
        scene->ClickCreatesNote = true;
        scene->NotesOn = true;
        // With a top of 2 and a height of 1.5 the keyboard covers y from 0.5 to 2, so kUpperY and
        // kLowerY both fall on it. A pitch of -1 means that no key is held.
        keyboard->keyboardTop = 2;
        keyboard->mousePitch = -1;
        keyboard->mouseDragPitch = -1;
        keyboard->draggedKeys.clear();
    }
    // x of the middle of key number n on the linear scale across the keyboard.
    float X(int keyNumber) const { return (float(keyNumber) + 0.1f) / 89 * scene->sceneWidth; }
    static constexpr float kUpperY = 1.8f;  // where the black keys are
    static constexpr float kLowerY = 0.8f;  // white keys only
    void Press(float x, float y, const char* action = "down") { keyboard->AnalyzeMousePitch(x, y, action); }
    // MIDIOnOffArray is indexed from 0 while the tests speak of key numbers from 1. A velocity of
    // 0 means silent.
    float Sounding(int keyNumber) const { return media->MIDIOnOffArray[size_t(keyNumber - 1)].Velocity; }
};

// Both the ordinal and the result count from 1, hence the - 1 before isWhiteKey. The pattern
// repeats every 7 ordinals and 12 keys: ordinal 7 is key 11, so ordinal 14 is key 23.
TEST(WhiteKeyOrdinal, CountsWhiteKeysFromA0ToC8) {
    const std::pair<int, int> cases[] = {{1, 1}, {2, 3}, {3, 4}, {4, 6}, {5, 8}, {6, 9}, {7, 11}, {8, 13}, {9, 15},
                                         {14, 23}, {15, 25}, {51, 87}, {52, 88}};
    for (auto [ordinal, keyNumber] : cases) EXPECT_EQ(KeyboardAnimation::WhiteKeyOrdinalToKeyIndex(ordinal), keyNumber);
    for (int n = 1; n <= 52; ++n)
        EXPECT_TRUE(KeyboardAnimation::isWhiteKey(KeyboardAnimation::WhiteKeyOrdinalToKeyIndex(n) - 1)) << n;
}

// Five presses at one place stand for a held button. Since mousePitch already holds 40 after the
// first, the other four must not draw a further note.
TEST_F(MouseKeys, HoldingStrikesOnceAndDraggingReleasesTheKeysLeftBehind) {
    const int drawn = notes->drawNoteRequests;
    for (int frame = 0; frame < 5; ++frame) {
        Press(X(40), kUpperY);
        Frame();
    }
    EXPECT_EQ(keyboard->mousePitch, 40);
    EXPECT_EQ(notes->drawNoteRequests, drawn + 1);
    EXPECT_EQ(Sounding(40), 127);
    EXPECT_TRUE(media->MIDIOnOffArray[39].MouseNote);
    EXPECT_TRUE(Lit(39));

    Press(X(42), kUpperY, "drag");
    EXPECT_EQ(Sounding(40), 0);
    EXPECT_EQ(Sounding(42), 127);
    EXPECT_EQ(notes->drawNoteRequests, drawn + 2);
    // The key left behind is released at once and leaves the list on the next frame.
    EXPECT_EQ(keyboard->draggedKeys, (std::vector<int>{40, 42}));
    Press(X(42), kUpperY, "drag");
    EXPECT_EQ(keyboard->draggedKeys, std::vector<int>{42});
    EXPECT_EQ(notes->drawNoteRequests, drawn + 2);

    Press(X(42), kUpperY, "up");
    EXPECT_EQ(Sounding(42), 0);
    EXPECT_EQ(keyboard->mousePitch, -1);
    EXPECT_TRUE(keyboard->draggedKeys.empty());
}

TEST_F(MouseKeys, TheLowerPartHitsOnlyWhiteKeysAndTheUpperPartFollowsTheLinearScale) {
    // The 199 positions are about 0.09 apart and a white key is about 0.34 wide, so each white key
    // is hit several times.
    for (int step = 1; step < 200; ++step) {
        const float x = scene->sceneWidth * float(step) / 200;
        Press(x, kLowerY);
        ASSERT_GE(keyboard->mousePitch, 1) << x;
        EXPECT_TRUE(KeyboardAnimation::isWhiteKey(keyboard->mousePitch - 1)) << x;
        // Letting go after every position makes the next one a new press, not a continuation of a
        // held key.
        Press(x, kLowerY, "up");
    }
    Press(X(2), kUpperY);
    EXPECT_EQ(keyboard->mousePitch, 2);  // A♯0
    Press(X(2), kUpperY, "up");
    // The very left edge of the white keys plays A0.
    Press(0.01f, kLowerY);
    EXPECT_EQ(keyboard->mousePitch, 1);
    EXPECT_EQ(Sounding(1), 127);
}

// On the scale of 89 steps these points come to about 0.1 and 88.9. The nearest whole numbers are
// 0 and 89, and neither is a key number.
TEST_F(MouseKeys, TheEndsOfTheLinearScalePlayNothing) {
    const int drawn = notes->drawNoteRequests;
    for (float x : {0.02f, scene->sceneWidth - 0.02f}) {
        Press(x, kUpperY);
        Press(x, kUpperY, "up");
    }
    EXPECT_EQ(notes->drawNoteRequests, drawn);
    for (int k = 0; k < 88; ++k) EXPECT_EQ(media->MIDIOnOffArray[size_t(k)].Velocity, 0) << k;
}

// Both ways of playing off the visible keys are covered: over a hidden keyboard, and at y = 6,
// well above the top edge at 2. With ClickCreatesNote off, the press above leaves mousePitch at
// -1.
TEST_F(MouseKeys, AboveTheKeyboardAPressPlaysTheColumnOnlyWhenClicksCreateNotes) {
    scene->KeyboardOn = false;
    Press(X(50), kUpperY);  // over the hidden keyboard
    EXPECT_EQ(Sounding(50), 127);
    Press(X(50), kUpperY, "up");
    Press(X(60), 6);
    EXPECT_EQ(Sounding(60), 127);
    Press(X(60), 6, "up");
    EXPECT_EQ(Sounding(60), 0);

    scene->ClickCreatesNote = false;
    Press(X(61), 6);
    EXPECT_EQ(Sounding(61), 0);
    EXPECT_EQ(keyboard->mousePitch, -1);
}

TEST_F(MouseKeys, TheDrawnNoteIsShortAndSofterThanTheSoundAndSoundingKeysAreNotStruckAgain) {
    media->sequencer->time = 2;
    Press(X(45), kUpperY);
    Handle<Note> drawn;
    // The children are searched because the press returns no note; the last one carrying a Note
    // component is kept.
    for (Transform* child : notes->notes->transform()->children())
        if (Handle<Note> n = child->gameObject()->GetComponent<Note>()) drawn = n;
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(drawn->noteOnEvent);
    EXPECT_EQ(drawn->noteOnEvent->Velocity(), 85);
    // MIDI numbers A0 as 21 and the keyboard numbers it as 1, so the offset is 20 and key 45
    // becomes note 65.
    EXPECT_EQ(drawn->noteOnEvent->GetNoteNumber(), 45 + 20);
    EXPECT_FLOAT_EQ(drawn->noteOnEvent->Duration, 0.2f);
    EXPECT_FLOAT_EQ(drawn->noteOnEvent->StartTime, 2);
    EXPECT_EQ(Sounding(45), 127);
    Press(X(45), kUpperY, "up");

    // A key the piece sounds is left to the piece.
    FileNoteOn(30, 90, 2, 1);
    const int before = notes->drawNoteRequests;
    // Index 30 in the call above is key number 31. The press must neither request a note nor raise
    // the velocity from 90 to 127.
    Press(X(31), kUpperY);
    EXPECT_EQ(notes->drawNoteRequests, before);
    EXPECT_EQ(Sounding(31), 90);
}

}  // namespace
