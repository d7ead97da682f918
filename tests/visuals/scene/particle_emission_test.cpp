/*
 * Checks how many particles an emission step makes for the sounding keys, and which kind, size,
 * place and random values they get. A test sets the state, marks keys with Sound and calls
 * EmitParticles by hand, so no time passes between steps and particles pile up until they are
 * cleared. Changed count settings take effect through SetParticleCountFactor or
 * SetEmitterProperties, unless a test writes the factor itself. Kind and size travel as custom
 * data that is queued during emission and then attached to the new particles. With GPU particles
 * on, the same call sends events and counts to the effect graph instead.
 */
#include <cmath>
#include <set>
#include <string>

#include "particle_scene.h"

namespace {

using ParticleEmissionTest = ParticleScene;

TEST_F(ParticleEmissionTest, NoSoundingKeyEmitsNothingAndDrawsNoSeed) {
    // A copy of the whole grid, so that a draw for one key in one column would show up in the
    // comparison.
    const auto seeds = particles->emissionRandomSeeds;
    particles->EmitParticles();
    EXPECT_EQ(Main().particleCount(), 0);
    EXPECT_EQ(Sparks().particleCount(), 0);
    EXPECT_TRUE(particles->pendingKindData.empty());
    EXPECT_TRUE(particles->pendingSizeData.empty());
    EXPECT_EQ(particles->emissionRandomSeeds, seeds);
    EXPECT_EQ(seeds[7][9], 63) << "the grid starts as key times column";
}

// A key makes 250 × 1.5 / 240 = 1.5625 main particles per step times the factor, and six times
// that on its first step, 9.375. Rounding up happens per key, not on the sum: ten keys give 10 ×
// 10 = 100, where the sum of 93.75 would give 94.
TEST_F(ParticleEmissionTest, MainCountsFollowTheFirstStepBurstAndTheCountCurve) {
    OnlyMainParticles();
    struct Case {
        float particleCount;  // < 0: the factor is set to 1 directly
        int keys;
        float factor;
        int firstStep, plainStep;
    };
    const Case cases[] = {
        {-1, 10, 1.0f, 100, 20},  // 9.375 and 1.5625 per key
        {1, 1, 1.21f, 12, 2},     // 11.34 and 1.89
        {1.5f, 1, 9.188438f, 87, 15},  // 1.5⁵ × 1.21: 86.1 and 14.4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.particleCount);
        Main().Clear();
        // Resetting the keys also clears ParticleBurstDone; without that the later cases would get
        // the plain count on their first step.
        for (int k = 0; k < 88; ++k) media->NotesOnOffArray[size_t(k)] = KeyNoteState{};
        if (c.particleCount < 0) {
            particles->mainCountFactor = 1;
        } else {
            state->ParticleCount = c.particleCount;
            particles->SetParticleCountFactor();
        }
        EXPECT_NEAR(particles->mainCountFactor, c.factor, 1e-4f);
        for (int i = 0; i < c.keys; ++i) Sound(30 + i);
        particles->EmitParticles();
        EXPECT_EQ(Main().particleCount(), c.firstStep);
        for (int i = 0; i < c.keys; ++i) EXPECT_TRUE(media->NotesOnOffArray[size_t(30 + i)].ParticleBurstDone);
        particles->EmitParticles();
        // The first step's particles are still there, so they are subtracted.
        EXPECT_EQ(Main().particleCount() - c.firstStep, c.plainStep);
    }
}

// Up to 1 the curve is linear, 1.21 × count; above 1 it is 1.21 × count⁵, so 2 gives 32 × 1.21 =
// 38.72. GPU particles scale the count by 1.03 after the branch is chosen: 1 gives 1.03 × 1.21 =
// 1.2463, not 1.03⁵ × 1.21 = 1.40.
TEST_F(ParticleEmissionTest, TheCountCurveGrowsFasterAboveOneAndALittleWithGpuParticles) {
    EXPECT_FLOAT_EQ(particles->GetParticleCountCurve(1), 1.21f);
    EXPECT_FLOAT_EQ(particles->GetParticleCountCurve(0.5f), 0.605f);
    EXPECT_NEAR(particles->GetParticleCountCurve(2), 38.72f, 1e-4f);
    state->VFXEmittersOn = true;
    EXPECT_NEAR(particles->GetParticleCountCurve(1), 1.2463f, 1e-6f);
    EXPECT_NEAR(particles->GetParticleCountCurve(2), std::pow(2.06f, 5.0f) * 1.21f, 1e-3f);
}

// The rate is 2⁵ × 0.92 = 29.44, rounded up to 30. With fire opacity 0 it halves to 14.72, rounded
// up to 15, and this holds even when smoke is invisible too and the particles come out as fire.
TEST_F(ParticleEmissionTest, WithoutVisibleFireEveryFireParticleIsSmokeAtHalfTheRate) {
    state->MainParticlesOn = false;
    state->ParticleStreakletsOn = false;
    state->ParticleSmokeCount = 2;  // 2⁵: 29.44 fire-and-smoke particles at the first step
    particles->SetParticleCountFactor();
    struct Case {
        float fireOpacity, smokeOpacity;
        int count;
        int smoke;  // -1: some, not all
        float size;
    };
    const Case cases[] = {
        {0.3f, 0.15f, 30, -1, 0},
        {0, 0.15f, 15, 15, 1.15f},
        {0, 0, 15, 0, 1.302f},  // no smoke to show: all fire
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fireOpacity + c.smokeOpacity);
        Main().Clear();
        state->FireOpacity = c.fireOpacity;
        state->SmokeOpacity = c.smokeOpacity;
        Sound(40);
        particles->EmitParticles();
        ASSERT_EQ(Main().particleCount(), c.count);
        int smoke = 0;
        for (const Particle& p : Main().particles()) {
            EXPECT_EQ(p.custom1.x, 0);
            EXPECT_EQ(p.custom1.y, 1);
            // The comparison adds 1 for a smoke particle. In custom1, x marks a main particle, y
            // fire or smoke, z smoke and w a ray.
            smoke += p.custom1.z == 1;
            EXPECT_FLOAT_EQ(p.startSize, p.custom1.z == 1 ? 1.15f : 1.302f);
            if (c.size > 0) { EXPECT_FLOAT_EQ(p.custom2.x, c.size); }
        }
        if (c.smoke >= 0) {
            EXPECT_EQ(smoke, c.smoke);
        } else {
            EXPECT_TRUE(smoke > 0 && smoke < c.count) << smoke;
        }
    }
}

