// Keyboard construction, layout, showing and hiding, key bases and the reflection refresh.

#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/render/effects.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "settings/Preferences.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {

// Applied to the x from GetKeyPosition, not to the parent's scale, so whatever places a key in the
// 2D row has to multiply by it.
constexpr float kKeyGroupScale = 0.3569015f;
constexpr float kKeyScaleX = 0.52670896f;
constexpr float kKeyScaleY = 0.440325f;
constexpr float kWhiteKeyScaleY = 0.44208628f;

// Black keys on the 1-based pitch class (A = 1 .. G sharp = 12), as the key sprites are named.
bool IsBlackPitchClass(int pc) {
    // 5284 has bits 2, 5, 7, 10 and 12 set: A sharp, C sharp, D sharp, F sharp and G sharp.
    return ((5284 >> pc) & 1) != 0;
}

// Black keys on (key index + 1) mod 12, as the key bases are coloured.
bool IsBlackForBase(int keyIndex) {
    // 1189 marks the same five keys as the table above, but G sharp is bit 0 here because the
    // remainder is not folded to 12. Index 1 gives remainder 2, a black key.
    return ((1189 >> ((keyIndex + 1) % 12)) & 1) != 0;
}

// Folds remainder 0 to 12: key 12 gives 12, key 13 gives 1 and key 88 gives 4.
int PitchClass(int keyNumber) {
    int pc = keyNumber % 12;
    return pc == 0 ? 12 : pc;
}

// May return null, so callers test the result before using it.
SceneSingleton* State() {
    return SceneSingleton::Instance.Get();
}

// The picture of key number 1..88: lit, or the key at rest (black keys have their own).
std::string KeyPictureName(int keyNumber, bool base) {
    // For white keys base makes no difference: key 40 gives "4" both lit and at rest. Black key 2
    // gives "2up" at rest and "2down" when lit. The two end keys have pictures of their own.
    const int pc = PitchClass(keyNumber);
    const bool black = IsBlackPitchClass(pc);
    if (black) return "Piano Key Sprites/" + std::to_string(pc) + (base ? "up" : "down");
    return "Piano Key Sprites/" + (keyNumber == 1 ? std::string("lowA") : keyNumber == 88 ? "highC" : std::to_string(pc));
}

// All key pictures share one texture, so the row of keys draws in one batch however they alternate.
std::shared_ptr<Sprite> KeyPicture(int keyNumber, bool base) {
    // Built once, with both states of all 88 keys, so each call asks for the same atlas. Names
    // repeat from octave to octave.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int k = 1; k <= 88; ++k)
            for (bool b : {false, true}) all.push_back(KeyPictureName(k, b));
        return all;
    }();
    auto atlas = SpriteAtlas::Load(names);
    // Without an atlas the sprite is null, yet CreateKeyboard2D still makes the key, so list
    // indices stay aligned.
    return atlas ? atlas->Find(KeyPictureName(keyNumber, base)) : nullptr;
}

}  // namespace

bool KeyboardAnimation::Editing() const {
    SceneSingleton* s = State();
    return s && s->MIDIEditingOn;
}

// Takes a 0-based index, unlike GetKeyPosition. 858 covers remainders 1, 3, 4, 6, 8 and 9 (A, B,
// C, D, E, F), and G is the separate test for 11. Index 0 gives 1, white; index 1 gives 2, black.
bool KeyboardAnimation::isWhiteKey(int keyIndex) {
    int r = (keyIndex + 1) % 12;
    // In C++ the remainder of a negative number is negative or zero, and shifting by a negative
    // count is undefined.
    if (r < 0) r += 12;
    return r == 11 || ((858 >> r) & 1) != 0;
}

// Takes the 1-based key number. Neighbours within a group differ by only 1/2.3 before scaling,
// while each new octave adds about 402. Key 1 gives about 3.41, key 13 about 3.50 and key 14 about
// 10.12.
float KeyboardAnimation::GetKeyPosition(int keyNumber) {
    int o = keyNumber / 12;
    // G sharp and the A after it stay with the octave below, so the step falls between keys 13 and
    // 14. Key 1 is left out, since it would get octave -1.
    if ((keyNumber % 12 == 0 || keyNumber % 12 == 1) && keyNumber > 1) o -= 1;
    return ((static_cast<float>(keyNumber - 44) / 2.3f - 3 + (static_cast<float>(o) * 401.98456f + 229)) /
            1080) *
           17.777779f;
}

