// A very large piece in the program as the user meets it: the program started as main.cpp starts
// it (its own frame loop on the real clock), the welcome's Enter clicked, then a piece of N notes
// on 16 tracks (the sequencer bench's piece: tempo changes and a pedal every bar), 10,000 notes
// every 12 s as export_bench's pieces, so the screen is as busy for every N and what grows with
// the notes of the whole piece shows; loaded as the player tab loads a new MIDI file, then played.
//
//   BM_LoadInTheProgram/N   "load_s": from the load's start to the piece loaded; "longest_frame_ms":
//                           the longest frame of the loop meanwhile; "frames": the loop's frames
//                           meanwhile; "progress_shown": 1 when "Loading MIDI" and a moving bar
//                           showed; "peak_rss_mb": the peak resident set from the load's start to
//                           the end of the playing; "rss_after_mb" the resident set once loaded;
//                           then 5 s of playing from the piece's middle: "play_fps" the loop's
//                           frames a second and "play_cpu_ms" the process CPU time a frame.
//
// The export of such a piece is export_bench's (TONELUME_BENCH_NOTES=10000000). Run with
// SDL_VIDEODRIVER=offscreen (or a display) and SDL_AUDIODRIVER=dummy.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/BuildScene.h"
#include "app/FrameLoop.h"
#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/core/packaged_files.h"
#include "platform/core/scene.h"
#include "platform/devices/window.h"
#include "platform/render/assets.h"
#include "platform/ui/events.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "playback/MIDIControl.h"
#include "process_cpu.h"
#include "ui/shell/LoadProgressIndicator.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The file written straight, without the event objects a piece of ten million notes would need
// gigabytes for: each track's events as small records, sorted, then as bytes.
void WriteVarLen(std::string& out, uint32_t v) {
    char bytes[5];
    int n = 0;
    bytes[n++] = static_cast<char>(v & 0x7F);
    while (v >>= 7) bytes[n++] = static_cast<char>((v & 0x7F) | 0x80);
    while (n) out.push_back(bytes[--n]);
}
struct RawEvent {
    int64_t tick;
    uint8_t status, a, b;
};
void WriteTrack(std::ofstream& file, std::vector<RawEvent>& events, int64_t endTick) {
    std::stable_sort(events.begin(), events.end(), [](const RawEvent& x, const RawEvent& y) { return x.tick < y.tick; });
    std::string bytes;
    int64_t at = 0;
    for (const RawEvent& e : events) {
        WriteVarLen(bytes, static_cast<uint32_t>(e.tick - at));
        at = e.tick;
        bytes.push_back(static_cast<char>(e.status));
        if (e.status == 0xFF) {  // set tempo, three bytes of microseconds a beat
            const uint32_t us = e.a == 1 ? 500000 : 480000;
            bytes += std::string{'\x51', '\x03', char(us >> 16), char((us >> 8) & 0xFF), char(us & 0xFF)};
            continue;
        }
        bytes.push_back(static_cast<char>(e.a));
        bytes.push_back(static_cast<char>(e.b));
    }
    WriteVarLen(bytes, static_cast<uint32_t>(std::max<int64_t>(0, endTick - at)));
    bytes += std::string{'\xFF', '\x2F', '\x00'};
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    file << "MTrk" << char(n >> 24) << char((n >> 16) & 0xFF) << char((n >> 8) & 0xFF) << char(n & 0xFF) << bytes;
}

void WritePiece(const fs::path& path, int notes) {
    constexpr int kPpqn = 480, kTracks = 16;
    const int64_t lastTick = static_cast<int64_t>(notes * 12.0 / 10000) * 2 * kPpqn;  // at 120 bpm
    std::ofstream file(path, std::ios::binary);
    file << "MThd" << std::string{0, 0, 0, 6, 0, 1, 0, char(kTracks + 1), char(kPpqn >> 8), char(kPpqn & 0xFF)};
    std::vector<RawEvent> events;
    for (int64_t tick = 0; tick < lastTick; tick += 16 * kPpqn) {
        events.push_back({tick, 0xFF, uint8_t(tick % (32 * kPpqn) == 0 ? 1 : 0), 0});
        events.push_back({tick, 0xB0, 64, 127});
        events.push_back({tick + 15 * kPpqn, 0xB0, 64, 0});
    }
    WriteTrack(file, events, lastTick);
    const int perTrack = notes / kTracks;
    const double spacing = static_cast<double>(lastTick) / perTrack;
    for (int t = 0; t < kTracks; ++t) {
        events.clear();
        events.reserve(static_cast<size_t>(perTrack) * 2);
        const uint8_t channel = static_cast<uint8_t>(t % 16);
        for (int i = 0; i < perTrack; ++i) {
            const int64_t tick = static_cast<int64_t>(i * spacing) + t;
            const uint8_t key = static_cast<uint8_t>(21 + (i * 7 + t * 5) % 88);
            events.push_back({tick, uint8_t(0x90 | channel), key, uint8_t(40 + i % 80)});
            events.push_back({tick + static_cast<int64_t>(spacing * 3) + 1, uint8_t(0x80 | channel), key, 0});
        }
        WriteTrack(file, events, 0);
    }
}

