// The particle settings applied to the CPU systems, their materials, the shader globals and the GPU
// graph; the lift of the main particles; clearing; the emitter positions of the GPU graph.

#include <algorithm>

#include "app/SceneSingleton.h"
#include "platform/render/effects.h"
#include "platform/core/log.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteColorMath.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {
// The switches go to the shaders and the graph as floats, 1 for on and 0 for off.
float OnOff(bool on) { return on ? 1.0f : 0.0f; }
}  // namespace

// Brings everything that draws particles in line with the current settings. The factors are
// computed first because the sizes, materials and graph values below are built from them. The
// sizes stay in members, where EmitParticleOfKind picks them up for each new particle; particles
// already in flight keep the size they started with.
void ParticleAnimation::SetEmitterProperties() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    SetParticleTurbulenceFactor();
    SetParticleCountFactor();

    // Switching the rays off is passed on as zero opacity, so the shaders need no separate switch.
    const float rayOpacity = s->ParticleRaysOn ? s->ParticleRayOpacity : 0.0f;
    std::shared_ptr<Material> mainMaterial;
    // The sharedMaterial test comes first because materials()[0] needs at least one material.
    // Without one, only this block and the later _ParticlesOn write are skipped; the globals and
    // the graph are still set.
    if (ParticleRenderer && ParticleRenderer->sharedMaterial()) mainMaterial = ParticleRenderer->materials()[0];
    if (mainMaterial) {
        // This material takes the plain setting, never below 0.16, while the additive material
        // further down takes the curved particleSizeFactor.
        mainMaterial->SetFloat("_ParticleSize", std::max(s->ParticleSize, 0.16f));
        mainMaterial->SetFloat("_FireOpacity", s->FireOpacity * 0.59999996f);
        mainMaterial->SetFloat("_SmokeOpacity", s->SmokeOpacity);
        mainMaterial->SetFloat("_FireScaleFactor", fireScaleFactor);
        mainMaterial->SetFloat("_RayOpacity", rayOpacity);
        mainMaterial->SetFloat("_AnimationWidth", s->animationWidth);
    }

    // A size setting of 1 gives a factor of 0.95 and so a size of about 0.178.
    MainParticleSize = particleSizeFactor * 0.1875f;
    FireParticleSize = 1.302f;
    // Computed whether or not rays are on; EmitParticleOfKind sets it to 0 when they are off.
    RayParticleSize = s->ParticleRayLength * 1.5f * 0.55f;

    // Rays are twice as wide as a main particle but at least 0.8. At a size setting of 1, twice
    // the size is only 0.356, so the minimum applies.
    const float rayWidth = std::max(2 * MainParticleSize, 0.8f);
    Shader::SetGlobalFloat("_ParticleOpacity", s->ParticleOpacity);
    Shader::SetGlobalFloat("_MainParticleSize", MainParticleSize);
    Shader::SetGlobalFloat("_RayParticleSize", RayParticleSize);
    Shader::SetGlobalFloat("_RayWidth", rayWidth);
    Shader::SetGlobalFloat("_SmokeParticleSize", SmokeParticleSize);
    Shader::SetGlobalFloat("_FireParticleSize", FireParticleSize);
    Shader::SetGlobalFloat("_ParticleBrightness", s->ParticleBrightness);

    if (mainMaterial) mainMaterial->SetFloat("_ParticlesOn", OnOff(s->MainParticlesOn));
    if (SmokeFireAdditiveMaterial) {
        SmokeFireAdditiveMaterial->SetFloat("_ParticlesOn", OnOff(s->MainParticlesOn));
        SmokeFireAdditiveMaterial->SetFloat("_AnimationWidth", s->animationWidth);
        SmokeFireAdditiveMaterial->SetFloat("_ParticleSize", particleSizeFactor);
        // Fire is drawn through the main material only; here its opacity is fixed at zero.
        SmokeFireAdditiveMaterial->SetFloat("_FireOpacity", 0);
        SmokeFireAdditiveMaterial->SetFloat("_FireScaleFactor", fireScaleFactor);
        SmokeFireAdditiveMaterial->SetFloat("_RayOpacity", rayOpacity);
    }

    // The graph is filled in whether or not VFXEmittersOn is set, so its values are already
    // current when the emitters are switched on.
    if (VisualEffect* effect = ParticleEffect.Get(); effect && effect->HasGraph()) {
        effect->SetFloat("mainParticlesOn", OnOff(s->MainParticlesOn));
        effect->SetFloat("particleStreakletsOn", OnOff(s->ParticleStreakletsOn));
        effect->SetFloat("particleFogOn", OnOff(s->ParticleSmokeOn));
        effect->SetFloat("particleOpacity", s->ParticleOpacity);
        effect->SetFloat("particleLifetime", s->ParticleLifetime);
        effect->SetFloat("particleSize", s->ParticleSize);
        // Speed and turbulence go in as curved factors, while opacity, lifetime and size go in as
        // plain settings.
        effect->SetFloat("particleSpeed", particleSpeedFactor);
        effect->SetFloat("particleTurbulence", turbulenceFactor);
        effect->SetFloat("EvolutionSpeed", evolutionSpeedFactor);
        effect->SetFloat("StreakletTurbulence", streakletTurbulenceFactor);
        effect->SetFloat("TurbulenceFrequency", turbulenceFrequencyFactor);
        effect->SetFloat("animationHeight", s->animationHeight);
        effect->SetFloat("sceneInitialized", OnOff(s->sceneInitialized));
        // The counts are held back until the scene is initialised. The fire count stops growing at
        // 1, even when the main count goes beyond it.
        if (s->sceneInitialized) {
            effect->SetFloat("particleCount", s->ParticleCount);
            effect->SetFloat("particleFireCount", std::min(s->ParticleCount, 1.0f));
        }
    }
    SetParticleTurbulence();

    // What the particles are drawn with until the next change.
    look.particleOpacity = s->ParticleOpacity;
    // These repeat what the materials and globals were given above, so a change to a formula there
    // has to be made here too.
    look.mainSize = MainParticleSize;
    // Differs from the global _RayParticleSize, which keeps the full ray length while rays are
    // off.
    look.raySize = s->ParticleRaysOn ? RayParticleSize : 0;
    look.rayWidth = rayWidth;
    look.smokeSize = SmokeParticleSize;
    look.fireSize = FireParticleSize;
    look.brightness = s->ParticleBrightness;
    look.fireOpacity = s->FireOpacity * 0.59999996f;
    look.smokeOpacity = s->SmokeOpacity;
    look.fireScale = fireScaleFactor;
    look.rayOpacity = rayOpacity;
    look.particlesOn = OnOff(s->MainParticlesOn);
    look.smokeFireSize = particleSizeFactor;
}

