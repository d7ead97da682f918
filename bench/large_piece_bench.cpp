// A large piece loaded and played as the program does it: the program started as main.cpp starts
// it (the window, the scene, the frame loop on the real clock), then the piece's MIDI file changed
// to the benches' generated piece (16 tracks, ten minutes) as the player tab changes it.
//
//   BM_LoadAndPlayInTheFrameLoop/N  N notes. The load: "load_s" from the change until the notes are
//       loaded and the closing seek is done; "read_s" until the notes are read and timed (the
//       closing seek's drawing is the rest); "load_frames" the frames run meanwhile;
//       "longest_load_frame_ms" the longest of them (the window's pause); "progress_shown" the
//       largest share the load's bar showed; "peak_rss_mb" the peak resident set from the change
//       on, "rss_mb" the resident set after it; "scene_objects" the scene's objects then (the notes
//       on screen are most of them). Then the play button and
//       TONELUME_BENCH_PLAY_SECONDS (default 10) of playback: "play_frames_per_s",
//       "play_cpu_ms_per_frame" (every thread's CPU a frame), "play_loop_cpu_ms_per_frame" (the
//       frame loop's thread alone), "longest_play_frame_ms".
//
// Environment: TONELUME_BENCH_NOTES (only this piece; default a million and ten million),
// LARGE_BENCH_PNG (a file the playback's last frame is saved to, to look at).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/BuildScene.h"
#include "app/FrameLoop.h"
#include "app/SceneSingleton.h"
#include "bench_env.h"
#include "generated_piece.h"
#include "platform/core/engine.h"
#include "platform/core/packaged_files.h"
#include "platform/core/scene_internal.h"
#include "platform/core/prefs_store.h"
#include "platform/devices/backend.h"
#include "platform/devices/window.h"
#include "platform/render/assets.h"
#include "platform/render/device.h"
#include "platform/render/texture.h"
#include "platform/ui/slider.h"
#include "playback/MIDIControl.h"
#include "process_cpu.h"
#include "ui/shell/LoadProgressIndicator.h"
#include "ui/shell/UIManager.h"

