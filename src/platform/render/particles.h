#pragma once
// Our own CPU particle systems: explicit emission with per-particle start values, two custom
// per-particle data streams, a noise field, frame-stepped simulation, and a renderer that draws
// the particles of a system as camera-facing quads, one batch per material. Also the one seedable
// random generator of the program.
//
//   Handle<ParticleSystem> ps = go->AddComponent<ParticleSystem>();
//   ParticleSystem::EmitParams p;  p.position = {x, 0, 0};  p.startSize = 0.2f;
//   ps->Emit(p, 3);                  // the newest particles are the last ones
//   ps->Simulate(dt);                // also run each frame by Update
//
// Particle positions are in the system's local space (its object's transform).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/math.h"
#include "platform/render/particles_instanced.h"
#include "platform/render/scene.h"
#include "platform/render/texture.h"

// The global generator: its sequence is fixed by the seed last given.
class Random {
  public:
    static void InitState(int seed);
    // Uniform in 0..1, both ends included.
    static float value();
    // Uniform in min..max, both ends included.
    static float Range(float min, float max);
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float rotation = 0;  // degrees about the view axis
    float startSize = 1;
    Color32 startColor{255, 255, 255, 255};
    float startLifetime = 1;
    float remainingLifetime = 1;
    Vector4 custom1, custom2;
    // Age 0..1 over the particle's life.
    float NormalizedAge() const {
        return startLifetime > 0 ? 1 - remainingLifetime / startLifetime : 1;
    }
};

// The noise that pushes particles about: a smooth field sampled at the particle's position.
struct ParticleNoise {
    bool enabled = false;
    bool separateAxes = false;
    float strength = 1;               // all axes, unless separateAxes
    Vector3 strengthXYZ{1, 1, 1};     // per axis, with separateAxes
    float frequency = 0.5f;           // cycles per unit
    float scrollSpeed = 0;            // how fast the field evolves (field units per second)
    int octaveCount = 1;
    float octaveMultiplier = 0.5f;    // strength of each further octave relative to the last
    float octaveScale = 2;            // frequency of each further octave relative to the last
    // The field at p and time t, each axis in about -1..1 times its strength.
    Vector3 Sample(Vector3 p, float t) const;
};

class ParticleSystem : public Component {
  public:
    // Start values for particles that the emission does not give.
    struct MainModule {
        float startLifetime = 5;
        float startSize = 1;
        Color32 startColor{255, 255, 255, 255};
        int maxParticles = 10000;
        float simulationSpeed = 1;
    } main;
    // The emission shape: an offset that emission adds to a given position when asked to.
    struct ShapeModule {
        Vector3 position;
    } shape;
    ParticleNoise noise;

    // What one emission sets; values left empty take the main module's start values.
    struct EmitParams {
        std::optional<Vector3> position;
        bool applyShapeToPosition = false;
        Vector3 velocity;
        float rotation = 0;
        std::optional<float> startSize;
        std::optional<float> startLifetime;
        std::optional<Color32> startColor;
    };
    // Appends `count` particles, as many as the particle limit leaves room for.
    void Emit(const EmitParams& params, int count);
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Copies the particles into `out` (resized), oldest first; returns their number.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the first `count` particles (all of them when count < 0) from `in`.
    void SetParticles(const std::vector<Particle>& in, int count = -1);
    const std::vector<Particle>& particles() const { return particles_; }
    // The particles to change in place (the same as a GetParticles / SetParticles round trip).
    std::vector<Particle>& mutableParticles() { return particles_; }
    // Custom data stream 1 or 2 of every particle, oldest first.
    int GetCustomParticleData(std::vector<Vector4>& out, int stream) const;
    void SetCustomParticleData(const std::vector<Vector4>& in, int stream);
    void Clear();

    // Ages and moves every particle by dt seconds (times the simulation speed); particles whose
    // life is over are removed, the others keep their order.
    void Simulate(float dt);
    bool isPlaying = true;
    void Update() override;
    // How often this system noted motion (a step or a clear of live particles) since it was made:
    // the frame loop tells its motion from the rest of the scene's by it.
    unsigned long motionsNoted() const { return motionsNoted_; }

  private:
    void NoteMotion();
    std::vector<Particle> particles_;
    float noiseTime_ = 0;
    unsigned long motionsNoted_ = 0;
};

// How one particle is drawn: a quad centred on `center` (system space), `size` wide and high
// before `stretch` lengthens it along its rotation, in `color`; `pass` picks the renderer's
// material (-1: not drawn).
struct ParticleQuad {
    Vector3 center;
    Vector2 size;
    float rotation = 0;  // degrees
    Color color;
    int pass = 0;
};

// Draws the particle system on its object. Every particle becomes a quad; the quads of one
// material go to the draw list as one instanced draw.
class ParticleSystemRenderer : public Renderer {
  public:
    ParticleSystemRenderer();
    // Turns a particle into its quad; the default fades the start colour out over the life and
    // keeps the start size and rotation. Returning false leaves the particle out.
    std::function<bool(const Particle&, ParticleQuad&)> look;
    // The box, in its object's space, of the quads Submit would draw now (none when none).
    std::optional<Bounds> DrawnBounds() const;
    // The quads' texture ("_MainTex"); a soft round dot when none is given.
    std::shared_ptr<Texture> texture;
    void Submit(DrawList& list) override;
    // A white dot whose alpha falls off smoothly from the centre to nothing at its inscribed
    // circle, clamped at the edges, so particles drawn with it may skip the quads' corners
    // (needs a GL context).
    static std::shared_ptr<Texture> SoftDot();

  private:
    // The quad `particle` is drawn as; false when it is not drawn.
    bool QuadOf(const Particle& particle, ParticleQuad& q) const;
    std::vector<std::vector<QuadInstance>> passes_;
};