// Pushes factors that are already computed into the noise of both CPU systems. It computes none
// itself, so the factors must be up to date before a call.
void ParticleAnimation::SetParticleTurbulence() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    if (ParticleSystem* sparks = StreakletSystem()) {
        sparks->noise.enabled = true;
        // Streaklets use a single strength for all axes; the main particles below have one for
        // each.
        sparks->noise.separateAxes = false;
        sparks->noise.strength = streakletTurbulenceFactor * 2.15f;
    }
    if (ParticleSystem* system = MainSystem()) {
        ParticleNoise& n = system->noise;
        n.enabled = true;
        n.separateAxes = true;
        // Turbulence in depth is held to 80 % of what its setting asks for.
        n.strengthXYZ = {turbulenceFactor * s->TurbulenceX, turbulenceFactor * s->TurbulenceY,
                         turbulenceFactor * s->TurbulenceZ * 0.8f};
        n.frequency = turbulenceFrequencyFactor;
        n.scrollSpeed = evolutionSpeedFactor * 0.45f;
        // The setting is a float and is cut to a whole number, so 2.9 gives two octaves.
        n.octaveCount = static_cast<int>(s->TurbulenceOctaves);
        n.octaveMultiplier = s->OctaveMultiplier;
        n.octaveScale = s->OctaveScale;
    }
}

// Supplies the upward motion of the main particles, which are emitted with sideways velocity only.
// It moves the particles in place and must run once per step with that step's time, or they climb
// too fast or too slowly.
void ParticleAnimation::SetParticlePosition(float elapsed) {
    ParticleSystem* system = MainSystem();
    if (!system) return;
    // Faster near the emitter line, so new particles leave the keys quickly.
    const float d = elapsed * 0.85f * particleSpeedFactor;
    for (Particle& p : system->mutableParticles()) {
        const float y = p.position.y;
        p.position.y = y + d;
        // The boost uses the height before the move and fades out at 0.5, so the speed has no jump
        // there. At height 0 a particle moves 2.2 * d, at 0.25 it moves 1.6 * d, and from 0.5
        // upwards just d.
        if (y < 0.5f) p.position.y += 2.4f * d * (0.5f - y);
    }
}

