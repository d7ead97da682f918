/*
 * Draws notes one at a time and checks what each is made of: its objects and components, its start
 * position, its track and depth values, and its label. The scene settings are read while a note is
 * made, so direction, style, dimensions and editing mode are put in place before Draw() is called.
 * Several tests switch a setting halfway and draw another note to compare the two outcomes.
 */
#include "notes_scene.h"

namespace notestest {
namespace {

class NoteCreation : public NotesScene {};

TEST_F(NoteCreation, ANoteOnBecomesOneContainerWithItsBodyUnderTheNotesParent) {
    Note* n = Draw(60, 100, 0.5f, 2, 3);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->gameObject()->name, "Note Container");
    EXPECT_EQ(n->gameObject()->transform()->parent(), na->notes->transform());
    ASSERT_TRUE(n->note);
    EXPECT_EQ(n->note->layer, 9);
    EXPECT_TRUE(n->noteSpriteRenderer);
    EXPECT_FALSE(n->noteMeshRenderer);
    EXPECT_FALSE(n->noteTrace);
    // Pitches count from the lowest piano key, MIDI number 21, so MIDI number 60 becomes 60 - 21 =
    // 39.
    EXPECT_FLOAT_EQ(n->pitch, 39);
    EXPECT_EQ(n->PitchBeforeMove, 39);
    EXPECT_FLOAT_EQ(n->velocity, 100);
    EXPECT_FLOAT_EQ(n->startTime, 0.5f);
    EXPECT_FLOAT_EQ(n->track, 3);
    EXPECT_FLOAT_EQ(n->noteDuration, 2);
    EXPECT_FLOAT_EQ(n->noteDrawLength, n->drawHeight);
    // The diameter grows with velocity from 0.5 to 1; velocity 100 gives about 0.894.
    EXPECT_NEAR(n->noteDiameter, 100.0f / 127 * 0.5f + 0.5f, 1e-6f);
    EXPECT_EQ(na->notes->transform()->childCount(), 1);
    for (auto* m : {&na->NoteSprite2023Material, &na->NoteSpecularMaterial, &na->NoteReflectionMaterial,
                    &na->NoteGlowMaterial, &na->NoteOutline2023Material, &na->NoteMaterialSpriteNormal,
                    &na->LabelVerdanaMaterial, &na->LabelOpenSansMaterial})
        EXPECT_TRUE(*m) << "every note material loads";
}

TEST_F(NoteCreation, FileNotesStartOneBufferAboveLiveNotesMovingDown) {
    media->trackTime = 1;
    Note* file = Draw(60, 100, 0.5f, 1, 0, 0);
    const float H = scene->sceneHeight, speed = scene->physicalAnimationSpeed;
    const float x = na->GetNotePosition(39, false, false);
    // The note started at 0.5 and the clock stands at 1, so it has already come down by half a
    // second of travel from 3 units above the scene.
    EXPECT_FLOAT_EQ(file->transform()->localPosition.y, H + 3 - speed * 0.5f);
    EXPECT_FLOAT_EQ(file->transform()->localPosition.x, x);
    // A live note is moved at once by its age, which is 0 on the manual clock.
    Note* live = Draw(62, 100, 0, 0.01f, 0, 1);
    EXPECT_FLOAT_EQ(live->transform()->localPosition.y, H);
}

TEST_F(NoteCreation, StartPositionsFollowTheDirection) {
    na->horizontalOffsetFactor = 0.25f;
    const float W = scene->sceneWidth;
    scene->AnimationDirection = "right";
    Note* right = Draw(60);
    // A note moving right starts on the left boundary, W / 4 - W / 2 = -W / 4, with no buffer. One
    // moving left starts 3 units beyond the right boundary. In both cases the key position runs
    // along y.
    EXPECT_FLOAT_EQ(right->transform()->localPosition.x, W * 0.25f - W / 2);
    EXPECT_FLOAT_EQ(right->transform()->localPosition.y, na->GetNotePosition(39, false, false));
    scene->AnimationDirection = "left";
    Note* left = Draw(60);
    EXPECT_FLOAT_EQ(left->transform()->localPosition.x, W / 2 + 3 + W * 0.25f);
    scene->AnimationDirection = "up";
    Note* up = Draw(60);
    EXPECT_FLOAT_EQ(up->transform()->localPosition.y, KeyboardAnimation::Instance->keyboardTop);
}

TEST_F(NoteCreation, ChannelColoursUseTheChannelsPlaceOrMinusOne) {
    scene->UseChannelForTrackColor = true;
    scene->RandomTrackColorOn = false;
    // The track is the channel's place in this list, and the 7 passed in is ignored: channel 1
    // stands at place 1, and channel 9 is not listed and gives -1, for which GetPitchColor falls
    // back to the first colour. Random track colours bring the passed track back.
    media->sequencer->channels = std::make_shared<std::vector<int>>(std::vector<int>{4, 1});
    na->DrawNote(NoteOn(60, 90, 0, 1, 1), 1, 7, 0, 0);
    EXPECT_FLOAT_EQ(Notes().back()->track, 1);
    na->DrawNote(NoteOn(60, 90, 0, 1, 9), 1, 7, 0, 0);
    EXPECT_FLOAT_EQ(Notes().back()->track, -1);
    scene->RandomTrackColorOn = true;
    na->DrawNote(NoteOn(60, 90, 0, 1, 9), 1, 7, 0, 0);
    EXPECT_FLOAT_EQ(Notes().back()->track, 7);
}

TEST_F(NoteCreation, DepthJitterDiffersPerNoteAndRepeatsOnEveryRun) {
    std::vector<float> first;
    for (int i = 0; i < 4; ++i) first.push_back(Draw(60 + i)->randomZOffset);
    EXPECT_NE(first[0], first[1]);
    for (float z : first) EXPECT_LE(std::fabs(z), 0.0005f);
    // Setting the seed back restarts the series of offsets, so the same four draws must repeat it
    // value by value. The dense batch test counts on this to get two equal pieces.
    na->zOffsetSeed = 0;
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Draw(60 + i)->randomZOffset, first[size_t(i)]);
}

