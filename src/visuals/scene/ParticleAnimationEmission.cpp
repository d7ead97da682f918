// Emission: once per physics step every sounding key throws main, ray, fire and smoke particles
// and streaklets into the CPU systems, or hands its counts to the GPU graph. Every random draw
// first reseeds the generator from the key's seed for that purpose, so one purpose never shifts
// another's sequence.

#include <algorithm>
#include <cmath>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/render/effects.h"
#include "platform/render/particles.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteColorMath.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {

// Seeds count upwards by one per draw; passing this bound sends them back to 0, far below the int
// limit, so the increment in SeedDraw cannot overflow.
constexpr int kSeedWrap = 100000000;

// p, or p to the `power` above 1.
float Above1Power(float p, int power) {
    // Values up to 1 stay linear and larger ones grow steeply, and the two meet at 1. With power
    // 5, 0.5 stays 0.5 while 1.2 becomes 1.2 * 1.2 * 1.2 * 1.2 * 1.2, about 2.49.
    if (p <= 1) return p;
    float r = p;
    for (int i = 1; i < power; ++i) r *= p;
    return r;
}

// Brighter streaklets: the key colour's value raised by 40 %, washing out strong saturation once
// the value is full.
Color StreakletColour(Color key) {
    // The alpha of the key colour is not carried through HSV; EmitParticles sets the streaklet's
    // own alpha afterwards.
    float h, sat, v;
    Color::RGBToHSV(key, h, sat, v);
    if (v < 1) {
        const float raised = 1.4f * v;
        if (raised > 1) {
            v = 1;
            // v is already 1 here, so the divisor depends only on the overshoot. A value of 0.9 is
            // raised to 1.26 and divides the saturation by 1.104.
            if (sat > 0.5f) sat /= 1 + 0.4f * (raised - 1) / v;
        } else {
            v = raised;
        }
    } else if (sat > 0.5f) {
        // This is the limit of the branch above: a value just under 1 is raised to almost 1.4, and
        // 1 + 0.4 * 0.4 is 1.16. The colour therefore does not jump when the value reaches 1.
        sat /= 1.16f;
    }
    return Color::HSVToRGB(h, sat, v);
}

}  // namespace

// Each key and column pair has its own counter, and the generator is restarted from it. The same
// starting seeds and the same calls give the same particles again. Several draws may follow one
// call and then run on in that column's sequence, so their order matters. A new purpose needs its
// own column, within the bounds of emissionRandomSeeds.
void ParticleAnimation::SeedDraw(int key, int column) {
    int& seed = emissionRandomSeeds[size_t(key)][size_t(column)];
    seed += 1;
    Random::InitState(seed);
    if (seed > kSeedWrap) seed = 0;
}

// Rounds a fractional particle count at random: a count of 0.3 gives one particle in about 30 % of
// the steps and none in the others, so the average rate is kept.
float ParticleAnimation::GetEmitParticle(float chance, int key) {
    SeedDraw(key, 5);
    return Random::value() <= chance ? 1.0f : 0.0f;
}

float ParticleAnimation::GetEmitFire(float chance, int key) {
    SeedDraw(key, 7);
    return Random::value() <= chance ? 1.0f : 0.0f;
}

float ParticleAnimation::GetParticleRand(int key) {
    SeedDraw(key, 14);
    return Random::value();
}

// The raw setting, before the 1.03 factor, decides whether the fifth power applies. With the
// emitters off, 1 gives 1.21 and 1.1 gives about 1.61 * 1.21, or 1.95.
float ParticleAnimation::GetParticleCountCurve(float value) {
    const ::SceneSingleton* s = SceneSingleton.Get();
    float w = s && s->VFXEmittersOn ? value * 1.03f : value;
    if (value > 1) w = w * w * w * w * w;
    return w * 1.21f;
}

// The count factors are members, so the CPU path in EmitParticles uses whatever the last call
// left. SetEmitterProperties and EmitParticlesVFX both refresh them.
void ParticleAnimation::SetParticleCountFactor() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    mainCountFactor = GetParticleCountCurve(s->ParticleCount);
    streakletCountFactor = Above1Power(s->ParticleStreakletCount, 5);
    smokeCountFactor = Above1Power(s->ParticleSmokeCount, 5);
}

