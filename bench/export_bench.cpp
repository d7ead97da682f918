// A video render as the Render button makes it: the program started as main.cpp starts it, a
// piece loaded, the Create Video panel's Render button pressed and the save dialog answered, at
// 1920x1080, 60 fps, H.264, the default look; the render's sound pass included.
//
//   BM_ExportThroughTheRenderButton/N  for the sample piece that start-up loads (N 0) and generated
//                                    pieces of N notes: "frames_per_s": encoded frames per second of
//                                    wall time for the video pass; "draw_ms", "draw_wait_ms",
//                                    "readback_ms", "encode_ms": the mean cost per encoded frame of
//                                    drawing the camera, waiting for the rasteriser to finish it
//                                    (the next frame is drawn meanwhile), reading it back and
//                                    handing the picture to the encoder; "audio_pass_s": the sound pass's wall time;
//                                    "whole_s": the whole render; "peak_rss_mb": the peak resident
//                                    set from the Render button on, "rss_before_mb" the resident
//                                    set when it is pressed; "depth_clears_per_frame" and
//                                    "depth_clears_skipped_per_frame" the depth clears done and
//                                    those skipped on a depth buffer still as cleared;
//                                    "cpu_ms_per_frame": process CPU time per encoded frame of the
//                                    video pass, "whole_cpu_s" that of the whole render. The
//                                    welcome is closed by call, frames run on a manual clock.
//   BM_ExportAsTheUserMakesIt/N      the same as the user makes it: the welcome's Enter clicked,
//                                    and the program's own frame loop on the real clock.
//   Both open the Create Video panel from the settings window's Video button and click Render
//   through the UI event system.
//   BM_RenderAudioPass/N             the sound pass alone for TONELUME_BENCH_AUDIO_SECONDS (default
//                                    60) of the piece, N steps of the render clock a frame at most
//                                    (1: one step a frame, as each frame stepped it before):
//                                    "audio_pass_s" its wall time, "engine_frames" the frames it
//                                    took, "x_realtime" seconds of sound per second of wall time.
//
// Environment: TONELUME_BENCH_NOTES (only this piece for the export: 0 the sample piece, else a
// generated piece of that many notes), TONELUME_BENCH_AUDIO_NOTES (the sound pass's piece, default
// 0), TONELUME_BENCH_SECONDS (the exported range, default 2), TONELUME_BENCH_WIDTH / _HEIGHT.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/BuildScene.h"
#include "app/DrawFrame.h"
#include "app/FrameLoop.h"
#include "app/SceneSingleton.h"
#include "midi/EventArena.h"
#include "midi/MetaEvent.h"
#include "midi/MidiEventCollection.h"
#include "midi/MidiEventComparer.h"
#include "midi/MidiFile.h"
#include "midi/NoteOnEvent.h"
#include "midi/StableListSort.h"
#include "midi/TempoEvent.h"
#include "platform/core/engine.h"
#include "platform/core/packaged_files.h"
#include "platform/core/prefs_store.h"
#include "platform/core/time.h"
#include "platform/devices/dialogs.h"
#include "platform/devices/window.h"
#include "platform/render/assets.h"
#include "platform/render/device.h"
#include "platform/render/scene.h"
#include "platform/ui/events.h"
#include "playback/MIDIControl.h"
#include "render/CreateVideo.h"
#include "render/RecorderCameraInput.h"
#include "render/VideoRenderer.h"
#include "bench_env.h"
#include "process_cpu.h"
#include "support/render_buttons.h"
#include "ui/shell/UIManager.h"

namespace {

using bench::Clock;
using bench::EnvInt;
using bench::Since;

// `notes` notes spread evenly over `seconds` at 120 bpm, each a quarter second, over the whole keyboard.
void WritePiece(const std::filesystem::path& file, int notes, double seconds) {
    constexpr int kPpqn = 480;
    // The events in blocks of their own, given back whole when the piece is written: two million
    // small heap blocks, once freed, would stay in the process and count as the program's memory.
    EventArena arena(true);
    EventArena::Scope placing(arena);
    MidiEventCollection collection(1, kPpqn);
    MidiTrack& track = collection.AddTrack();
    track.push_back(MakeEvent<TempoEvent>(500000, 0));
    const double ticks = seconds * 2 * kPpqn;
    for (int i = 0; i < notes; ++i) {
        const auto tick = static_cast<int64_t>(ticks * i / notes);
        auto on = MakeEvent<NoteOnEvent>(tick, 1, 21 + (i * 37) % 88, 40 + i % 80, kPpqn / 2);
        track.push_back(on);
        track.push_back(on->OffEvent());
    }
    StableListSort::Sort(track, MidiEventComparer());
    track.push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, static_cast<int64_t>(ticks) + kPpqn));
    MidiFile::Export(file, collection);
}

double now = 0;
void Frame() {
    now += 1.0 / 60.0;
    Time::SetManualTime(now);
    Engine::RunFrame();
}
template <class F>
bool RunUntil(F done, double limitSeconds = 3600) {
    const auto start = Clock::now();
    while (!done()) {
        if (Since(start) > limitSeconds) return false;
        Frame();
    }
    return true;
}

