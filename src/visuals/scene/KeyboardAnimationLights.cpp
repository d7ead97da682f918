// The key lights: a point light with a glow beam, a light ray and a bright centre per key.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/render/render.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/KeyboardLightHolders.h"

namespace {

// Indexed by key index modulo 12, so the list starts at A, the note of key 0. The strings are part
// of the sprite names and must match the pictures.
const char* const kRayNames[12] = {"A",       "A sharp", "B", "C",       "C sharp", "D",
                                   "D sharp", "E",       "F", "F sharp", "G",       "G sharp"};

SceneSingleton* State() {
    return SceneSingleton::Instance.Get();
}

// Without a NoteAnimation every key lands at 0, so positions have to be set again once one exists.
float NotePosition(float key) {
    NoteAnimation* notes = NoteAnimation::Instance.Get();
    return notes ? notes->GetNotePosition(key, false, true) : 0.0f;
}

// One material per name and queue, shared by all 88 keys so their effects draw together.
std::shared_ptr<Material> LoadMaterial(const char* name, int queue) {
    // Weak pointers let a material go when the last renderer drops it; the next request then finds
    // an expired slot and builds a new one.
    static std::map<std::pair<std::string, int>, std::weak_ptr<Material>> cache;
    auto& slot = cache[{name, queue}];
    if (auto m = slot.lock()) return m;
    std::shared_ptr<Material> m = Material::TryLoad(name);
    // A failed load leaves the slot empty, so a later call tries again.
    if (!m) return nullptr;
    // The queue is set on a clone because the same name is used with different queues: the overlay
    // ray materials appear at both 3112 and 3249.
    m = m->Clone();
    m->SetRenderQueue(queue);
    slot = m;
    return m;
}

// The ray's two passes for the video position: the overlay pair draws above the performance video.
void SetRayMaterials(SpriteRenderer* ray, bool overlay, int queue) {
    if (!ray) return;
    static const char* const kOverlay[2] = {"LightRayOverlayMaterial", "LightRayOverlayAdditiveMaterial"};
    static const char* const kBelow[2] = {"LightRayMaterial", "LightRayAdditiveMaterial"};
    std::vector<std::shared_ptr<Material>> materials;
    // A material that cannot be loaded is left out, so the ray may end up with one pass or none.
    for (const char* name : overlay ? kOverlay : kBelow)
        if (auto m = LoadMaterial(name, queue)) materials.push_back(m);
    ray->SetSharedMaterials(std::move(materials));
}

// HSV to RGB without clamping, so a saturation below 0 brightens past 1.
Color HSVToRGBUnclamped(float h, float s, float v) {
    // The channel falls from v by v * s * f, with f between 0 and 1 by hue. At hue 0, s = 0.73 and
    // v = 1, red has f = 0 and stays 1, while green and blue have f = 1 and become 0.27.
    auto channel = [&](float n) {
        float k = std::fmod(n + h * 6, 6.0f);
        float f = std::max(0.0f, std::min({k, 4 - k, 1.0f}));
        return v - v * s * f;
    };
    return Color(channel(5), channel(3), channel(1), 1);
}

// The ray picture of a key: the end keys' rays have their own shadows.
std::string LightRayPictureName(int keyIndex, bool noShadows) {
    const std::string folder = noShadows ? "Light Ray Sprites/No key shadows/" : "Light Ray Sprites/";
    // Adding 12 before the second modulo keeps the index in 0 to 11 for negative keys too: -1
    // gives 11.
    const int pc = ((keyIndex % 12) + 12) % 12;
    std::string suffix = " LightRay";
    // Keys 80 to 87 and 0 to 7 have their own shadowed pictures. Key 3 gives "C LightRay LowA",
    // key 15 "C LightRay" and key 87 "C LightRay HighC"; without shadows all three share one
    // picture.
    if (!noShadows && keyIndex >= 80) {
        suffix = " LightRay HighC";
    } else if (!noShadows && keyIndex < 8) {
        suffix = " LightRay LowA";
    }
    return folder + kRayNames[pc] + suffix;
}

// Copies a tree by recursion, but of the components just SpriteRenderer and LightRay; anything
// else on the source is not carried over. Sprites and materials are shared with the source, not
// duplicated.
Handle<GameObject> CopySpriteObject(GameObject* source, Transform* parent) {
    Handle<GameObject> go = GameObject::Create(source->name, parent);
    Transform* from = source->transform();
    CopyPlacement(from, go->transform());
    if (SpriteRenderer* s = source->GetComponent<SpriteRenderer>().Get()) {
        auto r = go->AddComponent<SpriteRenderer>();
        r->sprite = s->sprite;
        r->color = s->color;
        r->drawMode = s->drawMode;
        r->size = s->size;
        r->SetSharedMaterials(s->sharedMaterials());
    }
    if (LightRay* ray = source->GetComponent<LightRay>().Get())
        go->AddComponent<LightRay>()->LightOn = ray->LightOn;
    for (Transform* child : from->children()) CopySpriteObject(child->gameObject(), go->transform());
    // The active state is applied last, when the copy has its components and children.
    go->SetActive(source->activeSelf());
    return go;
}

}  // namespace

