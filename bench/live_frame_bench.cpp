// A live frame of the program with its default look, in a 1920x1080 window (the label prints the
// drawn size), playing a sample piece: the
// scene built as the program builds it, each frame run and drawn as the program draws it, and the
// GPU waited for so its work is inside the measurement. Counters per frame: full-screen post
// passes, scene draw calls, and frames a second. Run from the repository root (the assets).
#include <benchmark/benchmark.h>

#include "process_cpu.h"
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/BuildScene.h"
#include "app/DrawFrame.h"
#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/core/packaged_files.h"
#include "platform/core/time.h"
#include "platform/devices/backend.h"
#include "platform/devices/window.h"
#include "platform/render/device.h"
#include "platform/render/scene.h"
#include "platform/ui/events.h"
#include "midi/MetaEvent.h"
#include "midi/MidiEventCollection.h"
#include "midi/MidiFile.h"
#include "midi/NoteOnEvent.h"
#include "midi/TempoEvent.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStep = 1.0 / 60.0;

struct LiveScene {
    std::unique_ptr<Window> window;
    fs::path root;
    double now = 0;

    // `inWindow`: a window on the X display, created as main.cpp creates it and left at the size
    // start-up gives it (full screen: the display's size); else an offscreen one of 1920x1080.
    // An X window that cannot be made leaves `window` empty.
    explicit LiveScene(bool inWindow = false) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        root = fs::temp_directory_path() / ("tonelume-live-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        if (inWindow) {
            // The video driver is read when the first window starts SDL; the other cases keep theirs.
            const char* was = getenv("SDL_VIDEODRIVER");
            const std::string previous = was ? was : "";
            setenv("SDL_VIDEODRIVER", "x11", 1);
            try {
                window = Window::Create("Tonelume", 1280, 720);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "live bench: no X window (%s)\n", e.what());
            }
            previous.empty() ? unsetenv("SDL_VIDEODRIVER") : setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
            if (!window) return;
        } else {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            window = Window::Create("Tonelume", 1920, 1080);
        }
        Engine::Reset();
        Time::UseManualClock(0);
        BuildScene();
        Engine::SetDrawHook([this] { DrawFrame(*window); });
        RunUntil([] { return SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized; });
        if (!inWindow) {
            // Start-up goes full screen, which the offscreen driver's display makes 1024x768: the
            // window leaves it for 1920x1080, and the scene lays itself out anew on the next frames.
            window->SetFullscreen(false);
            window->SetSize(1920, 1080);
        }
        window->PollEvents();
        for (int i = 0; i < 3; ++i) Frame();
    }
    std::string Size() const {
        return std::to_string(window->DrawableWidth()) + "x" + std::to_string(window->DrawableHeight());
    }
    ~LiveScene() {
        if (!window) {
            fs::remove_all(root);
            return;
        }
        Engine::SetDrawHook({});
        Engine::Reset();
        BackendClient::WaitForFetches(true);
        RenderPipeline::Shutdown();
        window.reset();
        fs::remove_all(root);
    }
    void Frame() {
        now += kStep;
        Time::SetManualTime(now);
        Engine::RunFrame();
        window->Swap();
    }
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 120) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    bool Play(const std::string& midiFile) {
        Handle<SceneSingleton> scene = SceneSingleton::Instance;
        int piece = -1;
        for (size_t i = 0; i < scene->piecesList.size(); ++i)
            if (scene->piecesList[i].MIDIFile == midiFile) piece = static_cast<int>(i);
        if (piece < 0) {
            std::fprintf(stderr, "live bench: %s is not among the %zu pieces (are the assets beside the program?)\n", midiFile.c_str(),
                         scene->piecesList.size());
            return false;
        }
        Handle<MIDIControl> hub = MIDIControl::Instance;
        scene->StartCoroutine(scene->ChangePieceTo(piece, false));
        if (!RunUntil([&] { return scene->selectedPieceIndex == piece && !hub->loading && hub->MIDILoaded; })) {
            std::fprintf(stderr, "live bench: the piece did not load (selected %d, loading %d, loaded %d)\n",
                         scene->selectedPieceIndex, int(hub->loading), int(hub->MIDILoaded));
            return false;
        }
        hub->StartCoroutine(hub->StartTrack());
        if (!RunUntil([&] { return scene->playing; })) {
            std::fprintf(stderr, "live bench: the piece loaded but did not start playing\n");
            return false;
        }
        // Into the piece, where its notes are on screen.
        for (int i = 0; i < 240; ++i) Frame();
        return true;
    }
};

// A piece of `notes` notes spread evenly over 60 s on 8 tracks at 120 bpm, all over the keyboard.
void WriteEvenPiece(const fs::path& path, int notes) {
    constexpr int kPpqn = 480;
    MidiEventCollection collection(1, kPpqn);
    MidiTrack& conductor = collection.AddTrack();
    conductor.push_back(MakeEvent<TempoEvent>(500000, 0));
    conductor.push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, 0));
    const int64_t lastTick = 60 * 2 * kPpqn;
    const int perTrack = notes / 8;
    for (int t = 0; t < 8; ++t) {
        MidiTrack& track = collection.AddTrack();
        const double spacing = double(lastTick) / perTrack;
        for (int i = 0; i < perTrack; ++i) {
            auto on = MakeEvent<NoteOnEvent>(int64_t(i * spacing) + t, t + 1, 21 + (i * 13 + t * 11) % 88, 60 + i % 60,
                                             int(spacing * 2) + 1);
            track.push_back(on);
            track.push_back(on->OffEvent());
        }
        int64_t end = 0;
        for (const auto& e : track) end = std::max(end, e->AbsoluteTime);
        track.push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, end));
    }
    MidiFile::Export(path, collection);
}

