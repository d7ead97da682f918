// Loading a large piece into the three sequencers, and playing it on the manual clock.
//
//   BM_LoadThreeSequencers/N    one load of "mainTrack" from the file, then the two shared loads
//   BM_LoadMainSequencer/N      the load of "mainTrack" alone
//   BM_PlayTenMinutes/N         600 s at 60 frames a second; "per_frame" is the cost of one frame
//
// N is the number of notes in the piece; the piece always lasts ten minutes, so a larger N means
// denser music, not a longer one.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "midi/ControlChangeEvent.h"
#include "midi/EventArena.h"
#include "midi/MetaEvent.h"
#include "midi/MidiEventCollection.h"
#include "midi/MidiFile.h"
#include "midi/NoteOnEvent.h"
#include "midi/TempoEvent.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "playback/MidiSequencer.h"
#include "process_cpu.h"

namespace {

constexpr int kPpqn = 480;
constexpr int kTracks = 16;
constexpr double kSeconds = 600;

// A ten-minute piece of `notes` notes over 16 tracks, with tempo changes and a pedal every bar.
std::filesystem::path PieceWithNotes(int notes) {
    static std::map<int, std::filesystem::path> made;
    if (auto it = made.find(notes); it != made.end()) return it->second;

    MidiEventCollection collection(1, kPpqn);
    const int64_t lastTick = static_cast<int64_t>(kSeconds * 2 * kPpqn);  // 120 bpm
    MidiTrack& conductor = collection.AddTrack();
    for (int64_t tick = 0; tick < lastTick; tick += 16 * kPpqn) {
        conductor.push_back(MakeEvent<TempoEvent>(tick % (32 * kPpqn) == 0 ? 500000 : 480000, tick));
        conductor.push_back(MakeEvent<ControlChangeEvent>(tick, 1, MidiController::Sustain, 127));
        conductor.push_back(MakeEvent<ControlChangeEvent>(tick + 15 * kPpqn, 1, MidiController::Sustain, 0));
    }
    conductor.push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, lastTick));
    const int perTrack = notes / kTracks;
    for (int t = 0; t < kTracks; ++t) {
        MidiTrack& track = collection.AddTrack();
        const double spacing = static_cast<double>(lastTick) / perTrack;
        for (int i = 0; i < perTrack; ++i) {
            int64_t tick = static_cast<int64_t>(i * spacing) + t;
            auto on = MakeEvent<NoteOnEvent>(tick, t % 16 + 1, 21 + (i * 7 + t * 5) % 88, 40 + i % 80,
                                             static_cast<int>(spacing * 3) + 1);
            track.push_back(on);
            track.push_back(on->OffEvent());
        }
        int64_t end = 0;
        for (const auto& e : track) end = std::max(end, e->AbsoluteTime);
        track.push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, end));
    }
    auto folder = std::filesystem::temp_directory_path() / "tonelume-sequencer-bench";
    std::filesystem::create_directories(folder);
    auto path = folder / ("piece-" + std::to_string(notes) + ".mid");
    MidiFile::Export(path, collection);
    return made[notes] = path;
}

struct Sequencers {
    Handle<MidiSequencer> main, pianoRoll, video;
    int noteOns = 0;

    Sequencers() {
        main = GameObject::Create("mainTrack")->AddComponent<MidiSequencer>();
        pianoRoll = GameObject::Create("pianoRollNotes")->AddComponent<MidiSequencer>();
        video = GameObject::Create("createVideoAudio")->AddComponent<MidiSequencer>();
        main->Id = "mainTrack";
        pianoRoll->Id = "pianoRollNotes";
        video->Id = "createVideoAudio";
        video->fireEvents = false;
        for (MidiSequencer* s : {main.Get(), pianoRoll.Get()})
            s->NoteOnCustomEventEvent.Subscribe(
                [this](const EventPtr<NoteOnEvent>&, const std::string&, int, bool, int) { ++noteOns; });
    }
    void Load(const std::filesystem::path& path) {
        main->Initialize(path, nullptr, false, 120);
        // As the program loads them: the two others share the main one's file and lists.
        for (MidiSequencer* s : {pianoRoll.Get(), video.Get()}) s->ShareLoadOf(main.Get(), nullptr);
    }
};

void Quiet() {
    static LogCapture capture;  // keeps the "no offEvent" lines and the like off the output
    capture.Clear();
}

void BM_LoadThreeSequencers(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    auto path = PieceWithNotes(notes);
    Engine::Reset();
    Sequencers seqs;
    for (auto _ : state) {
        seqs.Load(path);
        benchmark::DoNotOptimize(seqs.main->duration);
        Quiet();
    }
    state.counters["notes"] = notes;
    state.counters["bars"] = static_cast<double>(seqs.main->bars->size());
    Engine::Reset();
}
BENCHMARK(BM_LoadThreeSequencers)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The main sequencer alone: the file read and every event's seconds; the shared loads only read the file.
void BM_LoadMainSequencer(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    auto path = PieceWithNotes(notes);
    Engine::Reset();
    Sequencers seqs;
    for (auto _ : state) {
        seqs.main->Initialize(path, nullptr, false, 120);
        benchmark::DoNotOptimize(seqs.main->duration);
        Quiet();
    }
    state.counters["notes"] = notes;
    Engine::Reset();
}
BENCHMARK(BM_LoadMainSequencer)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The heap in use plus the blocks that the MIDI reader maps for its events.
size_t HeapBytes() { return mallinfo2().uordblks + mallinfo2().hblkhd + EventArena::MappedBytes(); }

// Memory a load keeps per note: the heap in use and the resident set after the three loads,
// against before them; "main_per_note" is the main sequencer's share.
void BM_MemoryPerNoteAfterLoad(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    auto path = PieceWithNotes(notes);
    for (auto _ : state) {
        Engine::Reset();
        malloc_trim(0);
        const size_t heap0 = HeapBytes(), rss0 = ResidentBytes();
        {
            Sequencers seqs;
            seqs.main->Initialize(path, nullptr, false, 120);
            const size_t heapMain = HeapBytes();
            for (MidiSequencer* s : {seqs.pianoRoll.Get(), seqs.video.Get()}) s->ShareLoadOf(seqs.main.Get(), nullptr);
            const size_t heapShared = HeapBytes();
            Quiet();
            // Differences as signed numbers: a shared load may free more than it takes.
            state.counters["shared_per_note"] = (double(heapShared) - double(heapMain)) / notes;
            state.counters["heap_per_note"] = (double(HeapBytes()) - double(heap0)) / notes;
            state.counters["resident_per_note"] = (double(ResidentBytes()) - double(rss0)) / notes;
            state.counters["main_per_note"] = (double(heapMain) - double(heap0)) / notes;
        }
        Engine::Reset();
    }
}
BENCHMARK(BM_MemoryPerNoteAfterLoad)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlayTenMinutes(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    auto path = PieceWithNotes(notes);
    constexpr int kFrames = static_cast<int>(kSeconds * 60);
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Reset();
        Time::UseManualClock(0);
        Sequencers fresh;
        fresh.Load(path);
        Time::SetManualTime(0);
        Engine::RunFrame();
        fresh.main->Play(false);
        fresh.pianoRoll->Play(false);
        state.ResumeTiming();
        for (int frame = 1; frame <= kFrames; ++frame) {
            Time::SetManualTime(frame / 60.0);
            Engine::RunFrame();
        }
        state.counters["note_ons"] = fresh.noteOns;
        Quiet();
    }
    state.counters["notes"] = notes;
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    Engine::Reset();
}
BENCHMARK(BM_PlayTenMinutes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
