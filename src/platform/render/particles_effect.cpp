// The effect graphs' own particles: what an emission event spawns, how the particles move, and
// their drawing. The graph's exposed values steer them: counts per slot, life, size, speed,
// opacity and the turbulence field.

#include "platform/render/particles_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/render/device.h"
#include "platform/render/particles.h"

namespace {

float Or(const VisualEffect& e, const char* name, float fallback) {
    return e.WasSet(name) ? e.GetFloat(name) : fallback;
}

}  // namespace

void VisualEffect::Spawn(const std::string& event, const VFXEventAttribute& attributes) {
    // "KeyEmit<slot>" carries the key's position and colour; the slot's counts say how many.
    static const std::string kKeyEmit = "KeyEmit";
    if (event.rfind(kKeyEmit, 0) != 0) return;
    const std::string slot = event.substr(kKeyEmit.size());
    using Kind = EffectParticle::Kind;
    // The main count is the spawn count; fire and fog are the shares of it the graph is told, so
    // their number follows the fire-and-smoke count, not the particle count.
    const int spawns = GetInt("MainNumToEmit" + slot);
    const bool mainOn = Or(*this, "mainParticlesOn", 1) > 0;
    const bool fogOn = Or(*this, "particleFogOn", 1) > 0;
    const float fireShare = fogOn ? std::clamp(Or(*this, "FirePercentToEmit", 0), 0.0f, 1.0f) : 0;
    const float fogShare = fogOn ? std::clamp(Or(*this, "FogPercentToEmit", 0), 0.0f, 1 - fireShare) : 0;
    const int streaklets = Or(*this, "particleStreakletsOn", 1) > 0 ? GetInt("StreakletNumToEmit" + slot) : 0;
    if (spawns <= 0 && streaklets <= 0) return;
    auto at = [&](const char* name) {
        auto it = attributes.vectors.find(name);
        return it == attributes.vectors.end() ? Vector3{} : it->second;
    };
    const Vector3 origin = at("position");
    const Vector3 rgb = at("color");
    const float opacity = std::clamp(Or(*this, "particleOpacity", 1), 0.0f, 1.0f);
    const float life = std::max(0.1f, Or(*this, "particleLifetime", 1) * 3.7f);
    const float size = std::max(0.16f, Or(*this, "particleSize", 1)) * 0.2f;
    const float speed = Or(*this, "particleSpeed", 1);
    const float rise = std::max(1.0f, Or(*this, "animationHeight", 8)) / life * 0.9f * speed;
    auto add = [&](Kind kind) {
        if (particles_.size() >= kMaxParticles) return;
        EffectParticle p;
        p.kind = kind;
        p.color = Color(rgb.x, rgb.y, rgb.z, opacity);
        switch (kind) {
            case Kind::Main:
            case Kind::Streaklet: {
                // Sparks fly faster and straighter than the dots and live a third as long.
                const bool spark = kind == Kind::Streaklet;
                p.position = {origin.x + Random::Range(-0.05f, 0.05f), origin.y, origin.z};
                p.velocity = {Random::Range(-0.25f, 0.25f) * (spark ? 0.3f : 1),
                              rise * Random::Range(0.6f, 1.2f) * (spark ? 2.2f : 1), 0};
                p.lifetime = life * Random::Range(0.6f, 1) * (spark ? 0.35f : 1);
                p.width = spark ? size * 0.3f : size * Random::Range(0.7f, 1.3f);
                p.height = spark ? size * 4 : p.width;
                break;
            }
            case Kind::Fire:
            case Kind::Fog: {
                // Fire: short-lived warm puffs low over the key. Fog: wide, faint and slow, the
                // key's colour half way to grey.
                struct Puff {
                    float spread, sideways, riseMin, riseMax, lifeMin, lifeMax, sizeMin, sizeMax;
                };
                static constexpr Puff kFire{0.08f, 0.1f, 0.5f, 0.9f, 0.4f, 0.7f, 2.5f, 3.5f};
                static constexpr Puff kFog{0.15f, 0.15f, 0.3f, 0.6f, 0.8f, 1.2f, 4, 6};
                const bool fire = kind == Kind::Fire;
                const Puff& f = fire ? kFire : kFog;
                p.position = {origin.x + Random::Range(-f.spread, f.spread), origin.y, origin.z};
                p.velocity = {Random::Range(-f.sideways, f.sideways), rise * Random::Range(f.riseMin, f.riseMax), 0};
                p.lifetime = life * Random::Range(f.lifeMin, f.lifeMax);
                p.width = p.height = size * Random::Range(f.sizeMin, f.sizeMax);
                p.color = fire ? Color(std::min(1.0f, rgb.x * 0.7f + 0.3f), rgb.y * 0.8f + 0.1f, rgb.z * 0.6f, opacity * 0.5f)
                               : Color(rgb.x * 0.5f + 0.3f, rgb.y * 0.5f + 0.3f, rgb.z * 0.5f + 0.3f, opacity * 0.2f);
                break;
            }
        }
        particles_.push_back(p);
    };
    for (int i = 0; i < spawns; ++i) {
        const float share = fireShare + fogShare > 0 ? Random::value() : 1;
        if (share < fireShare)
            add(Kind::Fire);
        else if (share < fireShare + fogShare)
            add(Kind::Fog);
        else if (mainOn)
            add(Kind::Main);
    }
    for (int i = 0; i < streaklets; ++i) add(Kind::Streaklet);
}

void VisualEffect::Simulate(float dt) {
    if (particles_.empty() || dt <= 0) return;
    dt *= playRate;
    clock_ += dt;
    ParticleNoise field;
    field.enabled = true;
    field.strength = Or(*this, "particleTurbulence", 0.5f);
    field.frequency = Or(*this, "TurbulenceFrequency", 0.5f);
    field.scrollSpeed = Or(*this, "EvolutionSpeed", 0.3f);
    // The Perlin graph stirs with two octaves, the value graph with one.
    field.octaveCount = visualEffectAsset && visualEffectAsset->name == "ParticlePerlin" ? 2 : 1;
    const float streakletStir = Or(*this, "StreakletTurbulence", 0.2f);
    for (EffectParticle& p : particles_) {
        const Vector3 push = field.Sample(p.position, clock_) * (p.kind == EffectParticle::Kind::Streaklet ? streakletStir : 1);
        p.position = p.position + (p.velocity + push) * dt;
        p.age += dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const EffectParticle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

void VisualEffect::Update() {
    Simulate(Time::deltaTime());
    events_.clear();
}

VisualEffectRenderer::VisualEffectRenderer() = default;

void VisualEffectRenderer::Submit(DrawList& list) {
    const VisualEffect* effect = GetComponent<VisualEffect>().Get();
    Material* material = sharedMaterial().get();
    if (!effect || !material || effect->particles().empty()) return;
    quads_.clear();
    for (const EffectParticle& p : effect->particles()) {
        const float age = p.lifetime > 0 ? p.age / p.lifetime : 1;
        // A quick rise at birth, then a fade to the end of the life.
        const float fade = std::min(1.0f, age / 0.06f) * (1 - age);
        if (fade <= 0) continue;
        QuadInstance q;
        q.center = p.position;
        q.width = p.width;
        q.height = p.height;
        q.color = Color(p.color.r, p.color.g, p.color.b, p.color.a * fade);
        quads_.push_back(q);
    }
    list.AddQuadInstances(quads_, texture ? texture : ParticleSystemRenderer::SoftDot(), transform()->localToWorldMatrix(),
                          material, &block_, Color(1, 1, 1, 1), sortingOrder, !texture);
}
