/*
 * Exercises the seeded random source, the particle system with its noise field, and the visual
 * effect component with its property binders. Particle tests emit into a fresh system, advance it
 * by calling Simulate directly and read the result back from particles(). Effect tests go through
 * the engine instead, setting values on a component and letting Engine::RunFrame deliver events
 * and run binders. Engine state is global, so those tests begin and end with Engine::Reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/render/effects.h"
#include "platform/core/engine.h"
#include "platform/render/particles.h"

namespace {

TEST(RandomTest, ASeedFixesTheSequenceAndRangesIncludeBothEnds) {
    Random::InitState(42);
    std::vector<float> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::value());
    // The generator's state is global, so seeding again with 42 must rewind it fully; anything
    // left over from the first 50 draws would shift the comparison.
    Random::InitState(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::value(), a[size_t(i)]);
    Random::InitState(43);
    EXPECT_NE(Random::value(), a[0]);
    std::set<float> seen;
    for (int seed = 0; seed < 2000; ++seed) {
        Random::InitState(seed);
        // One draw per seed looks at the first value only, where a weak seeding step would give
        // neighbouring seeds nearly equal results. At least 1901 of the 2000 draws must differ.
        const float r = Random::Range(-2.25f, 2.25f);
        EXPECT_GE(r, -2.25f);
        EXPECT_LE(r, 2.25f);
        seen.insert(r);
    }
    EXPECT_GT(seen.size(), 1900u) << "neighbouring seeds give different first draws";
}

class ParticleSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        system = GameObject::Create("Emitter")->AddComponent<ParticleSystem>();
    }
    void TearDown() override { Engine::Reset(); }
    Handle<ParticleSystem> system;
};

TEST_F(ParticleSystemTest, EmissionTakesGivenValuesOrTheStartValuesUpToTheLimit) {
    system->main.startLifetime = 2;
    system->main.startSize = 0.5f;
    system->main.startColor = {10, 20, 30, 40};
    // Seven particles are requested below (1 + 1 + 5) against a limit of 4, so just two of the
    // last five are kept, at indices 2 and 3.
    system->main.maxParticles = 4;
    system->shape.position = {0, 1, 0};
    ParticleSystem::EmitParams given;
    given.position = Vector3{2, 0, 0};
    given.velocity = {0, 1, 0};
    given.startSize = 0.25f;
    given.startColor = Color32{1, 2, 3, 4};
    system->Emit(given, 1);
    // An explicit position is used as it stands unless this flag is set. With it, the shape's (0,
    // 1, 0) is added to (2, 0, 0), which gives y = 1 for the second particle.
    given.applyShapeToPosition = true;
    system->Emit(given, 1);
    system->Emit({}, 5);
    ASSERT_EQ(system->particleCount(), 4) << "the limit holds";
    const auto& p = system->particles();
    EXPECT_EQ(p[0].position.y, 0);
    EXPECT_EQ(p[1].position.y, 1) << "the shape's offset is added when asked";
    EXPECT_EQ(p[0].startSize, 0.25f);
    EXPECT_EQ(p[0].startColor, (Color32{1, 2, 3, 4}));
    EXPECT_EQ(p[2].startSize, 0.5f);
    EXPECT_EQ(p[2].startColor, (Color32{10, 20, 30, 40}));
    EXPECT_EQ(p[2].remainingLifetime, 2);
    EXPECT_EQ(p[2].position.y, 1) << "without a position the particle starts on the shape";
}

TEST_F(ParticleSystemTest, SimulationMovesAgesAndDropsDeadParticlesKeepingTheOrderOfTheRest) {
    for (int i = 0; i < 5; ++i) {
        ParticleSystem::EmitParams e;
        e.position = Vector3{static_cast<float>(i), 0, 0};
        e.velocity = {0, 2, 0};
        // Odd indices live 0.5 seconds and even ones 2, so one step of 1 second removes particles
        // 1 and 3 from between the survivors.
        e.startLifetime = i % 2 ? 0.5f : 2.0f;
        system->Emit(e, 1);
    }
    std::vector<Vector4> tags;
    system->GetCustomParticleData(tags, 1);
    // Each particle is tagged with its emission index, so a removal that moved custom data apart
    // from its particle would show.
    for (size_t i = 0; i < tags.size(); ++i) tags[i] = {static_cast<float>(i), 0, 0, 0};
    system->SetCustomParticleData(tags, 1);

    system->Simulate(1);
    ASSERT_EQ(system->particleCount(), 3);
    const auto& p = system->particles();
    for (int i = 0; i < 3; ++i) {
        // Survivors 0, 2 and 4 sit at indices 0, 1 and 2, hence 2 * i. Each has risen 2 units per
        // second for 1 second and used half of its 2 second lifetime.
        EXPECT_EQ(p[size_t(i)].custom1.x, 2 * i) << "survivors keep their order and data";
        EXPECT_EQ(p[size_t(i)].position.x, 2 * i);
        EXPECT_FLOAT_EQ(p[size_t(i)].position.y, 2);
        EXPECT_FLOAT_EQ(p[size_t(i)].remainingLifetime, 1);
        EXPECT_FLOAT_EQ(p[size_t(i)].NormalizedAge(), 0.5f);
    }
    // Speed scales the time step, so 10 seconds count as none. At normal speed the survivors, with
    // 1 second left, would all be gone.
    system->main.simulationSpeed = 0;
    system->Simulate(10);
    EXPECT_EQ(system->particleCount(), 3) << "a stopped simulation keeps everything";
    system->Clear();
    EXPECT_EQ(system->particleCount(), 0);
}

TEST_F(ParticleSystemTest, NoisePushesWithinItsStrengthPerAxisAndRepeatsForTheSameState) {
    ParticleNoise n;
    n.enabled = true;
    n.separateAxes = true;
    // The zero strength on z must silence that axis exactly, while x and y keep separate bounds.
    // Three octaves are summed, and their total still has to stay within each bound; the 1e-5
    // allows for rounding.
    n.strengthXYZ = {0.5f, 2, 0};
    n.frequency = 1.3f;
    n.octaveCount = 3;
    float largest = 0;
    for (int i = 0; i < 200; ++i) {
        const Vector3 p{i * 0.37f, i * 0.11f, 0.5f};
        const Vector3 s = n.Sample(p, 0.25f);
        EXPECT_LE(std::abs(s.x), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(s.y), 2 + 1e-5f);
        EXPECT_EQ(s.z, 0);
        const Vector3 again = n.Sample(p, 0.25f);
        EXPECT_EQ(s.x, again.x);
        largest = std::max(largest, std::abs(s.y));
    }
    EXPECT_GT(largest, 0.3f) << "the field is not flat";
    EXPECT_NE(n.Sample({1, 1, 0}, 0).x, n.Sample({1, 1, 0}, 3).x) << "the field evolves over time";

    ParticleSystem::EmitParams e;
    e.position = Vector3{0.3f, 0.7f, 0};
    system->Emit(e, 1);
    // The particle was emitted before the noise was switched on and has no velocity given, so a
    // change of position can come from the noise alone.
    system->noise = n;
    system->Simulate(0.1f);
    const Vector3 moved = system->particles()[0].position;
    EXPECT_TRUE(moved.x != 0.3f || moved.y != 0.7f) << "noise moves a particle without velocity";
}

TEST(VisualEffectTest, OnlyExposedPropertiesAndEventsReachTheGraph) {
    Engine::Reset();
    // A line needs a known kind followed by a name. One bad line makes the whole parse return
    // null.
    EXPECT_EQ(VisualEffectAsset::Parse("bad", "int"), nullptr);
    EXPECT_EQ(VisualEffectAsset::Parse("bad", "colour X"), nullptr);
    auto asset = VisualEffectAsset::Parse("g", "# a graph\nint Count\nfloat Rate  # per second\nevent Go\ntexture Map\n");
    ASSERT_TRUE(asset);
    Handle<VisualEffect> fx = GameObject::Create("fx")->AddComponent<VisualEffect>();
    fx->SetInt("Count", 3);
    EXPECT_FALSE(fx->WasSet("Count")) << "no graph, nothing kept";
    fx->visualEffectAsset = asset;
    fx->SetInt("Count", 3);
    // A setter of another kind must neither overwrite the stored 3 nor create a second value, so
    // GetFloat on the same name still gives 0.
    fx->SetFloat("Count", 9);  // wrong kind
    fx->SetFloat("Rate", 0.5f);
    fx->SetFloat("Other", 1);
    EXPECT_EQ(fx->GetInt("Count"), 3);
    EXPECT_EQ(fx->GetFloat("Count"), 0);
    EXPECT_EQ(fx->GetFloat("Rate"), 0.5f);
    EXPECT_FALSE(fx->WasSet("Other"));
    EXPECT_TRUE(fx->HasTexture("Map"));
    EXPECT_FALSE(fx->HasInt("Map"));

    VFXEventAttribute a = fx->CreateVFXEventAttribute();
    a.SetVector3("position", {1, 2, 3});
    fx->SendEvent("Go", a);
    // "Stop" is not declared in the graph, so the event is dropped and the list keeps only "Go".
    fx->SendEvent("Stop", a);
    ASSERT_EQ(fx->sentEvents().size(), 1u);
    EXPECT_EQ(fx->sentEvents()[0].attributes.vectors.at("position").y, 2);
    Engine::RunFrame();
    EXPECT_TRUE(fx->sentEvents().empty()) << "the graph takes its events each frame";
    Engine::Reset();
}

// A binder that counts its runs and is valid while allowed.
struct CountingBinder : VFXBinderBase {
    bool valid = true;
    int runs = 0;
    int enabled = 0;
    std::string ToString() const override { return "Counting"; }
    bool IsValid(const VisualEffect&) const override { return valid; }
    void OnEnableBinder() override { ++enabled; }
    void UpdateBinding(VisualEffect&) override { ++runs; }
};

TEST(VisualEffectTest, TheHostRunsEachValidBinderEveryFrame) {
    Engine::Reset();
    Handle<GameObject> go = GameObject::Create("fx");
    go->AddComponent<VisualEffect>();
    Handle<VFXPropertyBinder> host = go->AddComponent<VFXPropertyBinder>();
    CountingBinder& a = host->AddPropertyBinder<CountingBinder>();
    // Reference a is used after this second add, so the host has to keep its binders at fixed
    // addresses as the collection grows.
    CountingBinder& b = host->AddPropertyBinder<CountingBinder>();
    EXPECT_EQ(a.enabled, 1);
    EXPECT_EQ(a.gameObject.Get(), go.Get());
    // Validity is changed after both binders were added, so the host has to ask IsValid during the
    // frame, not just once at registration.
    b.valid = false;
    Engine::RunFrame();
    Engine::RunFrame();
    EXPECT_EQ(a.runs, 2);
    EXPECT_EQ(b.runs, 0);
    Engine::Reset();
}

}  // namespace
