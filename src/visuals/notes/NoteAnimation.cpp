/*
 * Builds the notes' game objects and loads the materials, meshes and sprites they use. Awake finds
 * or makes the two parents, Start makes the cameras and lights, and DrawNote assembles one note in
 * a fixed order: objects, identity, place, size, renderers, decorations and colour, ending with a
 * first animation step for a live note or the batch for the rest. Settings are read from
 * SceneSingleton, and without it no note is drawn. Assets load on the first request that finds a
 * main window. Block writes go through the one propertyBlock member, so they must not nest.
 */
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteShaderIds.h"
#include "visuals/notes/NoteStyles.h"

#include <cmath>
#include <cstdint>

#include "app/SceneSingleton.h"
#include "editor/NoteObject.h"
#include "editor/NoteOperations.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteSpelling.h"

namespace {
constexpr int kNoteLayer = 9;

std::shared_ptr<Material> LoadMaterial(const char* name) {
    return Material::TryLoad(name);
}

// The note labels' own copy of a label material: drawn after the notes it rides on (whatever
// their depth) and cut at the keyboard's top edge as they are. The keyboard's and the bar lines'
// labels keep the shared one.
std::shared_ptr<Material> LoadNoteLabelMaterial(const char* name) {
    std::shared_ptr<Material> shared = Material::TryLoad(name);
    if (!shared) return nullptr;
    std::shared_ptr<Material> own = shared->Clone();
    own->SetRenderQueue(shared->renderQueue() + 1);
    own->EnableKeyword("_NOTECLIP");
    return own;
}


// Number of UTF-8 characters.
size_t CharCount(const std::string& s) {
    size_t n = 0;
    // Continuation bytes in UTF-8 have the form 10xxxxxx and are skipped, so a "B" followed by a
    // flat sign counts as 2 although it takes 4 bytes.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

void NoteAnimation::Awake() {
    TakeSingleton(Instance, this);
    notes = GameObject::Find("Notes");
    noteLabels = GameObject::Find("Note Labels");
    // A scene without the two parents gets them under the manager, which outlives scene loads.
    if (!notes) notes = GameObject::Create("Notes", transform());
    if (!noteLabels) noteLabels = GameObject::Create("Note Labels", transform());
}

void NoteAnimation::Start() {
    propertyBlock.Clear();
    EnsureAssets();
    auto makeCamera = [this](const char* name, int layer) {
        Handle<GameObject> go = GameObject::Create(name, transform());
        go->layer = layer;
        Handle<Camera> cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 1;
        cam->nearClipPlane = 0.1f;
        cam->clearFlags = CameraClearFlags::SolidColor;
        // The mask has one bit set, so each camera sees just its own layer: layer 20 gives 1 <<
        // 20. The parts DrawNote makes sit on layer 9 and stay out of both.
        cam->cullingMask = 1 << layer;
        cam->volumeLayerMask = 1 << layer;
        cam->SetEnabled(false);
        return cam;
    };
    glowSpriteCamera = makeCamera("GlowSpriteCamera", 20);
    noteSpriteCamera = makeCamera("NoteSpriteCamera", 21);
    // The lights of the note snapshots and of the 3D notes, when the scene gives none: without them
    // the lit snapshot material renders black.
    auto makeLight = [this](Handle<Light>& light, const char* name, LightType type) {
        // A light the scene has assigned is kept as it is; one made here starts inactive.
        if (light) return;
        Handle<GameObject> go = GameObject::Create(name, transform());
        light = go->AddComponent<Light>();
        light->type = type;
        go->SetActive(false);
    };
    makeLight(SnapshotLight1, "SnapshotLight1", LightType::Directional);
    makeLight(SnapshotLight2, "SnapshotLight2", LightType::Directional);
    makeLight(NoteDirectionalLight1, "NoteDirectionalLight1", LightType::Directional);
    makeLight(NoteDirectionalLight2, "NoteDirectionalLight2", LightType::Directional);
    makeLight(NoteAmbientLight, "NoteAmbientLight", LightType::Ambient);
    // The note shaders read their colour globals from the first frame on.
    SetOverlayColor();
}

void NoteAnimation::SetOverlayColor() {
    SceneSingleton* s = Scene();
    if (!s || !GraphicsReady()) return;
    // The assets must come first: the next line hands on NoteGlowMaterial, which is null until
    // they are loaded.
    EnsureAssets();
    overlayColors.noteGlowMaterial = NoteGlowMaterial;
    overlayColors.SetOverlayColor(*s);
}

bool NoteAnimation::GraphicsReady() {
    return Window::Main() != nullptr;
}

void NoteAnimation::EnsureAssets() {
    // Materials, textures and sprites live in the GL context: they wait until there is one.
    if (assetsLoaded_ || !GraphicsReady()) return;
    // Set once and not reset here, so a material that comes back null is not tried again by later
    // calls. That is why the code below tests several materials before using them.
    assetsLoaded_ = true;
    LoadAssets();
}

void NoteAnimation::LoadAssets() {
    NoteReflectionMaterial = LoadMaterial("NoteReflectionMaterial");
    NoteSpecularMaterial = LoadMaterial("NoteSpecularMaterial");
    OutlineReflectionMaterial = LoadMaterial("OutlineReflectionMaterial");
    NoteOutline2023Material = LoadMaterial("NoteOutline2023Material");
    NoteGlowMaterial = LoadMaterial("NoteGlowMaterial");
    LabelOpenSansMaterial = LoadNoteLabelMaterial("LabelOpenSansMaterial");
    LabelVerdanaMaterial = LoadNoteLabelMaterial("LabelVerdanaMaterial");
    ReflectorLockedMaterial = LoadMaterial("ReflectorLockedMaterial");
    NoteSprite2023Material = LoadMaterial("NoteSprite2023Material");
    NoteMaterialSpriteNormal = LoadMaterial("NoteMaterialSpriteNormal");
    OutlineSnapshotMaterial = LoadMaterial("OutlineSnapshotMaterial");
    UnlitMaterial = LoadMaterial("UnlitMaterial");
    NoteBumpMap = CreateCrystalBumpMap();
    PlaneMesh = Mesh::Plane();
    SphereMesh = Mesh::Sphere();
    NoteNoStreak = Sprite::Load("Tonelume Note no streak");
    NoteSmallStreak = Sprite::Load("Tonelume Note small streak");
    NoteTraceSmallStreak = Sprite::Load("Tonelume Note trace small streak");
    NoteFullStreak = Sprite::Load("Tonelume Note");
    NoteTrace = Sprite::Load("Tonelume Note trace");
    NoteTraceBlurred = Sprite::Load("Tonelume Note trace blurred");
    NoteGlowSmall = Sprite::Load("NoteGlowSmall");
    NoteGlowLarge = Sprite::Load("NoteGlowLarge");
    SquareWithBorder = Sprite::Load("Square with Border");
    SquareTonelume = Sprite::Load("SquareTonelume");
    NoteSpriteTexture128 = Sprite::Load("noteSpriteTexture 128");
    NoteSpriteTexture128Outline = Sprite::Load("noteSpriteTexture 128 outline");
    NoteSpriteTexture128OutlineOnly = Sprite::Load("noteSpriteTexture 128 outline only");
}

SceneSingleton* NoteAnimation::Scene() const {
    return SceneSingleton::Instance.Get();
}

MIDIControl* NoteAnimation::Midi() const {
    return MIDIControl::Instance.Get();
}

bool NoteAnimation::GetCreateOutlineSprite() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return false;
    // In 3D the shape alone decides and NoteOutlineOn is not asked; a flat note needs both the
    // switch and one of the two bar styles.
    if (s->NoteDimensions == "3D") return s->NoteShape3D == "crystal";
    return s->NoteOutlineOn && (s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline");
}

// True while the editor or the syncer is open. DrawNote then makes a plain sprite body with a
// collider and a NoteObject, and leaves out the pool, trace, outline, label and mesh.
bool NoteAnimation::GetSimpleDraw() const {
    const SceneSingleton* s = Scene();
    return s && (s->MIDIEditingOn || s->SyncerOpen);
}

int NoteAnimation::NextSeed(int& counter) {
    // The counter runs up to 10000000 and the next call returns 0, so it cannot overflow an int.
    // The sequence of seeds, and of the values drawn from them, then repeats.
    counter = counter + 1 > 10000000 ? 0 : counter + 1;
    return counter;
}

float NoteAnimation::SeededRandom(int seed) {
    // One step of a 64-bit mix: the same seed gives the same value on every run.
    uint64_t z = static_cast<uint64_t>(static_cast<uint32_t>(seed)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits divided by 2^24 give a value from 0 up to, but not including, 1. A float
    // holds 24 bits exactly, so the cast cannot round the largest value up to 1.
    return static_cast<float>(static_cast<double>(z >> 40) / static_cast<double>(1ull << 24));
}

float NoteAnimation::GetOffsetRand() {
    return SeededRandom(NextSeed(offsetRandomCounter));
}

// The renderer's present block is fetched first, so the callback sets just the properties it means
// to change and the others survive. A null renderer is skipped and reported as unchanged. The
// callback must not call WriteBlock itself, since both calls would work in the same propertyBlock.
void NoteAnimation::WriteBlock(Renderer* renderer, const std::function<void(MaterialPropertyBlock&)>& set,
                               bool* changed) {
    if (changed) *changed = false;
    if (!renderer) return;
    renderer->GetPropertyBlock(propertyBlock);
    set(propertyBlock);
    // Compared before the write below; afterwards the two would match and no change would be seen.
    if (changed) *changed = !(renderer->propertyBlock() == propertyBlock.properties());
    renderer->SetPropertyBlock(propertyBlock);
}

void NoteAnimation::WriteBodyBlock(Note& n, const std::function<void(MaterialPropertyBlock&)>& set) {
    // A seek sets every note's colour again and a note texture every note's offsets, mostly as
    // they stand: the chunks stay baked.
    bool changed = false;
    WriteBlock(n.noteSpriteRenderer.Get(), set, &changed);
    if (changed) TouchBatched(n);
}

void NoteAnimation::SetNoteChildPositions(Note& n) {
    if (!n.note) return;
    const SceneSingleton* s = Scene();
    n.note->transform()->localPosition = {n.notePositionX, n.notePositionY, 0};
    if (n.noteGlow) n.noteGlow->transform()->localPosition = n.note->transform()->localPosition;
    if (n.noteTrace && s) {
        // A clear circle's trace shares the body's place, while a blurred one has a place of its
        // own. The 0.01 in depth keeps trace and body off the same plane. Other styles leave the
        // trace where it is.
        if (s->NoteStyle == "clearCircle")
            n.noteTrace->transform()->localPosition = {n.notePositionX, n.notePositionY, 0.01f};
        else if (s->NoteStyle == "blurredCircle")
            n.noteTrace->transform()->localPosition = {n.noteTracePositionX, n.noteTracePositionY, 0.01f};
    }
}

void NoteAnimation::SetNoteLabelPosition(Note& n) {
    const SceneSingleton* s = Scene();
    if (!s || !s->NoteLabelsOn || !n.label) return;
    Transform* t = n.label->transform();
    const std::string& dir = s->AnimationDirection;
    const bool barLook = s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline" || s->NoteDimensions == "3D";
    if (barLook) {
        // The label is moved off the container's origin against the direction of travel. With a
        // labelScale of 1 and a note past the minimum length, "up" gives y = -0.17 and "down"
        // gives 0.17; a shorter note uses 0.1.
        const float k = n.pastMinimumLength ? 0.17f : 0.1f;
        if (dir == "up") t->localPosition = {0, n.labelScale * -k, -0.5f};
        else if (dir == "down") t->localPosition = {0, n.labelScale * k, -0.5f};
        else if (dir == "left") t->localPosition = {n.pastMinimumLength ? 0.8f : 0.77f, 0, -0.5f};
        else if (dir == "right") t->localPosition = {n.pastMinimumLength ? -0.8f : -0.77f, 0, -0.5f};
        return;
    }
    // The label's allowance for its text grows with the font: size 4 gives 0.2, and two or more
    // characters widen that to 0.306. With a diameterPositionOffset of 0.1 and one character,
    // "left" puts x at (0.2 + 0.2) * 1.2 = 0.48 and "right" at -0.48.
    float a = n.labelComponent ? n.labelComponent->fontSize * 0.05f : 0;
    if (n.labelComponent && CharCount(n.labelComponent->text) >= 2) a *= 1.53f;
    float x;
    if (dir == "right") x = (-2 * n.diameterPositionOffset - a) * 1.2f;
    else if (dir == "left") x = (a + 2 * n.diameterPositionOffset) * 1.2f;
    else x = n.noteDiameter * -0.25f - a;
    const float y = (dir == "up" || dir == "down") ? -n.diameterPositionOffset : 0;
    t->localPosition = {x, y, -0.5f};
}

// Needs a scene and n.noteContainer, both of which DrawNote has in place before it calls this.
void NoteAnimation::MakeLabel(Note& n, bool barLook) {
    const SceneSingleton* s = Scene();
    Handle<GameObject> go = GameObject::Create("Label Container", n.noteContainer->transform());
    go->layer = kNoteLayer;
    Handle<TextLabel> label = go->AddComponent<TextLabel>();
    static const KeyLabels spelling;
    const ::UIManager* ui = ::UIManager::Instance.Get();
    // Without a UIManager the flat names stand in, so the label still gets a text.
    label->text = NoteLabelText(ui ? ui->pitchLabels : spelling.flatNames, n.PitchBeforeMove);
    if (barLook) {
        label->fontStyle = FontStyle::Bold;
        if (LabelVerdanaMaterial) label->SetSharedMaterial(LabelVerdanaMaterial);
    } else {
        label->fontStyle = FontStyle::Regular;
        if (LabelOpenSansMaterial) label->SetSharedMaterial(LabelOpenSansMaterial);
    }
    label->rectSize = {2, 2};
    // Sizes above 1 are squared and the rest stay linear, meeting at 1: 1.5 becomes 2.25, while
    // 0.8 stays 0.8.
    float E = s->NoteLabelSize > 1 ? s->NoteLabelSize * s->NoteLabelSize : s->NoteLabelSize;
    // Half of the size factor's distance from 1 counts: a NoteSizeFactor of 2 gives 1.5, so E
    // grows by 1.66 * 1.5 = 2.49.
    if (IsCircle(s->NoteStyle)) E *= 1.66f * ((NoteSizeFactor - 1) * 0.5f + 1);
    const float F = E * 2.5f;
    float scale = 1;
    // The font size is a whole number of at least 2, and anything smaller is reached by scaling
    // the object: an F of 1.5 gives size 2 at scale 0.75. An F of 5.6 is cut to 5 at scale 1.
    if (F < 2) {
        label->fontSize = 2;
        scale = F * 0.5f;
    } else {
        label->fontSize = std::trunc(F);
    }
    label->alignV = TextAlignV::Middle;
    label->alignH = TextAlignH::Center;
    if (barLook && s->AnimationDirection == "right") label->alignH = TextAlignH::Right;
    if (barLook && s->AnimationDirection == "left") label->alignH = TextAlignH::Left;
    label->bold = true;
    if (barLook) {
        label->outlineWidth = 0.4f;
        go->transform()->localScale = {0.75f * scale, scale, scale};
    } else {
        label->outlineWidth = 0;
        go->transform()->localScale = {scale, scale, scale};
    }
    n.label = go;
    n.labelComponent = label;
    n.labelScale = E;
    // Comes last because it reads the label, its component and labelScale, which are set just
    // above.
    SetNoteLabelPosition(n);
}

void NoteAnimation::DrawNote(const EventPtr<NoteOnEvent>& noteOn, float duration, int track, int isLive,
                             int eventIndex) {
    // Counted before the checks below, so requests that draw nothing are included.
    ++drawNoteRequests;
    EnsureAssets();
    SceneSingleton* s = Scene();
    if (!s || !noteOn) return;
    MIDIControl* midi = Midi();
    const bool simple = GetSimpleDraw();
    const bool circle = IsCircle(s->NoteStyle);
    const bool is3D = s->NoteDimensions == "3D";

    // 1. Outline and opacity globals.
    if (s->NoteOutlineOn) {
        // These are shader globals, not values of this note: notes already on screen whose shaders
        // read them change too.
        Shader::SetGlobalFloat(noteids::kNoteOutlineOn, 1);
        Shader::SetGlobalFloat(noteids::kOutlineBlend, s->OutlineBlend / 100);
        Shader::SetGlobalFloat(noteids::kOutlineBrightness, s->OutlineBrightness);
        Shader::SetGlobalColor(noteids::kOutlineColor, s->OutlineColor);
    } else {
        Shader::SetGlobalFloat(noteids::kNoteOutlineOn, 0);
    }
    Shader::SetGlobalFloat(noteids::kNoteOpacity, s->NoteOpacity);
    const bool glowOn = s->NoteGlowOn && s->GlowMasterOn;
    (glowOn ? Shader::EnableKeyword : Shader::DisableKeyword)("_NOTEGLOW_ON");
    const bool glow3D = glowOn && is3D;

    // 2. Objects: the container with its Note, and the body child.
    // A pooled object of the same make serves as a new one.
    const PooledNote pooled = simple ? PooledNote{} : TakePooledNote();
    Handle<GameObject> container = pooled.container ? pooled.container : GameObject::Create("Note Container");
    Handle<Note> n = pooled.note ? pooled.note : container->AddComponent<Note>();
    // The flag lies in Note and not in NoteState, so a fresh copy of the state does not clear it.
    // A reused note that is still in activeNotes_ is therefore not listed twice.
    if (!n->listedActive) {
        n->listedActive = true;
        activeNotes_.push_back(n);
    }
    Handle<GameObject> body = pooled.body ? pooled.body : GameObject::Create("Note", container->transform());
    n->note = body;
    if (simple) {
        n->boxCollider = container->AddComponent<BoxCollider>();
        // The editor's behaviour of the note.
        Handle<NoteObject> editor = container->AddComponent<NoteObject>();
        editor->NoteComponent = n;
        editor->NoteAnimation = Handle<NoteAnimation>(this);
        editor->NoteOperations = NoteOperations::Instance;
        editor->UIManager = UIManager::Instance;
        n->noteObjectComponent = editor;
    }

    // 3. Identity.
    n->noteContainer = container;
    n->noteOnEvent = noteOn;
    n->timeCreated = static_cast<float>(Time::realtimeSinceStartup());
    n->velocity = static_cast<float>(noteOn->Velocity());
    // Pitch counts from MIDI note 21, the lowest key of an 88-key piano: note 60 becomes 39.
    n->pitch = static_cast<float>(noteOn->GetNoteNumber() - 21);
    n->startTime = noteOn->StartTime;
    n->PitchBeforeMove = static_cast<int>(n->pitch);

    // 4. Track, or the channel's place in the main sequencer's channel list.
    if (s->UseChannelForTrackColor && !s->RandomTrackColorOn) {
        track = -1;
        if (midi && midi->sequencer && midi->sequencer->channels) {
            const auto& ch = *midi->sequencer->channels;
            for (size_t i = 0; i < ch.size(); ++i)
                if (ch[i] == noteOn->GetChannel()) {
                    track = static_cast<int>(i);
                    break;
                }
        }
    }
    n->track = static_cast<float>(track);
    n->isLiveNote = static_cast<float>(isLive);
    n->eventIndex = eventIndex;

    // 5. Hierarchy and depth jitter.
    body->layer = kNoteLayer;
    container->layer = kNoteLayer;
    // Shifts the range from [0, 1) to [-0.5, 0.5) and shrinks it to at most 0.0005 either way, a
    // small depth difference for notes that overlap: a random value of 0.75 gives 0.00025.
    n->randomZOffset = (SeededRandom(NextSeed(zOffsetSeed)) - 0.5f) * 0.001f;
    if (notes) container->transform()->SetParent(notes->transform(), false);

    // 6. Trace.
    if (circle && !simple) {
        Handle<GameObject> trace = pooled.trace ? pooled.trace : GameObject::Create("Trace", container->transform());
        trace->layer = kNoteLayer;
        n->noteTrace = trace;
    }

    // 7. Length.
    const float W = s->sceneWidth, H = s->sceneHeight, speed = s->physicalAnimationSpeed;
    const float buffer = s->PianoRollDistanceBuffer;
    n->noteDuration = duration;
    // Length is the distance covered during the note: a speed of 4 and a duration of 0.5 give 2.
    n->noteDrawLength = speed * duration;
    // The keyboard's offset moves notes that travel up or down, and is ignored during MIDI
    // editing.
    const float off = s->MIDIEditingOn ? 0 : s->KeyboardHorizontalOffset * W;

    // 8. Start position.
    const float across = GetNotePosition(n->pitch, false, false);
    // Used as a factor: (1 - live) * buffer is the whole buffer for 0 and nothing for 1. With W =
    // 20, a buffer of 3 and no offset factor, a "left" note of the piece starts at x = 13 and a
    // live one at 10.
    const float live = static_cast<float>(isLive);
    float x = 0, y = 0;
    const std::string& dir = s->AnimationDirection;
    if (dir == "right") {
        x = W * horizontalOffsetFactor - W / 2;
        y = across;
    } else if (dir == "left") {
        x = W / 2 + (1 - live) * buffer + W * horizontalOffsetFactor;
        y = across;
    } else if (dir == "up") {
        x = off + across;
        y = KeyboardTop();
    } else if (dir == "down") {
        x = off + across;
        // The distance for the time difference is taken off at once: H = 10, a buffer of 2, a
        // speed of 4 and a difference of 0.5 give y = 10 instead of 12. Without a MIDIControl the
        // difference counts as 0.
        y = H + (1 - live) * buffer - speed * (midi ? midi->GetTimeDiff(n->startTime) : 0);
    }

    // 9. Size.
    n->noteDiameter = NoteSizeFactor * (n->velocity / 127 * 0.5f + 0.5f);
    SetNoteDrawWidthHeight(*n);
    SetNotePositionVariables(*n);

    // 10. Body renderers.
    if (!is3D || simple) {
        // A body from the pool may still have its SpriteRenderer, so one is added just when it is
        // missing; the trace and the outline are handled the same way.
        if (!body->GetComponent<SpriteRenderer>()) body->AddComponent<SpriteRenderer>();
        n->noteSpriteRenderer = body->GetComponent<SpriteRenderer>();
        if (!(s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline" || simple) && n->noteTrace) {
            n->traceSpriteRenderer = n->noteTrace->GetComponent<SpriteRenderer>();
            if (!n->traceSpriteRenderer) n->traceSpriteRenderer = n->noteTrace->AddComponent<SpriteRenderer>();
            n->traceSpriteRenderer->drawMode = SpriteDrawMode::Sliced;
        }
        if (n->noteSpriteRenderer && s->NoteTextureOn) SetNoteUVOffset(*n, false, true, true);
        UpdateNoteSpriteRenderers(*n, true);
    } else if (is3D) {
        if (glow3D) {
            AddGlowToNote(body.Get(), container.Get(), *n);
            UpdateNoteSpriteRenderers(*n, true);
        }
        n->noteMeshFilter = body->AddComponent<MeshFilter>();
        n->noteMeshRenderer = body->AddComponent<MeshRenderer>();
        n->noteMeshRenderer->shadowCastingMode = ShadowCastingMode::Off;
        n->noteMeshFilter->sharedMesh = CreateNoteMesh(n->drawWidth, n->drawHeight);
        if (NoteReflectionMaterial) {
            // This changes the material itself and not a block, so the shape of the note drawn
            // last decides the bump map for each note using the material.
            if (s->NoteShape3D == "crystal") {
                NoteReflectionMaterial->SetTexture("_BumpMap", NoteBumpMap);
                NoteReflectionMaterial->EnableKeyword("_NORMALMAP");
            } else {
                // Cleared: without its keyword the shared material reads no bump at all.
                NoteReflectionMaterial->SetTexture("_BumpMap", nullptr);
                NoteReflectionMaterial->DisableKeyword("_NORMALMAP");
            }
        }
        // Reflectivity goes into this renderer's own block, while _IsReflective is a global that
        // the latest 3D note sets for all readers.
        if (GetTextureReflectionOn()) {
            n->noteMeshRenderer->SetSharedMaterial(NoteReflectionMaterial);
            n->noteMeshRenderer->reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
            WriteBlock(n->noteMeshRenderer.Get(),
                       [&](MaterialPropertyBlock& b) { b.SetFloat("_Metallic", s->NoteReflectivity); });
            Shader::SetGlobalFloat("_IsReflective", 1);
        } else {
            n->noteMeshRenderer->SetSharedMaterial(NoteSpecularMaterial);
            n->noteMeshRenderer->reflectionProbeUsage = ReflectionProbeUsage::Off;
            Shader::SetGlobalFloat("_IsReflective", 0);
        }
        WriteBlock(n->noteMeshRenderer.Get(),
                   [](MaterialPropertyBlock& b) { b.SetColor(noteids::kBaseColor, Color(1, 1, 1, 1)); });
        if (s->NoteShape3D == "crystal") SetNoteBumpScale(*n, false);
    }

    // 11. Body opacity for the first colouring.
    const float bodyOpacity = (CircleBodyFadesIn(*s) && !simple) ? 0.0f : 1.0f;

    // 12. Placement.
    SetNoteChildPositions(*n);
    container->transform()->localPosition = {x, y, 0};

    // 13. Decorations.
    float labelOpacity = 1;
    if (simple) {
        UpdateNoteSpriteRenderers(*n, true);
    } else {
        if (OutlineIsOn()) {
            Handle<GameObject> copy = pooled.outline ? pooled.outline : GameObject::Create("Outline", container->transform());
            copy->layer = kNoteLayer;
            copy->transform()->localPosition = body->transform()->localPosition;
            copy->transform()->localScale = body->transform()->localScale;
            Handle<SpriteRenderer> sr = copy->GetComponent<SpriteRenderer>();
            if (!sr) sr = copy->AddComponent<SpriteRenderer>();
            sr->sprite = outlineSprite;
            sr->SetSharedMaterial(is3D && s->NoteShape3D == "crystal" ? OutlineReflectionMaterial
                                                                       : NoteOutline2023Material);
            n->outline = copy;
            n->outlineSpriteRenderer = sr;
            UpdateNoteOutline(*n);
        }
        if (!is3D) {
            UpdateNoteSpriteRenderers(*n, true);
        } else {
            const bool crystalOutline = s->NoteShape3D == "crystal" && s->NoteOutlineOn;
            // Without a note texture, 3D offsets matter just for a crystal's outline. With one,
            // they are skipped when the body is reflective and no crystal outline is drawn.
            if (!s->NoteTextureOn) {
                if (crystalOutline) SetNoteUVOffset(*n, true, false, true);
            } else if (!GetTextureReflectionOn() || crystalOutline) {
                SetNoteUVOffset(*n, true, false, true);
            }
        }
        if (s->NoteLabelsOn) {
            const bool barLook = s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline" || is3D;
            // Circle labels start hidden for "up" and "right" and visible otherwise; bar labels
            // keep 1. The value is applied by SetNoteColor in step 14.
            if (!barLook) labelOpacity = (dir == "up" || dir == "right") ? 0.0f : 1.0f;
            MakeLabel(*n, barLook);
        }
    }

    // 14. Colour and collider; the place the steps write every frame is in the blocks from the
    // start, so that write never grows a block (a grown block keeps room for twice its values).
    SetNoteColor(*n, bodyOpacity, simple ? 0.0f : CircleTraceFirstOpacity(*s), labelOpacity);
    for (Renderer* r : PlacedRenderers(*n))
        WriteBlock(r, [&](MaterialPropertyBlock& b) {
            b.SetFloat(noteids::kPositionX, x);
            b.SetFloat(noteids::kPositionY, y);
        });
    if (n->boxCollider) {
        // The box reaches 0.05 past the body on each side, so a drawWidth of 1 gives 1.1 and very
        // thin notes can still be hit. Its centre is the body's offset, as the collider sits on
        // the container.
        n->boxCollider->size = {n->drawWidth + 0.1f, n->drawHeight + 0.1f, 1};
        n->boxCollider->center = {body->transform()->localPosition.x, body->transform()->localPosition.y, 0};
    }

    // 15. A live note never shows at its creation position.
    if (n->isLiveNote == 1) AnimateNote(container.Get());
    // 16. A piece's note of the plain look is drawn with the others from the batch.
    else BatchNote(*n);
}
