// The particles as the camera sees them: light rises above a sounding key and nowhere else.

#include <cstdlib>

#include "particle_scene.h"
#include "platform/render/render.h"
#include "support/gl_suite.h"

namespace {

// Adds an orthographic camera to the particle scene and judges the drawn image by the mean
// brightness of rectangles given in scene units. A test sounds a key, steps the emitters by hand
// with a fixed frame time and renders, then compares the patch over the key with its mirror image
// over silent keys and with a patch below the emitter line.
class ParticlePictureTest : public ParticleScene {
  protected:
    // gtest calls this once before the suite's first SetUp, so the GL context is open by the time
    // a test creates its render texture and draws.
    static void SetUpTestSuite() { GlSuite::Open(); }
    static void TearDownTestSuite() { GlSuite::Close(); }

    void SetUp() override {
        // The base step has to come first: it resets the engine and fills state and cpuEmitters,
        // which the lines below use.
        ParticleScene::SetUp();
        auto go = GameObject::Create("Main Camera");
        go->transform()->localPosition = {0, 5, -10};
        camera = go->AddComponent<Camera>();
        // Half the view's height: with the camera at y 5 the picture spans y 0 to 10, and the 889
        // by 500 target gives 5 * 889 / 500 = 8.89 units to each side. Row and Column rest on
        // these numbers, so they must change together.
        camera->orthographicSize = 5;
        camera->backgroundColor = Color(0, 0, 0, 1);
        camera->targetTexture = RenderTexture::Create(kWidth, kHeight);
        // The emitter line where the keyboard's top edge would be.
        cpuEmitters->transform()->localPosition = {0, kLine, 0};
        state->keyboardWidth = 16;
        state->KeyColor = Color(1, 0.6f, 0.2f, 1);
    }

    Image Render() {
        camera->Render();
        return camera->targetTexture->ReadPixels();
    }
    // Image column of scene x and row of scene y (the view shows x -8.89..8.89, y 0..10).
    static int Column(float x) { return static_cast<int>((x + kHalfWidth) / (2 * kHalfWidth) * kWidth); }
    // Rows count downwards from the top: y 4.5 gives row 275 and y 3 gives row 350, which is why
    // Brightness starts its loop at Row(y1).
    static int Row(float y) { return static_cast<int>((10 - y) / 10 * kHeight); }
    // Mean brightness of the window's pixels in a scene rectangle.
    static double Brightness(const Image& img, float x0, float x1, float y0, float y1) {
        double sum = 0;
        long n = 0;
        for (int r = Row(y1); r < Row(y0); ++r)
            for (int c = Column(x0); c < Column(x1); ++c) {
                const uint8_t* p = img.At(c, r);
                sum += (p[0] + p[1] + p[2]) / 3.0;
                ++n;
            }
        // A rectangle that covers no pixels counts as black instead of dividing by zero.
        return n ? sum / n : 0;
    }
    // Frames of the physics steps and the lift, as the scene runs them.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Four emission steps go with one frame of 1/60 s, so Run(40) makes 160 steps over two
            // thirds of a second. The lift follows once both systems have simulated.
            for (int s = 0; s < 4; ++s) particles->EmitParticles();
            Main().Simulate(1.0f / 60);
            Sparks().Simulate(1.0f / 60);
            particles->SetParticlePosition(1.0f / 60);
        }
    }

    static constexpr int kWidth = 889, kHeight = 500;
    static constexpr float kHalfWidth = 8.888889f;
    static constexpr float kLine = 3;
    Handle<Camera> camera;
};

TEST_F(ParticlePictureTest, LightRisesAboveTheSoundingKeyOnly) {
    const Image before = Render();
    EXPECT_LT(Brightness(before, -8, 8, 0.5f, 9.5f), 1) << "no particles, a black view";

    const int key = 10;
    const float x = notes->GetNotePosition(key, false, true);
    // The mirrored patch at -x is a useful dark sample only if it lies well clear of the key: with
    // x below -4 the two centres are more than 8 units apart, while each patch is 1.2 wide.
    ASSERT_LT(x, -4) << "a key on the left half";
    Sound(key);
    Run(40);
    ASSERT_GT(Main().particleCount(), 100);
    const Image lit = Render();
    const double aboveKey = Brightness(lit, x - 0.6f, x + 0.6f, kLine, kLine + 1.5f);
    const double farAway = Brightness(lit, -x - 0.6f, -x + 0.6f, kLine, kLine + 1.5f);
    // This patch stops at y 1.8, which is 1.2 units under the emitter line, so glow that spills a
    // little below the line is not counted.
    const double belowLine = Brightness(lit, x - 0.6f, x + 0.6f, 0.2f, kLine - 1.2f);
    EXPECT_GT(aboveKey, 12) << "particles glow over the key";
    EXPECT_LT(farAway, 1) << "nothing rises from silent keys";
    EXPECT_LT(belowLine, aboveKey / 4) << "particles rise away from the keyboard";
    // The key colour shows: more red than blue.
    long red = 0, blue = 0;
    for (int r = Row(kLine + 1.5f); r < Row(kLine); ++r)
        for (int c = Column(x - 0.6f); c < Column(x + 0.6f); ++c) {
            red += lit.At(c, r)[0];
            blue += lit.At(c, r)[2];
        }
    // The key colour holds five times as much red as blue, but half as much again is enough here.
    EXPECT_GT(red, blue * 3 / 2);

    // Switched off, the particles are not drawn.
    Main().Clear();
    Sparks().Clear();
    // With both systems emptied the view falls back under the limit of the first picture, so the
    // light came from them.
    EXPECT_LT(Brightness(Render(), -8, 8, 0.5f, 9.5f), 1);
}

