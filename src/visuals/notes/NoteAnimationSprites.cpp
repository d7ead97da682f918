// Note sprites: unit note meshes rendered on the two snapshot cameras, post-processed and sliced.

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "visuals/notes/NoteAnimation.h"

namespace {
// Three literals further down depend on this size: the fade centre of 256 is half of it, the slice
// borders scale by 256, and 170.66666 pixels per unit makes 512 texels span 3 units. Change them
// together.
constexpr int kGlowSize = 512;

// Clamping comes first so the cast to a byte cannot overflow. An ambient of 0.5 gives 127.5, which
// the default rounding mode takes to the even neighbour, 128.
uint8_t AmbientFloor(float ambient) {
    return static_cast<uint8_t>(std::nearbyint(std::clamp(ambient, 0.0f, 1.0f) * 255));
}

// The four glow pictures of one kind in one texture, two by two, when each is there and the rim
// of every one is one and the same texel: a filtered read at a picture's edge then finds, past it,
// what its own texture clamped to its edge would. Null otherwise.
std::shared_ptr<Texture> PackGlowPictures(std::shared_ptr<Texture>* const (&pictures)[4]) {
    const size_t count = size_t(kGlowSize) * kGlowSize;
    // Checking presence and size for all four up front is what lets the code below call front()
    // and index up to texel 262143 without further tests.
    for (int k = 0; k < 4; ++k)
        if (!*pictures[k] || (*pictures[k])->pixels32().size() != count) return nullptr;
    // One reference texel serves all four pictures, so their rims have to match each other and not
    // just be uniform within each picture.
    const Color32 rim = (*pictures[0])->pixels32().front();
    for (int k = 0; k < 4; ++k) {
        const std::vector<Color32>& px = (*pictures[k])->pixels32();
        for (int i = 0; i < kGlowSize; ++i) {
            const size_t last = size_t(kGlowSize - 1);
            // Each step tests one texel on each of the four sides: first row, last row, first
            // column, last column. Corners are tested twice, which does no harm.
            if (!(px[size_t(i)] == rim) || !(px[last * kGlowSize + size_t(i)] == rim) ||
                !(px[size_t(i) * kGlowSize] == rim) || !(px[size_t(i) * kGlowSize + last] == rim))
                return nullptr;
        }
    }
    const Texture& first = **pictures[0];
    if (first.mipmaps()) return nullptr;  // smaller levels would mix neighbouring pictures
    std::shared_ptr<Texture> atlas = Texture::Create(2 * kGlowSize, 2 * kGlowSize, first.format(), first.mipmaps(), first.linear());
    atlas->SetFilterMode(first.filterMode());
    atlas->SetWrapMode(first.wrapMode());
    std::vector<Color32>& to = atlas->pixels32();
    for (int k = 0; k < 4; ++k) {
        const std::vector<Color32>& from = (*pictures[k])->pixels32();
        // Picture 0 goes to (0, 0), 1 to (512, 0), 2 to (0, 512) and 3 to (512, 512).
        // CreateNoteSprites computes the same corners for its sprite rectangles, so the two
        // layouts must stay equal. The atlas row is 1024 texels long, so picture 3 starts at 512 *
        // 1024 + 512 = 524800.
        const size_t x0 = size_t(k % 2 * kGlowSize), y0 = size_t(k / 2 * kGlowSize);
        for (size_t row = 0; row < size_t(kGlowSize); ++row)
            std::copy_n(from.begin() + std::ptrdiff_t(row * kGlowSize), kGlowSize,
                        to.begin() + std::ptrdiff_t((y0 + row) * 2 * kGlowSize + x0));
    }
    // The texels are filled in but Apply has not been called; the caller does that once for the
    // whole atlas.
    return atlas;
}

// Clears the busy flag however the build ends.
struct BuildFlag {
    bool& flag;
    ~BuildFlag() { flag = false; }
};
}  // namespace

