// The keyboard's scene objects, made by the start-up routine in place of a scene file.

#include "platform/render/render.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/KeyboardLightHolders.h"

namespace {

Handle<GameObject> Child(const char* name, GameObject* parent, Vector3 position = {}) {
    Handle<GameObject> go = GameObject::Create(name, parent->transform());
    go->transform()->localPosition = position;
    return go;
}

}  // namespace

// Parents are made before their children, since each child needs its parent's transform at
// creation. StartKeyboardAnimation calls this only while keyboardContainer is empty, so setting
// that handle keeps a second run from building a duplicate set.
void KeyboardAnimation::BuildKeyboardObjects() {
    GameObject* root = gameObject();
    keyboardContainer = Child("Keyboard Container", root);
    keyboard2D = Child("Keyboard 2D", keyboardContainer.Get(), {0.146f, 1.123f, -0.65f});
    keysBase2D = Child("Keys Base 2D", keyboard2D.Get());
    keys2D = Child("Keys 2D", keyboard2D.Get());
    keyboard = Child("Keyboard 3D", keyboardContainer.Get());
    keys = Child("Keys", keyboard.Get());
    keysBase = Child("Keys Base", keyboard.Get());
    keyboard->SetActive(false);

    KeyboardMask = Child("Keyboard Mask", root);
    KeyboardMaskRenderer = KeyboardMask->AddComponent<SpriteRenderer>();
    // The mask draws with its own clone, so values set on it stay out of the loaded material.
    if (auto m = Material::TryLoad("KeyboardMaskMaterial"))
        KeyboardMaskRenderer->SetSharedMaterial(m->Clone());
    KeyboardMask->SetActive(false);

    keyboardLights = Child("Keyboard Lights", root, {0, 0, -1});
    Handle<GameObject> light = Child("1", keyboardLights.Get());
    auto point = light->AddComponent<Light>();
    point->type = LightType::Point;
    auto beamSprite = light->AddComponent<SpriteRenderer>();
    // Shared rather than cloned, and CopyKeyLight passes the same material on, so one change to it
    // shows on the copied beams too.
    if (auto m = Material::TryLoad("KeyLightBeamMaterial")) beamSprite->SetSharedMaterial(m);
    auto beam = light->AddComponent<VolumetricLightBeam>();
    beam->light = point;
    beam->beamRenderer = beamSprite;
    // The beam can find its light and sprite in Awake, but the glow holder has no such fallback
    // and relies on these links.
    auto glow = light->AddComponent<LightGlow>();
    glow->light = point;
    glow->volumetricLightBeam = beam;
    // CopyKeyLight carries this state over, so copies taken while this object is inactive start
    // inactive as well.
    light->SetActive(false);

    KeyboardLightsClassic = Child("Keyboard Lights Classic", root, {0, 0, -0.9f});
    Child("Classic Lights", KeyboardLightsClassic.Get());
    Child("Classic Light Rays", KeyboardLightsClassic.Get());
    keyboardEmitters = Child("Keyboard Emitters", root);
    keyboardEmittersVFX = Child("Keyboard Emitters VFX", root, {0, 0, -4});
}

// A copy of a key light: its light, beam and glow holder with the template's values.
Handle<GameObject> CopyKeyLight(GameObject* source, Transform* parent) {
    Handle<GameObject> go = GameObject::Create(source->name, parent);
    Transform* from = source->transform();
    CopyPlacement(from, go->transform());
    // The four parts are added even if the source lacks one; that part then keeps its default
    // values.
    auto light = go->AddComponent<Light>();
    auto beamSprite = go->AddComponent<SpriteRenderer>();
    auto beam = go->AddComponent<VolumetricLightBeam>();
    auto glow = go->AddComponent<LightGlow>();
    if (Light* l = source->GetComponent<Light>().Get()) {
        light->type = l->type;
        light->color = l->color;
        light->intensity = l->intensity;
        light->range = l->range;
    }
    if (SpriteRenderer* s = source->GetComponent<SpriteRenderer>().Get()) {
        beamSprite->sprite = s->sprite;
        beamSprite->SetSharedMaterial(s->sharedMaterial());
        // Holds only until the beam next updates, which rewrites the sprite's colour and sorting
        // order from the beam and its light.
        beamSprite->color = s->color;
    }
    if (VolumetricLightBeam* b = source->GetComponent<VolumetricLightBeam>().Get()) {
        beam->color = b->color;
        beam->sortingOrder = b->sortingOrder;
    }
    // The links point at the copy's own parts; with the source's light here, this beam would dim
    // with the source instead.
    beam->light = light;
    beam->beamRenderer = beamSprite;
    glow->light = light;
    glow->volumetricLightBeam = beam;
    go->SetActive(source->activeSelf());
    return go;
}
