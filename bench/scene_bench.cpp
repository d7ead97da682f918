// Frame cost of the engine core: per-frame passes over many components, note-like objects made
// and destroyed every frame, and many routines waiting a frame.

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace {

class Mover : public Component {
  public:
    float y = 0;
    void Update() override { y += Time::deltaTime(); }
};

class Ticker : public Component {
  public:
    long ticks = 0;
    Routine Run() {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }
};

void Fresh() {
    Engine::Reset();
    Time::UseManualClock(1.0 / 60.0);
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    Fresh();
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("Note")->AddComponent<Mover>();
    for (auto _ : state) Engine::RunFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Reset();
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Arg(10000);

// Notes are created at note-on and destroyed one by one; nothing is pooled.
void BM_FrameCreatingAndDestroyingObjects(benchmark::State& state) {
    Fresh();
    auto parent = GameObject::Create("Notes");
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            auto note = GameObject::Create("Note", parent->transform());
            note->AddComponent<Mover>();
            Destroy(note);
        }
        Engine::RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Reset();
}
BENCHMARK(BM_FrameCreatingAndDestroyingObjects)->Arg(100)->Arg(1000);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    Fresh();
    auto t = GameObject::Create("Ticker")->AddComponent<Ticker>();
    for (int i = 0; i < state.range(0); ++i) t->StartCoroutine(t->Run());
    for (auto _ : state) Engine::RunFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Reset();
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