// Works in place and returns the same vector. Only alpha is cleared and the colour stays, so
// filtering at the border fades the note out without darkening it. A width of zero or less returns
// early, ahead of the divisions.
std::vector<Color32>& NoteAnimation::FeatherTexturePixelEdges(std::vector<Color32>& pixels, int width) {
    if (width <= 0) return pixels;
    const int rows = static_cast<int>(pixels.size()) / width;
    for (int i = 0; i < static_cast<int>(pixels.size()); ++i) {
        const int x = i % width, row = i / width;
        if (x == 0 || x == width - 1 || row == 0 || row == width - 1 || row == rows - 1)
            pixels[static_cast<size_t>(i)].a = 0;
    }
    return pixels;
}

namespace {
// The settings named AngleY turn the light about x, and those named AngleX turn it about y; the
// roll about z is taken from the note object itself. Either light may be absent. Callers pair this
// with LightsOff once their pictures are taken.
void PointSnapshotLights(NoteAnimation& na, const SceneSingleton& s, Transform* self) {
    const float z = self->localEulerAngles().z;
    if (na.SnapshotLight1) {
        na.SnapshotLight1->transform()->SetLocalEulerAngles({s.NoteLight1AngleY, s.NoteLight1AngleX, z});
        na.SnapshotLight1->gameObject()->SetActive(s.NoteLight1On);
        na.SnapshotLight1->intensity = s.NoteLight1Intensity;
    }
    if (na.SnapshotLight2) {
        na.SnapshotLight2->transform()->SetLocalEulerAngles({s.NoteLight2AngleY, s.NoteLight2AngleX, z});
        na.SnapshotLight2->gameObject()->SetActive(s.NoteLight2On);
        na.SnapshotLight2->intensity = s.NoteLight2Intensity;
    }
}

void LightsOff(NoteAnimation& na) {
    if (na.SnapshotLight1) na.SnapshotLight1->gameObject()->SetActive(false);
    if (na.SnapshotLight2) na.SnapshotLight2->gameObject()->SetActive(false);
}

// Reflection probes are switched off so that the surroundings do not tint the picture. The caller
// owns the object and must destroy it after the snapshot. The layer has to suit the camera: both
// callers pass 20, which CreateNoteSprites assigns to glowSpriteCamera.
Handle<GameObject> SnapshotObject(const char* name, const std::shared_ptr<Mesh>& mesh,
                                  const std::shared_ptr<Material>& material, int layer) {
    Handle<GameObject> go = GameObject::Create(name);
    go->layer = layer;
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    Handle<MeshRenderer> r = go->AddComponent<MeshRenderer>();
    r->reflectionProbeUsage = ReflectionProbeUsage::Off;
    r->SetSharedMaterial(material);
    return go;
}

// This writes to the volume's own profile, so values persist after the call. With setScatter false
// the scatter and threshold arguments are ignored, which lets the glow loop set them once and then
// vary the intensity alone.
void SetVolumeBloom(SceneSingleton& s, float intensity, float scatter, float threshold, bool setScatter) {
    if (!s.PostProcessingVolume) return;
    auto& p = *s.PostProcessingVolume->profile;
    p.enabled = true;
    p.intensity = intensity;
    if (setScatter) {
        p.scatter = scatter;
        p.threshold = threshold;
    }
}
}  // namespace

