// Key labels on the keyboard, the guide lines at every C above an upright keyboard, and the piece's
// musical key that chooses how the twelve pitch classes are spelled.

#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/render/texture.h"
#include "ui/settings_panels/KeyboardSettings.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteSpelling.h"
#include "visuals/scene/BarAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

constexpr int kKeys = 88;
// Higher than the queues 3003 and 3004 that SetKeyboardPositionAndScale gives the note textures
// and the editing mask.
constexpr int kLabelQueue = 3080;
constexpr int kGuideLayer = 9;

// Characters, not bytes: "A♯" is two.
size_t CharacterCount(const std::string& text) {
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so the four bytes of "A♯" (41
    // E2 99 AF) count as two. Empty text gives 0.
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Key indices start at 0 on an A, so the Cs are 3, 15, 27 and so on up to 87, the last key.
bool IsCKey(int keyIndex) {
    return keyIndex % 12 == 3;
}

}  // namespace

// The pitch class counts from A = 0, and both name tables must follow that order. In Octaves mode
// key 3 becomes "C0" and key 39 "C3", while other keys fall through to their pitch name. A table
// that is too short gives empty text instead of a read past its end.
std::string KeyboardAnimation::KeyLabelTextFor(int keyIndex, KeyLabelMode mode, const PitchNames& pitchLabels,
                                               const PitchNames& solfegeLabels) {
    const size_t pc = static_cast<size_t>(keyIndex % 12);
    std::string text;
    if (mode == KeyLabelMode::Solfege) text = pc < solfegeLabels.size() ? solfegeLabels[pc] : "";
    else if (mode == KeyLabelMode::Octaves && IsCKey(keyIndex)) text = "C" + std::to_string((keyIndex - 3) / 12);
    else text = pc < pitchLabels.size() ? pitchLabels[pc] : "";
    return KeyLabelText(text);
}

// Rebuilds the labels from scratch on each call, so a change of mode, spelling or opacity needs no
// update of existing ones. It creates one container per key and hides those the mode doesn't show.
void KeyboardAnimation::UpdateKeyLabels() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !keyboard2D) return;
    const KeyLabelMode mode = s->KeyLabelsMode;
    Log("UpdateKeyLabels: ", EnumText<KeyLabelMode>::names[static_cast<size_t>(mode)]);
    if (!KeyboardLabels) KeyboardLabels = GameObject::Create("Keyboard Labels", keyboard2D->transform());
    // Cleared before the KeyLabelsOn test, so that switching labels off also removes the old ones.
    DestroyAllChildren(KeyboardLabels.Get());
    if (!s->KeyLabelsOn) return;
    // The loop below stops at the first container that is not active in the hierarchy, so the
    // keyboard has to be active while labels are built, even if it is hidden. The last line of the
    // method sets it back from KeyboardOn.
    keyboard2D->SetActive(true);
    KeyboardLabels->SetActive(true);
    if (!KeyboardLabelMaterial) {
        // The queue is set on a clone, which leaves the loaded material as it was. The clone is
        // kept for later rebuilds.
        if (auto m = Material::TryLoad("LabelOpenSansMaterial")) KeyboardLabelMaterial = m->Clone();
        if (KeyboardLabelMaterial) KeyboardLabelMaterial->SetRenderQueue(kLabelQueue);
    }
    const ::UIManager* ui = ::UIManager::Instance.Get();
    static const KeyLabels spelling;
    const PitchNames& pitchLabels = ui ? ui->pitchLabels : spelling.flatNames;
    // One branch is a temporary, so the whole conditional yields one, and the const reference
    // keeps it alive until the method ends.
    const PitchNames& solfege = ui ? ui->SolfegeLabels : PitchNames{};
    const ::NoteAnimation* notes = ::NoteAnimation::Instance.Get();
    const float s8 = mode == KeyLabelMode::Solfege ? 0.8f : 0.85f;
    const float opacity = s->KeyLabelsOpacity / 100;

    for (int a = 0; a < kKeys; ++a) {
        Handle<GameObject> go = GameObject::Create("Label Container", KeyboardLabels->transform());
        // Happens when something above keyboard2D is inactive; no key gets a label then.
        if (!go->activeInHierarchy()) break;
        Handle<TextLabel> label = go->AddComponent<TextLabel>();
        label->text = KeyLabelTextFor(a, mode, pitchLabels, solfege);
        label->fontStyle = FontStyle::Regular;
        if (KeyboardLabelMaterial) label->SetSharedMaterial(KeyboardLabelMaterial);
        label->rectSize = {1, 1};
        label->fontSize = 4;
        label->wrap = false;
        label->alignH = TextAlignH::Center;
        label->alignV = TextAlignV::Middle;
        const bool white = isWhiteKey(a);
        float y;
        Transform* t = go->transform();
        if (!white) {
            t->localScale = {s8 * 0.43f, s8 * 0.8f, 1};
            label->color = Color(1, 1, 1, opacity);
            y = -0.2f;
        } else {
            // Longer names are narrowed to fit the key: "C4" gets a width of 0.85 * 0.7 = 0.595,
            // where "C" gets 0.85.
            t->localScale = {CharacterCount(label->text) > 1 ? s8 * 0.7f : s8, s8, 1};
            label->color = Color(0, 0, 0, opacity);
            y = -0.85f;
        }
        // Without NoteAnimation every label lands at nearly the same x, since only it knows the
        // key positions.
        float x = (notes ? notes->GetNotePositionUnscaled(static_cast<float>(a), true, false) : 0) - 0.15f;
        if (mode == KeyLabelMode::Solfege && IsCKey(a)) x += 0.01f;
        t->localPosition = {x, y, 0};
        // Modes not named below keep all 88 labels visible.
        bool visible = true;
        if (mode == KeyLabelMode::Octaves) visible = IsCKey(a);
        else if (mode == KeyLabelMode::WhiteKeys || mode == KeyLabelMode::Solfege) visible = white;
        go->SetActive(visible);
    }
    keyboard2D->SetActive(s->KeyboardOn);
}

