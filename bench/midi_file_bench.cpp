// Read speed and memory of the MIDI file reader on a generated black-MIDI file: one million notes over
// 16 tracks, type 1. Memory is counted by replacing the global allocator with a counting one, plus
// the blocks that the reader's event arena maps.
//
//   BM_ReadMidiFile/fullStatus:N      the read in this process, and the heap it holds per event
//   BM_ProcessReadVsMidicsv/fullStatus:N
//                                     the same file read by a whole process of ours (this program
//                                     started with --read FILE: start, read, release, exit) and by
//                                     `midicsv FILE /dev/null`, paired in one run; "speedup" is
//                                     midicsv's time over ours. Skipped when midicsv is not installed.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "midi/EventArena.h"
#include "midi/MidiFile.h"

namespace {
std::atomic<bool> counting{false};  // only around the memory pass, so the timings stay the reader's own
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

// The peak of the heap in use plus the event blocks, which the arena maps outside the heap.
void NotePeak(int64_t heap) {
    const int64_t now = heap + static_cast<int64_t>(EventArena::MappedBytes());
    int64_t peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

void* Count(void* p) {
    if (!p) throw std::bad_alloc();
    if (!counting.load(std::memory_order_relaxed)) return p;
    // What malloc really hands out: the usable size plus its chunk header.
    NotePeak(liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p) + sizeof(void*))) +
             static_cast<int64_t>(malloc_usable_size(p) + sizeof(void*)));
    return p;
}

void Uncount(void* p) {
    if (!p) return;
    if (counting.load(std::memory_order_relaxed))
        liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p) + sizeof(void*)));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    return Count(std::malloc(size ? size : 1));
}
void* operator new[](std::size_t size) {
    return Count(std::malloc(size ? size : 1));
}
void operator delete(void* p) noexcept {
    Uncount(p);
}
void operator delete[](void* p) noexcept {
    Uncount(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Uncount(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Uncount(p);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return Count(std::aligned_alloc(static_cast<std::size_t>(align), size ? size : 1));
}
void operator delete(void* p, std::align_val_t) noexcept {
    Uncount(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Uncount(p);
}

namespace {
constexpr int Tracks = 16;
constexpr int NotesPerTrack = 1000000 / Tracks;

void VarInt(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (count > 1) out.push_back(groups[--count] | 0x80);
    out.push_back(groups[0]);
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Overlapping notes on every track. With runningStatus the notes end by note-ons of velocity 0 and share
// one status byte, as black-MIDI files mostly do; otherwise every event has its status and ends by note-off.
std::vector<uint8_t> MakeFile(bool runningStatus) {
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, Tracks, 0x03, 0xC0};
    for (int t = 0; t < Tracks; ++t) {
        std::vector<std::tuple<uint32_t, int, uint8_t, uint8_t>> events;  // tick, order, note, velocity
        for (int i = 0; i < NotesPerTrack; ++i) {
            uint32_t start = static_cast<uint32_t>(i) * 12 + t % 4;
            auto note = static_cast<uint8_t>(21 + (i * 7 + t * 5) % 88);
            events.emplace_back(start, 1, note, static_cast<uint8_t>(1 + i % 126));
            events.emplace_back(start + 30 + i % 17, 0, note, 0);
        }
        std::sort(events.begin(), events.end());
        std::vector<uint8_t> chunk;
        if (t == 0)
            chunk = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00,
                     0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08};
        uint8_t channel = static_cast<uint8_t>(t);
        uint32_t tick = 0;
        bool first = true;
        for (const auto& [at, order, note, velocity] : events) {
            VarInt(chunk, at - tick);
            tick = at;
            if (!runningStatus) {
                chunk.push_back(static_cast<uint8_t>((velocity ? 0x90 : 0x80) | channel));
            } else if (first) {
                chunk.push_back(static_cast<uint8_t>(0x90 | channel));
            }
            first = false;
            chunk.push_back(note);
            chunk.push_back(runningStatus || velocity ? velocity : 0x40);
        }
        chunk.insert(chunk.end(), {0x00, 0xFF, 0x2F, 0x00});
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        Put32(file, static_cast<uint32_t>(chunk.size()));
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

std::size_t EventCount(const MidiFile& file) {
    std::size_t count = 0;
    for (const MidiTrack& track : *file.Events().Tracks) count += track.size();
    return count;
}

void BM_ReadMidiFile(benchmark::State& state) {
    const std::vector<uint8_t> bytes = MakeFile(state.range(0) == 0);

    // One read outside the timing for the memory figures.
    liveBytes.store(0);
    peakBytes.store(0);
    counting.store(true);
    std::size_t events;
    {
        MidiFile file(bytes, false);
        events = EventCount(file);
        NotePeak(liveBytes.load());
    }
    counting.store(false);
    double heapPerEvent = static_cast<double>(peakBytes.load()) / static_cast<double>(events);

    std::optional<MidiFile> file;
    for (auto _ : state) {
        file.emplace(bytes, false);
        benchmark::DoNotOptimize(file->GetTrackCount());
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["events"] = static_cast<double>(events);
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["heap_bytes_per_event"] = heapPerEvent;
    state.counters["file_bytes_per_event"] = static_cast<double>(bytes.size()) / static_cast<double>(events);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ReadMidiFile)
    ->ArgName("fullStatus")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

std::string selfPath;

// Seconds of wall time that `argv` takes as a process of its own, from spawn to exit; -1 when it
// could not run or failed.
double RunProcess(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void BM_ProcessReadVsMidicsv(benchmark::State& state) {
    const std::vector<uint8_t> bytes = MakeFile(state.range(0) == 0);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tonelume-midi-bench-" + std::to_string(::getpid()) + ".mid");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    if (RunProcess({"midicsv", path.string(), "/dev/null"}) < 0) {
        std::filesystem::remove(path);
        state.SkipWithError("midicsv is not installed");
        return;
    }
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        ours += RunProcess({selfPath, "--read", path.string()});
        theirs += RunProcess({"midicsv", path.string(), "/dev/null"});
    }
    std::filesystem::remove(path);
    std::size_t events;
    liveBytes.store(0);
    peakBytes.store(0);
    counting.store(true);
    {
        MidiFile file(bytes, false);
        events = EventCount(file);
        NotePeak(liveBytes.load());
    }
    counting.store(false);
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["midicsv_ms"] = theirs / n * 1e3;
    state.counters["speedup"] = theirs / ours;
    state.counters["events_per_s_whole_process"] = static_cast<double>(events) / (ours / n);
    state.counters["heap_bytes_per_event"] = static_cast<double>(peakBytes.load()) / static_cast<double>(events);
}
BENCHMARK(BM_ProcessReadVsMidicsv)
    ->ArgName("fullStatus")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}  // namespace

// With --read FILE the program is the whole-process reader that the paired case times: it reads
// the file, releases it and exits.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0) {
        MidiFile file{std::filesystem::path(argv[2]), false};
        return EventCount(file) > 0 ? 0 : 1;
    }
    selfPath = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