// The program started, its start-up piece loaded and, unless `notes` is 0, a generated piece of
// `notes` notes loaded in its place.
struct BenchScene {
    Handle<SceneSingleton> scene;
    Handle<UIManager> ui;
    Handle<MIDIControl> hub;
    std::filesystem::path root;
};

// The frame: on the manual clock as before, or, on the user's path, one turn of the program's own
// frame loop on the real clock.
Window* window = nullptr;
bool userPath = false;
void Step() {
    if (userPath)
        RunFrameLoop(*window, 1, {});
    else
        Frame();
}
template <class F>
bool RunLoopUntil(F done, double limitSeconds = 3600) {
    if (!userPath) return RunUntil(done, limitSeconds);
    const auto start = Clock::now();
    RunFrameLoop(*window, 0, {}, [&] { return done() || Since(start) > limitSeconds; });
    return done();
}

// `user`: the user's path, Enter clicked on the welcome and the program's frame loop on the real
// clock; else the welcome closed by call and frames on a manual clock.
bool StartScene(benchmark::State& state, BenchScene& b, int notes, int seconds, bool user = false) {
    b.root = std::filesystem::temp_directory_path() / ("tonelume-export-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(b.root);
    setenv("XDG_DATA_HOME", b.root.c_str(), 1);
    PrefsStore::Shared().DeleteAll();
    PackagedFiles::SetRoot(TONELUME_ASSETS);
    RenderAssets::SetRoot(TONELUME_ASSETS);
    Engine::Reset();
    userPath = user;
    now = 0;
    if (!user) Time::UseManualClock(0);
    BuildScene();
    if (!RunLoopUntil([] { return SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized; }, 120)) {
        state.SkipWithError("the scene did not start");
        return false;
    }
    b.scene = SceneSingleton::Instance;
    b.ui = UIManager::Instance;
    b.hub = MIDIControl::Instance;
    if (!user) {
        if (b.ui->HelpClass) b.ui->CloseHelp();
    } else if (GameObject* enter = GameObject::Find("EnterAppButtonPanelButton").Get()) {
        EventSystem& events = *EventSystem::Get();
        events.readMouse = false;
        events.Click(enter);
        for (int i = 0; i < 3; ++i) Step();
    }
    if (b.ui->HelpClass) {
        state.SkipWithError("the welcome did not close");
        return false;
    }
    RunLoopUntil([&] { return !b.hub->loading && b.hub->MIDILoaded; }, 120);
    if (notes > 0) {
        // The generated piece in the library's MIDI folder, loaded as the current piece's file.
        std::filesystem::create_directories(b.ui->MIDIFilesPath);
        // 10,000 notes every 12 s, however many notes: the screen is as busy for every piece.
        WritePiece(std::filesystem::path(b.ui->MIDIFilesPath) / "generated.mid", notes,
                   std::max(seconds + 2.0, notes * 12.0 / 10000));
        b.scene->MIDIFile = "generated.mid";
        b.hub->LoadMIDI(true, true, true);
        RunLoopUntil([&] { return !b.hub->loading && b.hub->MIDILoaded; }, 600);
    }
    const auto out = b.root / "export.mp4";
    FileDialogs::SetPresenter([out](const FileDialogRequest&, FileDialogs::Done done) { done({out.string()}); });
    return true;
}

void EndScene(BenchScene& b) {
    FileDialogs::SetPresenter(nullptr);
    b = {};
    Engine::Reset();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                ("tonelume-export-bench-" + std::to_string(::getpid())));
}

// The settings window's Video button and the Create Video panel's Render button clicked, the
// range [0, seconds] at 60 frames a second.
bool PressRender(benchmark::State& state, int seconds, int width, int height) {
    const std::string failed = ClickRender(
        {.seconds = static_cast<float>(seconds), .framerate = 60, .sound = true, .width = width, .height = height,
         .resolution = "small"},
        Step);
    if (!failed.empty()) state.SkipWithError(failed.c_str());
    return failed.empty();
}