// Needs keyboardTop, keyboardWidth and the scene size to be current, which is why
// SetKeyboardPositionAndScale calls it after working them out.
void KeyboardAnimation::UpdateKeyGuides() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    if (!KeyGuides) {
        Transform* parent = BarAnimation::Instance ? BarAnimation::Instance->transform() : transform();
        KeyGuides = GameObject::Create("Key Guides", parent);
    }
    // Old lines go before the test below, so turning guides off, editing or a sideways direction
    // leaves none behind.
    DestroyAllChildren(KeyGuides.Get());
    if (!keyGuideSprite) keyGuideSprite = Sprite::Load("SquareTonelume");
    const bool upright = s->AnimationDirection == "up" || s->AnimationDirection == "down";
    if (!s->KeyGuidesOn || s->MIDIEditingOn || !upright) return;
    KeyGuides->SetActive(true);
    const ::NoteAnimation* notes = ::NoteAnimation::Instance.Get();
    const BarAnimation* bars = BarAnimation::Instance.Get();
    // Visits the same Cs as IsCKey, 3 to 87, which makes eight lines.
    for (int k = 3; k < kKeys; k += 12) {
        Handle<GameObject> container = GameObject::Create("Key Guide Container", KeyGuides->transform());
        container->transform()->localScale = {1, 1, 1};
        Handle<GameObject> line = GameObject::Create("Key Guide", container->transform());
        line->layer = kGuideLayer;
        Handle<SpriteRenderer> sprite = line->AddComponent<SpriteRenderer>();
        sprite->sprite = keyGuideSprite;
        sprite->drawMode = SpriteDrawMode::Simple;
        if (bars && bars->BarLineMaterial) sprite->SetSharedMaterial(bars->BarLineMaterial);
        const float height = s->sceneHeight - keyboardTop;
        line->transform()->localScale = {s->BarLineWidthConstant * s->cameraSizeScaler, height, 1};
        // The block is a member shared with the key code, so it is first filled from this renderer
        // and then changed. Skipping the read could carry over values from the object handled
        // before.
        sprite->GetPropertyBlock(keyPropertyBlock);
        keyPropertyBlock.SetColor("_BaseColor", Color(1, 1, 1, s->KeyGuidesOpacity / 100));
        keyPropertyBlock.SetFloat("_IsHorizontal", 0);
        sprite->SetPropertyBlock(keyPropertyBlock);
        // Moves the line left by 0.8 of a key's width; for a keyboard 17.78 wide that is about
        // 0.16.
        const float x = (notes ? notes->GetNotePosition(static_cast<float>(k), false, true) : 0) +
                        s->KeyboardHorizontalOffset * s->sceneWidth - s->keyboardWidth / kKeys * 0.8f;
        // Places the line by its middle: with a scene height of 10 and keyboardTop at 3, height is
        // 7 and the centre sits at 6.5.
        container->transform()->localPosition = {x, keyboardTop + height * 0.5f, 0};
    }
    KeyGuides->SetActive(s->KeyGuidesOn);
}

// ---------------------------------------------------------------- the piece's key

void UIManager::UpdateKey() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // An atonal piece has no quality to choose but its accidentals.
    if (::SettingsColor* colors = SettingsColor.Get()) colors->ShowKey();
    // The keyboard panel keeps the note panel's rule, so that its accidentals stay reachable.
    const bool atonal = s->Key == "Atonal";
    for (FixedSettingsPanel* panel : {static_cast<FixedSettingsPanel*>(NoteSettings.Get()),
                                      static_cast<FixedSettingsPanel*>(KeyboardSettings.Get())}) {
        if (!panel) continue;
        for (const char* name : {"Key", "KeyQuality", "AtonalAccidentals"})
            if (NameButtonControl* row = panel->FindRow<NameButtonControl>(name)) row->SetControls();
        // Exactly one of these two rows is visible, depending on whether the key is atonal.
        panel->ShowRow("KeyQuality", !atonal);
        panel->ShowRow("AtonalAccidentals", atonal);
    }
    // Must come before the two refreshes below, because UpdateKeyLabels reads pitchLabels from
    // this object. If labels are off, the new spelling simply waits for their next rebuild.
    pitchLabels = keyLabels.GetSpelling(s->Key, s->KeyQuality, s->AtonalAccidentals);
    UpdatePitchLabels();
    if (s->KeyLabelsOn) {
        if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) keyboard->UpdateKeyLabels();
    }
}

void UIManager::UpdatePitchLabels() {
    if (::SettingsColor* colors = SettingsColor.Get()) colors->ShowPitchLabels();
}

std::shared_ptr<Texture> UIManager::GenerateSolidTexture(Color colour) {
    auto texture = Texture::Create(10, 10, TextureFormat::RGBA8, false);
    // The vector holds 10 * 10 pixels, so its length has to change together with the texture size.
    texture->SetPixels(std::vector<Color>(100, colour));
    texture->Apply();
    return texture;
}
