#pragma once
// View values that the renderer's scene components (render_scene.h) do not hold: which renderer
// set-up draws a camera, and the switchable features of a renderer set-up.

#include <cstddef>
#include <vector>

#include "platform/core/scene.h"

// Beside a camera: the index of the renderer set-up that draws it.
class AdditionalCameraData : public Component {
  public:
    int rendererIndex = 0;
};

// A renderer set-up whose features (extra passes) are switched on and off by index.
struct RendererData {
    std::vector<bool> rendererFeatures;
    bool FeatureOn(std::size_t index) const {
        return index < rendererFeatures.size() && rendererFeatures[index];
    }
    void SetFeature(std::size_t index, bool on);
};