// The note is rendered twice from the same pose: lit for its colour, then unlit on black, where
// the red channel serves as coverage and becomes the alpha.
void NoteAnimation::CreateNoteSnapshotTexture() {
    SceneSingleton* s = Scene();
    if (!s || !glowSpriteCamera) return;
    noteSnapshotTexture.reset();
    CreateNoteSnapshotMesh();
    if (noteSnapshotObject) DestroyImmediate(noteSnapshotObject.Get());
    noteSnapshotObject = SnapshotObject("NoteSnapshotObject", snapshotNoteMesh, OutlineSnapshotMaterial, 20);
    PointSnapshotLights(*this, *s, transform());
    glowSpriteCamera->postProcessing = true;
    glowSpriteCamera->antialiasing = AntialiasingMode::SMAA;
    SetVolumeBloom(*s, 0, 0, 0, false);
    const Quaternion rot = Quaternion::Euler(rotation);
    // The floor keeps the mesh from collapsing when the depth is 0: the z scale is then 0.0005.
    const float depth = std::max(s->NoteDepth, 0.001f) * 0.5f;
    noteSnapshotTexture = ObjectSnapshot::Take(*glowSpriteCamera, *noteSnapshotObject, Color(0.5f, 0.5f, 0.5f, 1),
                                               {0, 0, 1}, rot, {2, 2, depth}, snapshotTextureSize, snapshotTextureSize);
    // Swapping the material on the same object, with rotation and x and y scale unchanged, keeps
    // the mask aligned texel for texel with the lit picture.
    noteSnapshotObject->GetComponent<MeshRenderer>()->SetSharedMaterial(UnlitMaterial);
    std::shared_ptr<Texture> mask =
        ObjectSnapshot::Take(*glowSpriteCamera, *noteSnapshotObject, Color(0, 0, 0, 1), {0, 0, 1}, rot,
                             {2, 2, 0.001f}, snapshotTextureSize, snapshotTextureSize);
    noteSnapshotObject->SetActive(false);
    DestroyImmediate(noteSnapshotObject.Get());
    const uint8_t A = AmbientFloor(s->NoteLightAmbient);
    auto& px = noteSnapshotTexture->pixels32();
    const auto& mk = mask->pixels32();
    for (size_t i = 0; i < px.size() && i < mk.size(); ++i) {
        const uint8_t t = mk[i].r;
        // Shading never falls below the ambient level. With ambient 0.4 the floor is 102: a red of
        // 120 (0.47) keeps its colour, while a red of 90 (0.35) becomes grey 102. Only red is
        // compared, but the whole colour is replaced.
        if (px[i].r / 255.0f >= s->NoteLightAmbient) px[i].a = t;
        else px[i] = {A, A, A, t};
    }
    // Has to follow the loop, which writes every alpha, and precede Apply.
    FeatherTexturePixelEdges(px, noteSnapshotTexture->width());
    noteSnapshotTexture->Apply();
    LightsOff(*this);
}

// Same two-render scheme as CreateNoteSnapshotTexture, but the result is also published as a
// global shader texture. That slot is emptied first and filled again only after the last pixel
// edit, so shaders do not see a half-processed picture.
void NoteAnimation::CreateOutlineTexture() {
    SceneSingleton* s = Scene();
    if (!s || !glowSpriteCamera) return;
    outlineTexture.reset();
    Shader::SetGlobalTexture("_OutlineTexture", nullptr);
    CreateOutlineMesh();
    Handle<GameObject> go = SnapshotObject("OutlineSnapshotObject", outlineMesh, OutlineSnapshotMaterial, 20);
    PointSnapshotLights(*this, *s, transform());
    glowSpriteCamera->postProcessing = true;
    glowSpriteCamera->antialiasing = AntialiasingMode::SMAA;
    SetVolumeBloom(*s, 0, 0, 0, false);
    const Quaternion rot = Quaternion::Euler(rotation);
    // outlineSnapshotScale shrinks the mesh within its picture. The outline border in
    // CreateNoteSprites allows for the resulting margin, so both must use the same value.
    const Vector3 scale{2 * outlineSnapshotScale, 2 * outlineSnapshotScale, std::max(s->OutlineDepth * 2, 0.001f)};
    outlineTexture = ObjectSnapshot::Take(*glowSpriteCamera, *go, Color(0, 0, 0, 1), {0, 0, 1}, rot, scale,
                                          snapshotTextureSize, snapshotTextureSize);
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(UnlitMaterial);
    std::shared_ptr<Texture> mask = ObjectSnapshot::Take(*glowSpriteCamera, *go, Color(0, 0, 0, 1), {0, 0, 1}, rot,
                                                         scale, snapshotTextureSize, snapshotTextureSize);
    go->SetActive(false);
    DestroyImmediate(go.Get());
    const uint8_t A = AmbientFloor(s->NoteLightAmbient);
    auto& px = outlineTexture->pixels32();
    const auto& mk = mask->pixels32();
    for (size_t i = 0; i < px.size() && i < mk.size(); ++i) {
        const uint8_t t = mk[i].r;
        px[i].a = t;
        // Uncovered texels take the ambient grey at zero alpha, so filtering across the outline's
        // edge blends towards grey and not towards the black background.
        if (t == 0) px[i] = {A, A, A, 0};
        else if (px[i].r / 255.0f < s->NoteLightAmbient) px[i] = {A, A, A, t};
    }
    outlineTexture->Apply();
    LightsOff(*this);
    Shader::SetGlobalTexture("_OutlineTexture", outlineTexture);
}

