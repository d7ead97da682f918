#pragma once
// Particles from the sounding keys: emission once per physics step into the two CPU particle
// systems or as events of the GPU effect graph, the lift of the main particles each frame, the
// particle settings pushed into systems, materials, shader globals and the graph, and clearing.

#include <array>
#include <memory>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/math.h"
#include "platform/core/scene.h"

class SceneSingleton;
class MIDIControl;
class UIManager;
class NoteAnimation;
class KeyboardAnimation;
class VisualEffect;
class ParticleSystem;
class ParticleSystemRenderer;
class Material;
struct Particle;
struct ParticleQuad;

class ParticleAnimation : public Component {
  public:
    static inline Handle<ParticleAnimation> Instance;
    // How much faster than real time the streaklet system runs.
    static constexpr float kStreakletSimulationSpeed = 20;

    void Awake() override;
    void Start() override;
    // Lifts the main particles while the visualisation plays.
    void Update() override;

    // The other managers (set in the scene; taken from their instances when left empty).
    Handle<::SceneSingleton> SceneSingleton;
    Handle<::MIDIControl> MIDIControl;
    Handle<::UIManager> UIManager;
    Handle<::NoteAnimation> NoteAnimation;
    Handle<::KeyboardAnimation> KeyboardAnimation;
    // The GPU effect; its path runs only while it exists and has a graph.
    Handle<VisualEffect> ParticleEffect;
    // Renderer of the main system; the fire and smoke material.
    Handle<ParticleSystemRenderer> ParticleRenderer;
    std::shared_ptr<Material> SmokeFireAdditiveMaterial;
    // The CPU emitters' parent (placed by the keyboard layout).
    Handle<GameObject> keyboardEmitters;
    // Parent of 88 objects at the keys' note positions, for the GPU graph.
    Handle<GameObject> EmitterPositions;

    // Makes the two CPU systems under the keyboard's emitter object, the GPU effect under the
    // keyboard's GPU emitter object and the emitter positions, and hands them to the managers
    // that hold them. The renderers get their materials when a GL context is up.
    void BuildEmitters(GameObject* cpuEmitters, GameObject* gpuEmitters);

    // Emission (ParticleAnimationEmission.cpp).
    std::vector<std::array<int, 15>> emissionRandomSeeds;
    float MainParticleSize = 0.001f;
    float SmokeParticleSize = 1.15f;
    float FireParticleSize = 0.001f;
    float RayParticleSize = 0.001f;
    float mainCountFactor = 1;
    float streakletCountFactor = 1;
    float smokeCountFactor = 1;
    float particleSizeFactor = 1, fireScaleFactor = 1, turbulenceFactor = 1, turbulenceFrequencyFactor = 1,
          evolutionSpeedFactor = 1, streakletTurbulenceFactor = 1, streakletLifetimeFactor = 1,
          streakletWidthFactor = 1, streakletSpeedFactor = 1, particleSpeedFactor = 1;
    float fireAndSmokeRate = 20;
    float smokeRate = 10;
    std::vector<Vector4> pendingKindData;
    std::vector<Vector4> pendingSizeData;

    // One emission step for every sounding key.
    void EmitParticles();
    void EmitParticlesVFX(int key, float x, float mainScale, float slot, float mainBurst, float stepTime,
                          float streakletBurst, Color colour);
    float GetEmitParticle(float chance, int key);
    float GetEmitFire(float chance, int key);
    float GetParticleRand(int key);
    float GetParticleCountCurve(float value);
    void SetParticleCountFactor();
    void SetParticleTurbulenceFactor();
    struct EmissionParameters {
        Vector3 position;
        Vector3 velocity;
        float rotation = 0;
        float startSize = 1;
        float startLifetime = 1;
        uint8_t r = 255, g = 255, b = 255, a = 255;
    };
    void EmitParticleOfKind(float main, float fire, EmissionParameters parameters, int key, float x,
                            float smokeChance, float rayChance);
    void SetParticleCustomData(int emitted);
    // Seeds the generator from column `column` of `key`'s seeds, after stepping that seed.
    void SeedDraw(int key, int column);

    // Motion, properties and clearing (ParticleAnimationProperties.cpp).
    void SetEmitterProperties();
    void SetParticleTurbulence();
    void SetParticlePosition(float elapsed);
    Routine ClearParticles();
    Routine ClearParticlesRoutine();
    void SetEmitterRenderQueue();
    void LayoutKeyboardEmitters();
    void SetKeyboardEmitterColor(GameObject* emitter, Color colour);
    // Places the 88 emitter positions at the keys' note positions.
    void SetVisualEffectEmitterPositions();

    // What the particle shaders read, as last applied.
    struct LookValues {
        float particleOpacity = 0.6f, mainSize = 0.15f, raySize = 0.6f, rayWidth = 0.8f, smokeSize = 1.15f,
              fireSize = 1.3f, brightness = 1, fireOpacity = 0.18f, smokeOpacity = 0.15f, fireScale = 0.3f,
              rayOpacity = 0.15f, particlesOn = 1, smokeFireSize = 0.76f, streakletWidth = 1;
    } look;
    // How the main system's and the streaklet system's particles are drawn.
    bool LookMain(const Particle& p, ParticleQuad& q) const;
    bool LookStreaklet(const Particle& p, ParticleQuad& q) const;

  private:
    void FindManagers();
    ParticleSystem* MainSystem() const;
    ParticleSystem* StreakletSystem() const;
    float KeyWidth() const;
};
