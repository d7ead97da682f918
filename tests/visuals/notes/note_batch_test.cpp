/*
 * Draws the same notes twice, through their own renderers and through the shared batch, reads both
 * frames back and counts the pixels that differ. The fixture fixes opacity and colours, gets the
 * note sprites made, lays out a set piece and takes its picture at given track times; the tests
 * then vary colour mode, textures, speed and piece size around it. Both runs need the same
 * sprites, shader globals and times, so that a difference can only come from the way of drawing.
 * Other tests look at the bookkeeping: which notes carry the batched flag, and which stay baked
 * once their property block changes.
 */
#include "notes_scene.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/render/device.h"
#include "visuals/notes/NoteBatch.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace notestest {
namespace {

// The batch against the notes' own renderers: the same notes drawn both ways.
class NoteBatchLook : public NotesScene {
  protected:
    // The base set-up comes first, because scene and na are used right after it. The overlay comes
    // last, because it works from the scene values set above it.
    void SetUp() override {
        NotesScene::SetUp();
        scene->NoteOpacity = 1;
        scene->KeyColor = Color(1, 0.3f, 0.1f, 1);
        na->overlayColors.SetOverlayColor(*scene);
    }
    // A picture has 354 * 200 = 70800 pixels. The limits of 20 and 40 differing pixels and the
    // floors of 500 and 5000 lit ones are to be read against that number.
    Image Picture() { return RenderNotes(354, 200)->ReadPixels(); }
    // Both ways' pictures from the same sprites.
    void BuildSprites() {
        // Creating the sprites is a coroutine that goes on while Flush() runs, so the loop turns
        // until its flag drops. The limit of 100 rounds makes sprites that never finish a failed
        // check and not an endless loop.
        na->StartCoroutine(na->CreateNoteSprites());
        for (int i = 0; i < 100 && na->creatingNoteSprites; ++i) Flush();
        ASSERT_FALSE(na->creatingNoteSprites);
        for (int i = 0; i < 3; ++i) Flush();
    }
    // Overlapping notes over several keys, lengths and starts.
    void DrawPiece() {
        // The step of 5 modulo 30 gives six keys, 40 to 65, so notes i and i + 6 share a key and
        // start 6 * 0.12 = 0.72 s apart. Lengths run 0.05, 0.35, 0.65 and 0.95 s, so the longest
        // ones reach into the next note on their key. The last note starts at 35 * 0.12 = 4.2 s.
        for (int i = 0; i < 36; ++i)
            Draw(40 + (i * 5) % 30, 30 + (i * 13) % 97, 0.12f * float(i), 0.05f + 0.3f * float(i % 4), i % 3);
    }
    // Pixels whose channels differ by more than a rounding step.
    static int Differing(const Image& a, const Image& b) {
        // Counts pixels and not channels: the break leaves the channel loop at the first one that
        // is off by more than 3 of 255. Alpha is not compared. The loops run over the size of a,
        // so b must be at least as large.
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])) > 3) {
                        ++n;
                        break;
                    }
        return n;
    }
    // The distinct colours among the lit pixels, a sixteenth of a channel apart.
    static int Colours(const Image& a) {
        // Each colour is packed into 12 bits from the top four bits of its channels: (250, 30, 10)
        // becomes 15 << 8 | 1 << 4 | 0 = 3856. Slightly different shades fall together this way,
        // and pixels with no channel above 40 are left out as background.
        std::set<int> seen;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const uint8_t* p = a.At(x, y);
                if (std::max({p[0], p[1], p[2]}) > 40) seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | p[2] >> 4);
            }
        return static_cast<int>(seen.size());
    }
    // The comparison binds tighter than +=, so each pixel adds 0 or 1 and the result is a count,
    // not a sum of brightness. The threshold of 40 is the one Colours() uses.
    static int Lit(const Image& a) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) n += std::max({a.At(x, y)[0], a.At(x, y)[1], a.At(x, y)[2]}) > 40;
        return n;
    }
    // The pictures of the piece at these track times, batched or not.
    std::vector<Image> Pictures(bool batched, const std::vector<float>& times) {
        // The way of drawing is chosen before any note of the piece exists, so that all of them
        // are made under it.
        na->batchingOn = batched;
        na->RemoveAllNotes();
        Flush();
        // A frame may bring notes of its own: only the piece's are drawn.
        na->RemoveAllNotes();
        DrawPiece();
        std::vector<Image> out;
        // The piece is drawn once and only the clock moves between pictures. From the second time
        // on, the batched run therefore also shows whether notes already in the batch move as they
        // should.
        for (float t : times) {
            media->trackTime = t;
            na->AnimateNotes();
            out.push_back(Picture());
        }
        return out;
    }
};