TEST_F(ParticleEmissionTest, RaysTakeTheirLengthAndSwitchingThemOffDropsTheRaySize) {
    OnlyMainParticles();
    state->ParticleCount = 0.8f;  // every main particle is a ray
    particles->SetEmitterProperties();
    // 0.61875. Sizes below are compared with this value, so its factors must match those of
    // SetEmitterProperties.
    const float raySize = 0.75f * 1.5f * 0.55f;
    EXPECT_FLOAT_EQ(particles->RayParticleSize, raySize);
    Sound(20);
    particles->EmitParticles();
    ASSERT_GT(Main().particleCount(), 0);
    for (const Particle& p : Main().particles()) {
        EXPECT_EQ(p.custom1.w, 1) << "a ray";
        EXPECT_FLOAT_EQ(p.startSize, std::max(raySize, particles->MainParticleSize));
        // Turned by the ray angle and spread across the animation.
        EXPECT_NEAR(p.rotation, -40 + 80 * p.position.x / state->animationWidth, 1e-3f);
    }

    Main().Clear();
    state->ParticleRaysOn = false;
    particles->EmitParticles();
    // Emission itself writes this field when rays are off, so turning the switch back on does not
    // bring rays back to their size; SetEmitterProperties has to compute it again.
    EXPECT_EQ(particles->RayParticleSize, 0) << "dropped at the first particle";
    for (const Particle& p : Main().particles()) EXPECT_EQ(p.custom1.w, 0);
    state->ParticleRaysOn = true;
    particles->EmitParticles();
    EXPECT_EQ(particles->RayParticleSize, 0) << "until the settings are applied again";
    particles->SetEmitterProperties();
    EXPECT_FLOAT_EQ(particles->RayParticleSize, raySize);
}

// Two steps with different kinds share one system. The first leaves main particles, the second
// adds smoke, and the second step's data must land behind the first `mains` entries without
// touching them.
TEST_F(ParticleEmissionTest, CustomDataGoesOntoTheNewestParticlesInEmissionOrder) {
    state->ParticleStreakletsOn = false;
    state->ParticleSmokeOn = false;
    Sound(10);
    particles->EmitParticles();
    const int mains = Main().particleCount();
    ASSERT_GT(mains, 0);

    state->MainParticlesOn = false;
    state->ParticleSmokeOn = true;
    // Invisible fire turns the whole second step into smoke, which gives one expected kind for all
    // the new particles.
    state->FireOpacity = 0;
    state->ParticleSmokeCount = 2;
    particles->SetParticleCountFactor();
    particles->EmitParticles();
    const auto& all = Main().particles();
    ASSERT_GT(static_cast<int>(all.size()), mains);
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
        const Particle& p = all[size_t(i)];
        const bool first = i < mains;
        EXPECT_EQ(p.custom1.x, first ? 1 : 0) << i;
        EXPECT_EQ(p.custom1.z, first ? 0 : 1) << i;
        // The size in the custom data must equal the particle's own size, so data shifted onto a
        // neighbour of another size would fail here.
        EXPECT_FLOAT_EQ(p.custom2.x, p.startSize) << i;
        EXPECT_GE(p.custom2.y, 0);
        EXPECT_LE(p.custom2.y, 2);
        // Inside the emission ellipse: 0.85 key widths across, centred 0.08 above the line.
        const float dx = (p.position.x - notes->GetNotePosition(10, false, true)) / (0.85f * state->keyboardWidth / 88);
        const float dy = (p.position.y - 0.08f) / (0.16f * state->scalerForKeyboardWidth);
        // The squared distance, in units of the ellipse's half axes, is 1 on its rim; the small
        // excess allows for float rounding.
        EXPECT_LE(dx * dx + dy * dy, 1.0001f) << i;
    }
    // Entries left queued would be handed to the next step's particles.
    EXPECT_TRUE(particles->pendingKindData.empty());
}

