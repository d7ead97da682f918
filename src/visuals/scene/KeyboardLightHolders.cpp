/*
 * Tints and dims a beam sprite from its light, on waking and again each LateUpdate, so changed
 * values show without a call.
 */
#include "visuals/scene/KeyboardLightHolders.h"

#include <algorithm>

void VolumetricLightBeam::Awake() {
    if (!light) light = GetComponent<Light>();
    if (!beamRenderer) beamRenderer = GetComponent<SpriteRenderer>();
    UpdateAfterPropertiesChanged();
}

void VolumetricLightBeam::LateUpdate() {
    UpdateAfterPropertiesChanged();
}

void VolumetricLightBeam::UpdateAfterPropertiesChanged() {
    SpriteRenderer* r = beamRenderer.Get();
    if (!r) return;
    float strength = 1;
    Color c = color;
    if (Light* l = light.Get()) {
        // Intensity 1.8 gives strength 0.5, so beam alpha 0.6 draws at 0.3.
        strength = std::clamp(l->intensity / kFullIntensity, 0.0f, 1.0f);
        c = Color(l->color.r * color.r, l->color.g * color.g, l->color.b * color.b, color.a);
    }
    r->color = Color(c.r, c.g, c.b, c.a * strength);
    r->sortingOrder = sortingOrder;
}
