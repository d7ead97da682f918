// The keyboard's per-frame cost: the key pass over 88 keys with a ten-key chord sounding, the
// per-frame pass that finishes released keys and drives the lights, and drawing the keyboard with
// its lights. Run from the repository root, where the assets are found.
#include <benchmark/benchmark.h>

#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "playback/MIDIControl.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

struct Scene {
    std::unique_ptr<Window> window;
    Handle<SceneSingleton> state;
    Handle<MIDIControl> media;
    Handle<KeyboardAnimation> keyboard;
    Handle<Camera> camera;

    Scene() {
        window = Window::CreateOffscreenContext(64, 64);
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        media = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
        media->InitializeArrays();
        keyboard = GameObject::Create("KeyboardAnimation")->AddComponent<KeyboardAnimation>();
        state->sceneWidth = 17.777779f;
        state->sceneHeight = 10;
        keyboard->StartCoroutine(keyboard->StartKeyboardAnimation());
        auto go = GameObject::Create("Camera");
        go->transform()->localPosition = {0, 5, -10};
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 5;
        camera->targetTexture = RenderTexture::Create(1280, 720);
        camera->SetEnabled(false);
        for (int k = 30; k < 60; k += 3) {
            KeyNoteState& e = media->NotesOnOffArray[size_t(k)];
            e.Velocity = 100;
            e.Track = 0;
        }
    }
    ~Scene() {
        Engine::Reset();
        RenderPipeline::Shutdown();
    }
    void KeyFrame() {
        for (int k = 0; k < 88; ++k) {
            const KeyNoteState& e = media->NotesOnOffArray[size_t(k)];
            if (IsSounding(e.Velocity) || !e.Active)
                keyboard->ShowNoteOnKeyboard(k, e.Velocity, e.Track, false);
        }
        keyboard->UpdateKeyboard();
    }
};

void BM_KeyboardFrame(benchmark::State& st) {
    Scene scene;
    for (auto _ : st) scene.KeyFrame();
}
BENCHMARK(BM_KeyboardFrame)->Unit(benchmark::kMicrosecond);

void BM_KeyboardDraw(benchmark::State& st) {
    Scene scene;
    scene.KeyFrame();
    // Reading one pixel back waits for the draw to finish.
    for (auto _ : st) {
        scene.camera->Render();
        benchmark::DoNotOptimize(scene.camera->targetTexture->ReadPixels());
    }
}
BENCHMARK(BM_KeyboardDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
