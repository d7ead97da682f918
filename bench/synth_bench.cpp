// Offline synthesis speed: a dense 60 s passage (about 64 voices sounding at once) rendered
// through the audio engine and the SoundFont synthesiser, one video frame of audio at a time.
// "x_realtime" is seconds of audio made per second of work.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/synth.h"

namespace {

// Feeds a repeatable stream of pseudo-random notes to a synthesiser attached to an engine, and
// pulls the sound out block by block. Notes due by a block's start go in before that block is
// rendered. One engine and synth serve every iteration of a run, so each pass first clears the
// synth. The SoundFont path comes from the environment, and a variable set to empty still replaces
// the default.
std::string Soundfont() {
    const char* env = std::getenv("TONELUME_BENCH_SOUNDFONT");
    return env ? env : "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

void BM_DensePassageOffline(benchmark::State& state) {
    constexpr int kRate = 48000;
    constexpr int kFrameRate = 60;
    constexpr int kBlock = kRate / kFrameRate;
    constexpr double kSeconds = 60.0;
    const int noteEveryMs = int(state.range(0));

    AudioEngine engine(kRate);
    SoundfontSynth synth(engine);
    synth.LoadSoundfont(Soundfont());
    synth.SetReverb(0.925f, 0.875f, 3.0f);
    synth.SetVolume(0.4f);
    std::vector<float> block(size_t(kBlock) * 2);

    double voiceSum = 0;
    int64_t voiceSamples = 0;
    for (auto _ : state) {
        synth.ClearAll();
        // Restarting the seed gives every iteration the same notes, so their times compare.
        uint32_t seed = 12345;
        int nextNoteMs = 0;
        const int blocks = int(kSeconds * kFrameRate);
        for (int b = 0; b < blocks; ++b) {
            const int nowMs = b * 1000 / kFrameRate;
            // Catches up on the notes due. At 44 ms spacing, block 3 starts at 50 ms and plays the
            // note of 44 ms.
            while (nextNoteMs <= nowMs) {
                seed = seed * 1664525u + 1013904223u;
                // The remainder keeps notes within 36 to 95.
                const int note = 36 + int((seed >> 16) % 60);
                const int velocity = 60 + int((seed >> 8) % 60);
                synth.NoteOn(0, note, velocity, 3000);
                nextNoteMs += noteEveryMs;
            }
            engine.Render(block.data(), kBlock);
            if (b % 30 == 0) {
                voiceSum += synth.ActiveVoices();
                ++voiceSamples;
            }
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["voices"] = voiceSamples ? voiceSum / double(voiceSamples) : 0;
}

}  // namespace

BENCHMARK(BM_DensePassageOffline)->Arg(44)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