namespace {

using bench::Clock;
using bench::EnvInt;
using bench::Since;

std::unique_ptr<Window> window;

// The frame loop until `done` answers true (or `limitSeconds` pass), with the longest frame: the
// time from one frame's start to the next one's, its pacing sleep included, as the window shows it.
struct LoopRun {
    long frames = 0;
    double longest = 0;
    bool finished = false;
};
LoopRun RunLoopUntil(const std::function<bool()>& done, double limitSeconds,
                     const std::function<void()>& eachFrame = {}) {
    LoopRun run;
    const auto start = Clock::now();
    auto last = start;
    RunFrameLoop(*window, 0, {}, [&] {
        const auto now = Clock::now();
        if (run.frames > 0) run.longest = std::max(run.longest, std::chrono::duration<double>(now - last).count());
        last = now;
        if (eachFrame) eachFrame();
        if (done()) {
            run.finished = true;
            return true;
        }
        ++run.frames;
        return std::chrono::duration<double>(now - start).count() > limitSeconds;
    });
    return run;
}

void BM_LoadAndPlayInTheFrameLoop(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    const auto piece = bench::PieceWithNotes(notes);
    const auto root = std::filesystem::temp_directory_path() / ("tonelume-large-piece-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    PrefsStore::Shared().DeleteAll();
    PackagedFiles::SetRoot(TONELUME_ASSETS);
    RenderAssets::SetRoot(TONELUME_ASSETS);
    Engine::Reset();
    BuildScene();
    if (!RunLoopUntil([] { return SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized; }, 120)
             .finished) {
        state.SkipWithError("the scene did not start");
        return;
    }
    Handle<SceneSingleton> scene = SceneSingleton::Instance;
    Handle<UIManager> ui = UIManager::Instance;
    Handle<MIDIControl> hub = MIDIControl::Instance;
    if (ui->HelpClass) ui->CloseHelp();
    RunLoopUntil([&] { return !hub->loading && !hub->seeking; }, 120);

    for (auto _ : state) {
        std::filesystem::create_directories(ui->MIDIFilesPath);
        const std::string name = "generated-" + std::to_string(notes) + ".mid";
        std::filesystem::copy_file(piece, std::filesystem::path(ui->MIDIFilesPath) / name,
                                   std::filesystem::copy_options::overwrite_existing);
        ResetPeakResident();
        const auto started = Clock::now();
        // As the player tab's MIDI file chooser changes the piece's file.
        scene->MIDIFile = name;
        if (scene->selectedPieceIndex >= 0 && scene->selectedPieceIndex < static_cast<int>(scene->piecesList.size()))
            scene->piecesList[static_cast<size_t>(scene->selectedPieceIndex)].MIDIFile = name;
        scene->SavePiecesXML(true, false);
        scene->StartCoroutine(scene->ChangePieceTo(scene->selectedPieceIndex, true));
        float shown = 0;
        double readSeconds = 0;
        bool oldPieceGone = false;  // the last piece's notes count as loaded until the read begins
        const LoopRun load = RunLoopUntil(
            [&] { return !scene->pieceChangeWaiting && !hub->loading && !hub->seeking; }, 900, [&] {
                if (LoadProgressIndicator* indicator = hub->loadProgressIndicator.Get())
                    if (indicator->bar) shown = std::max(shown, indicator->bar->currentPercent());
                if (!hub->MIDILoaded)
                    oldPieceGone = true;
                else if (oldPieceGone && readSeconds == 0)
                    readSeconds = Since(started);
            });
        const double loadSeconds = Since(started);
        if (!load.finished || !hub->MIDILoaded) {
            state.SkipWithError("the piece did not load");
            break;
        }
        state.counters["load_s"] = loadSeconds;
        state.counters["read_s"] = readSeconds;
        state.counters["load_frames"] = static_cast<double>(load.frames);
        state.counters["longest_load_frame_ms"] = load.longest * 1000;
        state.counters["progress_shown"] = shown;
        state.counters["peak_rss_mb"] = static_cast<double>(PeakResidentBytes()) / 1e6;
        state.counters["rss_mb"] = static_cast<double>(ResidentBytes()) / 1e6;
        state.counters["scene_objects"] = static_cast<double>(scenedetail::ObjectCount());

        ui->PlayButtonAction();
        RunLoopUntil([&] { return !hub->seeking; }, 120);
        const double playSeconds = EnvInt("TONELUME_BENCH_PLAY_SECONDS", 10);
        const double cpu0 = ProcessCpuSeconds(), loopCpu0 = ThreadCpuSeconds();
        const auto playStarted = Clock::now();
        const LoopRun play = RunLoopUntil([&] { return Since(playStarted) >= playSeconds || !scene->playing; }, 600);
        const double played = Since(playStarted);
        const double frames = std::max<long>(play.frames, 1);
        state.counters["play_frames_per_s"] = play.frames / played;
        state.counters["play_cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpu0) / frames * 1000;
        state.counters["play_loop_cpu_ms_per_frame"] = (ThreadCpuSeconds() - loopCpu0) / frames * 1000;
        state.counters["longest_play_frame_ms"] = play.longest * 1000;
        if (const char* png = getenv("LARGE_BENCH_PNG")) {
            AsyncReadback rb;
            rb.Start(nullptr, window->DrawableWidth(), window->DrawableHeight());
            rb.Collect().SavePNG(png);
        }
        ui->PlayButtonTapped(false, true);
    }
    state.counters["notes"] = notes;
    scene = {};
    ui = {};
    hub = {};
    Engine::Reset();
    std::filesystem::remove_all(root);
}

}  // namespace

int main(int argc, char** argv) {
    window = Window::Create("Tonelume", 1280, 720);
    auto* run = benchmark::RegisterBenchmark("BM_LoadAndPlayInTheFrameLoop", BM_LoadAndPlayInTheFrameLoop)
                    ->Unit(benchmark::kSecond)
                    ->Iterations(1)
                    ->UseRealTime();
    if (std::getenv("TONELUME_BENCH_NOTES"))
        run->Arg(EnvInt("TONELUME_BENCH_NOTES", 0));
    else
        run->Arg(1000000)->Arg(10000000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::EndAsTheProgramEnds();
    window.reset();
    return 0;
}