struct Program {
    std::unique_ptr<Window> window;
    fs::path root;
    Program() {
        root = fs::temp_directory_path() / ("tonelume-large-piece-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        PackagedFiles::SetRoot(TONELUME_ASSETS);
        RenderAssets::SetRoot(TONELUME_ASSETS);
        window = Window::Create("Tonelume", 1280, 720);
        BuildScene();
        RunUntil([] {
            return SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized && MIDIControl::Instance &&
                   !MIDIControl::Instance->loading;
        });
        if (GameObject* enter = GameObject::Find("EnterAppButtonPanelButton").Get()) {
            EventSystem& events = *EventSystem::Get();
            events.readMouse = false;
            events.Click(enter);
        }
        RunUntil([] { return false; }, 2);
    }
    bool RunUntil(const std::function<bool()>& done, double limit = 120) {
        const auto start = Clock::now();
        RunFrameLoop(*window, 0, {}, [&] { return done() || Since(start) > limit; });
        return done();
    }
};

void BM_LoadInTheProgram(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    // Kept to the process's end: its window and scene go with it.
    static Program& program = *new Program;
    SceneSingleton& scene = *SceneSingleton::Instance;
    MIDIControl& hub = *MIDIControl::Instance;
    const std::string name = "large-" + std::to_string(notes) + ".mid";
    WritePiece(fs::path(scene.UIManager->MIDIFilesPath) / name, notes);
    for (auto _ : state) {
        if (scene.playing) hub.StopTrack();
        ResetPeakResident();
        // The piece's MIDI file changes and the media load starts, as the player tab starts it.
        scene.MIDIFile = name;
        const auto started = Clock::now();
        hub.StartCoroutine(hub.LoadTrack(false));
        double longest = 0;
        long frames = 0;
        bool titled = false, moved = false;
        auto last = Clock::now();
        const bool loaded = program.RunUntil(
            [&] {
                const auto now = Clock::now();
                longest = std::max(longest, std::chrono::duration<double>(now - last).count());
                last = now;
                ++frames;
                if (LoadProgressIndicator* shown = hub.loadProgressIndicator.Get()) {
                    titled = titled || (shown->title && shown->title->text == "Loading MIDI" &&
                                        shown->gameObject()->activeInHierarchy());
                    moved = moved || (shown->bar && shown->bar->currentPercent() > 0);
                }
                return !hub.loading;
            },
            1200);
        state.counters["load_s"] = Since(started);
        if (!loaded || !hub.MIDILoaded) {
            state.SkipWithError("the piece did not load");
            break;
        }
        state.counters["longest_frame_ms"] = longest * 1000;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["progress_shown"] = titled && moved ? 1 : 0;
        state.counters["rss_after_mb"] = static_cast<double>(ResidentBytes()) / 1e6;
        // Playing from the middle of the piece, where its notes are on screen.
        hub.StartCoroutine(hub.StartTrack());
        program.RunUntil([&] { return scene.playing; }, 60);
        hub.trackTime = static_cast<float>(notes * 6.0 / 10000);
        hub.StartCoroutine(hub.SeekToTrackTime(true, true, false, true, false, true));
        program.RunUntil([] { return false; }, 1);
        long played = 0;
        const double cpu0 = ProcessCpuSeconds();
        const auto playStart = Clock::now();
        program.RunUntil([&] { return ++played, false; }, 5);
        state.counters["play_fps"] = static_cast<double>(played) / Since(playStart);
        state.counters["play_cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000 / std::max<long>(played, 1);
        state.counters["peak_rss_mb"] = static_cast<double>(PeakResidentBytes()) / 1e6;
        hub.StopTrack();
        program.RunUntil([] { return false; }, 1);
    }
    state.counters["notes"] = notes;
    fs::remove(fs::path(scene.UIManager->MIDIFilesPath) / name);
}
BENCHMARK(BM_LoadInTheProgram)->Arg(1000000)->Arg(10000000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
