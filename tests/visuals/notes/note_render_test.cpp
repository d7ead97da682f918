/*
 * Builds the note sprites and draws notes into an off-screen picture, then reads pixels to see
 * that shape, glow, colour and place are right. Colours and styles are set first, then bar sprites
 * are built, then notes are drawn and moved to a track time, and last the picture is taken. Circle
 * notes skip the building step, because their style does not use built sprites. The final tests
 * cover the build requests themselves: how they queue behind the creatingNoteSprites flag and how
 * that flag is let go.
 */
#include "notes_scene.h"

#include <set>

namespace notestest {
namespace {

class NoteRender : public NotesScene {
  protected:
    // Expects the build to finish within the StartCoroutine call, with no frame in between. A
    // failed ASSERT here leaves this helper only, and the calling test runs on.
    void BuildSprites() {
        na->StartCoroutine(na->CreateNoteSprites());
        ASSERT_FALSE(na->creatingNoteSprites);
    }
    // The notes' frame seen whole: x across -W/2..W/2, y 0..H.
    std::shared_ptr<RenderTexture> Render(int w = 354, int h = 200) { return RenderNotes(w, h); }
    // Pixel of a point of the notes' frame.
    static Color32 At(Image& img, float x, float y, float W, float H) {
        // At 354 pixels for a width of 17.7, one unit is 20 pixels and x = 0 falls on column 177.
        // The clamp matters at the far edges: y = 0 gives row 200, one past the last.
        const int px = std::clamp(int((x / W + 0.5f) * float(img.width)), 0, img.width - 1);
        const int py = std::clamp(int((1 - y / H) * float(img.height)), 0, img.height - 1);  // row 0 at the top
        const uint8_t* p = img.At(px, py);
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(NoteRender, TwoDNoteSpritesAreSlicedSnapshotsWithATransparentRim) {
    scene->GlowMasterOn = false;
    BuildSprites();
    ASSERT_TRUE(na->noteSprite);
    ASSERT_TRUE(na->noteSnapshotTexture);
    const auto& px = na->noteSnapshotTexture->pixels32();
    const int w = na->noteSnapshotTexture->width();
    EXPECT_EQ(w, 192);
    // Walks the first row and the first column. An opaque rim would show as a hard edge where the
    // stretched sprite ends.
    for (int i = 0; i < w; ++i) {
        EXPECT_EQ(px[size_t(i)].a, 0);
        EXPECT_EQ(px[size_t(i * w)].a, 0);
    }
    EXPECT_GT(px[size_t(96 * w + 96)].a, 200) << "the middle is covered";
    EXPECT_FLOAT_EQ(na->noteSprite->pixelsPerUnit(), 256);
    // A border makes the sprite sliced, so its corners keep their size when the note is stretched.
    EXPECT_GT(na->noteSprite->border().x, 0);
}

TEST_F(NoteRender, GlowSpritesKeepAHaloInsideTheNote) {
    scene->GlowMasterOn = true;
    scene->NoteGlowOn = true;
    BuildSprites();
    EXPECT_FALSE(na->noteSprite) << "with glow the body shows the glow sprite";
    for (auto* s : {&na->glowSprite0, &na->glowSprite1, &na->glowSprite2, &na->glowSprite3}) ASSERT_TRUE(*s);
    EXPECT_EQ(na->glowSprite3->border().x, 255);
    // The widths share one picture of each kind, so notes of every width draw in one run.
    std::set<std::pair<float, float>> places;
    for (auto* s : {&na->glowSprite0, &na->glowSprite1, &na->glowSprite2, &na->glowSprite3}) {
        EXPECT_EQ((*s)->texture(), na->glowTexture0);
        // A set drops repeats, so four entries mean that no two widths share a place.
        places.insert({(*s)->rect().x, (*s)->rect().y});
    }
    EXPECT_EQ(places.size(), 4u) << "each width in its own place";
    EXPECT_EQ(na->glowNoteTexture3, na->glowNoteTexture0);
    // The widths' pictures may share a texture: each sprite names its own part.
    const auto& g = na->glowTexture0->pixels32();
    const auto& m = na->glowNoteTexture0->pixels32();
    const Rect place = na->glowSprite0->rect();
    const size_t w = size_t(na->glowTexture0->width());
    // Offsets start at the sprite's own rect, not at the texture's origin. The same index reads
    // both textures, which therefore must have the same width and layout.
    const size_t centre = size_t(place.y + 256) * w + size_t(place.x + 256), corner = size_t(place.y) * w + size_t(place.x);
    EXPECT_GE(g[centre].a, 6);
    EXPECT_EQ(m[centre].a, 255) << "the note covers the centre";
    EXPECT_EQ(g[corner].a, 0) << "the halo has faded out at the corner";
}

TEST_F(NoteRender, ANoteIsDrawnWhereItsTimePutsIt) {
    scene->GlowMasterOn = false;
    scene->ColorMode = "singleColor";
    scene->KeyColor = Color(1, 0.2f, 0.1f, 1);
    scene->NoteOpacity = 1;
    na->overlayColors.SetOverlayColor(*scene);
    BuildSprites();
    Note* n = Draw(60, 100, 1, 1);  // C4, one second long, starting at 1 s
    // The note needs 3 / 2 = 1.5 s to cross the buffer above the view, then falls for 2 s at speed
    // 2, so its lower edge is 4 below the top, at y = 6. Being 2 high, it covers 6 to 8, and the
    // probe above it reads y = 9.
    media->trackTime = 1 + 3.0f / scene->physicalAnimationSpeed + 2;  // two seconds into the view
    na->AnimateNotes();
    const float W = scene->sceneWidth, H = scene->sceneHeight;
    const Vector3 c = n->transform()->localPosition;
    ASSERT_NEAR(c.y, H - 4, 1e-4f);
    Image img = Render()->ReadPixels();
    const Color32 inside = At(img, c.x, c.y + n->drawHeight * 0.5f, W, H);
    EXPECT_GT(inside.r, 60);
    // Compares channels rather than exact values, so shading may change the brightness but not the
    // hue.
    EXPECT_GT(inside.r, 3 * inside.b) << "the note's own colour";
    const Color32 above = At(img, c.x, c.y + n->drawHeight + 1, W, H);
    const Color32 beside = At(img, c.x + 2, c.y + n->drawHeight * 0.5f, W, H);
    EXPECT_LT(above.r, 30);
    EXPECT_LT(beside.r, 30);
}

TEST_F(NoteRender, CircleNotesShowTheirHeadAtTheirTime) {
    scene->NoteStyle = "clearCircle";
    scene->ColorMode = "singleColor";
    scene->KeyColor = Color(0.1f, 1, 0.2f, 1);
    scene->NoteOpacity = 1;
    na->overlayColors.SetOverlayColor(*scene);
    Note* n = Draw(60, 127, 1, 1);
    media->trackTime = 1 + 3.0f / scene->physicalAnimationSpeed + 2;
    na->AnimateNotes();
    const Vector3 c = n->transform()->localPosition;
    Image img = Render()->ReadPixels();
    // The head is not at the transform's own position but notePositionY above it.
    const Color32 head = At(img, c.x, c.y + n->notePositionY, scene->sceneWidth, scene->sceneHeight);
    EXPECT_GT(head.g, 100);
    EXPECT_GT(head.g, 2 * head.r);
    const Color32 beside = At(img, c.x + 2, c.y + n->notePositionY, scene->sceneWidth, scene->sceneHeight);
    EXPECT_LT(beside.g, 30);
}

TEST_F(NoteRender, NotesOfOneLookDrawInOneBatch) {
    scene->GlowMasterOn = false;
    BuildSprites();
    for (int i = 0; i < 40; ++i) Draw(30 + i, 60 + i, 0.1f * float(i), 1);
    // The earliest note stands at 13 - 11 = 2 and the latest, started at 3.9 s, at 9.8, both
    // inside 0 to 10.
    media->trackTime = 5.5f;  // every note inside the view
    na->AnimateNotes();
    // Cleared after the notes have moved, so that the counts belong to the one picture below.
    GraphicsDevice::Stats().Reset();
    Render();
    EXPECT_LE(GraphicsDevice::Stats().drawCalls, 2);
    EXPECT_EQ(GraphicsDevice::Stats().renderersDrawn, 40);
}

}  // namespace
}  // namespace notestest

namespace notestest {
namespace {

class NoteSpriteRequests : public NotesScene {};

TEST_F(NoteSpriteRequests, WaitingRequestsGiveWayToTheNewestAndCirclesNeverBuild) {
    scene->GlowMasterOn = false;
    // Set by hand to hold both requests in their wait. Once it clears, a single frame must end
    // both, the older by giving up and the newer by building.
    na->creatingNoteSprites = true;  // a build under way
    RoutineHandle older = na->StartCoroutine(na->CreateNoteSprites());
    RoutineHandle newer = na->StartCoroutine(na->CreateNoteSprites());
    EXPECT_TRUE(older.Running());
    EXPECT_TRUE(newer.Running());
    na->creatingNoteSprites = false;
    Engine::RunFrame();
    EXPECT_FALSE(older.Running());
    EXPECT_FALSE(newer.Running());
    EXPECT_TRUE(na->noteSprite) << "the newest request built";
    auto built = na->noteSprite;
    scene->NoteStyle = "clearCircle";
    na->StartCoroutine(na->CreateNoteSprites());
    EXPECT_EQ(na->noteSprite, built) << "circle styles keep the previous sprites";
}

TEST_F(NoteSpriteRequests, ABuildThatCannotRenderStillEndsItsBusyFlag) {
    scene->NoteStyle = "pianoRoll";
    // Destroyed at once, because ordinary destruction would wait for the end of the frame and the
    // build would still find the camera.
    DestroyImmediate(na->glowSpriteCamera->gameObject());
    na->StartCoroutine(na->CreateNoteSprites());
    // A flag left set would keep every later bar request waiting, as the test above shows.
    EXPECT_FALSE(na->creatingNoteSprites);
}

}  // namespace
}  // namespace notestest
