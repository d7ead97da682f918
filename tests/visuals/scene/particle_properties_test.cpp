/*
 * Checks the numbers that particle settings turn into, without looking at pixels. A test writes
 * fields of the shared state, calls one setter on particles, and reads the result back from the
 * materials, the shader globals, the effect graph, the noise settings or the particles themselves.
 * Changing a field is followed by the setter call that passes it on, so the order of the two
 * matters. Where timing counts, whole engine frames run on the manual clock of the base fixture.
 */
#include <cmath>

#include "particle_scene.h"
#include "platform/render/render.h"
#include "support/gl_suite.h"

namespace {

// With a GL context, so the particle renderers have their materials.
class ParticlePropertiesTest : public ParticleScene {
  protected:
    static void SetUpTestSuite() { GlSuite::Open(); }
    static void TearDownTestSuite() { GlSuite::Close(); }

    // Looks the material up again on each call and dereferences it unchecked, so the renderer
    // needs at least one material.
    Material& MainMaterial() { return *particles->ParticleRenderer->materials()[0]; }
    Material& SmokeFire() { return *particles->SmokeFireAdditiveMaterial; }
    // Runs one whole engine frame, so the managers' own per-frame work takes part, unlike the
    // direct setter calls elsewhere.
    void Frame() { Engine::RunFrame(); }
};

TEST_F(ParticlePropertiesTest, SettingsReachBothMaterialsAndTheShaderGlobals) {
    ASSERT_TRUE(particles->ParticleRenderer);
    ASSERT_TRUE(particles->SmokeFireAdditiveMaterial);
    struct Case {
        float size;
        bool rays;
        float mainSize, smokeFireSize, rayOpacity, rayWidth;
    };
    // The rows cover both ends of the size range. At 0.1 the main size is held at 0.16, and the
    // ray width is 0.8 although 2 * 0.095 * 0.1875 is only about 0.036; at 3 the main size passes
    // through and the width follows the product, about 3.21. Switching the rays off zeroes their
    // opacity and leaves the width alone.
    const Case cases[] = {
        {0.1f, true, 0.16f, 0.095f, 0.15f, 0.8f},
        {0.1f, false, 0.16f, 0.095f, 0, 0.8f},
        {3, true, 3, 8.55f, 0.15f, 2 * 8.55f * 0.1875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        state->ParticleSize = c.size;
        state->ParticleRaysOn = c.rays;
        state->ParticleRayOpacity = 0.15f;
        state->FireOpacity = 0.5f;
        state->FireScale = 0.7f;
        particles->SetEmitterProperties();
        EXPECT_FLOAT_EQ(MainMaterial().GetFloat("_ParticleSize"), c.mainSize);
        EXPECT_FLOAT_EQ(SmokeFire().GetFloat("_ParticleSize"), c.smokeFireSize);
        EXPECT_FLOAT_EQ(MainMaterial().GetFloat("_RayOpacity"), c.rayOpacity);
        EXPECT_FLOAT_EQ(SmokeFire().GetFloat("_RayOpacity"), c.rayOpacity);
        // Fire opacity goes to the main material alone, scaled to 0.5 * 0.6 = 0.3, while the smoke
        // and fire material is given 0.
        EXPECT_FLOAT_EQ(MainMaterial().GetFloat("_FireOpacity"), 0.5f * 0.59999996f);
        EXPECT_EQ(SmokeFire().GetFloat("_FireOpacity"), 0);
        EXPECT_FLOAT_EQ(SmokeFire().GetFloat("_FireScaleFactor"), 0.7f);
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_MainParticleSize"), c.smokeFireSize * 0.1875f);
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_RayWidth"), c.rayWidth);
        // This value and the next are the same for all three rows, so they do not depend on the
        // particle size.
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_RayParticleSize"), 0.75f * 1.5f * 0.55f);
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_FireParticleSize"), 1.302f);
    }
    state->MainParticlesOn = false;
    particles->SetEmitterProperties();
    EXPECT_EQ(MainMaterial().GetFloat("_ParticlesOn"), 0);
    EXPECT_EQ(SmokeFire().GetFloat("_ParticlesOn"), 0);
}

TEST_F(ParticlePropertiesTest, TheGraphGetsItsValuesOnlyWhenAssignedAndTheCountsOnlyOnceTheSceneIsUp) {
    state->ParticleCount = 1.6f;
    particles->SetEmitterProperties();
    EXPECT_FALSE(particles->ParticleEffect->WasSet("particleOpacity")) << "no graph, no values";
    EXPECT_GT(MainMaterial().GetFloat("_ParticleSize"), 0) << "the materials are set all the same";

    LoadGraph();
    VisualEffect& fx = *particles->ParticleEffect;
    // A marker that differs from the setting of 1.6, so a write that comes too early would show.
    fx.SetFloat("particleCount", 0.3f);
    particles->SetEmitterProperties();
    EXPECT_EQ(fx.GetFloat("sceneInitialized"), 0);
    EXPECT_FLOAT_EQ(fx.GetFloat("particleCount"), 0.3f) << "kept until the scene is up";
    // WasSet tells a value that was never written from one written as zero, which reading the
    // float alone could not.
    EXPECT_FALSE(fx.WasSet("particleFireCount"));
    EXPECT_FLOAT_EQ(fx.GetFloat("particleOpacity"), state->ParticleOpacity);
    EXPECT_FLOAT_EQ(fx.GetFloat("particleSpeed"), particles->particleSpeedFactor);

    state->sceneInitialized = true;
    particles->SetEmitterProperties();
    EXPECT_EQ(fx.GetFloat("sceneInitialized"), 1);
    EXPECT_FLOAT_EQ(fx.GetFloat("particleCount"), 1.6f);
    EXPECT_FLOAT_EQ(fx.GetFloat("particleFireCount"), 1);
}

TEST_F(ParticlePropertiesTest, TurbulenceSettingsDriveTheNoiseOfBothSystems) {
    state->ParticleTurbulence = 2;  // 2² × 0.865
    state->TurbulenceX = 0.5f;
    state->TurbulenceY = 1;
    state->TurbulenceZ = 1;
    state->TurbulenceFrequency = 1;  // (1.03)² × 1.2
    state->EvolutionSpeed = 0.5f;
    // The fraction is cut off, not rounded: 2.9 gives two octaves.
    state->TurbulenceOctaves = 2.9f;
    state->OctaveMultiplier = 0.4f;
    state->OctaveScale = 3;
    state->StreakletTurbulence = 0.5f;
    particles->SetParticleTurbulenceFactor();
    const ParticleNoise& n = Main().noise;
    EXPECT_TRUE(n.enabled && n.separateAxes);
    // The common strength is 2 * 2 * 0.865 = 3.46. The x setting halves it to 1.73, y keeps it
    // whole, and z carries a further factor of 0.8, giving 2.768.
    EXPECT_FLOAT_EQ(n.strengthXYZ.x, 3.46f * 0.5f);
    EXPECT_FLOAT_EQ(n.strengthXYZ.y, 3.46f);
    EXPECT_FLOAT_EQ(n.strengthXYZ.z, 3.46f * 0.8f);
    EXPECT_NEAR(n.frequency, 1.03f * 1.03f * 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(n.scrollSpeed, 0.5f * 0.45f);
    EXPECT_EQ(n.octaveCount, 2);
    EXPECT_FLOAT_EQ(n.octaveMultiplier, 0.4f);
    EXPECT_FLOAT_EQ(n.octaveScale, 3);
    // The sparks use a single strength for all axes, 0.5 * 2.15 = 1.075, and ignore the per-axis
    // settings.
    EXPECT_FLOAT_EQ(Sparks().noise.strength, 0.5f * 2.15f);
    EXPECT_FALSE(Sparks().noise.separateAxes);
}

TEST_F(ParticlePropertiesTest, TheLiftIsFasterBelowHalfAUnitAndOnlyRunsWhilePlaying) {
    ParticleSystem::EmitParams p;
    for (float y : {0.0f, 0.25f, 0.6f}) {
        // The x and z values are other than zero so that the later checks can show the lift leaves
        // them alone.
        p.position = Vector3{1, y, 0.5f};
        Main().Emit(p, 1);
    }
    const float elapsed = 0.01f / 0.85f;  // d = 0.01 at speed 1
    particles->SetParticlePosition(elapsed);
    const auto& ps = Main().particles();
    // For the same d of 0.01 the rise is 0.022 from y 0, 0.016 from y 0.25 and 0.01 from y 0.6:
    // the boost shrinks from 2.2 times to 1.6 times and is gone above half a unit.
    EXPECT_NEAR(ps[0].position.y, 0.022f, 1e-6f);
    EXPECT_NEAR(ps[1].position.y, 0.266f, 1e-6f);
    EXPECT_NEAR(ps[2].position.y, 0.61f, 1e-6f);
    EXPECT_EQ(ps[1].position.x, 1);
    EXPECT_EQ(ps[1].position.z, 0.5f);

    // The manager's frame: paused visualisation or a render holds the particles.
    Main().isPlaying = false;
    // Copied as a plain float before the frames run, since ps refers to the live particles.
    const float before = ps[2].position.y;
    state->visualizationPlaying = false;
    Frame();
    EXPECT_EQ(Main().particles()[2].position.y, before);
    state->visualizationPlaying = true;
    state->isRenderingVideo = true;
    Frame();
    EXPECT_EQ(Main().particles()[2].position.y, before);
    state->isRenderingVideo = false;
    Frame();
    EXPECT_GT(Main().particles()[2].position.y, before);
}

TEST_F(ParticlePropertiesTest, ClearingEmptiesTheCpuSystemsAtOnceAndRunsTheGraphFastForAMoment) {
    Sound(30);
    particles->EmitParticles();
    ASSERT_GT(Main().particleCount(), 0);
    // The coroutine does its first part inside StartCoroutine, so the checks can follow without a
    // frame in between.
    particles->StartCoroutine(particles->ClearParticles());
    EXPECT_EQ(Main().particleCount(), 0);
    EXPECT_EQ(Sparks().particleCount(), 0);

    LoadGraph();
    state->VFXEmittersOn = true;
    Main().Emit({}, 3);
    // A rate other than 1 shows that the coroutine restores the earlier value and not a default.
    particles->ParticleEffect->playRate = 1.5f;
    particles->StartCoroutine(particles->ClearParticles());
    EXPECT_EQ(particles->ParticleEffect->playRate, 10000000);
    EXPECT_EQ(Main().particleCount(), 3) << "the CPU systems are left alone";
    Frame();  // 1/60 s
    Frame();
    EXPECT_EQ(particles->ParticleEffect->playRate, 10000000);
    // The fast rate still holds after two frames, about 0.033 s, and has to be over after five,
    // about 0.083 s.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(particles->ParticleEffect->playRate, 1.5f);
}

TEST_F(ParticlePropertiesTest, RenderQueuesAndEmitterPositions) {
    particles->SetEmitterRenderQueue();
    EXPECT_EQ(MainMaterial().renderQueue(), 3300);
    EXPECT_EQ(Sparks().GetComponent<ParticleSystemRenderer>()->materials()[0]->renderQueue(), 3130);

    state->keyboardWidth = 16;
    particles->SetVisualEffectEmitterPositions();
    Transform* positions = particles->EmitterPositions->transform();
    ASSERT_EQ(positions->childCount(), 88);
    for (int k : {0, 40, 87})
        EXPECT_FLOAT_EQ(positions->GetChild(k)->localPosition.x, notes->GetNotePosition(k, false, true));
    // Kept to compare addresses after the second call: the same child must be moved, not replaced
    // by a new one.
    Transform* first = positions->GetChild(0);
    state->keyboardWidth = 8;
    particles->SetVisualEffectEmitterPositions();
    EXPECT_EQ(positions->childCount(), 88) << "none added when all are there";
    EXPECT_EQ(positions->GetChild(0), first);
    // The expected position is worked out again after the width changed, so a child left at its
    // old place would fail.
    EXPECT_FLOAT_EQ(first->localPosition.x, notes->GetNotePosition(0, false, true));
}

}  // namespace