// Turns the user's settings into the factors that the noise, the materials, the graph and the
// emission read. The last step passes the new values on to the noise of the CPU systems, so it
// must stay after the assignments.
void ParticleAnimation::SetParticleTurbulenceFactor() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    particleSizeFactor = Above1Power(s->ParticleSize, 2) * 0.95f;
    fireScaleFactor = s->FireScale;
    turbulenceFactor = Above1Power(s->ParticleTurbulence, 2) * 0.865f;
    evolutionSpeedFactor = Above1Power(s->EvolutionSpeed, 2);
    streakletTurbulenceFactor = Above1Power(s->StreakletTurbulence, 2);
    // The scaling happens before the test against 1, so the cube already applies to settings above
    // about 0.926.
    streakletLifetimeFactor = Above1Power(s->StreakletLifetime * 1.08f, 3);
    streakletWidthFactor = s->StreakletWidth * 1.15f;
    streakletSpeedFactor = s->StreakletSpeed > 1 ? s->StreakletSpeed * s->StreakletSpeed * 0.8f : s->StreakletSpeed;
    turbulenceFrequencyFactor = Above1Power(s->TurbulenceFrequency * 1.03f, 2) * 1.2f;
    particleSpeedFactor = Above1Power(s->ParticleSpeed, 3);
    SetParticleTurbulence();
}

