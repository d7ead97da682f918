// The particles' cost per frame at 60 frames per second: four emission steps for every sounding key
// (a chord of 10, half the keyboard, all 88 keys), the simulation of both systems and the lift, with
// the systems filled to their steady state first; and drawing the particles as quads.
// Run from the repository root, where the assets are found.
#include <benchmark/benchmark.h>

#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/core/image.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {

struct Scene {
    std::unique_ptr<Window> window;
    Handle<SceneSingleton> state;
    Handle<MIDIControl> media;
    Handle<UIManager> ui;
    Handle<ParticleAnimation> particles;
    Handle<Camera> camera;

    explicit Scene(int keys) {
        window = Window::CreateOffscreenContext(64, 64);
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        media = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
        media->InitializeArrays();
        auto keyboard = GameObject::Create("KeyboardAnimation")->AddComponent<KeyboardAnimation>();
        auto notes = GameObject::Create("NoteAnimation")->AddComponent<NoteAnimation>();
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        particles = GameObject::Create("ParticleAnimation")->AddComponent<ParticleAnimation>();
        particles->SceneSingleton = state;
        particles->MIDIControl = media;
        particles->KeyboardAnimation = keyboard;
        particles->NoteAnimation = notes;
        particles->UIManager = ui;
        state->keyboardWidth = 16;
        auto emitters = GameObject::Create("Keyboard Emitters");
        emitters->transform()->localPosition = {0, 3, 0};
        particles->BuildEmitters(emitters.Get(), GameObject::Create("Keyboard Emitters VFX").Get());
        particles->SetEmitterProperties();
        for (int i = 0; i < keys; ++i) {
            KeyNoteState& e = media->NotesOnOffArray[size_t(i * 88 / keys)];
            e.Velocity = 100;
            e.Track = 0;
        }
        auto go = GameObject::Create("Camera");
        go->transform()->localPosition = {0, 5, -10};
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 5;
        camera->targetTexture = RenderTexture::Create(1280, 720);
        camera->SetEnabled(false);
        // Past the main particles' life, so the systems hold what they hold while keys stay down.
        for (int f = 0; f < 240; ++f) Frame();
    }
    ~Scene() {
        Engine::Reset();
        RenderPipeline::Shutdown();
    }
    void Frame() {
        for (int s = 0; s < 4; ++s) particles->EmitParticles();
        ui->emitterSystem->Simulate(1.0f / 60);
        ui->streakletEmitterSystem->Simulate(1.0f / 60);
        particles->SetParticlePosition(1.0f / 60);
    }
};

void BM_ParticleFrame(benchmark::State& st) {
    Scene scene(static_cast<int>(st.range(0)));
    for (auto _ : st) scene.Frame();
    st.counters["particles"] = scene.ui->emitterSystem->particleCount() + scene.ui->streakletEmitterSystem->particleCount();
}
BENCHMARK(BM_ParticleFrame)->Arg(10)->Arg(44)->Arg(88)->Unit(benchmark::kMicrosecond);

void BM_ParticleDraw(benchmark::State& st) {
    Scene scene(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        scene.camera->Render();
        GraphicsDevice::Finish();
    }
    st.counters["particles"] = scene.ui->emitterSystem->particleCount() + scene.ui->streakletEmitterSystem->particleCount();
    // The drawn picture, to look at: PARTICLE_BENCH_PNG=path (the argument is added to the name).
    if (const char* png = getenv("PARTICLE_BENCH_PNG"))
        scene.camera->targetTexture->ReadPixels().SavePNG(std::string(png) + "-" + std::to_string(st.range(0)) + ".png");
}
BENCHMARK(BM_ParticleDraw)->Arg(10)->Arg(88)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