// Uses the first child as the template and adds copies until there are 88. Entries are pushed in
// key order, since the other methods use the key index to look up KeyboardLightsList.
void KeyboardAnimation::CreateKeyboardLights() {
    SceneSingleton* s = State();
    if (!s || !keyboardLights || keyboardLights->transform()->childCount() == 0) return;
    KeyboardLightsList.clear();
    Transform* lights = keyboardLights->transform();
    GameObject* templ = lights->GetChild(0)->gameObject();
    auto glow = templ->GetComponent<LightGlow>();
    if (!glow) return;
    SetKeyboardLightColor(glow->light.Get(), s->KeyColor, 1);
    // The beam picture is loaded just when the template has none, so a sprite already assigned is
    // kept.
    if (VolumetricLightBeam* beam = glow->volumetricLightBeam.Get())
        if (SpriteRenderer* r = beam->beamRenderer.Get(); r && !r->sprite)
            r->sprite = Sprite::Load("keyboardLightBeam");
    templ->SetActive(true);
    Transform* t = templ->transform();
    t->localPosition = {NotePosition(0), t->localPosition.y, t->localPosition.z};
    KeyboardLightsList.push_back(glow->light);
    if (VolumetricLightBeam* beam = glow->volumetricLightBeam.Get())
        beam->sortingOrder = s->LightsAboveVideo ? 1 : 0;

    // The child count drives the loop, so CopyKeyLight has to attach each copy to lights for it to
    // end.
    while (lights->childCount() <= 87) {
        // Names count from 1 but positions from 0: with one child present, n is 2, the copy is
        // named "2" and stands at key 1. The last pass gives n = 88 and key 87.
        const int n = lights->childCount() + 1;
        Handle<GameObject> copy = CopyKeyLight(templ, lights);
        copy->name = std::to_string(n);
        copy->transform()->localPosition = {NotePosition(static_cast<float>(n - 1)), t->localPosition.y,
                                            t->localPosition.z};
        KeyboardLightsList.push_back(copy->GetComponent<LightGlow>()->light);
    }
    // Range, size and strength are applied once all the lights exist.
    UpdateLightGlow();
}