TEST_F(NoteBatchLook, TheBatchDrawsTheNotesWhereAndAsTheirRenderersDid) {
    // Inside this test the name Picture means this enum and hides the fixture's Picture(), so
    // frames are taken through Pictures() here.
    enum Picture { kNoPicture, kMovesWithNotes, kLockedToView, kTurnedVideo };
    struct Look {
        const char* direction;
        const char* colorMode;
        bool glow;
        Picture picture;  // a note texture, as the keyboard's note texture sets it
        bool varied;      // the notes' colours vary across the view: the picture's stripes or a gradient
    };
    const Look looks[] = {
        {"down", "singleColor", true, kNoPicture, false},
        {"down", "singleColor", false, kNoPicture, false},
        {"down", "velocity", false, kNoPicture, false},
        {"down", "velocity", true, kNoPicture, false},
        {"down", "singleColor", true, kMovesWithNotes, false},
        {"down", "velocity", false, kLockedToView, true},
        {"down", "singleColor", true, kTurnedVideo, false},
        // After the looks of one note colour, a gradient's.
        {"down", "gradient", true, kNoPicture, true},
        {"down", "gradient", false, kMovesWithNotes, true},
    };
    // Stripes of three colours across and a ramp down: a note's colours tell where it reads the picture.
    Image stripes;
    stripes.width = 12;
    stripes.height = 8;
    // Filling with 255 makes every pixel opaque; the loops below write only the three colour
    // channels.
    stripes.pixels.assign(size_t(stripes.width) * stripes.height * 4, 255);
    for (int y = 0; y < stripes.height; ++y)
        for (int x = 0; x < stripes.width; ++x) {
            uint8_t* p = stripes.At(x, y);
            p[0] = x % 3 == 0 ? 250 : 20;
            // The ramp reaches 30 * 7 = 210 in the last row and so fits a byte. In row 2, column 3
            // becomes (250, 60, 10) and column 4 becomes (20, 230, 10).
            p[1] = x % 3 == 1 ? 230 : uint8_t(30 * y);
            p[2] = x % 3 == 2 ? 240 : 10;
        }
    const std::shared_ptr<Texture> picture = Texture::FromImage(stripes);
    for (const Look& look : looks) {
        // The picture appears in the trace as its enum number, from 0 for kNoPicture to 3 for
        // kTurnedVideo.
        SCOPED_TRACE(std::string(look.direction) + " " + look.colorMode + (look.glow ? " glow" : "") + " picture " +
                     std::to_string(look.picture));
        scene->AnimationDirection = look.direction;
        scene->ColorMode = look.colorMode;
        scene->GlowMasterOn = scene->NoteGlowOn = look.glow;
        scene->GradientColors = {Color(1, 0.2f, 0.1f, 1), Color(0.1f, 0.3f, 1, 1)};
        scene->GradientPoints = {0, 1};
        scene->NumberOfGradientColors = 2;
        scene->GradientDirection = "horizontal";
        // Brings the shader's overlay texture and keywords in line with this look's colour mode,
        // so it has to follow the scene fields above.
        na->overlayColors.SetOverlayColor(*scene);
        const bool textured = look.picture != kNoPicture;
        // Shader globals and keywords outlive a round of the loop. They are therefore written for
        // every look, also for those without a picture, or a look would take over the settings of
        // the one before.
        Shader::SetGlobalTexture("_NoteTextureLocked", textured ? picture : nullptr);
        (textured ? Shader::EnableKeyword : Shader::DisableKeyword)("_NOTETEXTURE_ON");
        Shader::SetGlobalFloat("_MovesWithNotes", look.picture == kMovesWithNotes ? 1 : 0);
        Shader::SetGlobalMatrix("_TextureAdjust", look.picture == kTurnedVideo
                                                      ? NoteTextureAdjustment(0.05f, 0.75f, 0.3f, 0.6f)
                                                      : Matrix4x4::Identity());
        Shader::SetGlobalFloat("_TextureMirroringOn", look.picture == kTurnedVideo ? 1 : 0);
        Shader::SetGlobalFloat("_TextureScale", 0.5f);
        Shader::SetGlobalFloat("_LockedImageSpaceWidth", 1.5f);
        Shader::SetGlobalFloat("_LockedImageSpaceHeight", 1.0f);
        Shader::SetGlobalFloat("_TextureUVXOffset", 0.25f);
        Shader::SetGlobalFloat("_TextureUVYOffset", 0.1f);
        Shader::SetGlobalFloat("_TextureBlendAlpha", look.picture == kLockedToView ? 0.4f : 1.0f);
        BuildSprites();
        const std::vector<float> times = {3.5f, 4.25f, 5.9f};
        const auto own = Pictures(false, times);
        // A batch may be left over from the look before. Clearing the old notes must have emptied
        // it, or the reference picture would hold batched notes too.
        EXPECT_FALSE(na->noteBatch && na->noteBatch->NoteCount() > 0);
        const auto baked = Pictures(true, times);
        ASSERT_TRUE(na->noteBatch);
        EXPECT_EQ(na->noteBatch->NoteCount(), Notes().size()) << "every note of the piece is batched";
        for (Note* n : Notes()) EXPECT_FALSE(n->noteSpriteRenderer->enabled()) << "its own renderer is off";
        for (size_t i = 0; i < times.size(); ++i) {
            SCOPED_TRACE("at " + std::to_string(times[i]) + " s");
            // Two black pictures would agree perfectly, so the reference must show notes before
            // the comparison means anything.
            EXPECT_GT(Lit(own[i]), 500) << "the notes are in view";
            EXPECT_LE(Differing(own[i], baked[i]), 20);
            // One colour shades into a score of colours at the notes' rims; varied ones give more.
            if (look.varied) {
                EXPECT_GT(Colours(own[i]), 40) << "the notes' colours vary across the view";
            } else {
                EXPECT_LT(Colours(own[i]), 30) << "the notes are of one colour";
            }
        }
    }
    // Takes the picture and its keyword away again, since they would otherwise still be set for
    // whatever draws next.
    Shader::SetGlobalTexture("_NoteTextureLocked", nullptr);
    Shader::DisableKeyword("_NOTETEXTURE_ON");
}