// For each sounding key the order is graph, streaklets, smoke and fire, then main particles. The
// CPU particles leave their kind and size in pending lists, which are written onto the particles
// once, after the last key. A graph call also refreshes the count factors that the CPU code below
// it uses.
void ParticleAnimation::EmitParticles() {
    ::SceneSingleton* s = SceneSingleton.Get();
    ::MIDIControl* media = MIDIControl.Get();
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    ::NoteAnimation* notes = NoteAnimation.Get();
    if (!s || !media || !keyboard || !notes) return;
    // Counts are rates multiplied by this fixed step, not by measured frame time, so a slow frame
    // does not change what one call emits.
    float dt = 1.0f / 240.0f;
    if (s->isCreatingVideo) dt = s->RenderFramerate == 30 ? 1.0f / 252.0f : 1.0f / 240.0f;
    // Returning before the loop leaves ParticleBurstDone untouched, so the notes keep their
    // opening burst.
    if (s->isRenderingAudio) return;

    ParticleSystem* streaklets = StreakletSystem();
    const bool gpu = s->VFXEmittersOn;
    const bool gpuGraph = ParticleEffect && ParticleEffect->HasGraph();
    int slot = 0;
    int emitted = 0;
    for (int k = 0; k < 88; ++k) {
        // This has to be a reference, because the burst flag is written back into the note below.
        KeyNoteState& note = media->NotesOnOffArray[size_t(k)];
        if (!(note.Velocity > 0)) continue;
        // Whether a key sounds comes from NotesOnOffArray, but its track and velocity for the
        // colour come from MIDIOnOffArray.
        const KeyNoteState& colourInputs = media->MIDIOnOffArray[size_t(k)];
        Color colour = keyboard->GetKeyboardNoteColor(k, static_cast<float>(colourInputs.Track), colourInputs.Velocity);
        colour = notecolor::GetColorWithBrightness(colour, s->ParticleBrightness);
        const float x = notes->GetNotePosition(static_cast<float>(k), false, true);

        float mainBurst = 1, streakletBurst = 1;
        // The first step of a note throws six times the main, smoke and fire particles and three
        // times the streaklets. The flag keeps later steps of the same note at the normal rate.
        if (!note.ParticleBurstDone) {
            note.ParticleBurstDone = true;
            mainBurst = 6;
            streakletBurst = 3;
        }
        // Slots number the sounding keys from the lowest upwards, starting at 1, so a key's slot
        // can change when a lower key starts or stops. The graph serves 16 of them; further keys
        // get no graph call.
        ++slot;
        if (slot <= 16 && gpuGraph)
            EmitParticlesVFX(k, x, 1.5f, static_cast<float>(slot), mainBurst, dt, streakletBurst, colour);

        EmissionParameters parameters;
        parameters.position = {x, 0, 0};

        // At a factor of 1 and no burst this is 7 / 240, about 0.029, which the draw below turns
        // into one streaklet in roughly 34 steps, or 7 a second.
        float streakletCount = dt * 7 * streakletBurst * streakletCountFactor;
        if (streakletCount < 1) {
            SeedDraw(k, 6);
            streakletCount = Random::value() <= streakletCount ? 1.0f : 0.0f;
        }
        if (s->ParticleStreakletsOn && !gpu && streakletCount > 0 && streaklets) {
            Color spark = StreakletColour(colour);
            spark.a = s->StreakletOpacity;
            const Color32 sparkColour{notecolor::To8Bit(spark.r), notecolor::To8Bit(spark.g), notecolor::To8Bit(spark.b),
                                      notecolor::To8Bit(spark.a)};
            // Counts above 1 are rounded up, so 1.2 gives two streaklets.
            const int n = static_cast<int>(std::ceil(streakletCount));
            for (int i = 0; i < n; ++i) {
                SeedDraw(k, 2);
                const float a = Random::Range(1, 4.25f);
                // The next three draws share one seeding: sideways lean, depth and place along the
                // key, in that order. Swapping them would change the pattern for the same seeds.
                SeedDraw(k, 3);
                const float b = Random::Range(-2.25f, 2.25f);
                const float c = Random::Range(-0.5f, 0.5f);
                const float e = Random::Range(-0.5f, 0.5f);
                ParticleSystem::EmitParams p;
                p.applyShapeToPosition = true;
                // The upward draw also scales the sideways speed, so it sets how fast a streaklet
                // flies while the lean alone sets its sideways slope. Speed is divided by 20 and
                // the lifetime below multiplied by 20, which leaves the distance travelled
                // unchanged; keep the two in step.
                p.velocity = {(a / 4.25f) * streakletSpeedFactor * b / 20, a * streakletSpeedFactor * 1.15f / 20,
                              streakletSpeedFactor * c / 20};
                p.position = Vector3{x + KeyWidth() * e, -0.1f, 0};
                p.startLifetime = streakletLifetimeFactor * 1.11f * 20;
                p.startSize = streakletWidthFactor * 0.135f;
                p.startColor = sparkColour;
                streaklets->Emit(p, 1);
            }
        }

        parameters.r = notecolor::To8Bit(colour.r);
        parameters.g = notecolor::To8Bit(colour.g);
        parameters.b = notecolor::To8Bit(colour.b);
        // Alpha stays full here because the particle opacity reaches the shader separately, as
        // _ParticleOpacity.
        parameters.a = 255;
        parameters.startLifetime = s->ParticleLifetime * 3.696f;

        // With a setting of 1 and the emitters off this is 1.5625 * 1.21, about 1.89, so two
        // particles a step after rounding up; the burst step gives 11.34, so twelve.
        float mainCount = dt * mainBurst * 250 * 1.5f * mainCountFactor;
        // Above a count of 0.8 the chance falls as the main count rises, which holds the number of
        // rays about level. At a setting of 1 it is 0.968 / 1.21, or 0.8.
        float rayChance = 0;
        if (s->ParticleRaysOn)
            rayChance = s->ParticleCount <= 0.8f ? 1.0f : GetParticleCountCurve(0.8f) / GetParticleCountCurve(s->ParticleCount);

        if (s->ParticleSmokeOn && !gpu) {
            // With fire invisible only smoke is emitted, at its own rate. Otherwise both share the
            // combined rate and smokeChance picks out smokeRate of it, so the amount of smoke is
            // the same either way.
            const float rate = s->FireOpacity == 0 ? smokeRate : fireAndSmokeRate;
            const float smokeChance = s->FireOpacity == 0 ? 1.0f : smokeRate / fireAndSmokeRate;
            float fire = rate * mainBurst * dt * smokeCountFactor * 1.84f;
            if (fire > 0 && fire < 1) fire = GetEmitFire(fire, k);
            const int n = static_cast<int>(std::ceil(fire));
            for (int i = 0; i < n; ++i) EmitParticleOfKind(0, 1, parameters, k, x, smokeChance, rayChance);
            // This counts attempts, including particles a full system refused;
            // SetParticleCustomData limits it to the entries really stored.
            emitted += std::max(n, 0);
        }
        if (s->MainParticlesOn && !gpu) {
            const float smokeChance = s->FireOpacity == 0 ? 1.0f : smokeRate / fireAndSmokeRate;
            if (mainCount > 0 && mainCount < 1) mainCount = GetEmitParticle(mainCount, k);
            if (mainCount > 0) {
                const int n = static_cast<int>(std::ceil(mainCount));
                for (int i = 0; i < n; ++i) EmitParticleOfKind(1, 0, parameters, k, x, smokeChance, rayChance);
                emitted += n;
            }
        }
    }
    if (emitted >= 1) SetParticleCustomData(emitted);
}