// Stacks two rows: a resting picture per key that starts visible, and a lit picture above it that
// starts hidden. Without rebuild, an existing keyboard only has its two parents put back in place.
void KeyboardAnimation::CreateKeyboard2D(bool rebuild) {
    if (!keys2D || !keysBase2D) return;
    keys2D->transform()->localPosition = {-8.888889f, 0, 0};
    keysBase2D->transform()->localPosition = {-8.888889f, 0, 0};
    if (keys2D->transform()->childCount() > 0 && !rebuild) return;

    DestroyAllChildren(keys2D.Get());
    DestroyAllChildren(keysBase2D.Get());
    // The lists hold handles to the children just destroyed and are indexed by key, so they must
    // be emptied before the loop refills them.
    pianoKeysList.clear();
    pianoKeysBaseList.clear();
    pianoKeySpriteRenderers.clear();
    pianoKeyBaseSpriteRenderers.clear();
    pianoKey3DRenderers.clear();

    SceneSingleton* s = State();
    const float baseGrey = s ? s->KeyboardBaseOpacity : 0.7f;
    std::shared_ptr<Material> keyMaterial = Material::TryLoad("PianoKeySpriteMaterial");
    std::shared_ptr<Material> baseMaterial = Material::TryLoad("PianoKeyBaseSpriteMaterial");

    for (int i = 1; i <= 88; ++i) {
        const int pc = PitchClass(i);
        const bool black = IsBlackPitchClass(pc);

        Handle<GameObject> key = GameObject::Create("off", keys2D->transform());
        auto renderer = key->AddComponent<SpriteRenderer>();
        if (keyMaterial) renderer->SetSharedMaterial(keyMaterial);
        renderer->sprite = KeyPicture(i, false);
        pianoKeysList.push_back(key);
        pianoKeySpriteRenderers.push_back(renderer);
        // Keys start inactive, so the first note on a new keyboard doesn't take the dark frame in
        // ShowNoteOnKeyboard.
        key->SetActive(false);

        const float x = GetKeyPosition(i) * kKeyGroupScale;
        Transform* t = key->transform();
        if (black) {
            t->localScale = {kKeyScaleX, kKeyScaleY, kKeyScaleY};
            t->localPosition = {x, 0, 0};
        } else {
            t->localScale = {kKeyScaleX, kWhiteKeyScaleY, kKeyScaleY};
            t->localPosition = {x, -0.008f, 0};
        }
        // The loop counts keys from 1, but lists and colour calls count from 0, hence i - 1.
        SetPianoKeyColor(key.Get(), Color(1, 1, 1, 1), 0, i - 1, false);

        Handle<GameObject> base = GameObject::Create("off", keysBase2D->transform());
        auto baseRenderer = base->AddComponent<SpriteRenderer>();
        if (baseMaterial) baseRenderer->SetSharedMaterial(baseMaterial);
        baseRenderer->sprite = KeyPicture(i, true);
        pianoKeysBaseList.push_back(base);
        pianoKeyBaseSpriteRenderers.push_back(baseRenderer);
        base->transform()->localPosition = {x, 0, 0};
        base->transform()->localScale = {kKeyScaleX, kKeyScaleY, kKeyScaleY};
        baseRenderer->GetPropertyBlock(keyPropertyBlock);
        // Every base starts with the same grey; SetKeyboardBaseColor is what sets black keys
        // apart.
        keyPropertyBlock.SetColor("_BaseColor", Color(baseGrey, baseGrey, baseGrey, 1));
        baseRenderer->SetPropertyBlock(keyPropertyBlock);
        base->name = std::to_string(i);
        base->SetActive(true);
    }
}