// Recomputes each value from the settings instead of scaling the current one, so repeated calls do
// not add up. The copied lights get the same scale and strength when they exist.
void KeyboardAnimation::UpdateLightGlow() {
    SceneSingleton* s = State();
    if (!s || !keyboardLights) return;
    const float f = keyboardSceneScaleFactor;
    Transform* lights = keyboardLights->transform();
    for (int i = 0; i < lights->childCount(); ++i) {
        GameObject* go = lights->GetChild(i)->gameObject();
        auto glow = go->GetComponent<LightGlow>();
        if (!glow) continue;
        if (Light* light = glow->light.Get()) light->range = f * (s->KeyboardScale * 6);
        // With LightGlowScale 1, KeyboardScale 0.5 and a scene factor of 1, u is about 0.36 and
        // the light's range above is 3.
        const float u = s->LightGlowScale * 0.71999997f * s->KeyboardScale * f;
        go->transform()->localScale = {u, u, u};
        VolumetricLightBeam* beam = glow->volumetricLightBeam.Get();
        if (beam) {
            // Strength travels in the colour's alpha, so red, green and blue are kept. The beam is
            // then told to update, as its properties were changed directly.
            beam->color = Color(beam->color.r, beam->color.g, beam->color.b, s->LightGlowStrength);
            beam->UpdateAfterPropertiesChanged();
        }
        if (keyboardLightsCopy && i < keyboardLightsCopy->transform()->childCount()) {
            GameObject* copy = keyboardLightsCopy->transform()->GetChild(i)->gameObject();
            copy->transform()->localScale = {u, u, u};
            if (auto copyGlow = copy->GetComponent<LightGlow>())
                if (VolumetricLightBeam* copyBeam = copyGlow->volumetricLightBeam.Get()) {
                    // The copy follows the original beam's colour, or keeps its own when the
                    // original has no beam.
                    const Color c = beam ? beam->color : copyBeam->color;
                    copyBeam->color = Color(c.r, c.g, c.b, s->LightGlowStrength);
                    copyBeam->UpdateAfterPropertiesChanged();
                }
        }
    }
}

// Rebuilds the bright centres under child 0 and the rays under child 1. Lists and old children are
// cleared first, so it can run again after a settings change, and each list then has one entry per
// key in key order.
void KeyboardAnimation::CreateKeyboardLightsClassic() {
    SceneSingleton* s = State();
    if (!s || !KeyboardLightsClassic || KeyboardLightsClassic->transform()->childCount() < 2) return;
    const float A = s->animationWidth;
    const float W = A * 0.1373f * 1.1f * 1.3041666f;
    ClassicLightsList.clear();
    ClassicLightRaysList.clear();
    LightRayComponentArray.clear();
    GameObject* centres = KeyboardLightsClassic->transform()->GetChild(0)->gameObject();
    GameObject* rays = KeyboardLightsClassic->transform()->GetChild(1)->gameObject();
    DestroyAllChildren(centres);
    DestroyAllChildren(rays);
    centres->transform()->localScale = {1.25f, 1.25f, 1};
    // The factor acts twice on a ray: on its sprite size in CreateLightRayTexture and again as its
    // local scale. In 3D mode that makes 0.588 * 0.588, about 0.346, of the given width and
    // height.
    const float t = s->Keyboard3DOn ? 0.588f : 0.592704f;
    const Vector3 own = transform()->localEulerAngles();
    std::shared_ptr<Sprite> centreSprite = Sprite::Load("keyboardLight");
    // Queue 3210 lies between the two ray queues: later than rays at 3112, earlier than rays at
    // 3249.
    std::shared_ptr<Material> centreMaterial = LoadMaterial("ClassicLightRayMaterialAdd", 3210);
    const int rayQueue = s->LightsAboveVideo ? 3249 : 3112;

    for (int k = 0; k < 88; ++k) {
        Handle<GameObject> centre = GameObject::Create("keyboardLight", centres->transform());
        auto centreRenderer = centre->AddComponent<SpriteRenderer>();
        centreRenderer->sprite = centreSprite;
        centreRenderer->drawMode = SpriteDrawMode::Sliced;
        const float side = A * 0.1373f * 0.6882f;
        centreRenderer->size = {side, side};
        // Alpha 0 keeps the centre invisible until SetKeyboardClassicLightColor gives it a colour.
        centreRenderer->color = Color(1, 1, 1, 0);
        if (centreMaterial) centreRenderer->SetSharedMaterial(centreMaterial);
        centre->transform()->SetLocalEulerAngles({own.x, own.y, 0});
        // A starting scale; the first lighting replaces it with classicLightScale *
        // BrightCenterScale.
        const float cs = classicLightScale * 3 * 1.25f * 1.0898438f;
        centre->transform()->localScale = {cs, cs, cs};
        ClassicLightsList.push_back(centreRenderer);

        Handle<GameObject> ray = CreateLightRayTexture(k, W * 2.16f, W * 0.98f, 0, t, false);
        // The holder carries the LightRay state and the key's position, while the sprite sits at
        // its origin as child 0. SetClassicLightPositions moves the holders and CopyLights looks
        // for the sprite in that child, so both depend on this nesting.
        Handle<GameObject> holder = GameObject::Create(std::to_string(k), rays->transform());
        auto lightRay = holder->AddComponent<LightRay>();
        lightRay->LightOn = false;
        LightRayComponentArray.push_back(lightRay);
        holder->transform()->localScale = {1.2324219f, 0.5703125f, 1};

        auto rayRenderer = ray->GetComponent<SpriteRenderer>();
        ClassicLightRaysList.push_back(rayRenderer);
        rayRenderer->sprite = GetLightRaySprite(k, s->LightsAboveVideo);
        lightRay->lightRayRenderer = rayRenderer;
        SetRayMaterials(rayRenderer.Get(), s->LightsAboveVideo, rayQueue);
        ray->name = "keyboardLightRayWithShadows";
        // With false the ray keeps its local values instead of its world placement; position and
        // scale are then set relative to the holder.
        ray->transform()->SetParent(holder->transform(), false);
        ray->transform()->localPosition = {0, 0, 0};
        ray->transform()->localScale = {t, t, t};
    }
    // Comes last because it places the children that exist at the time of the call.
    SetClassicLightPositions();
}