// Builds the sprites in a fixed order: note body, outline, then glow, and finally asks for a
// redraw. The one wait is at the start; after it the work runs through without suspending.
Routine NoteAnimation::CreateNoteSprites() {
    SceneSingleton* s = Scene();
    if (!s) co_return;
    Log("CreateNoteSprites - NoteDimensions: " + s->NoteDimensions + " NoteShape3D: " + s->NoteShape3D +
        " NoteStyle: " + s->NoteStyle);
    if (s->NoteStyle == "blurredCircle" || s->NoteStyle == "clearCircle") co_return;
    // The newest request wins. If request 5 is building while 6 and 7 arrive, 6 sees the counter
    // at 7 and returns, and 7 goes on once the flag drops.
    const int request = ++spriteRequestCounter;
    if (creatingNoteSprites) {
        Handle<NoteAnimation> self(this);
        auto buildEndedOrSuperseded = [self, request] {
            return !self || !self->creatingNoteSprites || self->spriteRequestCounter != request;
        };
        co_await WaitUntil(buildEndedOrSuperseded);
        if (spriteRequestCounter != request) co_return;
    }
    creatingNoteSprites = true;
    // Declared right after the flag is set, so the early co_return statements below also release
    // it and a waiting request can proceed.
    BuildFlag busy{creatingNoteSprites};
    if (NoteDirectionalLight1) NoteDirectionalLight1->gameObject()->SetActive(false);
    if (NoteDirectionalLight2) NoteDirectionalLight2->gameObject()->SetActive(false);
    if (!glowSpriteCamera || !noteSpriteCamera) co_return;
    // The cameras get separate layers, and each volume mask is the single bit of its own layer.
    // The bloom volume therefore reaches noteSpriteCamera while it sits on layer 21, where the
    // glow part places it before moving it back to 0.
    for (auto [cam, layer] : {std::pair{glowSpriteCamera.Get(), 20}, std::pair{noteSpriteCamera.Get(), 21}}) {
        cam->transform()->localPosition = {0, 0, -1};
        cam->gameObject()->layer = layer;
        cam->volumeLayerMask = 1 << layer;
        cam->clearFlags = CameraClearFlags::SolidColor;
    }

    PrepareNoteMeshes();
    EnsureAssets();
    if (!GraphicsReady()) co_return;
    Handle<GameObject> snapshot = GameObject::Create("SnapshotObject");
    snapshot->AddComponent<MeshFilter>();
    Handle<MeshRenderer> renderer = snapshot->AddComponent<MeshRenderer>();
    renderer->reflectionProbeUsage = ReflectionProbeUsage::Off;
    renderer->SetSharedMaterial(OutlineSnapshotMaterial);

    // Old results are dropped before anything is drawn, so a sprite the current settings do not
    // call for stays null and does not linger from the previous build.
    glowSprite0 = glowSprite1 = glowSprite2 = glowSprite3 = nullptr;
    noteSprite = outlineSprite = nullptr;
    glowTexture0 = glowTexture1 = glowTexture2 = glowTexture3 = nullptr;
    glowNoteTexture0 = glowNoteTexture1 = glowNoteTexture2 = glowNoteTexture3 = nullptr;
    noteSnapshotTexture = nullptr;

    const bool glowOn = s->GlowMasterOn && s->NoteGlowOn;
    const int half = snapshotTextureSize / 2;
    // Derived from the texture size so that a full picture spans noteSpriteSizeFactor / 2 units at
    // any resolution.
    const float ppu = snapshotTextureSize * 2 / noteSpriteSizeFactor;
    if (s->NoteDimensions == "2D" && (s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline")) {
        SetCornerRoundness3D(false);
        if (cornerRoundness == 0.5f) cornerRoundness = 0.505f;
        // The separate body sprite is needed only without glow; otherwise the lit body is kept in
        // the glowNote pictures.
        if (!glowOn) {
            CreateNoteSnapshotTexture();
            minimumDrawSize *= noteSpriteSizeFactor;
            // The nine-slice border is capped at half - 2 so that a stretchable middle of at least
            // 4 texels remains. For a 256 texture, smallestInnerX 0.1 gives 0.8 * 128 = 102.4,
            // while 0 would give 128 and is cut to 126.
            const float b = std::min((1 - 2 * smallestInnerX) * static_cast<float>(half), static_cast<float>(half - 2));
            if (noteSnapshotTexture)
                noteSprite = Sprite::Create(noteSnapshotTexture,
                                            Rect{0, 0, static_cast<float>(snapshotTextureSize),
                                                 static_cast<float>(snapshotTextureSize)},
                                            {0.5f, 0.5f}, ppu, 0, SpriteMeshType::FullRect, {b, b, b, b});
        }
        minimumDrawSize += 0.01f;
        snapshot->name = "SnapshotNote";
    }
    if (GetCreateOutlineSprite()) {
        SetCornerRoundness3D(true);
        if (cornerRoundness == 0.5f) cornerRoundness = 0.505f;
        CreateOutlineTexture();
        // The inner edge is scaled with the mesh, then the empty margin around it is added. With
        // outlineSmallestInnerX 0.1, outlineSnapshotScale 0.8 and half 128 this is (0.64 + 0.2) *
        // 128 = 107.52.
        const float b =
            std::min(((1 - 2 * outlineSmallestInnerX) * outlineSnapshotScale + (1 - outlineSnapshotScale)) *
                         static_cast<float>(half),
                     static_cast<float>(half - 2));
        // Dividing the pixels per unit by 1.2 makes the outline picture 1.2 times as large in the
        // scene as the note picture.
        if (outlineTexture)
            outlineSprite = Sprite::Create(
                outlineTexture,
                Rect{0, 0, static_cast<float>(snapshotTextureSize), static_cast<float>(snapshotTextureSize)},
                {0.5f, 0.5f}, ppu / 1.2f, 0, SpriteMeshType::FullRect, {b, b, b, b});
        SetCornerRoundness3D(false);
    }
    if (glowOn) {
        noteSpriteCamera->postProcessing = true;
        noteSpriteCamera->backgroundColor = Color(0, 0, 0, 1);
        if (s->PostProcessingVolume) {
            s->PostProcessingVolume->gameObject()->SetActive(true);
            s->PostProcessingVolume->SetEnabled(true);
            s->PostProcessingVolume->gameObject()->layer = 21;
            // Scatter and threshold are set once here for all four widths. Scatter is 0.6 of the
            // setting, and a threshold of 0 lets dim surfaces bloom too.
            SetVolumeBloom(*s, 0, s->GlowScatter * 0.4f * 1.5f, 0, true);
        }
        PointSnapshotLights(*this, *s, transform());
        if (SnapshotLight1) SnapshotLight1->gameObject()->layer = 21;
        // Zero flattens angled 3D notes completely along z for the glow pictures; other shapes
        // keep their scaled depth.
        const float v = (s->NoteDimensions == "3D" && s->NoteShape3D == "angled") ? 0.0f : 1.0f;
        const std::shared_ptr<Material> G =
            (s->NoteDimensions == "3D" && s->NoteTextureReflectionOn && s->NoteTextureOn) ? UnlitMaterial
                                                                                            : OutlineSnapshotMaterial;
        noteSpriteCamera->antialiasing = AntialiasingMode::SMAA;
        snapshot->layer = 21;
        std::shared_ptr<Texture>* glow[4] = {&glowTexture0, &glowTexture1, &glowTexture2, &glowTexture3};
        std::shared_ptr<Texture>* glowNote[4] = {&glowNoteTexture0, &glowNoteTexture1, &glowNoteTexture2,
                                                 &glowNoteTexture3};
        const float f[4] = {1.2f, 1.1f, 1, 1};
        const Vector3 scale{2.0f / 3, 2.0f / 3, v * std::max(s->NoteDepth, 0.001f) * 0.5f};
        for (int k = 0; k < 4; ++k) {
            snapshot->GetComponent<MeshFilter>()->sharedMesh = GlowMesh(k);
            renderer->SetSharedMaterial(G);
            // Narrower slots get a stronger halo through f: with GlowIntensity 1 the bloom is 1.5,
            // 1.375, 1.25 and 1.25. It has to be set on each pass because the mask render below
            // resets it to 0.
            SetVolumeBloom(*s, s->GlowIntensity * 12.5f * f[k] * 0.1f, 0, 0, false);
            const Quaternion R = k < 3 ? transform()->localRotation : Quaternion::Euler(rotation);
            *glow[k] = ObjectSnapshot::Take(*noteSpriteCamera, *snapshot, Color(0, 0, 0, 0), {0, 0, 1}, R, scale,
                                            kGlowSize, kGlowSize);
            // The second picture, unlit and without bloom, shows the bare body. Its red channel
            // tells body from halo in the pixel walk.
            renderer->SetSharedMaterial(UnlitMaterial);
            SetVolumeBloom(*s, 0, 0, 0, false);
            *glowNote[k] = ObjectSnapshot::Take(*noteSpriteCamera, *snapshot, Color(0, 0, 0, 0), {0, 0, 1}, R, scale,
                                                kGlowSize, kGlowSize);
        }
        // One walk over the pixels for all four widths: the halo fades out toward the texture's rim.
        const size_t count = size_t(kGlowSize) * kGlowSize;
        // A wrong size in either picture drops the pair, so the walk below can index both with the
        // same i.
        for (int k = 0; k < 4; ++k)
            if ((*glow[k] && (*glow[k])->pixels32().size() != count) ||
                (*glowNote[k] && (*glowNote[k])->pixels32().size() != count)) {
                glow[k]->reset();
                glowNote[k]->reset();
            }
        for (int i = 0; i < kGlowSize * kGlowSize; ++i) {
            const int x = i % kGlowSize, row = i / kGlowSize;
            const int dx = x > 256 ? x - 256 : 256 - x, dy = row > 256 ? row - 256 : 256 - row;
            // Full strength up to 192 texels from the centre, then linear to 0 at 256: a distance
            // of 224 gives 0.5. The last column is only 255 away, so at mid-height the fade is
            // 1/64 and a red of 64 still leaves alpha 1. Such a rim differs from the zeros of row
            // 0, and PackGlowPictures declines it.
            const float fade =
                std::clamp((256 - std::sqrt(static_cast<float>(dx * dx + dy * dy))) / 64, 0.0f, 1.0f);
            for (int k = 0; k < 4; ++k) {
                if (!*glow[k] || !*glowNote[k]) continue;
                Color32& g = (*glow[k])->pixels32()[static_cast<size_t>(i)];
                Color32& m = (*glowNote[k])->pixels32()[static_cast<size_t>(i)];
                uint8_t a;
                // Inside the body the halo keeps an alpha of at least 6, which the tight sprite
                // mesh relies on. The note picture takes its colour from the lit render and its
                // alpha from the mask, so m must be written before g is overwritten below.
                if (m.r != 0) {
                    a = static_cast<uint8_t>(std::max(fade * g.r, 6.0f));
                    m = {g.r, g.g, g.b, m.r};
                } else {
                    a = static_cast<uint8_t>(fade * g.r);
                    // Outside the body the note picture holds the faded halo level at zero alpha,
                    // so filtering at the body's edge blends towards the glow.
                    m = {a, a, a, 0};
                }
                g = {255, 255, 255, a};
            }
        }
        // The four widths' pictures side by side in one texture of each kind, so that notes of
        // every width draw in one run, where their rims allow it.
        Rect places[4];
        // By default each sprite covers its own separate texture. The rectangles change only if
        // both atlases could be packed, which keeps the two kinds in the same layout.
        for (int k = 0; k < 4; ++k) places[k] = Rect{0, 0, kGlowSize, kGlowSize};
        if (std::shared_ptr<Texture> atlas = PackGlowPictures(glow)) {
            if (std::shared_ptr<Texture> noteAtlas = PackGlowPictures(glowNote)) {
                for (int k = 0; k < 4; ++k) {
                    *glow[k] = atlas;
                    *glowNote[k] = noteAtlas;
                    places[k] = Rect{float(k % 2 * kGlowSize), float(k / 2 * kGlowSize), kGlowSize, kGlowSize};
                }
            }
        }
        for (int k = 0; k < 4; ++k) {
            // After packing, all four slots point to one atlas; comparing with the previous slot
            // applies it once.
            if (*glow[k] && (k == 0 || *glow[k] != *glow[k - 1])) (*glow[k])->Apply();
            if (*glowNote[k] && (k == 0 || *glowNote[k] != *glowNote[k - 1])) (*glowNote[k])->Apply();
        }
        const float fractions[3] = {glowInnerEdgeFraction0, glowInnerEdgeFraction1, glowInnerEdgeFraction2};
        std::shared_ptr<Sprite>* sprites[4] = {&glowSprite0, &glowSprite1, &glowSprite2, &glowSprite3};
        for (int k = 0; k < 4; ++k) {
            // The picture's half-width is 1.5 units or 256 texels, and the border runs from the
            // rim to the inner edge. A GlowWidth of 1 with fraction 0.3 gives 1.2 / 1.5 * 256 =
            // 204.8. The cap of 255 leaves a 2-texel middle, and the last slot always uses it.
            const float b = k < 3 ? std::min((1.5f - GlowWidth(k) * fractions[k]) / 1.5f * 256, 255.0f) : 255.0f;
            if (*glow[k])
                // Tight: the halo fills a small middle of its picture, and the lit body drawn with
                // it lies inside the halo (its alpha is at least 6 there).
                *sprites[k] = Sprite::Create(*glow[k], places[k], {0.5f, 0.5f}, 170.66666f, 0,
                                             SpriteMeshType::Tight, {b, b, b, b});
        }
        LightsOff(*this);
        if (s->PostProcessingVolume) s->PostProcessingVolume->gameObject()->layer = 0;
    }
    snapshot->SetActive(false);
    DestroyImmediate(snapshot.Get());
    // Cleared ahead of the guard's destructor, so code reached from the redraw below already finds
    // the build finished.
    creatingNoteSprites = false;

    // Must come after all sprites are in place, since existing notes are redrawn with them. During
    // playback this goes through a seek coroutine run by the MIDIControl; otherwise a direct
    // redraw is enough.
    if (MIDIControl* midi = Midi()) {
        if (s->playing) midi->StartCoroutine(midi->SeekToTrackTime(true, true, false, false, false, true));
        else midi->RedrawVisuals(false, false, false, true);
    }
    // Follows the last snapshot, because the snapshot code leaves the volume's bloom intensity at
    // 0.
    s->SetBloom(0.45f);
    Update3DNoteSetup();
}