// Order matters here. Scale and position come first, then keyboardTop and the animation size, and
// only then the lights, emitters, shader globals, labels and guides that read them.
void KeyboardAnimation::SetKeyboardPositionAndScale() {
    SceneSingleton* s = State();
    if (!s || !keyboardContainer) return;
    const float W = s->sceneWidth;
    const float H = s->sceneHeight;
    const bool editing = s->MIDIEditingOn;
    const std::string& direction = s->AnimationDirection;
    const bool sideways = direction == "left" || direction == "right";
    UIManager* ui = UIManager::Instance.Get();
    NoteAnimation* notes = NoteAnimation::Instance.Get();

    // The factor is 1 when the scene is about 17.78 wide: height 10 at 16:9, 17.78 at 1:1 and
    // 31.605 at 9:16. An aspect ratio not listed keeps the previous factor.
    if (s->AspectRatio == "fillWindow" || editing) {
        keyboardSceneScaleFactor = 1;
    } else if (s->AspectRatio == "16:9") {
        keyboardSceneScaleFactor = H / 10;
    } else if (s->AspectRatio == "1:1") {
        keyboardSceneScaleFactor = H / 17.777779f;
    } else if (s->AspectRatio == "9:16") {
        keyboardSceneScaleFactor = H / 31.605f;
    }

    Transform* container = keyboardContainer->transform();
    const float scale = editing ? 1 : s->KeyboardScale;
    // Rotation and scale are reset on each call because sideways editing turns and mirrors the
    // container. Without the reset its factor would build up from call to call.
    container->localRotation = Quaternion::Identity();
    const float uniform = scale * keyboardSceneScaleFactor;
    container->localScale = {uniform, uniform, uniform};
    s->keyboardWidth = scale * W;
    // A keyboard 17.78 wide is about 2.25 high.
    s->keyboardHeight = s->keyboardWidth * 0.1263f;
    if (keyboard2D) keyboard2D->transform()->localPosition = {0.146f, 1.123f, -0.65f};

    // The horizontal offset used by everything that follows the keyboard. It stays 0 while
    // editing.
    float b = 0;
    if (editing && sideways) {
        // The keyboard stands on its side here, so its height takes nothing from the animation
        // area.
        keyboardTop = (ui ? ui->EditorInterfaceTop : 0.0f);
        const float h = H - keyboardTop;
        s->animationHeight = h;
        container->SetLocalEulerAngles({0, 0, -90});
        container->localPosition = {-0.5f * W, H - 0.5f * h + 0.01f, container->localPosition.z};
        const Vector3 cs = container->localScale;
        // Stretches the keyboard's length over the free height: with h = 8 and a width of 17.78, f
        // is 0.45. The negative x scale below mirrors the key order.
        const float f = h / s->keyboardWidth;
        container->localScale = {-f * cs.x, f * cs.y, f * cs.z};
        const float m = h * 0.1263f;
        // The share of the scene's width that the upright keyboard covers: for h = 8 and W =
        // 17.78, m is 1.01 and the share about 0.057.
        if (notes) notes->horizontalOffsetFactor = m / W;
        if (KeyboardMask) {
            KeyboardMask->SetActive(true);
            if (SpriteRenderer* r = KeyboardMaskRenderer.Get(); r && !r->sprite)
                r->sprite = Sprite::Load("SquareTonelume");
            Transform* mask = KeyboardMask->transform();
            const Vector3 c = container->localPosition;
            // The mask is centred half its thickness to the right of the container, and 1.005
            // makes it slightly larger than the keyboard.
            mask->localPosition = {m * 0.5f * 1.005f + c.x, c.y, c.z};
            mask->localScale = {h * 1.005f, m * 1.005f, 1};
            mask->localRotation = container->localRotation;
            if (SpriteRenderer* r = KeyboardMaskRenderer.Get())
                if (auto mat = r->sharedMaterial()) mat->SetRenderQueue(3004);
        }
    } else if (editing) {
        keyboardTop = (ui ? ui->EditorInterfaceTop : 0.0f) + s->keyboardHeight;
        s->animationHeight = H - keyboardTop;
        container->localPosition = {0, (ui ? ui->EditorInterfaceTop : 0.0f), container->localPosition.z};
        if (KeyboardMask) KeyboardMask->SetActive(false);
    } else {
        if (KeyboardMask) KeyboardMask->SetActive(false);
        if (notes) notes->horizontalOffsetFactor = direction == "right" ? 0.25f : 0.0f;
        b = s->KeyboardHorizontalOffset * W;
        // An open syncer overrides the chosen position. With H = 10, 0.75 puts the keyboard at y =
        // 4.5.
        const float p = s->SyncerOpen ? 0.75f : s->KeyboardPosition;
        container->localPosition = {b, H * 0.6f * p, container->localPosition.z};
        keyboardTop = container->localPosition.y + s->keyboardHeight;
        s->animationHeight = H - keyboardTop;
    }

    // Read after the branches have placed the container. Adding keyboardHeight gives keyboardTop
    // except in sideways editing, where the two differ.
    const float containerY = container->localPosition.y;
    if (keyboardLights) {
        Transform* t = keyboardLights->transform();
        t->localPosition = {b, containerY + s->keyboardHeight, t->localPosition.z};
    }
    if (KeyboardLightsClassic) {
        Transform* t = KeyboardLightsClassic->transform();
        const float z = keyboardLights ? keyboardLights->transform()->localPosition.z : t->localPosition.z;
        t->localPosition = {b, containerY + s->keyboardHeight, z};
        const float u = s->KeyboardScale * keyboardSceneScaleFactor;
        t->localScale = {u, u, u};
    }
    if (keyboardEmitters) {
        Transform* t = keyboardEmitters->transform();
        t->localPosition = {b, keyboardTop, t->localPosition.z};
    }
    if (keyboardEmittersVFX) {
        keyboardEmittersVFX->transform()->localPosition = {b, containerY + s->keyboardHeight + 0.06f, -4};
        keyboardEmittersVFX->SetActive(s->VFXEmittersOn);
    }
    for (Renderer* r : {noteTextureImageRenderer.Get(), noteTextureVideoRenderer.Get()})
        if (r) r->material()->SetRenderQueue(3003);
    if (ui) ui->UpdateVideoFrame();

    if (sideways) {
        s->animationWidth = W;
    } else {
        // With W = 17.78 and KeyboardScale 0.8 the width is about 14.22, so the left and right
        // bounds set below become 1.78 and 16.
        s->animationWidth = editing ? W : W * s->KeyboardScale;
    }
    Shader::SetGlobalFloat("_AnimationWidth", s->animationWidth);
    Shader::SetGlobalFloat("_AnimationHeight", s->animationHeight);
    Shader::SetGlobalFloat("_HorizontalAnimation", sideways ? 1.0f : 0.0f);
    s->animationAspect = W / H;
    // The GPU particles rise as high as the area above the keyboard reaches.
    if (VisualEffect* effect = ParticleEffect.Get(); effect && effect->HasGraph())
        effect->SetFloat("animationHeight", s->animationHeight);

    SetNoteTextureFrame();
    if (!s->VFXSaberOn) {
        if (keyboardSaber)
            keyboardSaber->transform()->localPosition = {b + s->keyboardWidth * s->SaberPositionX / 100, keyboardTop, -0.6f};
        SetSaberVideoFrame();
    }
    if (ParticleAnimation* particles = ParticleAnimation::Instance.Get())
        particles->SetVisualEffectEmitterPositions();
    s->SetPhysicalAnimationSpeed();
    if (s->KeyLabelsOn) UpdateKeyLabels();
    if (s->KeyGuidesOn) UpdateKeyGuides();

    Shader::SetGlobalFloat("_KeyboardTop", keyboardTop);
    Shader::SetGlobalFloat("_AnimLeftBound", (W - s->animationWidth) * 0.5f);
    Shader::SetGlobalFloat("_AnimRightBound", W - (W - s->animationWidth) * 0.5f);
    Shader::SetGlobalFloat("_AnimBottomBound", keyboardTop);
    Shader::SetGlobalFloat("_AnimTopBound", H);
    SetKeyboardLightPositions();
    SetClassicLightPositions();
}