// The step asks for 11.34, rounded up to 12, but the system holds 5. The data queued for the 7
// that found no room must not move onto the ones that did.
TEST_F(ParticleEmissionTest, AFullSystemTakesWhatFitsAndItsCustomDataStaysOnItsOwnParticles) {
    OnlyMainParticles();
    Main().main.maxParticles = 5;
    state->ParticleCount = 1;  // 12 at the first step
    particles->SetEmitterProperties();
    Sound(50);
    particles->EmitParticles();
    ASSERT_EQ(Main().particleCount(), 5);
    for (const Particle& p : Main().particles()) {
        EXPECT_EQ(p.custom1.x, 1);
        EXPECT_FLOAT_EQ(p.custom2.x, p.startSize);
    }
    particles->EmitParticles();  // full: nothing more, nothing written over
    EXPECT_EQ(Main().particleCount(), 5);
}

// The grid holds key × column at the start, and a draw adds 1 before seeding, so key 5 in column
// 14 seeds with 5 × 14 + 1 = 71. Reseeding on each draw makes the result independent of whatever
// was drawn before it.
TEST_F(ParticleEmissionTest, EachDrawReseedsFromItsOwnColumnAndASeedAboveTheLimitWrapsAfterUse) {
    Random::InitState(5 * 14 + 1);
    // Taken before the calls below, because they reseed the same global generator.
    const float expected = Random::value();
    particles->GetEmitParticle(0.5f, 5);  // another column: no effect on column 14
    particles->GetEmitFire(0.5f, 5);
    EXPECT_EQ(particles->GetParticleRand(5), expected);
    EXPECT_EQ(particles->emissionRandomSeeds[5][14], 71);

    // The next draw raises this to 100000001, seeds with it and then stores 0, so the draw after
    // that seeds with 1.
    particles->emissionRandomSeeds[3][14] = 100000000;
    Random::InitState(100000001);
    const float atLimit = Random::value();
    EXPECT_EQ(particles->GetParticleRand(3), atLimit) << "used once with the value above the limit";
    EXPECT_EQ(particles->emissionRandomSeeds[3][14], 0);
    Random::InitState(1);
    const float afterWrap = Random::value();
    EXPECT_EQ(particles->GetParticleRand(3), afterWrap);
}

TEST_F(ParticleEmissionTest, TheSameNotesEmitTheSameParticlesInAFreshScene) {
    // Returns copies of the main particles followed by the sparks, so the first result outlives
    // its scene. The members are read through `this`, so the second run uses the objects of the
    // new scene.
    auto run = [this] {
        Sound(12);
        Sound(60);
        for (int i = 0; i < 3; ++i) particles->EmitParticles();
        std::vector<Particle> out = Main().particles();
        const auto sparks = Sparks().particles();
        out.insert(out.end(), sparks.begin(), sparks.end());
        return out;
    };
    const std::vector<Particle> first = run();
    ASSERT_FALSE(first.empty());
    // The fixture is rebuilt by hand to return the seed grid to its start; the framework's own
    // TearDown then removes the second scene.
    TearDown();
    SetUp();
    const std::vector<Particle> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Compared exactly, without a tolerance: equal seeds must give identical floats.
        EXPECT_EQ(first[i].position.x, second[i].position.x) << i;
        EXPECT_EQ(first[i].position.y, second[i].position.y) << i;
        EXPECT_EQ(first[i].custom1, second[i].custom1) << i;
        EXPECT_EQ(first[i].custom2, second[i].custom2) << i;
    }
}

