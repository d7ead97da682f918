/*
 * Builds the particle emitters, starts the per-frame lift of the main particles and decides how a
 * particle is drawn. BuildEmitters stores the two CPU systems in the UI manager, and MainSystem
 * and StreakletSystem read them back from there, so without that manager Update finds nothing to
 * lift. The CPU renderers call LookMain or LookStreaklet through their look callbacks, which turn
 * a particle's own data and the shared look values into size, colour and pass. The GPU effect is
 * set up separately and uses neither callback.
 */
#include "visuals/scene/ParticleAnimation.h"

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/render/effects.h"
#include "platform/render/particles.h"
#include "platform/render/particles_effect.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

void ParticleAnimation::Awake() {
    TakeSingleton(Instance, this);
    emissionRandomSeeds.assign(88, {});
    // Each key gets its own row of 15 starting seeds: key 3, column 14 starts at 42. Row 0 and
    // column 0 start at zero throughout.
    for (int k = 0; k < 88; ++k)
        for (int j = 0; j < 15; ++j) emissionRandomSeeds[size_t(k)][size_t(j)] = k * j;
}

void ParticleAnimation::Start() {
    FindManagers();
}

// Fills only the handles that are still empty, so it can run again: BuildEmitters calls it too and
// need not wait for Start. The leading :: is needed because the members hide the classes of the
// same name.
void ParticleAnimation::FindManagers() {
    if (!SceneSingleton) SceneSingleton = ::SceneSingleton::Instance;
    if (!MIDIControl) MIDIControl = ::MIDIControl::Instance;
    if (!UIManager) UIManager = ::UIManager::Instance;
    if (!NoteAnimation) NoteAnimation = ::NoteAnimation::Instance;
    if (!KeyboardAnimation) KeyboardAnimation = ::KeyboardAnimation::Instance;
}

ParticleSystem* ParticleAnimation::MainSystem() const {
    return UIManager ? UIManager->emitterSystem.Get() : nullptr;
}

ParticleSystem* ParticleAnimation::StreakletSystem() const {
    return UIManager ? UIManager->streakletEmitterSystem.Get() : nullptr;
}

// The keyboard width split into 88 equal slots: a width of 17.6 gives 0.2. Zero without the state
// object.
float ParticleAnimation::KeyWidth() const {
    return SceneSingleton ? SceneSingleton->keyboardWidth / 88 : 0;
}

void ParticleAnimation::Update() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    const ParticleSystem* system = MainSystem();
    // Only the main system's count is tested, so a frame with nothing but streaklets alive does no
    // work here.
    if (s && system && system->particleCount() >= 1 && !s->isRenderingVideo && s->visualizationPlaying &&
        s->ParticlesOn)
        SetParticlePosition(Time::deltaTime());
}

namespace {

// A renderer material by name, or none without a GL context or the asset.
std::shared_ptr<Material> LoadMaterial(const char* name) {
    if (!RenderContextAlive()) return nullptr;
    return Material::TryLoad(name);
}

}  // namespace

// Either parent may be null, which skips its half. Call it once per pair of parents: the GPU
// effect and its renderer are reused if present, but the CPU emitters and the emitter positions
// are created anew on each call.
void ParticleAnimation::BuildEmitters(GameObject* cpuEmitters, GameObject* gpuEmitters) {
    FindManagers();
    if (cpuEmitters) {
        keyboardEmitters = Handle<GameObject>(cpuEmitters);
        Handle<GameObject> main = GameObject::Create("Particle Emitter", cpuEmitters->transform());
        Handle<ParticleSystem> mainSystem = main->AddComponent<ParticleSystem>();
        mainSystem->main.maxParticles = 20000;
        Handle<ParticleSystemRenderer> mainRenderer = main->AddComponent<ParticleSystemRenderer>();
        // The callbacks hold a handle instead of a bare pointer, and answer false, as for a
        // particle that is not drawn, once it is empty.
        Handle<ParticleAnimation> self(this);
        mainRenderer->look = [self](const Particle& p, ParticleQuad& q) {
            const ParticleAnimation* a = self.Get();
            return a && a->LookMain(p, q);
        };
        Handle<GameObject> sparks = GameObject::Create("Streaklet Emitter", cpuEmitters->transform());
        Handle<ParticleSystem> streakletSystem = sparks->AddComponent<ParticleSystem>();
        streakletSystem->main.maxParticles = 5000;
        // Streaklets are emitted with a twentieth of their speed and twenty times their life, and
        // run twenty times as fast, in the window as in a render: thin fast sparks that live about
        // a second, not slow ones hanging in the air for half a minute.
        streakletSystem->main.simulationSpeed = kStreakletSimulationSpeed;
        Handle<ParticleSystemRenderer> sparkRenderer = sparks->AddComponent<ParticleSystemRenderer>();
        sparkRenderer->look = [self](const Particle& p, ParticleQuad& q) {
            const ParticleAnimation* a = self.Get();
            return a && a->LookStreaklet(p, q);
        };
        if (std::shared_ptr<Material> m = LoadMaterial("ParticleMaterial")) {
            SmokeFireAdditiveMaterial = LoadMaterial("SmokeFireAdditiveMaterial");
            // The first material is a private clone, while the second is the same object the
            // member holds, so a change made through the member reaches this renderer.
            mainRenderer->SetSharedMaterials({m->Clone(), SmokeFireAdditiveMaterial});
        }
        if (std::shared_ptr<Material> m = LoadMaterial("StreakletMaterial")) sparkRenderer->SetSharedMaterial(m->Clone());
        ParticleRenderer = mainRenderer;
        if (UIManager) {
            UIManager->emitterSystem = mainSystem;
            UIManager->streakletEmitterSystem = streakletSystem;
        }
    }
    if (gpuEmitters) {
        Handle<VisualEffect> effect = gpuEmitters->GetComponent<VisualEffect>();
        if (!effect) effect = gpuEmitters->AddComponent<VisualEffect>();
        if (!gpuEmitters->GetComponent<VisualEffectRenderer>()) {
            Handle<VisualEffectRenderer> drawn = gpuEmitters->AddComponent<VisualEffectRenderer>();
            if (std::shared_ptr<Material> m = LoadMaterial("ParticleMaterial")) drawn->SetSharedMaterial(m->Clone());
        }
        ParticleEffect = effect;
        if (KeyboardAnimation) KeyboardAnimation->ParticleEffect = effect;
        EmitterPositions = GameObject::Create("Emitter Positions", gpuEmitters->transform());
    }
}