// Applies the KeyboardOn setting instead of flipping it. Editing shows the keyboard whatever the
// setting says, and the settings are saved either way.
void KeyboardAnimation::ToggleKeyboard() {
    SceneSingleton* s = State();
    if (!s) return;
    if (s->KeyboardOn || s->MIDIEditingOn) {
        ShowKeyboard();
    } else {
        HideKeyboard();
    }
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
}

void KeyboardAnimation::ShowKeyboard() {
    SceneSingleton* s = State();
    // Only the root of the current mode is touched, so the other keyboard keeps its state. Without
    // scene state the 2D root is used.
    Handle<GameObject>& root = s && s->Keyboard3DOn ? keyboard : keyboard2D;
    if (root) root->SetActive(true);
}

void KeyboardAnimation::HideKeyboard() {
    SceneSingleton* s = State();
    Handle<GameObject>& root = s && s->Keyboard3DOn ? keyboard : keyboard2D;
    if (root) root->SetActive(false);
}

// Repaints every key, including any that is lit; a sounding note gets its colour back on its next
// pass through ShowNoteOnKeyboard.
void KeyboardAnimation::SetKeyboardColor() {
    SceneSingleton* s = State();
    if (!s) return;
    if (s->Keyboard3DOn) {
        if (keys)
            for (int k = 0; k < keys->transform()->childCount(); ++k)
                SetPianoKeyColor(keys->transform()->GetChild(k)->gameObject(), s->KeyColor, 0, k, false);
    } else {
        for (size_t k = 0; k < pianoKeysList.size(); ++k)
            SetPianoKeyColor(pianoKeysList[k].Get(), s->KeyColor, 0, static_cast<int>(k), false);
    }
    SetKeyboardBaseColor();
}