// A dense piece fills several chunks, baked on several cores at once: the picture is the one
// the notes' own renderers draw.
TEST_F(NoteBatchLook, ADensePiecesChunksBakedTogetherDrawAsTheNotesOwnRenderers) {
    BuildSprites();
    auto picture = [&](bool batched) {
        na->batchingOn = batched;
        na->RemoveAllNotes();
        Flush();
        na->RemoveAllNotes();
        // Both runs must hand out the same series of per-note offsets. With different depth
        // offsets, overlapping notes could cover each other in another order and the pictures
        // would differ for a reason that has nothing to do with the batch.
        na->zOffsetSeed = na->offsetRandomCounter = na->uvRandomCounter = 0;
        // A note's starting place depends on the track time at which it is drawn, and the first
        // run leaves the clock at 4.5.
        media->trackTime = 0;
        // Pitches go through 50 keys before one repeats, so a key gets a new note every 50 *
        // 0.0003 = 0.015 s while the notes last 0.05 to 0.45 s: they lie many deep. The last one
        // starts at about 2.7 s.
        for (int i = 0; i < 9000; ++i)
            na->DrawNote(NoteOn(30 + (i * 7) % 50, 30 + (i * 13) % 97, 0.0003f * float(i), 0.05f + 0.2f * float(i % 3)),
                         0.05f + 0.2f * float(i % 3), i % 3, 0, 0);
        media->trackTime = 4.5f;  // every note in view
        na->AnimateNotes();
        return Picture();
    };
    const Image own = picture(false);
    // The batched run comes second, so the chunk count checked below is that of its notes.
    const Image baked = picture(true);
    ASSERT_TRUE(na->noteBatch);
    EXPECT_GT(na->noteBatch->ChunkCount(), 2u) << "the notes fill several chunks";
    EXPECT_GT(Lit(own), 5000) << "the notes are in view";
    EXPECT_LE(Differing(own, baked), 40);
}

