// Key lighting per note: a sounding note lights its key in the note's colour, fading with sustain.

#include <algorithm>

#include "app/SceneSingleton.h"
#include "platform/render/render.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/KeyboardLightHolders.h"

namespace {

// Must name the same property that SetPianoKeyColor writes, because UpdateKeyboard reads a key's
// colour back through this ID.
const int kBaseColor = Shader::PropertyToID("_BaseColor");

}  // namespace

// Reads the active flag that SetPianoKeyColor switches; an index outside the list or an empty
// handle counts as not shown.
bool KeyboardAnimation::KeyShownOn(int key) const {
    if (key < 0 || key >= static_cast<int>(pianoKeysList.size())) return false;
    GameObject* k = pianoKeysList[size_t(key)].Get();
    return k && k->activeSelf();
}

// Writes the colour into the renderer's property block, then shows or hides the key object, so
// brightness 0 releases a key. The index must fit pianoKeySpriteRenderers even in 3D mode,
// otherwise nothing happens.
void KeyboardAnimation::SetPianoKeyColor(GameObject* key, Color colour, float brightness, int keyIndex,
                                         bool isBase) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !key || keyIndex < 0 || keyIndex >= static_cast<int>(pianoKeySpriteRenderers.size())) return;

    // A colour more opaque than KeyboardBaseOpacity takes the brightness as its alpha; a fainter
    // one keeps its own. With a base opacity of 0.3 and brightness 0.8, alpha 1 becomes 0.8 while
    // alpha 0.2 stays 0.2.
    float alpha = colour.a > s->KeyboardBaseOpacity || brightness == 0 ? brightness : colour.a;
    if (s->MIDIEditingOn && brightness > 0) {
        alpha = 1;
        brightness = 1;
    }

    Renderer* renderer = nullptr;
    if (s->Keyboard3DOn) {
        if (keyIndex < static_cast<int>(pianoKey3DRenderers.size()))
            renderer = pianoKey3DRenderers[size_t(keyIndex)].Get();
    } else if (isBase) {
        if (keyIndex < static_cast<int>(pianoKeyBaseSpriteRenderers.size()))
            renderer = pianoKeyBaseSpriteRenderers[size_t(keyIndex)].Get();
    } else {
        renderer = pianoKeySpriteRenderers[size_t(keyIndex)].Get();
    }
    if (renderer) {
        // The block member is reused from key to key, so it is refilled from this renderer before
        // one property is changed.
        renderer->GetPropertyBlock(keyPropertyBlock);
        keyPropertyBlock.SetColor("_BaseColor", Color(colour.r, colour.g, colour.b, alpha));
        renderer->SetPropertyBlock(keyPropertyBlock);
    }

    const int index = key->transform()->GetSiblingIndex();
    if (brightness > 0) {
        // The base is switched off just at the change from hidden to shown, so a held key does not
        // toggle it again on each call.
        if (!key->activeSelf()) {
            key->SetActive(true);
            TogglePianoKeyBaseOnOff(index, false);
        }
    } else {
        key->SetActive(false);
        if (keysBase2D && keys2D && keysBase2D->transform()->childCount() >= 88 &&
            keys2D->transform()->childCount() >= 88)
            TogglePianoKeyBaseOnOff(index, true);
    }
}

Color KeyboardAnimation::GetKeyboardNoteColor(int keyIndex, float track, float velocity) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return Color(1, 1, 1, 1);
    NoteAnimation* notes = NoteAnimation::Instance.Get();
    if (s->MIDIEditingOn) {
        if (s->EditorColorMode == "velocity") return NoteAnimation::GetVelocityColor(velocity, false);
        if (s->EditorColorMode == "track") return (notes ? notes->GetPitchColor(keyIndex, track, false) : Color(1, 1, 1, 1));
        return Color(1, 1, 1, 1);
    }
    const std::string& mode = s->ColorMode;
    if (mode == "gradient") {
        const float k = static_cast<float>(keyIndex);
        const std::string& d = s->GradientDirection;
        float t;
        // Key 44 gives 0.5 for horizontal, 0.25 for diagonal and 0.75 for diagonalDown; the two
        // diagonals each cover one half of the gradient.
        if (d == "horizontal") {
            t = k / 88;
        } else if (d == "vertical") {
            t = 0;
        } else if (d == "diagonal") {
            t = k / 88 * 0.5f;
        } else if (d == "diagonalDown") {
            t = k / 88 * 0.5f + 0.5f;
        } else {
            return Color(1, 1, 1, 1);
        }
        return s->KeyboardGradient.Evaluate(t);
    }
    if (mode == "dynamicColor") return s->dynamicColor;
    if (mode == "singleColor") return s->KeyColor;
    if (mode == "twelveColor") {
        // Keys an octave apart share an entry: 3 and 15 both give 3. A negative remainder turns
        // into a huge size_t and falls through to white.
        const size_t i = size_t(keyIndex % 12);
        return i < s->PitchColors.size() ? s->PitchColors[i] : Color(1, 1, 1, 1);
    }
    if (mode == "track") return (notes ? notes->GetPitchColor(keyIndex, track, false) : Color(1, 1, 1, 1));
    return Color(1, 1, 1, 1);
}

// The property block is the state here: each key's alpha, as last written, decides whether its
// lights follow the colour or go out.
void KeyboardAnimation::UpdateKeyboard() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !s->keyboardReady) return;
    GameObject* parent = s->Keyboard3DOn ? keys.Get() : keys2D.Get();
    if (!parent) return;
    const int count =
        std::min(parent->transform()->childCount(), static_cast<int>(pianoKeySpriteRenderers.size()));
    const bool lightsReady = s->LightsOn && keyboardLights && keyboardLights->transform()->childCount() == 88;
    for (int k = 0; k < count; ++k) {
        GameObject* key =
            s->Keyboard3DOn ? parent->transform()->GetChild(k)->gameObject() : pianoKeysList[size_t(k)].Get();
        SpriteRenderer* renderer = pianoKeySpriteRenderers[size_t(k)].Get();
        if (!key || !renderer) continue;
        // Alpha 0 is the default, so a key whose block holds no colour yet counts as unlit.
        Color colour(1, 1, 1, 0);
        if (const ShaderValue* v = renderer->propertyBlock().Find(kBaseColor))
            colour = Color(v->v.x, v->v.y, v->v.z, v->v.w);
        float c = colour.a;
        // A key object named "off" is due for release. Clearing c as well sends it to the turn-off
        // branch below in this same pass.
        if (colour.a > 0 && key->name == "off") {
            SetPianoKeyColor(key, colour, 0, k, false);
            c = 0;
        }
        // Tested after the release above, so keys still go dark when the lights are off or
        // incomplete.
        if (!lightsReady) continue;
        if (c > 0 && !s->MIDIEditingOn) {
            if (s->LightGlowOn && k < static_cast<int>(KeyboardLightsList.size()))
                SetKeyboardLightColor(KeyboardLightsList[size_t(k)].Get(), colour, c);
            if (s->LightRaysOn && k < static_cast<int>(ClassicLightRaysList.size()))
                SetKeyboardLightRayColor(ClassicLightRaysList[size_t(k)].Get(), colour, c);
        } else if (k < static_cast<int>(LightRayComponentArray.size())) {
            // TurnOffKeyboardLight clears LightOn, so this flag keeps an unlit key from being
            // switched off again on each update.
            if (LightRay* ray = LightRayComponentArray[size_t(k)].Get(); ray && ray->LightOn)
                TurnOffKeyboardLight(k);
        }
    }
}