Routine ParticleAnimation::ClearParticles() {
    return ClearParticlesRoutine();
}

// The CPU systems are emptied at once, while the graph needs a short wait, which is why this is a
// coroutine. The graph branch is taken only with VFXEmittersOn.
Routine ParticleAnimation::ClearParticlesRoutine() {
    Log("Clear Particles");
    // Falls back to the global instance when this object's own handle is empty. With no settings
    // at all, the CPU systems are cleared.
    const ::SceneSingleton* s = SceneSingleton ? SceneSingleton.Get() : ::SceneSingleton::Instance.Get();
    if (!s || !s->VFXEmittersOn) {
        if (ParticleSystem* system = MainSystem()) system->Clear();
        if (ParticleSystem* sparks = StreakletSystem()) sparks->Clear();
        co_return;
    }
    Handle<VisualEffect> effect = ParticleEffect;
    if (!effect) co_return;
    // Running the graph very fast for a moment lets every particle live out its life. A clearing
    // that overlaps another finds the fast rate, which is not the one to give back.
    constexpr float kClearingRate = 10000000;
    const float rate = effect->playRate == kClearingRate ? 1 : effect->playRate;
    effect->playRate = kClearingRate;
    // At the clearing rate, 0.05 seconds stand for about 500000 seconds of graph time.
    co_await WaitForSeconds(0.05);
    // The effect may have been destroyed during the wait, so the handle is tested again before the
    // old rate is put back.
    if (effect) effect->playRate = rate;
}

// A higher queue is drawn later, so the main particles at 3300 come on top of the streaklets at
// 3130.
void ParticleAnimation::SetEmitterRenderQueue() {
    if (ParticleRenderer && ParticleRenderer->sharedMaterial()) ParticleRenderer->materials()[0]->SetRenderQueue(3300);
    if (ParticleSystem* sparks = StreakletSystem())
        if (auto r = sparks->GetComponent<ParticleSystemRenderer>(); r && r->sharedMaterial())
            r->materials()[0]->SetRenderQueue(3130);
}

void ParticleAnimation::LayoutKeyboardEmitters() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    // GetChild(0) below needs at least one child, so an empty parent ends the call here.
    if (!s || !keyboardEmitters || keyboardEmitters->transform()->childCount() == 0) return;
    // Only the first emitter is coloured and placed, at the position of key 0.
    GameObject* first = keyboardEmitters->transform()->GetChild(0)->gameObject();
    SetKeyboardEmitterColor(first, s->KeyColor);
    const float x = NoteAnimation ? NoteAnimation->GetNotePosition(0, false, true) : 0;
    first->transform()->localPosition = {x, 0, 0};
}

// Sets the start colour, which applies to particles emitted from now on; those already alive keep
// theirs. An emitter without a particle system is left alone.
void ParticleAnimation::SetKeyboardEmitterColor(GameObject* emitter, Color colour) {
    if (!emitter) return;
    if (ParticleSystem* system = emitter->GetComponent<ParticleSystem>().Get())
        system->main.startColor = Color32{notecolor::To8Bit(colour.r), notecolor::To8Bit(colour.g),
                                          notecolor::To8Bit(colour.b), notecolor::To8Bit(colour.a)};
}

// Keeps one child for each of the 88 keys and places it at the key's x. Existing children are
// reused and only the lacking ones are created, so repeated calls do not pile up objects.
void ParticleAnimation::SetVisualEffectEmitterPositions() {
    if (!EmitterPositions) return;
    Transform* parent = EmitterPositions->transform();
    while (parent->childCount() < 88) GameObject::Create("GameObject", parent);
    for (int i = 0; i < parent->childCount(); ++i) {
        // Without a NoteAnimation, all positions collapse to x = 0 until the next call.
        const float x = NoteAnimation ? NoteAnimation->GetNotePosition(static_cast<float>(i), false, true) : 0;
        parent->GetChild(i)->localPosition = {x, 0, 0};
    }
}
