/*
 * Checks where notes lie and how large they are drawn, often on bare Note objects that never enter
 * the scene. The position tests turn a pitch into a value between about -1 and 1 and then into a
 * place along the keyboard. The size tests call SetNoteDrawWidthHeight first, which derives width,
 * height and diameter offset from the draw length, and then SetNotePositionVariables where the
 * body's place is wanted, because it builds on those results.
 */
#include "notes_scene.h"

namespace notestest {
namespace {

class NoteLayout : public NotesScene {};

TEST_F(NoteLayout, KeyCentreValuesFollowTheKeyLayout) {
    struct Case {
        float pitch, value;
    } cases[] = {{0, -0.97882f}, {3, -0.90416f}, {39, -0.09698f}, {44, 0.01849f}, {87, 0.97925f}};
    for (const Case& c : cases) EXPECT_NEAR(na->GetNotePositionValue(c.pitch, false), c.value, 1e-5f) << c.pitch;
    // Between classes there is no per-class offset.
    EXPECT_NEAR(na->GetNotePositionValue(3.5f, false), (3.5f + 0.4f + 0.6f) / 44.6f - 1 + 0.001f, 1e-6f);
}

TEST_F(NoteLayout, DistortionFollowsTheSignOfTheSetting) {
    // A setting of 50 moves both ends up by about 0.098: 0.979 becomes 1.077 and -0.979 becomes
    // -0.881. At -50 the lowest key moves down by the same amount, so values may pass beyond -1
    // and 1.
    scene->NotePositionDistortion = 50;
    EXPECT_NEAR(na->GetNotePositionValue(87, true), 1.07718f, 1e-4f);
    EXPECT_NEAR(na->GetNotePositionValue(0, true), -0.88094f, 1e-4f);
    scene->NotePositionDistortion = -50;
    EXPECT_NEAR(na->GetNotePositionValue(0, true), -1.0767f, 1e-4f);
}

TEST_F(NoteLayout, EndKeysAreSpacedEvenlyAcrossTheKeyboard) {
    const float kw = scene->keyboardWidth;
    // The two end keys don't use the values of the table above, -0.97882 and 0.97925, but a
    // symmetric 0.97753 on either side. Key 39 keeps its own value. Half the keyboard's width
    // turns a value into a distance.
    EXPECT_NEAR(na->GetNotePosition(0, false, false), -0.97753f * kw * 0.5f, 1e-4f);
    EXPECT_NEAR(na->GetNotePosition(87, false, false), 0.97753f * kw * 0.5f, 1e-4f);
    EXPECT_NEAR(na->GetNotePosition(39, false, false), -0.09698f * kw * 0.5f, 1e-4f);
}

TEST_F(NoteLayout, EditorLanesAreEvenlySpacedSideways) {
    scene->AnimationDirection = "right";
    scene->MIDIEditingOn = true;
    const float step = na->GetNotePosition(11, false, false) - na->GetNotePosition(10, false, false);
    // The loop stops at 86 because p + 1 must not pass 87, the last key; it covers all 87 gaps.
    for (int p = 0; p < 87; ++p)
        EXPECT_NEAR(na->GetNotePosition(float(p + 1), false, false) - na->GetNotePosition(float(p), false, false),
                    step, 1e-4f);
    EXPECT_NEAR(step, scene->animationHeight * 0.5f * 0.9875f / 44, 1e-5f);
}

TEST_F(NoteLayout, CircleNotesTakeTheirLengthFromTheDiameter) {
    scene->NoteStyle = "clearCircle";
    struct Case {
        // With a diameter of 0.6, the offset is a quarter of the width, 0.45 / 4 = 0.1125, until
        // the width reaches the diameter, and then stays at 0.6 / 4 = 0.15. Only a length beyond
        // the diameter makes the note wider than 0.6 and counts as past the minimum.
        float len, width, offset;
        bool past;
    } cases[] = {{0.3f, 0.45f, 0.1125f, false}, {0.5f, 0.6f, 0.15f, false}, {0.8f, 0.8f, 0.15f, true}};
    for (const Case& c : cases) {
        Note n;
        n.noteDiameter = 0.6f;
        n.noteDrawLength = c.len;
        na->SetNoteDrawWidthHeight(n);
        EXPECT_NEAR(n.drawWidth, c.width, 1e-6f) << c.len;
        EXPECT_NEAR(n.diameterPositionOffset, c.offset, 1e-6f) << c.len;
        EXPECT_EQ(n.pastMinimumLength, c.past) << c.len;
        EXPECT_FLOAT_EQ(n.drawHeight, 0.6f);
        EXPECT_FLOAT_EQ(n.circleNoteScaler, 1.0f);
    }
}

TEST_F(NoteLayout, BarNotesKeepTheirMinimumLengthAndWhiteKeysAreWider) {
    for (float minimum : {1.0f, 3.0f}) {
        scene->NoteMinimumLength = minimum;
        Note n;
        n.pitch = 1;  // A#0, a black key
        n.noteDrawLength = 0.01f;
        na->SetNoteDrawWidthHeight(n);
        // A length of 0.01 is below the minimum, so the minimum shows: a setting of 1 adds nothing
        // to the smallest draw size and 3 adds 2.
        EXPECT_FLOAT_EQ(n.drawHeight, na->minimumDrawSize + (minimum - 1));
        EXPECT_FLOAT_EQ(n.drawWidth, std::max(scene->animationWidth / 88, na->minimumDrawSize));
    }
    scene->NoteMinimumLength = 1;
    Note white;
    white.pitch = 0;
    white.noteDrawLength = 2;
    // The smallest draw size is lowered so that it doesn't take the place of the white key's
    // width, which is to be measured here.
    na->minimumDrawSize = 0.1f;
    na->SetNoteDrawWidthHeight(white);
    EXPECT_FLOAT_EQ(white.drawWidth, scene->animationWidth / 88 * na->whiteKeyWidthFactor);
    EXPECT_FLOAT_EQ(white.drawHeight, 2);
    EXPECT_TRUE(white.pastMinimumLength);
}

TEST_F(NoteLayout, OutlinesMakeEveryNoteLargerAlsoInTheEditor) {
    // The scene's flags are read when a note is sized and not when it is made, so four notes made
    // together can each be sized under other settings.
    Note plain, outlined, editorPlain, editorOutlined;
    for (Note* n : {&plain, &outlined, &editorPlain, &editorOutlined}) n->noteDrawLength = 2;
    na->SetNoteDrawWidthHeight(plain);
    scene->NoteOutlineOn = true;
    na->SetNoteDrawWidthHeight(outlined);
    EXPECT_NEAR(outlined.drawWidth - plain.drawWidth, 0.03f, 1e-6f);
    EXPECT_NEAR(outlined.drawHeight - plain.drawHeight, 0.03f, 1e-6f);
    scene->MIDIEditingOn = true;
    na->SetNoteDrawWidthHeight(editorOutlined);
    scene->NoteOutlineOn = false;
    na->SetNoteDrawWidthHeight(editorPlain);
    EXPECT_NEAR(editorOutlined.drawWidth - editorPlain.drawWidth, 0.03f, 1e-6f);
}

TEST_F(NoteLayout, BodySitsBehindTheLeadingPointOfTheContainer) {
    struct Case {
        const char* dir;
        float sign;
    } cases[] = {{"down", 1}, {"up", -1}, {"left", 1}, {"right", -1}};
    for (const Case& c : cases) {
        scene->AnimationDirection = c.dir;
        Note n;
        n.noteDrawLength = 2;
        na->SetNoteDrawWidthHeight(n);
        na->SetNotePositionVariables(n);
        const bool vertical = std::string(c.dir) == "down" || std::string(c.dir) == "up";
        const float along = vertical ? n.notePositionY : n.notePositionX;
        // Half the length of 2 lies between the container's point and the middle of the body,
        // ahead or behind by direction; the other axis stays at 0.
        EXPECT_FLOAT_EQ(along, c.sign * 1.0f) << c.dir;
        EXPECT_FLOAT_EQ(vertical ? n.notePositionX : n.notePositionY, 0) << c.dir;
        EXPECT_FLOAT_EQ(n.noteDrawLength, 2) << c.dir;
    }
}

TEST_F(NoteLayout, CircleNotesMovingDownKeepANegativeDiameterOffset) {
    scene->NoteStyle = "blurredCircle";
    Note n;
    n.noteDiameter = 0.6f;
    n.noteDrawLength = 0.8f;
    na->SetNoteDrawWidthHeight(n);
    na->SetNotePositionVariables(n);
    // Sizing leaves the offset at +0.15, as in the table for length 0.8, and the position step
    // turns it negative for downward motion. The body then lies at 0.4 - 0.15 = 0.25 and the trace
    // at half the diameter.
    EXPECT_FLOAT_EQ(n.diameterPositionOffset, -0.15f);
    EXPECT_FLOAT_EQ(n.notePositionY, 0.8f / 2 - 0.15f);
    EXPECT_FLOAT_EQ(n.noteTracePosition, 0.3f);
}

TEST_F(NoteLayout, WidthChecksRaiseTheNoteSizeAtMostToTwo) {
    na->minimumDrawSize = 0.33f;
    scene->NoteSize = 1;
    // A width of 8.8 / 88 = 0.1 would need a size of 3.3 to reach the minimum of 0.33, so the
    // result shows the cap of 2.
    scene->animationWidth = 8.8f;  // small width 0.1
    na->CheckNoteWidthAgainstVariables(false);
    EXPECT_FLOAT_EQ(scene->NoteSize, 2);
}

TEST_F(NoteLayout, PixelsPerWorldUnitComeFromTheMainCamera) {
    EXPECT_GT(na->WorldToPixel(), 0);
    EXPECT_NEAR(na->WorldToPixel() * na->PixelToWorld(), 1, 1e-6f);
    na->horizontalOffsetFactor = 0.25f;
    // The boundary is 4.425 - 8.85 = -4.425 for a view 17.7 wide.
    EXPECT_FLOAT_EQ(na->GetHorizontalLeftBoundary(), 17.7f * 0.25f - 17.7f / 2);
}

}  // namespace
}  // namespace notestest