// The last frame drawn, as a picture to look at, when LIVE_BENCH_PNG names a file.
void SaveFrame(LiveScene& scene) {
    if (!getenv("LIVE_BENCH_PNG")) return;
    AsyncReadback rb;
    rb.Start(nullptr, scene.window->DrawableWidth(), scene.window->DrawableHeight());
    rb.Collect().SavePNG(getenv("LIVE_BENCH_PNG"));
}

// As a user closes the welcome before watching: its Enter button, through the UI events; what
// opens then stays, as it would for the user. The welcome covers the scene, which is not drawn
// while it shows.
bool CloseWelcome(LiveScene& scene, benchmark::State& state) {
    GameObject* enter = GameObject::Find("EnterAppButtonPanelButton").Get();
    if (!enter) {
        state.SkipWithError("the welcome's Enter button is not there");
        return false;
    }
    EventSystem& events = *EventSystem::Get();
    events.readMouse = false;
    events.Click(enter);
    for (int i = 0; i < 3; ++i) scene.Frame();
    if (SceneSingleton::Instance->UIManager->HelpClass) {
        state.SkipWithError("Enter did not close the welcome");
        return false;
    }
    return true;
}

void RunLive(benchmark::State& state, bool bloom, bool welcomeClosed = false, bool inWindow = false) {
    if (inWindow && !getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under an X server (e.g. xvfb-run -s '-screen 0 1920x1080x24')");
        return;
    }
    LiveScene scene(inWindow);
    if (!scene.window) {
        state.SkipWithError("the X display gave no window with OpenGL 3.3");
        return;
    }
    if (welcomeClosed && !CloseWelcome(scene, state)) return;
    if (!scene.Play("Bach - Prelude in C Major.mid")) {
        state.SkipWithError("the sample piece did not start");
        return;
    }
    if (!bloom) {
        SceneSingleton::Instance->BloomOn = false;
        SceneSingleton::Instance->SetBloom(1);
    }
    if (Camera* main = Camera::main()) {
        const BloomSettings b = main->EffectiveBloom();
        state.SetLabel(scene.Size() + ", bloom " + std::to_string(b.intensity) + ", anti-aliasing " +
                       (main->antialiasing == AntialiasingMode::None ? "off" : "on"));
    }
    GraphicsDevice::Stats().Reset();
    long frames = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        scene.Frame();
        GraphicsDevice::Finish();
        ++frames;
    }
    const double n = std::max<double>(frames, 1);
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000 / n;
    SaveFrame(scene);
    state.counters["post_passes"] = GraphicsDevice::Stats().postPasses / n;
    state.counters["draw_calls"] = GraphicsDevice::Stats().drawCalls / n;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
// The sample piece playing behind the welcome, as a user first sees the program: the welcome
// covers the scene, so this is the cost of the welcome alone.
void BM_LiveFrameSamplePiece(benchmark::State& state) { RunLive(state, true); }
// The sample piece after the welcome's Enter with the glow off: what the post stack costs is the
// difference to AfterEnter.
void BM_LiveFrameSamplePieceNoBloom(benchmark::State& state) { RunLive(state, false, true); }
// The sample piece after the welcome's Enter, with what the program shows then.
void BM_LiveFrameSamplePieceAfterEnter(benchmark::State& state) { RunLive(state, true, true); }
// The same in a window on the X display (DISPLAY), at the size start-up gives it, as a user
// watches it; skipped without a display.
void BM_LiveFrameSamplePieceInWindow(benchmark::State& state) { RunLive(state, true, true, true); }
// A dense screen: 10,000 notes in a minute (about 170 a second, each two beats long), played
// through the sample piece's place in the library after the welcome's Enter. "max_draw_calls" is the
// busiest frame's.
void BM_LiveFrameDensePiece(benchmark::State& state) {
    LiveScene scene;
    const std::string name = "Bach - Prelude in C Major.mid";
    WriteEvenPiece(MIDIControl::Instance->UIManager->sampleMIDIFilesPath + name, 10000);
    if (!CloseWelcome(scene, state)) return;
    if (!scene.Play(name)) {
        state.SkipWithError("the piece did not start");
        return;
    }
    long frames = 0;
    int most = 0;
    double calls = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        GraphicsDevice::Stats().Reset();
        scene.Frame();
        GraphicsDevice::Finish();
        most = std::max(most, GraphicsDevice::Stats().drawCalls);
        calls += GraphicsDevice::Stats().drawCalls;
        ++frames;
    }
    const double n = std::max<double>(frames, 1);
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000 / n;
    state.counters["draw_calls"] = calls / n;
    state.counters["max_draw_calls"] = most;
    state.counters["renderers"] = GraphicsDevice::Stats().renderersDrawn;
    state.counters["triangles"] = double(GraphicsDevice::Stats().triangles);
    SaveFrame(scene);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.SetLabel(scene.Size());
}

BENCHMARK(BM_LiveFrameSamplePiece)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();
BENCHMARK(BM_LiveFrameSamplePieceNoBloom)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();
BENCHMARK(BM_LiveFrameSamplePieceAfterEnter)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();
BENCHMARK(BM_LiveFrameDensePiece)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();
BENCHMARK(BM_LiveFrameSamplePieceInWindow)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