// Emits one CPU particle and queues its kind flags and size. The caller sets either main or fire
// to 1; smoke is then drawn as a variant of fire and ray as an addition to main.
void ParticleAnimation::EmitParticleOfKind(float main, float fire, EmissionParameters parameters, int key, float x,
                                           float smokeChance, float rayChance) {
    const ::SceneSingleton* s = SceneSingleton.Get();
    ParticleSystem* system = MainSystem();
    if (!s || !system) return;
    SeedDraw(key, 12);
    const float theta = Random::Range(0, 6.2831855f);
    const float r = Random::Range(0, 1);
    // The square root spreads the points evenly over the ellipse: a quarter of the draws, those
    // below 0.25, land within half the radius. Without it they would crowd the centre.
    const float root = std::sqrt(r);
    parameters.position = {x + std::cos(theta) * root * 0.85f * s->keyboardWidth / 88,
                           std::sin(theta) * root * 0.16f * s->scalerForKeyboardWidth + 0.08f, 0};
    SeedDraw(key, 11);
    parameters.velocity = {s->ParticleSpread * Random::Range(-1, 1), 0, 0};

    float ray = 0, smoke = 0;
    if (main > 0) {
        // Rays fan out with the distance from x = 0: a particle at half the animation width is
        // turned by half the spread on top of the base angle.
        parameters.rotation = s->ParticleRayAngle + s->ParticleRaySpread * (parameters.position.x / s->animationWidth);
        SeedDraw(key, 10);
        ray = rayChance >= Random::value() ? 1.0f : 0.0f;
    }
    if (fire > 0) {
        SeedDraw(key, 9);
        smoke = smokeChance >= Random::value() && s->SmokeOpacity > 0 ? 1.0f : 0.0f;
    }
    // This clears the shared member, not a local copy, and the size stays 0 until
    // SetEmitterProperties computes it again.
    if (!s->ParticleRaysOn || s->ParticleRayOpacity == 0) RayParticleSize = 0;
    float size = 0.001f;
    // Smoke is tested first because a smoke particle also carries fire = 1.
    if (smoke == 1) size = SmokeParticleSize;
    else if (fire == 1) size = FireParticleSize;
    else if (main == 1) size = MainParticleSize;
    // A main particle with a ray takes the larger of the two sizes, so that both fit on it.
    if (ray == 1 && main == 1 && s->ParticleRaysOn) size = std::max(size, RayParticleSize);

    // One draw serves twice: as the rotation of fire and smoke, and doubled to 0 to 2 in the
    // custom data.
    const float u = GetParticleRand(key);
    if (fire == 1) parameters.rotation = u * 360;

    ParticleSystem::EmitParams p;
    p.applyShapeToPosition = true;
    p.position = parameters.position;
    p.velocity = parameters.velocity;
    p.rotation = parameters.rotation;
    p.startSize = size;
    p.startLifetime = parameters.startLifetime;
    p.startColor = Color32{parameters.r, parameters.g, parameters.b, parameters.a};
    const int before = system->particleCount();
    system->Emit(p, 1);
    // A full system takes no more; its custom data then has no particle to go onto.
    if (system->particleCount() == before) return;
    // Both lists grow together, and only for accepted particles, so equal indexes belong to the
    // same particle.
    pendingKindData.push_back({main, fire, smoke, ray});
    pendingSizeData.push_back({size, 2 * u, 0, 0});
}

