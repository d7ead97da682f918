/*
 * Packs colours or object positions into a one-row float texture and hands it to a visual effect
 * together with the entry count. RebuildTexture does the packing and asks the derived class for
 * its Entries; UpdateBinding passes on the last result, so without EveryFrame a change to Targets
 * shows only after another rebuild.
 */
#include "visuals/scene/CustomMultipleColorBinder.h"

#include "platform/render/texture.h"
#include "visuals/scene/CustomMultiplePositionBinder.h"

bool CustomMultipleMapBinder::IsValid(const VisualEffect& effect) const {
    return HasTargets() && effect.HasTexture(MapProperty) && effect.HasInt(CountProperty);
}

void CustomMultipleMapBinder::UpdateBinding(VisualEffect& effect) {
    if (EveryFrame) RebuildTexture();
    effect.SetTexture(MapProperty, texture_);
    effect.SetInt(CountProperty, count);
}

void CustomMultipleMapBinder::RebuildTexture() {
    if (!HasTargets()) return;
    const std::vector<Vector3> entries = Entries();
    count = static_cast<int>(entries.size());
    // Reached when every listed object is gone: count becomes 0 and the old texture stays, so
    // readers must go by the count.
    if (count == 0) return;
    if (!texture_ || texture_->width() != count) texture_ = Texture::Create(count, 1, TextureFormat::RGBA32F, false);
    std::vector<float>& px = texture_->pixelsFloat();
    for (size_t i = 0; i < entries.size(); ++i) {
        px[i * 4 + 0] = entries[i].x;
        px[i * 4 + 1] = entries[i].y;
        px[i * 4 + 2] = entries[i].z;
        px[i * 4 + 3] = 1;
    }
    texture_->name = (gameObject ? gameObject->name : std::string()) + suffix_;
    // Point sampling keeps neighbouring entries from blending into each other.
    texture_->SetFilterMode(FilterMode::Point);
    texture_->SetWrapMode(TextureWrapMode::Repeat);
    texture_->Apply();
}

std::string CustomMultipleColorBinder::ToString() const {
    return "Multiple Color Binder (" + std::to_string(count) + " Colors)";
}

std::vector<Vector3> CustomMultipleColorBinder::Entries() const {
    std::vector<Vector3> out;
    // Targets is dereferenced unchecked; RebuildTexture asks HasTargets first.
    for (const Color& c : *Targets) out.push_back({c.r, c.g, c.b});
    return out;
}

std::string CustomMultiplePositionBinder::ToString() const {
    return "Multiple Position Binder (" + std::to_string(count) + " positions)";
}

std::vector<Vector3> CustomMultiplePositionBinder::Entries() const {
    std::vector<Vector3> out;
    for (const Handle<GameObject>& go : *Targets)
        if (GameObject* g = go.Get()) out.push_back(g->transform()->localPosition);
    return out;
}
