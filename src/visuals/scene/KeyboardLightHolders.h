#pragma once
// The parts of a key's light effects: the glow holder, the ray holder and the volumetric beam that
// draws a key light's glow.

#include "platform/render/render.h"
#include "platform/core/scene.h"

class VolumetricLightBeam;

class LightGlow : public Component {
  public:
    Handle<Light> light;
    Handle<VolumetricLightBeam> volumetricLightBeam;
};

class LightRay : public Component {
  public:
    Handle<SpriteRenderer> lightRayRenderer;
    bool LightOn = false;
};

// A soft beam rising from a point light, drawn as an additive sprite on the light's object: its
// colour is the beam colour's red, green and blue, its alpha the beam alpha scaled by the light's
// intensity, so the beam dims with the light.
class VolumetricLightBeam : public Component {
  public:
    Color color{1, 1, 1, 0.6f};
    // 1 draws the beam above the performance video, 0 below it.
    int sortingOrder = 0;
    Handle<Light> light;
    Handle<SpriteRenderer> beamRenderer;

    void Awake() override;
    void LateUpdate() override;
    void UpdateAfterPropertiesChanged();
    // Intensity at which the beam shows its full alpha.
    static constexpr float kFullIntensity = 3.6f;
};

// Gives `to` the local position, rotation and scale of `from`.
inline void CopyPlacement(const Transform* from, Transform* to) {
    to->localPosition = from->localPosition;
    to->localRotation = from->localRotation;
    to->localScale = from->localScale;
}

// A copy of a key light object (light, beam and glow holder) under `parent`, with the source's
// placement, values and activity.
Handle<GameObject> CopyKeyLight(GameObject* source, Transform* parent);
