// Note renderers: sprites, sizes and materials of each part, outline, glow, note-texture offsets,
// the crystal bump map and the 3D lighting set-up.

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/SceneSingleton.h"
#include "platform/render/texture.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteShaderIds.h"
#include "visuals/notes/NoteStyles.h"

namespace {

// Dresses the parts of a note: sprites, sizes, materials, outline, glow and texture offsets, plus
// the crystal bump map and the 3D lights. UpdateNoteSpriteRenderers chooses between the simple,
// bar and circle looks from the scene settings and ends with the first colouring. Methods that
// change a body sprite call TouchBatched beforehand. The outline copies the body's placement, so
// it is updated after the body. Random texture positions are stored in the note, so redrawing it
// does not make its texture jump.
float Frac(float v) {
    return std::fmod(std::fmod(v, 1.0f) + 1.0f, 1.0f);
}

// Size of the note texture in pixels while the note-texture layer does not publish it.
constexpr float kLockedImageWidth = 1920, kLockedImageHeight = 1080;
}  // namespace

// True for the flat bar styles and the 3D crystal only. PoolKind asks this too, so a change here
// also changes which pooled notes can be used again.
bool NoteAnimation::OutlineIsOn() const {
    const SceneSingleton* s = Scene();
    if (!s || !s->NoteOutlineOn) return false;
    return (s->NoteDimensions == "2D" && (s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline")) ||
           (s->NoteDimensions == "3D" && s->NoteShape3D == "crystal");
}

bool NoteAnimation::GetTextureReflectionOn() const {
    const SceneSingleton* s = Scene();
    return s && s->NoteTextureOn && s->NoteTextureReflectionOn && s->NoteDimensions == "3D";
}

// The glow sprite, its texture and its width belong together by index, so all three lookups must
// be asked with the same k. Any k outside 0 to 2 gives the last entry.
std::shared_ptr<Sprite> NoteAnimation::GlowSprite(int k) const {
    switch (k) {
        case 0: return glowSprite0;
        case 1: return glowSprite1;
        case 2: return glowSprite2;
        default: return glowSprite3;
    }
}

std::shared_ptr<Texture> NoteAnimation::GlowNoteTexture(int k) const {
    switch (k) {
        case 0: return glowNoteTexture0;
        case 1: return glowNoteTexture1;
        case 2: return glowNoteTexture2;
        default: return glowNoteTexture3;
    }
}

float NoteAnimation::GlowWidth(int k) const {
    switch (k) {
        case 0: return glowWidth0;
        case 1: return glowWidth1;
        case 2: return glowWidth2;
        default: return glowWidth3;
    }
}

// The glow renderer and the body get the same sprite. A null texture leaves the body's block as it
// was.
void NoteAnimation::SetNoteGlowSprite(Note& n, const std::shared_ptr<Sprite>& sprite,
                                      const std::shared_ptr<Texture>& glowNoteTexture) {
    TouchBatched(n);
    if (n.glowSpriteRenderer) n.glowSpriteRenderer->sprite = sprite;
    if (n.noteSpriteRenderer) {
        n.noteSpriteRenderer->sprite = sprite;
        if (glowNoteTexture)
            WriteBlock(n.noteSpriteRenderer.Get(),
                       [&](MaterialPropertyBlock& b) { b.SetTexture(noteids::kOriginalNoteTexture, glowNoteTexture); });
    }
}

// fullRefresh also chooses sprites anew; without it sizes, materials and scales are updated and
// the circle sprites stay. The scene settings decide the look, and the simple one wins over the
// others.
void NoteAnimation::UpdateNoteSpriteRenderers(Note& n, bool fullRefresh) {
    TouchBatched(n);
    const SceneSingleton* s = Scene();
    if (!s) return;
    const bool simple = GetSimpleDraw();
    const bool barStyle = s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline";
    const bool bar = barStyle || s->NoteDimensions == "3D" || simple;
    const bool glowOn = s->GlowMasterOn && s->NoteGlowOn;
    const std::string& dir = s->AnimationDirection;

    // 1. Sprites and draw modes.
    if (fullRefresh) {
        if (n.noteSpriteRenderer && !simple) {
            if (barStyle) n.noteSpriteRenderer->sprite = noteSprite;
            n.noteSpriteRenderer->drawMode = SpriteDrawMode::Sliced;
        }
        if (n.glowSpriteRenderer) n.glowSpriteRenderer->drawMode = SpriteDrawMode::Sliced;
    }
    if (simple) {
        // 2. Editor and sync-panel notes are plain scaled squares.
        n.spriteScaler = 1;
        if (n.note) {
            Transform* t = n.note->transform();
            // The scale is rewritten only when a side is off by more than this margin, which grows
            // with the camera scale: at 5 it is 0.1, so a change from 2 to 2.05 is skipped.
            const float m = s->cameraSizeScaler * 0.02f;
            if (std::fabs(n.drawWidth - t->localScale.x) > m || std::fabs(n.drawHeight - t->localScale.y) > m)
                t->localScale = {n.drawWidth, n.drawHeight, 1};
        }
        // Sprite and material are filled in only where absent, so what is already set stays.
        if (n.noteSpriteRenderer && !n.noteSpriteRenderer->sprite) n.noteSpriteRenderer->sprite = SquareTonelume;
        if (n.noteSpriteRenderer && NoteSprite2023Material && !n.noteSpriteRenderer->sharedMaterial())
            n.noteSpriteRenderer->SetSharedMaterial(NoteSprite2023Material);
    } else if (bar) {
        // 3. Bar look.
        n.spriteScaler = 1;
        if (glowOn) {
            const float side = std::min(n.drawWidth, n.drawHeight);
            // The shorter side picks the glow. With widths 1, 2 and 4 for glowWidth1 to 3, a side
            // of 1.5 gives k 1 and width 1. For k above 0 the chosen width is thus smaller than
            // the side.
            const int k = side <= glowWidth1 ? 0 : side <= glowWidth2 ? 1 : side <= glowWidth3 ? 2 : 3;
            const float w = GlowWidth(k);
            // The glow sprite reaches past the note: a draw width of 4 with a glow width of 1
            // gives 4 + 3 - 1 = 6.
            n.glowDrawWidth = n.drawWidth + 3 - w;
            n.glowDrawHeight = n.drawHeight + 3 - w;
            SetNoteGlowSprite(n, GlowSprite(k), GlowNoteTexture(k));
            if (n.glowSpriteRenderer) {
                n.glowSpriteRenderer->size = {n.glowDrawWidth, n.glowDrawHeight};
                n.glowSpriteRenderer->SetSharedMaterial(NoteGlowMaterial);
                if (n.noteGlow) n.noteGlow->transform()->localScale = {1, 1, 0};
            }
        }
        // With glow on, the body itself is drawn at the glow's size, because it carries the glow
        // sprite too.
        if (n.noteSpriteRenderer) {
            n.noteSpriteRenderer->size =
                glowOn ? Vector2{n.glowDrawWidth, n.glowDrawHeight} : Vector2{n.drawWidth, n.drawHeight};
            n.noteSpriteRenderer->SetSharedMaterial(NoteSprite2023Material);
            if (n.note) n.note->transform()->localScale = {1, 1, 1};
            // No new random value is drawn: a live note comes through here on each redraw and must
            // keep its place in the texture.
            if (s->NoteTextureOn) SetNoteUVOffset(n, false, true, false);
        }
    } else if (n.traceSpriteRenderer) {
        // 4. Circle styles: a body and its trace, by the length against the diameter.
        const float w = n.drawWidth, d = n.noteDiameter, sc = n.circleNoteScaler;
        SpriteRenderer* body = n.noteSpriteRenderer.Get();
        SpriteRenderer* trace = n.traceSpriteRenderer.Get();
        if (fullRefresh && body) {
            // The streak sprite follows the width against the diameter. For a diameter of 2, a
            // width of 0.8 has no streak, 1.5 a small one and 2 or more the full one.
            if (w < d * 0.5f) {
                body->sprite = NoteNoStreak;
                trace->sprite = NoteNoStreak;
            } else if (d > w) {
                body->sprite = NoteSmallStreak;
                trace->sprite = NoteTraceSmallStreak;
            } else {
                body->sprite = NoteFullStreak;
                trace->sprite = NoteTrace;
            }
            if (s->NoteStyle == "blurredCircle") trace->sprite = NoteTraceBlurred;
        }
        if (body) {
            body->drawMode = SpriteDrawMode::Sliced;
            body->size = {w / sc, d / sc};
        }
        trace->drawMode = SpriteDrawMode::Sliced;
        // The clear circle's trace has the body's size. For the others it stays a square of the
        // diameter once the note is at least that long.
        if (s->NoteStyle == "clearCircle") trace->size = {w / sc, d / sc};
        else trace->size = w < d ? Vector2{w / sc, d / sc} : Vector2{d / sc, d / sc};
        const Vector3 own = transform()->localEulerAngles();
        // Tilt about x and y comes from this object and only z from the direction. "right" writes
        // no rotation at all, so it relies on the parts being unrotated, as TakePooledNote leaves
        // them.
        Vector3 euler{own.x, own.y, 0};
        bool turn = true;
        if (dir == "down") euler.z = -90;
        else if (dir == "up") euler.z = 90;
        else if (dir == "left") euler.z = 180;
        else turn = false;
        if (turn) {
            if (n.note) n.note->transform()->SetLocalEulerAngles(euler);
            if (n.noteTrace) n.noteTrace->transform()->SetLocalEulerAngles(euler);
        }
        if (body) body->SetSharedMaterial(NoteMaterialSpriteNormal);
        trace->SetSharedMaterial(NoteMaterialSpriteNormal);
        if (n.note) n.note->transform()->localScale = {sc, sc, sc};
        // Traces other than the clear circle's show at twice their size: diameter 2 with sc 1.5
        // gives a size of 1.333 at scale 3, which is 4.
        const float traceScale = s->NoteStyle == "clearCircle" ? sc : 2 * sc;
        if (n.noteTrace) n.noteTrace->transform()->localScale = {traceScale, traceScale, traceScale};
        // StepNote multiplies this by the growth after release, so it must hold the ungrown scale.
        n.traceStartScale = traceScale;
    }

    // 5. First colouring.
    const float a = CircleBodyFadesIn(*s) ? 0.0f : 1.0f;
    // Mesh offsets are skipped while texture reflection is on, and the stored random position is
    // kept.
    if (n.noteMeshRenderer && s->NoteTextureOn && !GetTextureReflectionOn()) SetNoteUVOffset(n, true, false, false);
    SetNoteColor(n, a, CircleTraceFirstOpacity(*s), a);
}

void NoteAnimation::UpdateNoteOutline(Note& n) {
    const SceneSingleton* s = Scene();
    if (!s || !s->NoteOutlineOn || !n.outline || !n.note) return;
    Transform* child = n.note->transform();
    Transform* copy = n.outline->transform();
    // Takes x and y from the body but has its own tiny z, so that the two do not lie in exactly
    // the same plane.
    copy->localPosition = {child->localPosition.x, child->localPosition.y, -0.000001f};
    const float m = s->OutlineWidth;
    // Above 0.66 the width counts three times as fast, without a jump at that point: 0.5 gives a
    // margin of 0.033, 1 gives (0.34 * 3 + 0.66) * 0.066 = 0.111.
    const float margin = (m > 0.66f ? (m - 0.66f) * 3 + 0.66f : m) * 0.066f;
    if (n.outlineSpriteRenderer) {
        n.outlineSpriteRenderer->drawMode = SpriteDrawMode::Sliced;
        n.outlineSpriteRenderer->size = {n.drawWidth + margin, n.drawHeight + margin};
    }
    copy->localScale = {child->localScale.x, child->localScale.y, copy->localScale.z};
}

void NoteAnimation::AddGlowToNote(GameObject* child, GameObject* container, Note& n) {
    const SceneSingleton* s = Scene();
    if (!child || !container || !s) return;
    Handle<GameObject> glow = GameObject::Create("Glow", container->transform());
    glow->layer = 9;
    glow->transform()->localPosition = child->transform()->localPosition;
    glow->transform()->localScale = child->transform()->localScale;
    n.noteGlow = glow;
    // Only 3D notes get a separate glow renderer here; flat ones show the glow through the body's
    // sprite, so later code tests glowSpriteRenderer before using it.
    if (s->NoteDimensions == "3D") glow->AddComponent<SpriteRenderer>();
    n.glowSpriteRenderer = glow->GetComponent<SpriteRenderer>();
    // glowSprite3 stands for the whole set. The second test avoids starting the coroutine again
    // for notes made while it is still running.
    if (!glowSprite3 && !creatingNoteSprites) StartCoroutine(CreateNoteSprites());
    if (n.glowSpriteRenderer) n.glowSpriteRenderer->SetSharedMaterial(NoteGlowMaterial);
}

void NoteAnimation::SetNoteBumpScale(Note& n, bool keepOffset) {
    const SceneSingleton* s = Scene();
    if (!s || !n.noteMeshRenderer) return;
    std::shared_ptr<Material> m = n.noteMeshRenderer->material();
    if (!m) return;
    // The tiling grows with the note's size, so facets keep their size on long and short notes. A
    // BumpTextureScale of 1 gives f = 0.714 and a width of 2 tiles 1.43 times; the lower bound
    // prevents division by zero.
    const float f = 0.5f / std::max(s->BumpTextureScale * 0.7f, 0.01f);
    m->SetMainTextureScale({f * n.drawWidth, f * n.drawHeight});
    // A new random offset makes each crystal look different. RedrawLiveNote passes true to keep
    // the one the note has.
    if (!keepOffset) {
        const float r1 = GetOffsetRand();
        const float r2 = GetOffsetRand();
        m->SetMainTextureOffset({r1, r2});
    }
    m->SetFloat("_BumpScale", s->NoteDepth * 0.2f);
    m->SetRenderQueue(3002);
    // The facets are the crystal's own, whichever of the two note materials the body has.
    if (NoteBumpMap) {
        m->SetTexture("_BumpMap", NoteBumpMap);
        m->EnableKeyword("_NORMALMAP");
    }
}

// Paints each pixel with the normal of its nearest facet centre. The cost is size * size * facets,
// and facets must be at least 1, since pixels read entry 0 by default.
std::shared_ptr<Texture> NoteAnimation::CreateCrystalBumpMap(int size, int facets) {
    // Facet centres from the scene's seeded generator, so every run draws the same crystal.
    std::vector<Vector2> centres(static_cast<size_t>(facets));
    std::vector<Color> normals(static_cast<size_t>(facets));
    for (int i = 0; i < facets; ++i) {
        // Each facet uses four seeds of its own, 4i + 1 to 4i + 4, so no two facets share a random
        // value.
        centres[size_t(i)] = {SeededRandom(4 * i + 1), SeededRandom(4 * i + 2)};
        const float angle = SeededRandom(4 * i + 3) * 6.2831853f, tilt = 0.25f + 0.45f * SeededRandom(4 * i + 4);
        const float nx = std::cos(angle) * tilt, ny = std::sin(angle) * tilt;
        // z completes the normal to unit length: a tilt of 0.6 gives 0.8. The bound keeps rounding
        // from putting a negative number under the root.
        const float nz = std::sqrt(std::max(1 - nx * nx - ny * ny, 0.0f));
        // Packs components from -1..1 into the colour range 0..1, so a zero component becomes 0.5.
        normals[size_t(i)] = Color(nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, nz * 0.5f + 0.5f, 1);
    }
    std::vector<Color> pixels(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Vector2 p{(x + 0.5f) / size, (y + 0.5f) / size};
            // Larger than any wrapped squared distance, which is at most 0.25 + 0.25, so the first
            // facet always replaces it.
            float best = 2;
            int nearest = 0;
            for (int i = 0; i < facets; ++i) {
                // Distances wrap around the tile's edges, so the facets tile without a seam.
                float dx = std::fabs(p.x - centres[size_t(i)].x), dy = std::fabs(p.y - centres[size_t(i)].y);
                // A centre at 0.95 and a pixel at 0.05 are 0.9 apart directly but 0.1 across the
                // edge. The repeat wrap mode set below relies on this.
                dx = std::min(dx, 1 - dx);
                dy = std::min(dy, 1 - dy);
                if (const float d = dx * dx + dy * dy; d < best) best = d, nearest = i;
            }
            pixels[size_t(y * size + x)] = normals[size_t(nearest)];
        }
    std::shared_ptr<Texture> t = Texture::Create(size, size, TextureFormat::RGBA8, true, true);
    t->name = "Crystal Bump Map";
    t->SetWrapMode(TextureWrapMode::Repeat);
    t->SetPixels(pixels);
    t->Apply();
    return t;
}

// Works out which part of the note texture the note shows and writes it to the chosen renderers.
// newRandom fixes a new position along the note; otherwise the stored UVRandomPosition is used
// again. The outline, if it has a material, is written whichever flags are set.
void NoteAnimation::SetNoteUVOffset(Note& n, bool forMesh, bool forSprite, bool newRandom) {
    try {
        const SceneSingleton* s = Scene();
        if (!s || !n.noteContainer) return;
        const float p = WorldToPixel();
        const float S = s->NoteTextureScale;
        // Size of one texture tile in pixels; a scale of 50 gives 960 by 540.
        const float TW = S / 100 * kLockedImageWidth, TH = S / 100 * kLockedImageHeight;
        // The middle of the area above the keyboard, which the texture is centred on vertically.
        const float K = KeyboardTop() + s->animationHeight * 0.5f;
        const Vector3 pos = n.noteContainer->transform()->localPosition;
        // Each call advances the shared counter, so it is made only for newRandom; otherwise
        // redraws would shift the values later notes get.
        auto nextRandom = [&] {
            const float r = SeededRandom(NextSeed(uvRandomCounter));
            n.UVRandomSeed = r;
            return r;
        };
        // Along the keyboard the note's own span stays inside one tile of the texture.
        auto acrossOffset = [&](float coordinate, float halfSize, float tile) {
            float h = p * coordinate / tile + 0.5f;
            // b is the note's centre within its tile and l its half size in tiles. With h 0.9 and
            // l 0.2 the span would end at 1.1, so h moves to 0.8; with h 0.1 it moves up to 0.2.
            // Frac also wraps negatives: -0.25 becomes 0.75.
            const float b = Frac(h);
            const float l = p * halfSize / tile;
            if (b - l < 0) h = h - (b - l);
            return l + b > 1 ? h - (l + b - 1) : h;
        };
        auto alongOffset = [&](float size, float tile) {
            if (newRandom) {
                if (s->RandomizeTexture) {
                    // q is the part of the tile the note leaves free: 480 pixels in a tile of 1920
                    // give 0.75, so the random start stays below that. A note longer than the tile
                    // may start anywhere.
                    float q = (tile - p * size) / tile;
                    if (q < 0) q = 1;
                    n.UVRandomPosition = nextRandom() * q;
                } else {
                    // Without randomizing, the offset follows the start time, so notes show
                    // consecutive parts of one continuous texture.
                    n.UVRandomPosition = p * (n.startTime * s->physicalAnimationSpeed) / tile;
                }
            }
            return n.UVRandomPosition;
        };
        float U, V;
        const bool horizontal = s->AnimationDirection == "left" || s->AnimationDirection == "right";
        if (horizontal) {
            if (s->TextureMovesWithNotes) {
                V = acrossOffset(pos.y - K, n.drawHeight * 0.5f, TH);
                U = alongOffset(n.drawWidth, TW);
            } else if (s->RandomizeTexture) {
                // A texture that stays put still gets a random start along the note's path, drawn
                // once and then kept.
                if (newRandom) n.UVRandomPosition = nextRandom();
                U = n.UVRandomPosition;
                V = 0.5f - p * K / TH;
            } else {
                U = 0.5f;
                V = 0.5f - p * K / TH;
            }
        } else {
            if (s->TextureMovesWithNotes) {
                U = acrossOffset(pos.x, n.drawWidth * 0.5f, TW);
                V = alongOffset(n.drawHeight, TH);
            } else if (s->RandomizeTexture) {
                U = 0.5f;
                if (newRandom) n.UVRandomPosition = nextRandom();
                V = n.UVRandomPosition;
            } else {
                U = 0.5f;
                V = 0.5f - p * K / TH;
            }
        }
        // Whole multiples of 2 are dropped to keep the numbers small in a long piece: 5.25 becomes
        // 1.25. The sign is kept.
        const float u2 = std::fmod(U, 2.0f), v2 = std::fmod(V, 2.0f);
        auto apply = [&](MaterialPropertyBlock& b) {
            b.SetFloat(noteids::kUVXOffset, u2);
            b.SetFloat(noteids::kUVYOffset, v2);
            b.SetFloat(noteids::kDrawWidth, n.drawWidth);
            b.SetFloat(noteids::kDrawHeight, n.drawHeight);
        };
        if (forMesh && n.noteMeshRenderer) WriteBlock(n.noteMeshRenderer.Get(), apply);
        if (forSprite) WriteBodyBlock(n, apply);
        if (n.outlineSpriteRenderer && n.outlineSpriteRenderer->sharedMaterial()) {
            // The crystal's outline takes the note's size but no texture offset.
            const bool crystal = s->NoteDimensions == "3D" && s->NoteShape3D == "crystal";
            WriteBlock(n.outlineSpriteRenderer.Get(), [&](MaterialPropertyBlock& b) {
                b.SetFloat(noteids::kDrawWidth, n.drawWidth);
                b.SetFloat(noteids::kDrawHeight, n.drawHeight);
                b.SetFloat(noteids::kUVXOffset, crystal ? 0.0f : u2);
                b.SetFloat(noteids::kUVYOffset, crystal ? 0.0f : v2);
            });
        }
    } catch (...) {
        // A failure leaves the note's offsets as they were.
    }
}

// Gives every note under the notes parent a fresh position, for the mesh and the sprite alike.
void NoteAnimation::SetNotesUVOffset() {
    if (!notes) return;
    Transform* parent = notes->transform();
    for (int i = 0; i < parent->childCount(); ++i)
        if (Handle<Note> n = parent->GetChild(i)->gameObject()->GetComponent<Note>())
            SetNoteUVOffset(*n, true, true, true);
}

// Brings the probe and lights in line with the scene settings. Angles and intensities are written
// to switched-off lights as well, so they are right once switched on.
void NoteAnimation::Update3DNoteSetup() {
    const SceneSingleton* s = Scene();
    if (!s) return;
    const bool is3D = s->NoteDimensions == "3D";
    if (NoteReflectionProbe) NoteReflectionProbe->SetActive(is3D && GetTextureReflectionOn() && s->NotesOn);
    Shader::SetGlobalInt("_DesaturateTexture", 1);
    auto setActive = [](const Handle<Light>& l, bool on) {
        if (l) l->gameObject()->SetActive(on);
    };
    setActive(NoteDirectionalLight1, is3D && s->NoteLight1On);
    setActive(NoteDirectionalLight2, is3D && s->NoteLight2On);
    setActive(NoteAmbientLight, is3D && s->NoteLightAmbient > 0);
    const float z = transform()->localEulerAngles().z;
    if (NoteDirectionalLight1) {
        // The setting's Y angle turns the light about the x axis and its X angle about the y axis;
        // z follows this object's own rotation.
        NoteDirectionalLight1->transform()->SetLocalEulerAngles({s->NoteLight1AngleY, s->NoteLight1AngleX, z});
        NoteDirectionalLight1->intensity = s->NoteLight1Intensity * 1.4f;
    }
    if (NoteDirectionalLight2) {
        NoteDirectionalLight2->transform()->SetLocalEulerAngles({s->NoteLight2AngleY, s->NoteLight2AngleX, z});
        NoteDirectionalLight2->intensity = s->NoteLight2Intensity * 1.4f;
    }
    if (NoteAmbientLight) NoteAmbientLight->intensity = s->NoteLightAmbient;
}
