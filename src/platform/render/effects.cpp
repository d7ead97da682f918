/*
 * Parses effect graph text into the properties and events a graph exposes, and uses them as a
 * filter on what a component stores and sends. The setters drop a value unless the graph exposes
 * that name with that kind, so the graph has to be assigned first. The getters read only the
 * stored maps, so a kept value outlives a change of graph. Exposed events are recorded and spawn
 * at once, and binders run against the effect on the same object.
 */
#include "platform/render/effects.h"

#include <sstream>

#include "platform/core/log.h"
#include "platform/render/assets.h"

// One malformed line rejects the whole graph with null: an unknown kind, or a kind without a name.
// Empty text gives a graph that exposes nothing.
std::shared_ptr<VisualEffectAsset> VisualEffectAsset::Parse(const std::string& name, const std::string& text) {
    auto asset = std::shared_ptr<VisualEffectAsset>(new VisualEffectAsset());
    asset->name = name;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The comment is cut wherever it starts, so "float rate # per second" still declares rate,
        // and a line of comment alone counts as blank.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string kind, property;
        if (!(words >> kind)) continue;
        if (!(words >> property)) return nullptr;
        // A repeated property takes the kind of its last line: "int size" followed by "float size"
        // exposes size as Float only.
        if (kind == "int") asset->properties_[property] = Kind::Int;
        else if (kind == "float") asset->properties_[property] = Kind::Float;
        else if (kind == "vector3") asset->properties_[property] = Kind::Vector3;
        else if (kind == "texture") asset->properties_[property] = Kind::Texture;
        else if (kind == "event") asset->events_.push_back(property);
        else return nullptr;
    }
    return asset;
}

std::shared_ptr<VisualEffectAsset> VisualEffectAsset::Load(const std::string& name) {
    static std::map<std::string, std::shared_ptr<VisualEffectAsset>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<VisualEffectAsset> asset;
    if (auto path = RenderAssets::Find("effects", name, {".effect"})) {
        try {
            asset = Parse(name, RenderAssets::ReadText(*path));
        } catch (const std::exception& e) {
            Log("Could not load effect graph - ", e.what());
        }
    }
    // Only a parsed graph is cached; after a failure the next call looks for the file again.
    if (asset) cache[name] = asset;
    return asset;
}

bool VisualEffectAsset::HasProperty(const std::string& property, Kind kind) const {
    auto it = properties_.find(property);
    return it != properties_.end() && it->second == kind;
}

bool VisualEffectAsset::HasEvent(const std::string& event) const {
    for (const std::string& e : events_)
        if (e == event) return true;
    return false;
}

// ---- VisualEffect

void VisualEffect::Reinit() {
    events_.clear();
    particles_.clear();
    ++reinits_;
}

// Without a graph nothing is exposed, so the setters then keep nothing.
bool VisualEffect::Exposes(const std::string& name, VisualEffectAsset::Kind kind) const {
    return visualEffectAsset && visualEffectAsset->HasProperty(name, kind);
}

void VisualEffect::SetInt(const std::string& name, int v) {
    if (Exposes(name, VisualEffectAsset::Kind::Int)) ints_[name] = v;
}
void VisualEffect::SetFloat(const std::string& name, float v) {
    if (Exposes(name, VisualEffectAsset::Kind::Float)) floats_[name] = v;
}
void VisualEffect::SetVector3(const std::string& name, Vector3 v) {
    if (Exposes(name, VisualEffectAsset::Kind::Vector3)) vectors_[name] = v;
}
void VisualEffect::SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
    if (Exposes(name, VisualEffectAsset::Kind::Texture)) textures_[name] = std::move(t);
}

namespace {
// The fallback's type comes from the map and is not deduced from the argument, which lets
// GetTexture pass nullptr.
template <class M>
auto ValueOr(const M& map, const std::string& name, typename M::mapped_type fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}
}  // namespace

int VisualEffect::GetInt(const std::string& name) const { return ValueOr(ints_, name, 0); }
float VisualEffect::GetFloat(const std::string& name) const { return ValueOr(floats_, name, 0.0f); }
Vector3 VisualEffect::GetVector3(const std::string& name) const { return ValueOr(vectors_, name, Vector3{}); }
std::shared_ptr<Texture> VisualEffect::GetTexture(const std::string& name) const {
    return ValueOr(textures_, name, nullptr);
}
bool VisualEffect::HasInt(const std::string& name) const { return Exposes(name, VisualEffectAsset::Kind::Int); }
bool VisualEffect::HasFloat(const std::string& name) const { return Exposes(name, VisualEffectAsset::Kind::Float); }
bool VisualEffect::HasTexture(const std::string& name) const {
    return Exposes(name, VisualEffectAsset::Kind::Texture);
}
// Asks the stored values, not the graph, so it stays true after Reinit or a change of graph.
bool VisualEffect::WasSet(const std::string& name) const {
    return ints_.count(name) || floats_.count(name) || vectors_.count(name) || textures_.count(name);
}

void VisualEffect::SendEvent(const std::string& name, const VFXEventAttribute& attributes) {
    if (!visualEffectAsset || !visualEffectAsset->HasEvent(name)) return;
    events_.push_back({name, attributes});
    Spawn(name, attributes);
}

// ---- VFXPropertyBinder

void VFXPropertyBinder::UpdateBinders() {
    VisualEffect* effect = GetComponent<VisualEffect>().Get();
    if (!effect) return;
    // Validity is asked right before each update, so a binder sees what the ones before it wrote.
    for (auto& binder : binders_)
        if (binder->IsValid(*effect)) binder->UpdateBinding(*effect);
}