// Each step runs once without and once with the batch: lay out the piece, make the change, move
// the clock on by half a second and take the picture. The change thus hits notes that have already
// been drawn once.
TEST_F(NoteBatchLook, ChangesOfLookAndNotesThatLeaveShowAsBefore) {
    scene->GlowMasterOn = scene->NoteGlowOn = false;
    BuildSprites();
    struct Step {
        const char* what;
        std::function<void(NoteAnimation&)> change;
        bool batched;  // the notes are still drawn from the batch after it
    };
    const Step steps[] = {
        {"the colours change", [](NoteAnimation& na) {
             SceneSingleton::Instance->ColorMode = "singleColor";
             na.SetAllNotesColor();
         },
         true},
        // Moved by other rules than the batch's, the notes join it again as they now move.
        {"the speed changes", [](NoteAnimation&) { SceneSingleton::Instance->physicalAnimationSpeed = 3; }, true},
        {"the speed changes and the notes are sized again in place", [](NoteAnimation& na) {
             SceneSingleton::Instance->physicalAnimationSpeed = 3;
             for (Transform* t : na.notes->transform()->children())
                 if (auto n = t->gameObject()->GetComponent<Note>())
                     na.UpdateNote(*n, n->startTime + 0.1f, n->noteDuration, -1, false, true);
         },
         true},
        {"the keyboard moves sideways", [](NoteAnimation&) { SceneSingleton::Instance->KeyboardHorizontalOffset = 0.05f; },
         true},
        {"every note goes", [](NoteAnimation& na) { na.RemovePieceNotes(); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Image pictures[2];
        for (int batched = 0; batched < 2; ++batched) {
            // The steps alter exactly these scene values, so they are put back before every run;
            // otherwise the second run would start from the changed state and a step would leak
            // into the next.
            scene->physicalAnimationSpeed = 2;
            scene->KeyboardHorizontalOffset = 0;
            scene->ColorMode = "velocity";
            Pictures(batched == 1, {4});
            step.change(*na);
            Flush();
            media->trackTime = 4.5f;
            na->AnimateNotes();
            pictures[batched] = Picture();
        }
        EXPECT_LE(Differing(pictures[0], pictures[1]), 20);
        EXPECT_EQ(Lit(pictures[0]) > 500, !Notes().empty()) << "the notes left are in view";
        // The notes standing here are those of the second, batched run. After the step that
        // removes every note the loop has nothing to check.
        for (Note* n : Notes()) EXPECT_EQ(n->batched, step.batched);
    }
    // This holds because the step that removes every note is the last in the list; a new step
    // belongs before it.
    EXPECT_EQ(Lit(Picture()), 0) << "no note left drawn";
    EXPECT_EQ(na->noteBatch->NoteCount(), 0u);
}

TEST_F(NoteBatchLook, NotesAreBakedAgainWhereTheirValuesChange) {
    scene->NoteTextureOn = true;
    scene->TextureMovesWithNotes = true;
    scene->RandomizeTexture = false;
    scene->ColorMode = "velocity";
    BuildSprites();
    Pictures(true, {4});
    ASSERT_FALSE(Notes().empty());
    auto colourEach = [](NoteAnimation& na) {
        for (Transform* t : na.notes->transform()->children())
            if (auto n = t->gameObject()->GetComponent<Note>()) na.SetNoteColor(*n, 1, 0, -1);
    };
    struct Case {
        const char* what;
        std::function<void(NoteAnimation&)> change;
        bool changes;  // some note's values change
    };
    // The cases build on each other, so their order matters. The texture scale doubled in the
    // second case stays doubled, which is why the third finds nothing to change, and the last
    // relies on the track colours set just before it.
    const Case cases[] = {
        {"texture offsets set again as they stand", [](NoteAnimation& na) { na.SetNotesUVOffset(); }, false},
        {"texture offsets over a texture shown larger",
         [this](NoteAnimation& na) {
             scene->NoteTextureScale *= 2;
             na.SetNotesUVOffset();
         },
         true},
        {"texture offsets set again after it", [](NoteAnimation& na) { na.SetNotesUVOffset(); }, false},
        {"colours set again as they stand", colourEach, false},
        {"colours of each note's track",
         [this, colourEach](NoteAnimation& na) {
             scene->ColorMode = "track";
             colourEach(na);
         },
         true},
        {"colours of the tracks set again", colourEach, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken only for its side effect: drawing bakes whatever the case before had changed, so
        // every note starts this case as baked.
        Picture();
        std::vector<PropertySheet> before;
        // The blocks are kept in the order of Notes() and matched by position below, so a case
        // must neither add, remove nor reorder notes.
        for (Note* n : Notes()) {
            ASSERT_TRUE(na->noteBatch->Baked(*n));
            before.push_back(n->noteSpriteRenderer->propertyBlock());
        }
        c.change(*na);
        size_t changed = 0, i = 0;
        for (Note* n : Notes()) {
            // The index moves on here already, so the message further down counts the notes from
            // 1.
            const bool same = n->noteSpriteRenderer->propertyBlock() == before[i++];
            changed += !same;
            // A chunk holds several notes: one that changed bakes its neighbours too.
            if (!same || !c.changes) { EXPECT_EQ(na->noteBatch->Baked(*n), same) << "note " << i; }
        }
        // Guards the table itself: a case marked as a change must really alter at least one note's
        // block, and the others must alter none.
        EXPECT_EQ(changed > 0, c.changes);
    }
}

// The sixth argument of Draw() makes a note live, and the editor mode is read from the scene. The
// last note is the counterpart: drawn with neither, it joins the batch, so the two refusals before
// it are not just batching being off.
TEST_F(NoteBatchLook, LiveAndEditorNotesKeepTheirOwnRenderers) {
    Note* live = Draw(60, 100, 0, 1, 0, 1);
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->batched);
    scene->MIDIEditingOn = true;
    Note* editor = Draw(62, 100, 0, 1);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->batched);
    scene->MIDIEditingOn = false;
    Note* piece = Draw(64, 100, 0, 1);
    EXPECT_TRUE(piece->batched);
}

}  // namespace
}  // namespace notestest