void Export(benchmark::State& state, bool user) {
    const int seconds = EnvInt("TONELUME_BENCH_SECONDS", 2);
    BenchScene b;
    if (!StartScene(state, b, static_cast<int>(state.range(0)), seconds, user)) return;
    for (auto _ : state) {
        RenderFrameCosts::Totals().Reset();
        const RenderStats statsBefore = GraphicsDevice::Stats();
        state.counters["rss_before_mb"] = static_cast<double>(ResidentBytes()) / 1e6;
        ResetPeakResident();
        const auto started = Clock::now();
        const double cpu0 = ProcessCpuSeconds();
        if (!PressRender(state, seconds, EnvInt("TONELUME_BENCH_WIDTH", 1920), EnvInt("TONELUME_BENCH_HEIGHT", 1080)))
            break;
        RunLoopUntil([&] { return b.scene->isCreatingVideo; }, 60);
        RunLoopUntil([&] { return b.scene->isRenderingVideo || !b.scene->isCreatingVideo; });
        const double audioPass = Since(started);
        const auto videoStarted = Clock::now();
        const double videoCpu0 = ProcessCpuSeconds();
        RunLoopUntil([&] { return !b.scene->isCreatingVideo; });
        const double videoPass = Since(videoStarted);
        const double videoCpu = ProcessCpuSeconds() - videoCpu0;
        const RenderFrameCosts costs = RenderFrameCosts::Totals();
        const double n = std::max<int64_t>(costs.frames, 1);
        state.counters["frames_per_s"] = videoPass > 0 ? costs.frames / videoPass : 0;
        state.counters["cpu_ms_per_frame"] = videoCpu / n * 1000;
        state.counters["draw_ms"] = costs.draw / n * 1000;
        state.counters["draw_wait_ms"] = costs.drawWait / n * 1000;
        state.counters["readback_ms"] = costs.readBack / n * 1000;
        state.counters["encode_ms"] = costs.encode / n * 1000;
        const RenderStats& stats = GraphicsDevice::Stats();
        state.counters["depth_clears_per_frame"] = (stats.depthClears - statsBefore.depthClears) / n;
        state.counters["depth_clears_skipped_per_frame"] =
            (stats.depthClearsSkipped - statsBefore.depthClearsSkipped) / n;
        state.counters["audio_pass_s"] = audioPass;
        state.counters["whole_s"] = Since(started);
        state.counters["whole_cpu_s"] = ProcessCpuSeconds() - cpu0;
        state.counters["frames"] = static_cast<double>(costs.frames);
        state.counters["peak_rss_mb"] = static_cast<double>(PeakResidentBytes()) / 1e6;
        if (b.ui->CreateVideo) b.ui->CreateVideo->CloseCreateVideoPanel();
        for (int i = 0; i < 30; ++i) Step();
    }
    EndScene(b);
}
void BM_ExportThroughTheRenderButton(benchmark::State& state) { Export(state, false); }
// The same as the user makes it: Enter clicked on the welcome, and the program's own frame loop
// (its pacing and its idle drawing) on the real clock through the render.
void BM_ExportAsTheUserMakesIt(benchmark::State& state) { Export(state, true); }

void BM_RenderAudioPass(benchmark::State& state) {
    const int seconds = EnvInt("TONELUME_BENCH_AUDIO_SECONDS", 60);
    BenchScene b;
    if (!StartScene(state, b, EnvInt("TONELUME_BENCH_AUDIO_NOTES", 0), seconds)) return;
    if (b.hub->trackLength < static_cast<float>(seconds)) {
        state.SkipWithError("the piece is shorter than the range");
        EndScene(b);
        return;
    }
    const int stepsBefore = VideoRenderer::audioPassStepsPerFrame;
    VideoRenderer::audioPassStepsPerFrame = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A small picture: only the sound pass is timed, and the render is cancelled after it.
        if (!PressRender(state, seconds, 320, 180)) break;
        VideoRenderer* renderer = b.scene->videoCaptureCam.Get();
        RunUntil([&] { return b.scene->isCreatingVideo; }, 60);
        RunUntil([&] { return renderer->audioRenderStarted || !b.scene->isCreatingVideo; }, 120);
        const int64_t frame0 = Time::frameCount();
        const auto started = Clock::now();
        RunUntil([&] { return b.scene->isRenderingVideo || !b.scene->isCreatingVideo; });
        const double pass = Since(started);
        state.counters["audio_pass_s"] = pass;
        state.counters["engine_frames"] = static_cast<double>(Time::frameCount() - frame0);
        state.counters["x_realtime"] = pass > 0 ? seconds / pass : 0;
        if (b.scene->isCreatingVideo) b.ui->CreateVideo->CancelCreateVideo();
        RunUntil([&] { return !b.scene->isCreatingVideo; }, 120);
        for (int i = 0; i < 30; ++i) Frame();
    }
    VideoRenderer::audioPassStepsPerFrame = stepsBefore;
    EndScene(b);
}

}  // namespace

BENCHMARK(BM_RenderAudioPass)->Arg(1)->Arg(120)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
    std::unique_ptr<Window> program = Window::Create("Tonelume", 1280, 720);
    window = program.get();
    for (auto [name, run] : {std::pair{"BM_ExportThroughTheRenderButton", &BM_ExportThroughTheRenderButton},
                             std::pair{"BM_ExportAsTheUserMakesIt", &BM_ExportAsTheUserMakesIt}}) {
        auto* exportRun =
            benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
        if (std::getenv("TONELUME_BENCH_NOTES"))
            exportRun->Arg(EnvInt("TONELUME_BENCH_NOTES", 0));
        else
            exportRun->Arg(0)->Arg(10000)->Arg(1000000);
    }
    Engine::SetDrawHook([] { DrawFrame(*window); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Engine::SetDrawHook({});
    Engine::Reset();
    RenderPipeline::Shutdown();
    return 0;
}
