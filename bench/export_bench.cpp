// A video render as the Render button makes it: the program started as main.cpp starts it, a
// generated piece loaded, the Create Video panel's Render button pressed and the save dialog
// answered, at 1920x1080, 60 fps, H.264, the default look; the render's sound pass included.
//
//   BM_ExportThroughTheRenderButton  "frames_per_s": encoded frames per second of wall time for the
//                                    video pass; "draw_ms", "readback_ms", "encode_ms": the mean cost
//                                    per encoded frame of drawing the camera, collecting the read-back
//                                    and handing the picture to the encoder; "audio_pass_s": the
//                                    sound pass's wall time; "whole_s": the whole render.
//
// Environment: TONELUME_BENCH_NOTES (notes of the generated piece, default 10000),
// TONELUME_BENCH_SECONDS (the rendered range, default 10), TONELUME_BENCH_WIDTH / _HEIGHT.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/BuildScene.h"
#include "app/DrawFrame.h"
#include "app/SceneSingleton.h"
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
#include "platform/render/scene.h"
#include "playback/MIDIControl.h"
#include "render/CreateVideo.h"
#include "render/RecorderCameraInput.h"
#include "render/VideoRenderer.h"
#include "ui/shell/UIManager.h"

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// `notes` notes spread evenly over `seconds` at 120 bpm, each a quarter second, over the whole keyboard.
void WritePiece(const std::filesystem::path& file, int notes, double seconds) {
    constexpr int kPpqn = 480;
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

void BM_ExportThroughTheRenderButton(benchmark::State& state) {
    const int notes = EnvInt("TONELUME_BENCH_NOTES", 10000);
    const int seconds = EnvInt("TONELUME_BENCH_SECONDS", 10);
    const auto root = std::filesystem::temp_directory_path() / ("tonelume-export-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    PrefsStore::Shared().DeleteAll();
    PackagedFiles::SetRoot(TONELUME_ASSETS);
    RenderAssets::SetRoot(TONELUME_ASSETS);
    Engine::Reset();
    Time::UseManualClock(0);
    BuildScene();
    if (!RunUntil([] { return SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized; }, 120)) {
        state.SkipWithError("the scene did not start");
        return;
    }
    Handle<SceneSingleton> scene = SceneSingleton::Instance;
    Handle<UIManager> ui = UIManager::Instance;
    Handle<MIDIControl> hub = MIDIControl::Instance;
    if (ui->HelpClass) ui->CloseHelp();
    RunUntil([&] { return !hub->loading && hub->MIDILoaded; }, 120);
    // The generated piece in the library's MIDI folder, loaded as the current piece's file.
    std::filesystem::create_directories(ui->MIDIFilesPath);
    WritePiece(std::filesystem::path(ui->MIDIFilesPath) / "generated.mid", notes, seconds + 2);
    scene->MIDIFile = "generated.mid";
    hub->LoadMIDI(true, true, true);
    RunUntil([&] { return !hub->loading && hub->MIDILoaded; }, 600);

    const auto out = root / "export.mp4";
    FileDialogs::SetPresenter([out](const FileDialogRequest&, FileDialogs::Done done) { done({out.string()}); });
    for (auto _ : state) {
        scene->RenderFramerate = 60;
        scene->RenderAspectRatio = "16:9";
        scene->RenderAudio = true;
        ui->OpenCreateVideoPanel();
        Frame();
        scene->videoWidth = EnvInt("TONELUME_BENCH_WIDTH", 1920);
        scene->videoHeight = EnvInt("TONELUME_BENCH_HEIGHT", 1080);
        hub->trackRenderStartTime = 0;
        hub->trackRenderEndTime = static_cast<float>(seconds);
        hub->trackRenderDuration = static_cast<float>(seconds);
        RenderFrameCosts::Totals().Reset();
        const auto started = Clock::now();
        ui->CreateVideo->RenderButtonAction();
        RunUntil([&] { return scene->isCreatingVideo; }, 60);
        RunUntil([&] { return scene->isRenderingVideo || !scene->isCreatingVideo; });
        const double audioPass = Since(started);
        const auto videoStarted = Clock::now();
        RunUntil([&] { return !scene->isCreatingVideo; });
        const double videoPass = Since(videoStarted);
        const RenderFrameCosts costs = RenderFrameCosts::Totals();
        const double n = std::max<int64_t>(costs.frames, 1);
        state.counters["frames_per_s"] = videoPass > 0 ? costs.frames / videoPass : 0;
        state.counters["draw_ms"] = costs.draw / n * 1000;
        state.counters["readback_ms"] = costs.readBack / n * 1000;
        state.counters["encode_ms"] = costs.encode / n * 1000;
        state.counters["audio_pass_s"] = audioPass;
        state.counters["whole_s"] = Since(started);
        state.counters["frames"] = static_cast<double>(costs.frames);
        if (ui->CreateVideo) ui->CreateVideo->CloseCreateVideoPanel();
        for (int i = 0; i < 30; ++i) Frame();
    }
    FileDialogs::SetPresenter(nullptr);
    Engine::Reset();
    std::filesystem::remove_all(root);
}

}  // namespace

BENCHMARK(BM_ExportThroughTheRenderButton)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
    std::unique_ptr<Window> window = Window::Create("Tonelume", 1280, 720);
    Engine::SetDrawHook([&window] { DrawFrame(*window); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Engine::SetDrawHook({});
    Engine::Reset();
    RenderPipeline::Shutdown();
    return 0;
}