// Despite the name no texture is made: the result is a transparent, sliced sprite object without
// picture, material or parent, all of which the caller must supply. The size is the given width
// and height times scale.
Handle<GameObject> KeyboardAnimation::CreateLightRayTexture(int /*keyIndex*/, float width, float height,
                                                            float /*ignored*/, float scale,
                                                            bool /*ignored2*/) {
    Handle<GameObject> go = GameObject::Create("keyboardLightRay");
    auto r = go->AddComponent<SpriteRenderer>();
    r->drawMode = SpriteDrawMode::Sliced;
    r->size = {width * scale, height * scale};
    r->color = Color(1, 1, 1, 0);
    return go;
}

std::shared_ptr<Sprite> KeyboardAnimation::GetLightRaySprite(int keyIndex, bool noShadows) {
    // All ray pictures share one texture, so rays that do not overlap draw together whatever their
    // pictures.
    static const std::vector<std::string> names = [] {
        // Holds 176 names, two per key, with repeats: keys 8 and 20 both yield the plain "F
        // LightRay" picture.
        std::vector<std::string> all;
        for (int k = 0; k < 88; ++k)
            for (bool plain : {false, true}) all.push_back(LightRayPictureName(k, plain));
        return all;
    }();
    auto atlas = SpriteAtlas::Load(names);
    // The name must be one of those listed above for the atlas to contain it; without an atlas the
    // result is null.
    return atlas ? atlas->Find(LightRayPictureName(keyIndex, noShadows)) : nullptr;
}

// Uses the same 0.1373 share of the animation width as the centres and rays: a width of 10 gives
// 1.373.
float KeyboardAnimation::GetScaledLightRadius() {
    SceneSingleton* s = State();
    return s ? s->animationWidth * 0.1373f : 0;
}

// Sets y and z to 0, so the height and depth taken from the template in CreateKeyboardLights last
// until the first call of this method.
void KeyboardAnimation::SetKeyboardLightPositions() {
    if (!keyboardLights) return;
    Transform* lights = keyboardLights->transform();
    for (int i = 0; i < lights->childCount(); ++i) {
        const Vector3 p{NotePosition(static_cast<float>(i)), 0, 0};
        lights->GetChild(i)->localPosition = p;
        if (keyboardLightsCopy && i < keyboardLightsCopy->transform()->childCount())
            keyboardLightsCopy->transform()->GetChild(i)->localPosition = p;
    }
}

