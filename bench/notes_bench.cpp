// Frame time with many notes: moving the notes of the notes parent for the current time, and
// drawing them. The notes of one look draw in one batch, and a frame's cost follows the number of
// notes on screen, not the number in the piece. Run from the repository root, where the assets are.
#include <benchmark/benchmark.h>

#include "app/SceneSingleton.h"
#include "midi/NoteOnEvent.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "playback/MIDIControl.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

struct Scene {
    std::unique_ptr<Window> window;
    Handle<SceneSingleton> state;
    Handle<MIDIControl> media;
    Handle<NoteAnimation> notes;
    Handle<Camera> camera;

    explicit Scene(int count) {
        window = Window::CreateOffscreenContext(64, 64);
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        media = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
        media->InitializeArrays();
        notes = GameObject::Create("NoteAnimation")->AddComponent<NoteAnimation>();
        Engine::RunFrame();
        state->visualizationPlaying = false;
        state->pianoRollMode = false;
        state->AnimationDirection = "down";
        state->NoteStyle = "pianoRoll";
        state->NoteDimensions = "2D";
        state->GlowMasterOn = false;
        state->NoteTextureOn = false;
        state->sceneWidth = 17.777779f;
        state->sceneHeight = 10;
        state->animationWidth = 17.777779f;
        state->animationHeight = 8;
        state->keyboardWidth = 17.777779f;
        notes->StartCoroutine(notes->CreateNoteSprites());
        // Notes spread over the 5 seconds the view shows, all of them on screen.
        for (int i = 0; i < count; ++i) {
            const float start = 5.0f * float(i) / float(count);
            auto on = MakeEvent<NoteOnEvent>(int64_t(start * 1000), 1, 21 + (i * 7) % 88, 80, 100);
            on->StartTime = start;
            notes->DrawNote(on, 0.2f, 0, 0, i);
        }
        media->trackTime = 6.5f;
        auto go = GameObject::Create("Camera");
        go->transform()->localPosition = {0, 5, -10};
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 5;
        camera->cullingMask = 1 << 9;
        camera->targetTexture = RenderTexture::Create(1280, 720);
        camera->SetEnabled(false);
    }
    ~Scene() {
        Engine::Reset();
        RenderPipeline::Shutdown();
    }
};

void BM_AnimateNotes(benchmark::State& st) {
    Scene scene(int(st.range(0)));
    float t = 6.5f;
    for (auto _ : st) {
        scene.media->trackTime = t;
        t = t > 6.6f ? 6.5f : t + 0.0001f;
        scene.notes->AnimateNotes();
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_AnimateNotes)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_DrawNotes(benchmark::State& st) {
    Scene scene(int(st.range(0)));
    scene.notes->AnimateNotes();
    for (auto _ : st) {
        scene.camera->Render();
        benchmark::DoNotOptimize(scene.camera->targetTexture->ReadPixels());
    }
    GraphicsDevice::Stats().Reset();
    scene.camera->Render();
    st.counters["drawCalls"] = GraphicsDevice::Stats().drawCalls;
    st.counters["notesDrawn"] = GraphicsDevice::Stats().renderersDrawn;
}
BENCHMARK(BM_DrawNotes)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
