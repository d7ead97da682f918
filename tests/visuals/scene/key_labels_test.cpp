// Key labels in their four modes, the key guides at every C, and the piece's key choosing the
// names the labels show.

#include <gtest/gtest.h>

#include "platform/render/render.h"
#include "playback/noteroad_scene.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

using noteroad::NoteRoadScene;

// Runs the labels and guides on the note road scene, whose keyboard, notes and ui members the
// tests call directly. Labels are on at 80 percent before each test, and a test picks its mode and
// then calls UpdateKeyLabels to have it applied.
class KeyLabelsTest : public NoteRoadScene {
  protected:
    void SetUp() override {
        NoteRoadScene::SetUp();
        scene->KeyLabelsOn = true;
        scene->KeyboardOn = true;
        scene->KeyLabelsOpacity = 80;
    }
    // The texts of the shown labels, left to right.
    std::vector<std::string> ShownTexts() {
        std::vector<std::string> texts;
        for (Transform* child : keyboard->KeyboardLabels->transform()->children()) {
            // Labels that a mode doesn't show stay as inactive children, so they have to be
            // skipped here.
            if (!child->gameObject()->activeSelf()) continue;
            texts.push_back(child->gameObject()->GetComponent<TextLabel>()->text);
        }
        return texts;
    }
    // The child index is the key number, counted from 0 at the lowest A. This works in every mode
    // because all 88 labels exist while labels are on, shown or not.
    Handle<TextLabel> Label(int key) {
        return keyboard->KeyboardLabels->transform()->children()[size_t(key)]->gameObject()->GetComponent<TextLabel>();
    }
};

TEST_F(KeyLabelsTest, EachModeShowsItsKeysWithTheirNames) {
    struct Case {
        KeyLabelMode mode;
        size_t shown;
        std::string first, last;
    } cases[] = {
        {KeyLabelMode::Octaves, 8, "C0", "C7"},
        {KeyLabelMode::WhiteKeys, 52, "A", "C"},
        {KeyLabelMode::Solfege, 52, "La", "Do"},
        {KeyLabelMode::All, 88, "A", "C"},
    };
    // The counts follow from the 88 keys from A to C: 8 of them are C, 52 are white. Octave
    // numbers start at 0 on the lowest C, key 3.
    for (const Case& c : cases) {
        scene->KeyLabelsMode = c.mode;
        keyboard->UpdateKeyLabels();
        ASSERT_EQ(keyboard->KeyboardLabels->transform()->children().size(), 88u);
        const std::vector<std::string> texts = ShownTexts();
        ASSERT_EQ(texts.size(), c.shown);
        EXPECT_EQ(texts.front(), c.first);
        EXPECT_EQ(texts.back(), c.last);
    }
    // Flats are written with a b on the keys; black keys get white text, white keys black.
    EXPECT_EQ(Label(1)->text, "Bb");
    EXPECT_EQ(Label(1)->color.r, 1);
    EXPECT_EQ(Label(2)->color.r, 0);
    EXPECT_FLOAT_EQ(Label(1)->color.a, 0.8f);
    EXPECT_FLOAT_EQ(Label(2)->color.a, 0.8f);
    EXPECT_EQ(keyboard->KeyboardLabelMaterial->renderQueue(), 3080);
    // A key's label stands over the key; a black key's higher up.
    EXPECT_FLOAT_EQ(Label(5)->transform()->localPosition.x, notes->GetNotePositionUnscaled(5, true, false) - 0.15f);
    EXPECT_GT(Label(1)->transform()->localPosition.y, Label(2)->transform()->localPosition.y);

    // Switched off, the labels go.
    scene->KeyLabelsOn = false;
    keyboard->UpdateKeyLabels();
    EXPECT_TRUE(keyboard->KeyboardLabels->transform()->children().empty());
}

TEST_F(KeyLabelsTest, ThePiecesKeyRespellsTheLabelsAndTheNotes) {
    scene->KeyLabelsMode = KeyLabelMode::All;
    scene->Key = "D♯";
    scene->KeyQuality = "major";
    // UpdateKey rebuilds the names and refreshes the labels itself; no UpdateKeyLabels call is
    // needed. Key 5 is a D, which D♯ major spells as C double sharp, its leading note.
    ui->UpdateKey();
    EXPECT_EQ(ui->pitchLabels[5], "Cx");
    EXPECT_EQ(Label(5)->text, "Cx");
    EXPECT_EQ(Label(1)->text, "A♯");

    scene->Key = "D♭";
    scene->KeyQuality = "minor";
    ui->UpdateKey();
    EXPECT_EQ(Label(0)->text, "Bbb");
    // A falling note drawn now takes the new spelling.
    scene->NoteLabelsOn = true;
    media->sequencer->time = 1;
    // Note number 21 is the lowest A, key 0, so the falling note must carry the same name as that
    // key's label.
    notes->DrawNote(noteroad::FileNote(21, 90, 1, 1), 1, 0, 0, 0);
    bool found = false;
    for (Transform* child : notes->notes->transform()->children()) {
        Handle<Note> n = child->gameObject()->GetComponent<Note>();
        if (n && n->labelComponent) {
            EXPECT_EQ(n->labelComponent->text, "Bbb");
            found = true;
        }
    }
    // Without this check the test would pass when no note with a label was made, since the
    // comparison sits inside the loop's condition.
    EXPECT_TRUE(found);
}

TEST_F(KeyLabelsTest, GuidesStandAtEveryCOnlyAboveAnUprightKeyboard) {
    scene->KeyGuidesOn = true;
    scene->MIDIEditingOn = false;
    scene->KeyGuidesOpacity = 25;
    scene->AnimationDirection = "down";
    keyboard->UpdateKeyGuides();
    std::vector<Transform*> guides = keyboard->KeyGuides->transform()->children();
    ASSERT_EQ(guides.size(), 8u);
    EXPECT_TRUE(keyboard->KeyGuides->activeSelf());
    float lastX = -1e9f;
    for (Transform* g : guides) {
        // Each guide must stand further right than the one before, which also rules out two at the
        // same place; the start value lies far to the left of the scene.
        EXPECT_GT(g->localPosition.x, lastX);
        lastX = g->localPosition.x;
        Handle<SpriteRenderer> line = g->children()[0]->gameObject()->GetComponent<SpriteRenderer>();
        MaterialPropertyBlock block;
        line->GetPropertyBlock(block);
        EXPECT_FLOAT_EQ(block.GetColor("_BaseColor").a, 0.25f);
        EXPECT_FLOAT_EQ(g->children()[0]->localScale.y, scene->sceneHeight - keyboard->keyboardTop);
    }
    // The first guide is at the left edge of C1.
    EXPECT_FLOAT_EQ(guides[0]->localPosition.x, notes->GetNotePosition(3, false, true) +
                                                    scene->KeyboardHorizontalOffset * scene->sceneWidth -
                                                    scene->keyboardWidth / 88 * 0.8f);

    for (const char* direction : {"left", "right"}) {
        scene->AnimationDirection = direction;
        keyboard->UpdateKeyGuides();
        EXPECT_TRUE(keyboard->KeyGuides->transform()->children().empty()) << direction;
    }
    scene->AnimationDirection = "up";
    // The direction is vertical again, so it is the editor that removes the guides here and not
    // the sideways rule checked above.
    scene->MIDIEditingOn = true;
    keyboard->UpdateKeyGuides();
    EXPECT_TRUE(keyboard->KeyGuides->transform()->children().empty());
}

}  // namespace
