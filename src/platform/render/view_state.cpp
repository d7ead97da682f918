/*
 * Switches a feature by index, growing the list with off entries.
 */
#include "platform/render/view_state.h"

void RendererData::SetFeature(std::size_t index, bool on) {
    if (index >= rendererFeatures.size()) rendererFeatures.resize(index + 1, false);
    rendererFeatures[index] = on;
}
