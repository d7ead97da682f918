/*
 * Checks what a note hands to its renderers: sprite, size, outline margin, circle trace and
 * texture offsets. A test draws one note under chosen scene options, sometimes changes its size or
 * the options afterwards and calls the update method again, then reads the renderer or its
 * property block.
 */
#include "notes_scene.h"

namespace notestest {
namespace {

class NoteRenderers : public NotesScene {
  protected:
    float BlockFloat(Renderer* r, const char* name) {
        const ShaderValue* v = r->propertyBlock().Find(Shader::PropertyToID(name));
        // The fallback is a value no test expects, so a property that was not written fails
        // instead of passing as zero.
        return v ? v->v.x : -99;
    }
};

TEST_F(NoteRenderers, GlowSizesFollowTheSmallerSideOfTheNote) {
    scene->GlowMasterOn = true;
    scene->NoteGlowOn = true;
    na->glowWidth0 = 0.2f;
    na->glowWidth1 = 0.3f;
    na->glowWidth2 = 0.4f;
    na->glowWidth3 = 0.5f;
    Note* n = Draw(60);
    struct Case {
        float side;
        int k;
    } cases[] = {{0.3f, 0}, {0.30001f, 1}, {0.45f, 2}, {0.6f, 3}};
    // The smaller side picks the widest glow width below it, so a side equal to glowWidth1 still
    // takes sprite 0. For 0.45 that is 0.4, and the body is drawn 0.45 + 3 - 0.4 = 3.05 wide and
    // 4.6 high.
    for (const Case& c : cases) {
        n->drawWidth = c.side;
        n->drawHeight = 2;
        na->UpdateNoteSpriteRenderers(*n, false);
        const float w = na->GlowWidth(c.k);
        EXPECT_FLOAT_EQ(n->glowDrawWidth, c.side + 3 - w) << c.side;
        EXPECT_EQ(n->noteSpriteRenderer->size, Vector2(c.side + 3 - w, 2 + 3 - w)) << "the body is drawn at the glow's size";
        EXPECT_EQ(n->noteSpriteRenderer->sprite, na->GlowSprite(c.k));
    }
}

TEST_F(NoteRenderers, OutlineMarginsGrowFasterAboveTwoThirds) {
    scene->NoteOutlineOn = true;
    // The first margin is 0.066 per unit of width. At that rate a width of 1 would give 0.066, but
    // 0.11088 is expected.
    for (auto [width, margin] : {std::pair{0.66f, 0.04356f}, std::pair{1.0f, 0.11088f}}) {
        scene->OutlineWidth = width;
        Note* n = Draw(60);
        ASSERT_TRUE(n->outlineSpriteRenderer);
        EXPECT_NEAR(n->outlineSpriteRenderer->size.x - n->drawWidth, margin, 1e-5f) << width;
        EXPECT_FLOAT_EQ(n->outline->transform()->localPosition.z, -0.000001f);
    }
}

TEST_F(NoteRenderers, ClearCirclesShorterThanHalfTheirDiameterShowNoStreak) {
    scene->NoteStyle = "clearCircle";
    Note* n = Draw(60, 127, 0, 0.05f);  // length 0.1 against a diameter of 1
    ASSERT_TRUE(n->traceSpriteRenderer);
    // Without this check, missing sprites would compare equal as null and the test would pass.
    ASSERT_TRUE(na->NoteNoStreak && na->NoteFullStreak && na->NoteTraceBlurred) << "the circle sprites load";
    EXPECT_EQ(na->NoteNoStreak->border().x, 64);
    EXPECT_EQ(n->noteSpriteRenderer->sprite, na->NoteNoStreak);
    EXPECT_EQ(n->traceSpriteRenderer->sprite, na->NoteNoStreak);
    EXPECT_FLOAT_EQ(n->traceStartScale, n->circleNoteScaler);
}

TEST_F(NoteRenderers, FixedSidewaysTexturesSampleTheMiddleAndKeepTheirPlace) {
    scene->NoteTextureOn = true;
    scene->AnimationDirection = "right";
    scene->TextureMovesWithNotes = false;
    scene->RandomizeTexture = false;
    Note* n = Draw(60);
    na->SetNoteUVOffset(*n, false, true, true);
    EXPECT_FLOAT_EQ(BlockFloat(n->noteSpriteRenderer.Get(), "_UVXOffset"), 0.5f);
    scene->AnimationDirection = "down";
    scene->TextureMovesWithNotes = true;
    scene->RandomizeTexture = true;
    na->SetNoteUVOffset(*n, false, true, true);
    const float v = BlockFloat(n->noteSpriteRenderer.Get(), "_UVYOffset");
    // The last argument asks for a new random place; false must keep the one already chosen, or
    // the texture would jump on each update.
    na->SetNoteUVOffset(*n, false, true, false);
    EXPECT_FLOAT_EQ(BlockFloat(n->noteSpriteRenderer.Get(), "_UVYOffset"), v) << "no new random: same place";
    EXPECT_FLOAT_EQ(BlockFloat(n->noteSpriteRenderer.Get(), "_DrawWidth"), n->drawWidth);
}

}  // namespace
}  // namespace notestest