TEST_F(ParticleEmissionTest, StreakletsFlyUpFromBelowTheLineInABrightenedKeyColour) {
    state->MainParticlesOn = false;
    state->ParticleSmokeOn = false;
    state->ParticleStreakletCount = 4;  // 4⁵: well above one per step
    particles->SetParticleCountFactor();
    state->KeyColor = Color(0.5f, 0.25f, 0.25f, 1);
    state->ParticleBrightness = 1;
    state->StreakletOpacity = 0.5f;
    Sound(44);
    particles->EmitParticles();
    const int n = Sparks().particleCount();
    // 7 × 3 × 1024 / 240 = 89.6, rounded up to 90.
    EXPECT_EQ(n, static_cast<int>(std::ceil(1.0f / 240 * 7 * 3 * 1024)));
    const float x = notes->GetNotePosition(44, false, true);
    for (const Particle& p : Sparks().particles()) {
        EXPECT_FLOAT_EQ(p.position.y, -0.1f);
        // Streaklets start at most half a key width to either side of the key's centre; the
        // keyboard width is shared by 88 keys.
        EXPECT_LE(std::abs(p.position.x - x), 0.5f * state->keyboardWidth / 88 + 1e-5f);
        EXPECT_GT(p.velocity.y, 0);
        EXPECT_EQ(p.startColor.a, 128);  // 0.5 × 255 = 127.5, rounded to even
    }
    EXPECT_EQ(Main().particleCount(), 0);
}

TEST_F(ParticleEmissionTest, RenderingCountsItsOwnStepAndTheAudioPassEmitsNothing) {
    OnlyMainParticles();
    particles->mainCountFactor = 1.2928f;  // 2.02 per plain step of 1/240 s, 1.92 of 1/252 s
    struct Case {
        bool creating;
        int framerate;
        bool audio;
        int expected;
    };
    const Case cases[] = {{false, 30, false, 3}, {true, 30, false, 2}, {true, 60, false, 3}, {true, 30, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framerate);
        Main().Clear();
        state->isCreatingVideo = c.creating;
        state->RenderFramerate = c.framerate;
        state->isRenderingAudio = c.audio;
        Sound(70);
        // Marked as done so that the plain step is counted; the sixfold first step would hide the
        // small difference between the step lengths.
        media->NotesOnOffArray[70].ParticleBurstDone = true;
        particles->EmitParticles();
        EXPECT_EQ(Main().particleCount(), c.expected);
    }
}

// Seventeen keys sound, one more than the graph has events for. Keys 20 to 35 get KeyEmit1 to
// KeyEmit16; key 36 sends nothing, yet its burst is still marked as done.
TEST_F(ParticleEmissionTest, GpuParticlesGoToTheGraphForTheSixteenLowestKeysOnly) {
    LoadGraph();
    state->VFXEmittersOn = true;
    state->sceneInitialized = true;
    state->ParticleCount = 1;
    for (int k = 0; k < 17; ++k) Sound(20 + k);
    particles->EmitParticles();

    EXPECT_EQ(Main().particleCount(), 0) << "no CPU particles on the GPU path";
    EXPECT_EQ(Sparks().particleCount(), 0);
    const auto& events = particles->ParticleEffect->sentEvents();
    ASSERT_EQ(events.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(events[size_t(i)].name, "KeyEmit" + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(events[size_t(i)].attributes.vectors.at("position").x, notes->GetNotePosition(20 + i, false, true));
    }
    for (int k = 0; k < 17; ++k) EXPECT_TRUE(media->NotesOnOffArray[size_t(20 + k)].ParticleBurstDone);
    const VisualEffect& fx = *particles->ParticleEffect;
    // The product is 11.68. The GPU count is cut to 11, where the CPU path would round up to 12.
    EXPECT_EQ(fx.GetInt("MainNumToEmit1"), 11) << "6 × 250 × 1.5 / 240 × 1.2463, truncated";
    EXPECT_TRUE(std::set<int>({0, 1, 2}).count(fx.GetInt("StreakletNumToEmit1")));
    EXPECT_EQ(fx.GetInt("FireNumToEmit1"), 0);
    // Fire has no count of its own here but goes out as a share of the main rate: about 10.52 over
    // 1.2463 × 375 = 467.4, or 0.0225. Despite the name it is a fraction, not a percentage.
    EXPECT_NEAR(fx.GetFloat("FirePercentToEmit"), 20 * 1.84f * 0.52f * 0.55f / (1.2463f * 375), 1e-6f);
    EXPECT_NEAR(fx.GetFloat("FogPercentToEmit"), 6.3756003f / (1.2463f * 375), 1e-6f);

    // Before the scene is up the counts go out as zero; the events still go.
    particles->ParticleEffect->Update();
    state->sceneInitialized = false;
    particles->EmitParticles();
    EXPECT_EQ(fx.GetInt("MainNumToEmit1"), 0);
    EXPECT_EQ(fx.sentEvents().size(), 16u);
}

}  // namespace
