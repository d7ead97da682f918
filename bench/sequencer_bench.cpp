// Loading a large piece into the three sequencers, and playing it on the manual clock.
//
//   BM_LoadThreeSequencers/N    one load of "mainTrack" from the file, then the two shared loads
//   BM_LoadMainSequencer/N      the load of "mainTrack" alone
//   BM_MemoryPerNoteAfterLoad/N the heap and resident set a load keeps per note; "resident_mb" the
//                               process's resident set after the loads, "peak_resident_mb" its peak
//   BM_PlayTenMinutes/N         600 s at 60 frames a second; "per_frame" is the cost of one frame
//
// N is the number of notes in the piece; the piece always lasts ten minutes, so a larger N means
// denser music, not a longer one.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "midi/EventArena.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "playback/MidiSequencer.h"
#include "generated_piece.h"
#include "process_cpu.h"

namespace {

using bench::PieceWithNotes;
constexpr double kSeconds = bench::kPieceSeconds;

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
BENCHMARK(BM_LoadThreeSequencers)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_LoadMainSequencer)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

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
        ResetPeakResident();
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
            state.counters["resident_mb"] = double(ResidentBytes()) / 1e6;
            state.counters["peak_resident_mb"] = double(PeakResidentBytes()) / 1e6;
        }
        Engine::Reset();
    }
}
BENCHMARK(BM_MemoryPerNoteAfterLoad)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);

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
BENCHMARK(BM_PlayTenMinutes)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