// Centres and rays follow different formulas, so a change to one does not move the other. Copies
// receive the same local positions as their originals.
void KeyboardAnimation::SetClassicLightPositions() {
    SceneSingleton* s = State();
    if (!s || !KeyboardLightsClassic || KeyboardLightsClassic->transform()->childCount() < 2) return;
    NoteAnimation* notes = NoteAnimation::Instance.Get();
    const float A = s->animationWidth;
    Transform* centres = KeyboardLightsClassic->transform()->GetChild(0);
    Transform* rays = KeyboardLightsClassic->transform()->GetChild(1);
    for (int i = 0; i < centres->childCount(); ++i) {
        const Vector3 p{(notes ? notes->GetNotePositionUnscaled(static_cast<float>(i), false, true) : 0.0f) / 1.243f, 0, -0.1f};
        centres->GetChild(i)->localPosition = p;
        if (ClassicLightsCopy && i < ClassicLightsCopy->transform()->childCount())
            ClassicLightsCopy->transform()->GetChild(i)->localPosition = p;
    }
    for (int i = 0; i < rays->childCount(); ++i) {
        // Remainders 4 and 6 are C sharp and D sharp in kRayNames; their rays get a tiny extra
        // offset that grows with the animation width.
        const float a = (i % 12 == 4 || i % 12 == 6) ? A * 0.1373f * 0.004999995f : 0;
        const float v = (notes ? notes->GetOffsetForPitchPositionValue(notes->GetNotePositionValue(static_cast<float>(i), false)) : 0.0f);
        // The floor picks a group of twelve keys: 0 to 6 give 0, 7 to 18 give 1, and 87 gives 7.
        // Each group moves the ray by 2.4242423 * 0.98, about 2.376, and v then adds the offset of
        // the pitch itself.
        const float x =
            (std::floor(static_cast<float>(i + 5) / 12) * 2.4242423f - 8.888888f + a * 0.016460897f) * 0.98f +
            v * s->keyboardWidth * 0.5f;
        rays->GetChild(i)->localPosition = {x, 0, 0};
        if (ClassicLightRaysCopy && i < ClassicLightRaysCopy->transform()->childCount())
            ClassicLightRaysCopy->transform()->GetChild(i)->localPosition = {x, 0, 0};
    }
}

void KeyboardAnimation::SetAllLightPositions() {
    SetKeyboardLightPositions();
    SetClassicLightPositions();
}

// Builds a second set of lights whose lists run parallel to the originals, key by key. Once those
// lists are filled, TurnOnKeyboardLight divides the light between both sets.
void KeyboardAnimation::CopyLights() {
    // Cleared before the holder checks, so an absent holder leaves an empty copy list and the
    // originals get the full share.
    KeyboardLightsCopyList.clear();
    ClassicLightsCopyList.clear();
    ClassicLightRaysCopyList.clear();
    if (keyboardLights) {
        GameObject* src = keyboardLights.Get();
        keyboardLightsCopy = GameObject::Create(src->name + " Copy");
        Transform* t = keyboardLightsCopy->transform();
        // The copy has no parent, so the source's world position, rotation and scale become its
        // local ones; local values would lose whatever the source's parents add.
        t->localPosition = src->transform()->position();
        t->localRotation = src->transform()->rotation();
        t->localScale = src->transform()->lossyScale();
        for (Transform* child : src->transform()->children()) {
            Handle<GameObject> copy = CopyKeyLight(child->gameObject(), t);
            KeyboardLightsCopyList.push_back(copy->GetComponent<LightGlow>()->light);
        }
    }
    if (!KeyboardLightsClassic) return;
    KeyboardLightsClassicCopy = CopySpriteObject(KeyboardLightsClassic.Get(), nullptr);
    Transform* c = KeyboardLightsClassicCopy->transform();
    // Replaces the copied local placement with world values, as this copy has no parent either.
    c->localPosition = KeyboardLightsClassic->transform()->position();
    c->localScale = KeyboardLightsClassic->transform()->lossyScale();
    if (c->childCount() < 2) return;
    ClassicLightsCopy = c->GetChild(0)->gameObject();
    for (Transform* child : ClassicLightsCopy->transform()->children())
        ClassicLightsCopyList.push_back(child->gameObject()->GetComponent<SpriteRenderer>());
    ClassicLightRaysCopy = c->GetChild(1)->gameObject();
    // A holder without a child is skipped, so list index and key agree as long as each holder has
    // its ray, as CreateKeyboardLightsClassic builds them.
    for (Transform* holder : ClassicLightRaysCopy->transform()->children())
        if (holder->childCount() > 0)
            ClassicLightRaysCopyList.push_back(
                holder->GetChild(0)->gameObject()->GetComponent<SpriteRenderer>());
}