void KeyboardAnimation::SetKeyboardBaseColor() {
    SceneSingleton* s = State();
    if (!s) return;
    GameObject* parent = s->Keyboard3DOn ? keysBase.Get() : keysBase2D.Get();
    if (!parent) return;
    for (int n = 0; n < parent->transform()->childCount(); ++n) {
        // Black bases keep full brightness, and only white ones are dimmed by KeyboardBaseOpacity.
        const float g = IsBlackForBase(n) ? 1.0f : s->KeyboardBaseOpacity;
        SetPianoKeyColor(parent->transform()->GetChild(n)->gameObject(), Color(g, g, g, 1),
                         s->KeyboardBaseOpacity, n, true);
    }
}

// Does nothing in 3D mode, so ShowNoteOnKeyboard can call it without checking which keyboard is in
// use.
void KeyboardAnimation::TogglePianoKeyBaseOnOff(int keyIndex, bool on) {
    SceneSingleton* s = State();
    if (s && s->Keyboard3DOn) return;
    if (keyIndex < 0 || keyIndex >= static_cast<int>(pianoKeysBaseList.size())) return;
    if (GameObject* base = pianoKeysBaseList[size_t(keyIndex)].Get()) base->SetActive(on);
}

void KeyboardAnimation::ResetBaseKeyboard() {
    if (!keysBase2D) return;
    for (Transform* child : keysBase2D->transform()->children()) child->gameObject()->SetActive(true);
}

// The sibling index serves as the key index, so key must be a direct child of its row, in key
// order. The base with the same index gets the same pose.
void KeyboardAnimation::SetKeyboardNoteRotation(GameObject* key, bool pressed) {
    if (!key) return;
    const int index = key->transform()->GetSiblingIndex();
    const bool black = !isWhiteKey(index);
    float rx, py, pz, sz;
    if (pressed) {
        rx = black ? 21.0f : 8.0f;
        py = black ? 0.19f : -0.049f;
        pz = black ? -0.436f : -0.251f;
        sz = black ? 1.16f : 2.49f;
    } else {
        rx = 0;
        py = black ? 0.253137f : 0.015682f;
        pz = black ? -0.4564f : -0.2497671f;
        sz = black ? 1.0737f : 2.506266f;
    }
    const Vector3 own = transform()->localEulerAngles();
    // Sets tilt, height, depth and z scale, and leaves each key's own x position and width alone.
    auto pose = [&](Transform* t) {
        t->SetLocalEulerAngles({rx, own.y, own.z});
        t->localPosition = {t->localPosition.x, py, pz};
        t->localScale = {t->localScale.x, t->localScale.y, sz};
    };
    pose(key->transform());
    if (keysBase && index < keysBase->transform()->childCount()) pose(keysBase->transform()->GetChild(index));
}

// Recomputes x only. Keeping y preserves the small drop of 0.008 that white keys were built with.
void KeyboardAnimation::UpdateKeyPosition() {
    for (GameObject* parent : {keys2D.Get(), keysBase2D.Get()}) {
        if (!parent) continue;
        for (int n = 0; n < parent->transform()->childCount(); ++n) {
            Transform* t = parent->transform()->GetChild(n);
            // The same group factor the keys were built with.
            t->localPosition = {GetKeyPosition(n + 1) * kKeyGroupScale, t->localPosition.y,
                                t->localPosition.z};
        }
    }
}

void KeyboardAnimation::DestroyAllChildren(GameObject* parent) {
    if (!parent) return;
    // Works on a copy of the list, since destroying a child changes the parent's own. Immediate
    // removal matters too: new children are found by their position, which must start from 0
    // again.
    std::vector<Transform*> children = parent->transform()->children();
    for (Transform* child : children) DestroyImmediate(child->gameObject());
}

Routine KeyboardAnimation::DisableReflectionRefreshAfterTime(int callNumber) {
    const double start = Time::realtimeSinceStartup();
    co_await WaitUntil([start] { return Time::realtimeSinceStartup() - start > 3.0; });
    // Only the latest request may stop the refresh. If call 4 starts at 0 s and call 5 at 2 s,
    // call 4 wakes at 3 s, sees the counter at 5 and leaves; call 5 switches the refresh off just
    // after 5 s.
    if (callNumber != textureFrameCallCount) co_return;
    if (SceneSingleton* s = State(); s && s->ReflectionProbe) s->ReflectionProbe->refreshEveryFrame = false;
}