// Matches the queued entries to the particles by order alone, so nothing may add to or reorder the
// main system between the emission and this call.
void ParticleAnimation::SetParticleCustomData(int emitted) {
    const ::SceneSingleton* s = SceneSingleton.Get();
    ParticleSystem* system = MainSystem();
    if (s && !s->VFXEmittersOn && system) {
        // Only the particles the system took have entries; they are the newest ones.
        std::vector<Particle>& all = system->mutableParticles();
        const int n = static_cast<int>(all.size());
        // If 12 were attempted and the system took 5, the lists hold 5 entries and the last 5
        // particles receive them.
        const int count = std::min({emitted, static_cast<int>(pendingKindData.size()), n});
        const int start = n - count;
        for (int i = 0; i < count; ++i) {
            all[size_t(start + i)].custom1 = pendingKindData[size_t(i)];
            all[size_t(start + i)].custom2 = pendingSizeData[size_t(i)];
        }
    }
    // The lists are emptied even when nothing was written; leftovers would otherwise land on the
    // particles of a later step.
    pendingKindData.clear();
    pendingSizeData.clear();
}

void ParticleAnimation::EmitParticlesVFX(int key, float x, float /*mainScale*/, float slot, float mainBurst,
                                         float stepTime, float streakletBurst, Color colour) {
    const ::SceneSingleton* s = SceneSingleton.Get();
    VisualEffect* effect = ParticleEffect.Get();
    if (!s || !effect) return;
    SetParticleCountFactor();
    SetParticleTurbulenceFactor();
    const std::string slotText = std::to_string(static_cast<int>(slot));
    // The graph properties of this slot may still hold an earlier key's counts. They are zeroed
    // first, because the event below is sent even when the particles are switched off.
    effect->SetInt("MainNumToEmit" + slotText, 0);
    effect->SetInt("StreakletNumToEmit" + slotText, 0);
    effect->SetInt("FireNumToEmit" + slotText, 0);
    effect->SetInt("FogNumToEmit" + slotText, 0);
    if (s->sceneInitialized && s->ParticlesOn && s->VFXEmittersOn) {
        if (s->MainParticlesOn) {
            // Unlike the CPU path, counts of 1 and more are cut down to whole numbers: 1.95 gives
            // 1.
            float n = mainBurst * 250 * stepTime * 1.5f * mainCountFactor;
            if (n < 1) {
                SeedDraw(key, 0);
                n = Random::value() <= n ? 1.0f : 0.0f;
            }
            effect->SetInt("MainNumToEmit" + slotText, static_cast<int>(n));
        }
        if (s->ParticleStreakletsOn) {
            const float n = stepTime * 6 * streakletBurst * streakletCountFactor;
            int count = 0;
            bool oneOrTwo = n == 1;
            if (n < 1) {
                SeedDraw(key, 1);
                oneOrTwo = Random::value() <= n;
            }
            // One third of the hits give two streaklets, so a hit averages 1.33. A rate of 0.025
            // thus yields about 0.033 a step.
            if (oneOrTwo) {
                SeedDraw(key, 4);
                count = Random::value() <= 0.33f ? 2 : 1;
            } else if (n > 1) {
                count = static_cast<int>(n);
            }
            effect->SetInt("StreakletNumToEmit" + slotText, count);
        }
        if (s->ParticleSmokeOn) {
            // Fire and fog are given as shares of the main count; step time and burst would cancel
            // out and are left out. These two properties carry no slot number, so all slots share
            // them.
            const float mainShare = mainCountFactor * 250 * 1.5f;
            effect->SetFloat("FirePercentToEmit",
                             std::min(1.0f, smokeCountFactor * (fireAndSmokeRate * 1.84f * 0.52f * 0.55f) / mainShare));
            effect->SetFloat("FogPercentToEmit", std::min(1.0f, smokeCountFactor * 6.3756003f / mainShare));
        }
    }
    // Position and colour travel with the event, while the counts are read from the slot's
    // properties, so those must be set before the event is sent.
    VFXEventAttribute attributes = effect->CreateVFXEventAttribute();
    attributes.SetVector3("position", {x, 0, 0});
    attributes.SetVector3("color", {colour.r, colour.g, colour.b});
    effect->SendEvent("KeyEmit" + slotText, attributes);
}