// Applies the video placement to rays and beams through materials, pictures and sorting order.
// Copies are changed just in the above-and-below mode, and should exist by then for both halves to
// be set.
void KeyboardAnimation::SetKeyboardLightsAboveBelowVideo() {
    SceneSingleton* s = State();
    if (!s) return;
    for (size_t k = 0; k < ClassicLightRaysList.size(); ++k) {
        SpriteRenderer* ray = ClassicLightRaysList[k].Get();
        if (!ray) continue;
        const int key = static_cast<int>(k);
        if (s->LightsAboveAndBelow) {
            // In this mode both sets use the overlay materials at queue 3112; they differ in
            // picture, the original without key shadows and the copy with them.
            SetRayMaterials(ray, true, 3112);
            ray->sprite = GetLightRaySprite(key, true);
            if (k < ClassicLightRaysCopyList.size())
                if (SpriteRenderer* copy = ClassicLightRaysCopyList[k].Get()) {
                    SetRayMaterials(copy, true, 3112);
                    copy->sprite = GetLightRaySprite(key, false);
                }
        } else {
            SetRayMaterials(ray, s->LightsAboveVideo, s->LightsAboveVideo ? 3249 : 3112);
            // The picture depends on ArtificialShadowsOn here, not on the video placement: shadows
            // on selects the shadowed one.
            ray->sprite = GetLightRaySprite(key, !s->ArtificialShadowsOn);
        }
    }
    if (keyboardLights) {
        Transform* lights = keyboardLights->transform();
        for (int i = 0; i < lights->childCount(); ++i) {
            auto glow = lights->GetChild(i)->gameObject()->GetComponent<LightGlow>();
            if (!glow || !glow->volumetricLightBeam) continue;
            if (s->LightsAboveAndBelow) {
                // Sorting order 1 puts the original beam over its copy at 0.
                glow->volumetricLightBeam->sortingOrder = 1;
                if (keyboardLightsCopy && i < keyboardLightsCopy->transform()->childCount())
                    if (auto copy = keyboardLightsCopy->transform()
                                        ->GetChild(i)
                                        ->gameObject()
                                        ->GetComponent<LightGlow>())
                        if (copy->volumetricLightBeam) copy->volumetricLightBeam->sortingOrder = 0;
            } else {
                glow->volumetricLightBeam->sortingOrder = s->LightsAboveVideo ? 1 : 0;
            }
        }
    }
    if (UIManager* ui = UIManager::Instance.Get()) ui->UpdateVideoFrame();
}

// Lights the glow, ray and centre of a key, each under its own setting. Where a copy exists the
// strength is split, 0.5 and 0.5 for the glow, 0.33 and 0.66 for the ray, so the two together come
// close to one full light.
void KeyboardAnimation::TurnOnKeyboardLight(int k, float /*ignored*/, float /*ignored2*/, Color colour) {
    SceneSingleton* s = State();
    if (!s || k < 0) return;
    const size_t i = size_t(k);
    // Set whatever the settings below say, because UpdateKeyboard turns off just those keys whose
    // LightOn is true.
    if (i < LightRayComponentArray.size())
        if (LightRay* ray = LightRayComponentArray[i].Get()) ray->LightOn = true;
    if (s->LightGlowOn && i < KeyboardLightsList.size()) {
        if (i < KeyboardLightsCopyList.size()) {
            SetKeyboardLightColor(KeyboardLightsList[i].Get(), colour, 0.5f);
            SetKeyboardLightColor(KeyboardLightsCopyList[i].Get(), colour, 0.5f);
        } else {
            SetKeyboardLightColor(KeyboardLightsList[i].Get(), colour, 1);
        }
    }
    if (s->LightRaysOn && i < ClassicLightRaysList.size()) {
        if (i < ClassicLightRaysCopyList.size()) {
            SetKeyboardLightRayColor(ClassicLightRaysList[i].Get(), colour, 0.33f);
            SetKeyboardLightRayColor(ClassicLightRaysCopyList[i].Get(), colour, 0.66f);
        } else {
            SetKeyboardLightRayColor(ClassicLightRaysList[i].Get(), colour, 1);
        }
    }
    if (s->BrightCenterLightsOn && i < ClassicLightsList.size()) {
        if (i < ClassicLightsCopyList.size()) {
            SetKeyboardClassicLightColor(ClassicLightsList[i].Get(), colour, 0.33f);
            SetKeyboardClassicLightColor(ClassicLightsCopyList[i].Get(), colour, 0.66f);
        } else {
            SetKeyboardClassicLightColor(ClassicLightsList[i].Get(), colour, 1);
        }
    }
}