TEST_F(NoteCreation, ThreeDNotesGetTheirOwnMeshAndCircleStylesATrace) {
    scene->NoteDimensions = "3D";
    scene->NoteShape3D = "round";
    // The meshes are prepared after the shape is chosen and before the first 3D note is drawn.
    na->PrepareNoteMeshes();
    Note* bar = Draw(60, 100, 0, 2);
    ASSERT_TRUE(bar->noteMeshRenderer);
    ASSERT_TRUE(bar->noteMeshFilter);
    EXPECT_TRUE(bar->noteMeshFilter->sharedMesh);
    EXPECT_GT(bar->noteMeshFilter->sharedMesh->vertexCount(), 0);
    EXPECT_EQ(bar->noteMeshRenderer->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(bar->noteSpriteRenderer);
    scene->NoteStyle = "clearCircle";
    Note* circle3D = Draw(62);
    ASSERT_TRUE(circle3D->noteTrace);
    EXPECT_FALSE(circle3D->traceSpriteRenderer) << "a 3D trace gets no renderer";
    scene->NoteDimensions = "2D";
    Note* circle2D = Draw(64);
    ASSERT_TRUE(circle2D->traceSpriteRenderer);
    EXPECT_EQ(circle2D->traceSpriteRenderer->drawMode, SpriteDrawMode::Sliced);
}

TEST_F(NoteCreation, SimpleDrawModeMakesNoDecorationsAndShowsEveryBody) {
    // Label, outline and a trace style are all asked for, so their absence below is due to the
    // editing mode alone.
    scene->NoteLabelsOn = true;
    scene->NoteOutlineOn = true;
    scene->NoteStyle = "clearCircle";
    scene->AnimationDirection = "up";
    scene->MIDIEditingOn = true;
    Note* n = Draw(60);
    EXPECT_FALSE(n->label);
    EXPECT_FALSE(n->outline);
    EXPECT_FALSE(n->noteGlow);
    EXPECT_FALSE(n->noteTrace);
    EXPECT_TRUE(n->boxCollider);
    // The collider is 0.1 wider than the drawn note.
    EXPECT_NEAR(n->boxCollider->size.x, n->drawWidth + 0.1f, 1e-6f);
    // Outside simple-draw mode the same note gets its label and its outline copy.
    scene->MIDIEditingOn = false;
    scene->NoteStyle = "pianoRoll";
    Note* decorated = Draw(60);
    EXPECT_TRUE(decorated->label);
    EXPECT_TRUE(decorated->outline);
    EXPECT_EQ(decorated->label->name, "Label Container");
    EXPECT_EQ(decorated->labelComponent->text, "C");
}

TEST_F(NoteCreation, LabelSizesGrowWithTheSquareAboveOne) {
    scene->NoteLabelsOn = true;
    struct Case {
        // Sizes above 1 are squared, 1.2 * 1.2 = 1.44, while smaller ones stay as they are. At 0.4
        // the font keeps size 2 and the label is scaled down by half instead.
        float size, E, font, scale;
    } cases[] = {{1.2f, 1.44f, 3, 1}, {0.9f, 0.9f, 2, 1}, {0.4f, 0.4f, 2, 0.5f}};
    for (const Case& c : cases) {
        scene->NoteLabelSize = c.size;
        Note* n = Draw(61);
        ASSERT_TRUE(n->labelComponent);
        EXPECT_NEAR(n->labelScale, c.E, 1e-5f) << c.size;
        EXPECT_FLOAT_EQ(n->labelComponent->fontSize, c.font) << c.size;
        EXPECT_NEAR(n->label->transform()->localScale.y, c.scale, 1e-5f) << c.size;
        // Before a piece's key is applied the names in use are the flat spelling.
        EXPECT_EQ(n->labelComponent->text, "Db");
    }
}

}  // namespace
}  // namespace notestest
