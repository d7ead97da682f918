#pragma once
// Effect graphs driven by named properties and events: a packaged graph lists the properties and
// events it exposes (assets/effects/<name>.effect); a VisualEffect component carries a graph,
// the values set on it, the events sent to it and its play rate. Property binders hand the graph
// values from the scene each frame.
//
// A graph file, one entry a line ("#" starts a comment):
//   int MainNumToEmit1        float particleCount       texture ColorMap      event KeyEmit1

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/math.h"
#include "platform/render/texture.h"
#include "platform/core/scene.h"

class VisualEffectAsset {
  public:
    enum class Kind { Int, Float, Vector3, Texture };
    // A packaged graph by resource name, cached; null when there is none or it does not parse.
    static std::shared_ptr<VisualEffectAsset> Load(const std::string& name);
    static std::shared_ptr<VisualEffectAsset> Parse(const std::string& name, const std::string& text);

    std::string name;
    bool HasProperty(const std::string& property, Kind kind) const;
    bool HasEvent(const std::string& event) const;

  private:
    std::map<std::string, Kind> properties_;
    std::vector<std::string> events_;
};

// One particle of a graph, in the local space of the effect's object.
struct EffectParticle {
    // Soft dots, thin fast sparks, and the larger fire and fog puffs that a share of the dots become.
    enum class Kind { Main, Streaklet, Fire, Fog };
    Vector3 position, velocity;
    Color color;
    float width = 0.1f, height = 0.1f;
    float age = 0, lifetime = 1;
    Kind kind = Kind::Main;
};

// The attributes that go with one event.
struct VFXEventAttribute {
    std::map<std::string, Vector3> vectors;
    void SetVector3(const std::string& name, Vector3 v) { vectors[name] = v; }
};

class VisualEffect : public Component {
  public:
    std::shared_ptr<VisualEffectAsset> visualEffectAsset;
    bool HasGraph() const { return visualEffectAsset != nullptr; }
    // Starts the graph afresh: its spawned state is dropped, set values stay.
    void Reinit();
    int reinitCount() const { return reinits_; }
    float playRate = 1;

    // Values set on the graph; only properties the graph exposes are kept.
    void SetInt(const std::string& name, int v);
    void SetFloat(const std::string& name, float v);
    void SetVector3(const std::string& name, Vector3 v);
    void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
    int GetInt(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    Vector3 GetVector3(const std::string& name) const;
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    bool HasInt(const std::string& name) const;
    bool HasFloat(const std::string& name) const;
    bool HasTexture(const std::string& name) const;
    // True once a value of that name has been set.
    bool WasSet(const std::string& name) const;

    VFXEventAttribute CreateVFXEventAttribute() const { return {}; }
    // Events reach the graph only when it exposes them; each is recorded in order.
    void SendEvent(const std::string& name, const VFXEventAttribute& attributes);
    struct SentEvent {
        std::string name;
        VFXEventAttribute attributes;
    };
    // The events sent since the graph last took them (each frame).
    const std::vector<SentEvent>& sentEvents() const { return events_; }
    // The graph's particles: each emission event spawns its counts at once; every frame moves them
    // and drops those past their life (particles_effect.cpp).
    const std::vector<EffectParticle>& particles() const { return particles_; }
    void Simulate(float dt);
    void Update() override;
    static constexpr size_t kMaxParticles = 30000;

  private:
    bool Exposes(const std::string& name, VisualEffectAsset::Kind kind) const;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector3> vectors_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::vector<SentEvent> events_;
    std::vector<EffectParticle> particles_;
    float clock_ = 0;
    int reinits_ = 0;
    void Spawn(const std::string& event, const VFXEventAttribute& attributes);
};

// A binder hands the graph of one effect values from the scene.
class VFXBinderBase {
  public:
    virtual ~VFXBinderBase() = default;
    virtual std::string ToString() const = 0;
    virtual bool IsValid(const VisualEffect& effect) const = 0;
    // Runs once when the binder is added to its host.
    virtual void OnEnableBinder() {}
    virtual void UpdateBinding(VisualEffect& effect) = 0;
    // The object of the host that runs this binder.
    Handle<GameObject> gameObject;
};

// Runs its binders for the effect on the same object each frame, each while it is valid.
class VFXPropertyBinder : public Component {
  public:
    template <class T>
    T& AddPropertyBinder() {
        binders_.push_back(std::make_unique<T>());
        binders_.back()->gameObject = Handle<GameObject>(gameObject());
        binders_.back()->OnEnableBinder();
        return static_cast<T&>(*binders_.back());
    }
    const std::vector<std::unique_ptr<VFXBinderBase>>& binders() const { return binders_; }
    void UpdateBinders();
    void LateUpdate() override { UpdateBinders(); }

  private:
    std::vector<std::unique_ptr<VFXBinderBase>> binders_;
};