TEST_F(ParticlePictureTest, SwitchedToTheEffectGraphTheParticlesStayOnScreen) {
    keyboard->keyboardEmitters = cpuEmitters;
    keyboard->keyboardEmittersVFX = gpuEmitters;
    gpuEmitters->transform()->localPosition = {0, kLine, 0};
    const int key = 10;
    const float x = notes->GetNotePosition(key, false, true);
    Sound(key);
    Run(40);
    EXPECT_GT(Brightness(Render(), x - 0.6f, x + 0.6f, kLine, kLine + 1.5f), 12) << "the particle systems draw";

    state->sceneInitialized = true;  // the graph takes emissions once the scene is up
    state->VFXEmittersOn = true;
    ui->VFXEmittersOnOff();
    VisualEffect* effect = particles->ParticleEffect.Get();
    // This test makes no LoadGraph call, so the graph has to be in place by the time the switch
    // returns; the steps below need it.
    ASSERT_TRUE(effect && effect->HasGraph());
    for (int i = 0; i < 40; ++i) {
        for (int s = 0; s < 4; ++s) particles->EmitParticles();
        // Only the effect is stepped now. The key state written by Sound above still stands, so
        // emission goes on without a second call.
        effect->Simulate(1.0f / 60);
    }
    ASSERT_GT(effect->particles().size(), 100u);
    const Image lit = Render();
    EXPECT_GT(Brightness(lit, x - 0.6f, x + 0.6f, kLine, kLine + 1.5f), 12) << "the graph's particles draw too";
    EXPECT_LT(Brightness(lit, -x - 0.6f, -x + 0.6f, kLine, kLine + 1.5f), 1) << "over the sounding key only";
    EXPECT_LT(Brightness(lit, x - 0.6f, x + 0.6f, 0.2f, kLine - 1.2f), 4) << "rising away from the keyboard";

    // Reinitialised (as at the next switch-on) the graph starts empty.
    effect->Reinit();
    EXPECT_TRUE(effect->particles().empty());
}

TEST_F(ParticlePictureTest, TheEffectGraphDrawsFireAndFogOnlyWhileTheyAreOn) {
    gpuEmitters->transform()->localPosition = {0, kLine, 0};
    keyboard->keyboardEmitters = cpuEmitters;
    keyboard->keyboardEmittersVFX = gpuEmitters;
    // A blue key: its dots carry no red, while fire is warmed and fog greyed towards it.
    state->KeyColor = Color(0, 0, 1, 1);
    state->ParticleStreakletsOn = false;
    state->ParticleSmokeCount = 2;  // shares of about three in four and two in five
    state->sceneInitialized = true;
    state->VFXEmittersOn = true;
    ui->VFXEmittersOnOff();
    VisualEffect* effect = particles->ParticleEffect.Get();
    ASSERT_TRUE(effect && effect->HasGraph());
    const int key = 10;
    const float x = notes->GetNotePosition(key, false, true);
    struct Seen {
        int fire = 0, fog = 0, main = 0;
        long red = 0, blue = 0;
    };
    // One run from a clean start: Reinit drops the previous run's particles, SetEmitterProperties
    // passes on the smoke switch before anything is emitted, and Sound gives the key a fresh
    // state. That makes the counts and pixels of two calls comparable.
    auto run = [&](bool smokeOn) {
        effect->Reinit();
        state->ParticleSmokeOn = smokeOn;
        particles->SetEmitterProperties();
        Sound(key);
        for (int i = 0; i < 40; ++i) {
            for (int s = 0; s < 4; ++s) particles->EmitParticles();
            effect->Simulate(1.0f / 60);
        }
        Seen seen;
        for (const EffectParticle& p : effect->particles()) {
            // Each comparison adds 0 or 1, so the sums count the particles by kind.
            seen.fire += p.kind == EffectParticle::Kind::Fire;
            seen.fog += p.kind == EffectParticle::Kind::Fog;
            seen.main += p.kind == EffectParticle::Kind::Main;
        }
        const Image lit = Render();
        for (int r = Row(kLine + 1.5f); r < Row(kLine); ++r)
            for (int c = Column(x - 0.6f); c < Column(x + 0.6f); ++c) {
                seen.red += lit.At(c, r)[0];
                seen.blue += lit.At(c, r)[2];
            }
        EXPECT_LT(Brightness(lit, -x - 0.6f, -x + 0.6f, kLine, kLine + 1.5f), 1) << "over the sounding key only";
        return seen;
    };
    // The run without smoke is the yardstick for the next one: its picture shows how little red
    // the blue dots bring by themselves, so a clear rise in red can be put down to fire and fog.
    const Seen off = run(false);
    EXPECT_EQ(off.fire + off.fog, 0);
    EXPECT_GT(off.main, 50);
    EXPECT_GT(off.blue, 0) << "the dots draw";
    EXPECT_LT(off.red, off.blue / 4) << "blue dots, near white only at their cores";

    const Seen on = run(true);
    EXPECT_GT(on.fire, 10);
    EXPECT_GT(on.fog, 3);
    EXPECT_GT(on.fire, on.fog) << "fire takes the larger share";
    EXPECT_GT(on.red, off.red * 4) << "the warm fire and grey fog show over the key";
    EXPECT_GT(on.red, on.blue / 2);
    // Setting TONELUME_FIRE_PNG to a path keeps a picture of the second run; getenv returns null
    // when it is unset, and nothing is saved.
    if (const char* dump = std::getenv("TONELUME_FIRE_PNG")) Render().SavePNG(dump);
}

}  // namespace