// ---- How the particles look (what the particle shaders do with the applied values)

namespace {

// Quick rise at birth, then a fade to the end of the life.
float LifeFade(float age) {
    // Age runs from 0 to 1. At 0.03 the rise is half done, giving 0.5 * 0.97 = 0.485; the peak is
    // 0.94 at age 0.06.
    const float in = std::min(1.0f, age / 0.06f);
    return in * (1 - age);
}

Color FromColor32(Color32 c) {
    return Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

}  // namespace

// The flags in custom1 choose the kind, and the order of the tests matters: smoke wins over fire,
// and fire over main, when several are set.
bool ParticleAnimation::LookMain(const Particle& p, ParticleQuad& q) const {
    const float main = p.custom1.x, fire = p.custom1.y, smoke = p.custom1.z, ray = p.custom1.w;
    const float age = p.NormalizedAge();
    const float fade = LifeFade(age);
    Color c = FromColor32(p.startColor);
    // A positive custom2.x replaces the start size; zero or less falls back to it.
    const float size = p.custom2.x > 0 ? p.custom2.x : p.startSize;
    if (smoke == 1) {
        q.pass = 1;
        // Smoke swells from 0.6 to 1.4 times its size over its life.
        const float grow = 0.6f + 0.8f * age;
        q.size = Vector2{1, 1} * (size * look.smokeFireSize * grow);
        q.color = Color::Lerp(c, Color(0.6f, 0.6f, 0.6f, 1), 0.5f);
        q.color.a = look.smokeOpacity * 0.5f * fade;
        return true;
    }
    if (fire == 1) {
        q.pass = 0;
        q.size = Vector2{1, 1} * (size * look.fireScale * (1 - 0.5f * age));
        // Shifts the key's colour towards a warm tone: white becomes (1, 0.9, 0.6), and black
        // still glows at (0.3, 0.1, 0).
        q.color = Color(std::min(1.0f, c.r * 0.7f + 0.3f), c.g * 0.8f + 0.1f, c.b * 0.6f, 1);
        q.color.a = look.fireOpacity * fade;
        return true;
    }
    // Smoke and fire have already returned, so particlesOn hides just the main particles and their
    // rays.
    if (main != 1 || look.particlesOn == 0) return false;
    q.pass = 0;
    // With a ray size or opacity of zero, a ray particle is drawn below as a plain one. Otherwise
    // the larger of particle size and ray size sets its length.
    if (ray == 1 && look.raySize > 0 && look.rayOpacity > 0) {
        // A thin line along the ray angle, as long as the ray size.
        q.size = {look.rayWidth * 0.03f, std::max(size, look.raySize)};
        q.color = c * look.brightness;
        q.color.a = look.rayOpacity * look.particleOpacity * fade;
        return true;
    }
    q.size = Vector2{1, 1} * size;
    q.color = c * look.brightness;
    q.color.a = look.particleOpacity * fade;
    return true;
}

bool ParticleAnimation::LookStreaklet(const Particle& p, ParticleQuad& q) const {
    const float age = p.NormalizedAge();
    const float speed = std::sqrt(p.velocity.x * p.velocity.x + p.velocity.y * p.velocity.y);
    // Stretched along the flight, a short bright spark.
    q.rotation = std::atan2(p.velocity.y, p.velocity.x) * 57.29578f - 90;
    // The long side is y, hence the 90 degrees taken off above: a spark flying straight up gets
    // rotation 0. Start size 0.1 at speed 1 gives 0.035 by 0.75.
    q.size = {p.startSize * 0.35f, p.startSize * 1.5f + speed * 0.6f};
    q.color = FromColor32(p.startColor);
    // Squared, so a spark is down to a quarter at half its life. It scales the start colour's
    // alpha, where LookMain replaces it.
    const float fade = (1 - age) * (1 - age);
    q.color.a *= fade;
    q.pass = 0;
    return true;
}