// Intensity grows in line with b: with a base intensity and glow strength of 1, b = 0.5 gives 0.6.
// A b of 0 dims the light but leaves its object active; TurnOffKeyboardLight does the hiding.
void KeyboardAnimation::SetKeyboardLightColor(Light* light, Color c, float b) {
    SceneSingleton* s = State();
    if (!s || !light) return;
    light->color = c;
    light->intensity = keyboardLightIntensity * b * s->LightGlowStrength * 1.2f;
    // The beam shows the new colour in this frame's picture, not only after its next LateUpdate.
    if (auto beam = light->gameObject()->GetComponent<VolumetricLightBeam>())
        beam->UpdateAfterPropertiesChanged();
    if (b > 0 && !s->MIDIEditingOn) light->gameObject()->SetActive(true);
}

void KeyboardAnimation::SetKeyboardLightRayColor(SpriteRenderer* sprite, Color c, float b) {
    SceneSingleton* s = State();
    if (!s || !sprite) return;
    // The colour's own alpha is replaced: an opacity of 0.6 with b = 0.66 gives 0.396.
    sprite->color = Color(c.r, c.g, c.b, s->LightRayOpacity * b);
    if (b > 0 && !s->MIDIEditingOn) sprite->gameObject()->SetActive(true);
}

void KeyboardAnimation::SetKeyboardClassicLightColor(SpriteRenderer* sprite, Color c, float b) {
    SceneSingleton* s = State();
    if (!s || !sprite) return;
    float h, sat, v;
    Color::RGBToHSV(c, h, sat, v);
    // Less saturation pulls the centre towards white: pure red with saturation 1 drops to 0.73 and
    // becomes (1, 0.27, 0.27). A saturation under 0.27 goes negative and lifts channels past v.
    const Color bright = HSVToRGBUnclamped(h, sat - 0.27f, v);
    // Here b does not affect opacity or size; it just decides below whether the object is
    // activated.
    sprite->color = Color(bright.r, bright.g, bright.b, s->BrightCenterOpacity);
    const float u = classicLightScale * s->BrightCenterScale;
    sprite->transform()->localScale = {u, u, u};
    if (b > 0 && !s->MIDIEditingOn) sprite->gameObject()->SetActive(true);
}

// Hides the key's objects in the original and copy lists and clears LightOn, so UpdateKeyboard
// leaves the key alone until it is lit again. Lists may be shorter than the key index or hold
// empty handles.
void KeyboardAnimation::TurnOffKeyboardLight(int k) {
    if (k < 0) return;
    const size_t i = size_t(k);
    auto off = [i](const auto& list) {
        if (i < list.size())
            if (auto* c = list[i].Get()) c->gameObject()->SetActive(false);
    };
    off(KeyboardLightsList);
    off(ClassicLightRaysList);
    off(ClassicLightsList);
    if (i < LightRayComponentArray.size())
        if (LightRay* ray = LightRayComponentArray[i].Get()) ray->LightOn = false;
    off(KeyboardLightsCopyList);
    off(ClassicLightRaysCopyList);
    off(ClassicLightsCopyList);
}

// KeyboardLightsList sets the range, so rays and centres are reached just for keys that also have
// a glow light.
void KeyboardAnimation::TurnOffAllLights() {
    for (size_t i = 0; i < KeyboardLightsList.size(); ++i) TurnOffKeyboardLight(static_cast<int>(i));
}
