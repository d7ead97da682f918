// What the program costs while nothing happens: the welcome screen of a first start, left alone, on
// the real clock through the program's own frame loop. Reports the processor cores in use (process
// CPU time over wall time) with the loop's idle drawing, and with a picture drawn every frame for
// comparison. Run with a display (xvfb-run) or SDL_VIDEODRIVER=offscreen, and XDG_DATA_HOME set to a
// scratch folder.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/BuildScene.h"
#include "app/FrameLoop.h"
#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"

namespace {

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

Window& StartedProgram() {
    static std::unique_ptr<Window> window = [] {
        auto w = Window::Create("Tonelume", 1280, 720);
        BuildScene();
        // Start-up and a few seconds for the workers (SoundFont, save files) to settle.
        const auto started = std::chrono::steady_clock::now();
        RunFrameLoop(*w, 0, {}, [&] {
            return std::chrono::steady_clock::now() - started > std::chrono::seconds(60) ||
                   (SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized &&
                    std::chrono::steady_clock::now() - started > std::chrono::seconds(5));
        });
        return w;
    }();
    return *window;
}

// Runs the loop for `seconds` of wall time; `everyFrame` forces a picture each frame.
void Idle(benchmark::State& state, bool everyFrame) {
    Window& window = StartedProgram();
    const double seconds = 5;
    for (auto _ : state) {
        long frames = 0;
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = ProcessSeconds();
        RunFrameLoop(window, 0, {}, [&] {
            ++frames;
            if (everyFrame) Engine::NoteMotion();
            return std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds);
        });
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["cores"] = (ProcessSeconds() - cpu0) / wall;
        state.counters["frames/s"] = double(frames) / wall;
    }
}

void BM_IdleWelcomeScreen(benchmark::State& state) { Idle(state, false); }
void BM_WelcomeScreenDrawnEveryFrame(benchmark::State& state) { Idle(state, true); }

BENCHMARK(BM_IdleWelcomeScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WelcomeScreenDrawnEveryFrame)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
