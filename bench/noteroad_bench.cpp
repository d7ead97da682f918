// The note road and the synthesiser as the frame loop and the video's audio pass drive them.
//
//   BM_KeyStatePasses            one frame's merge and keyboard pass over 88 keys, most of them sounding
//   BM_DensePieceThroughTheRoad  a 60 s piece that keeps about 64 voices sounding, played by the main
//                                sequencer through the note road into the synthesiser as in a video's
//                                audio pass, rendered offline one 60 fps frame at a time; "x_realtime"
//                                is seconds of music made per second of work

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "midi/MetaEvent.h"
#include "midi/MidiEventComparer.h"
#include "midi/MidiEventCollection.h"
#include "midi/MidiFile.h"
#include "midi/NoteOnEvent.h"
#include "midi/StableListSort.h"
#include "midi/TempoEvent.h"
#include "platform/core/engine.h"
#include "platform/render/scene.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

constexpr int kPpqn = 480;
constexpr double kSeconds = 60;
constexpr int kFrameRate = 60;

std::string Soundfont() {
    const char* env = std::getenv("TONELUME_BENCH_SOUNDFONT");
    return env ? env : "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

// 60 s at 120 bpm: a note every 1/16 beat (about 31 ms), each 0.4 s long: about 13 notes, and with
// their releases about 64 voices, sound at once.
std::filesystem::path DensePiece() {
    static std::filesystem::path made;
    if (!made.empty()) return made;
    MidiEventCollection collection(1, kPpqn);
    MidiTrack& track = collection.AddTrack();
    track.push_back(MakeEvent<TempoEvent>(500000, 0));
    const int64_t lastTick = static_cast<int64_t>(kSeconds * 2 * kPpqn);
    const int step = kPpqn / 16;
    for (int64_t tick = 0, i = 0; tick < lastTick; tick += step, ++i) {
        auto on = MakeEvent<NoteOnEvent>(tick, 1, 21 + int((i * 37) % 88), 50 + int(i % 70), kPpqn * 4 / 5);
        track.push_back(on);
        track.push_back(on->OffEvent());
    }
    StableListSort::Sort(track, MidiEventComparer());
    track.push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, lastTick + kPpqn));
    auto folder = std::filesystem::temp_directory_path() / ("tonelume-noteroad-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    made = folder / "dense.mid";
    MidiFile::Export(made, collection);
    return made;
}

struct Scene {
    Handle<SceneSingleton> scene;
    Handle<MIDIControl> media;
    Scene() {
        const auto data = std::filesystem::temp_directory_path() / ("tonelume-noteroad-bench-" + std::to_string(::getpid()));
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        Engine::Reset();
        Time::UseManualClock(1.0 / kFrameRate);
        BuildScene();
        // The managers and the keyboard without the rest of the start-up.
        SceneSingleton::Instance->gameObject()->SetActive(false);
        Engine::RunFrame();
        KeyboardAnimation::Instance->StartCoroutine(KeyboardAnimation::Instance->StartKeyboardAnimation());
        scene = SceneSingleton::Instance;
        media = MIDIControl::Instance;
        scene->pianoRollMode = false;
        scene->Framerate = kFrameRate;
        media->MIDISoundOn = 1;
        media->sequencer->Id = "mainTrack";
        media->InitializeMIDIEvents();
    }
    ~Scene() { Engine::Reset(); }
};

void BM_KeyStatePasses(benchmark::State& state) {
    Scene s;
    for (int key = 0; key < 88; key += 1)
        if (key % 8) s.media->MIDINoteReceived(144, float(key), 90, 0, false, 1, -1, -1, false, false, {}, false);
    for (int key = 0; key < 88; ++key) s.media->KeyboardOnOffArray[size_t(key)] = key % 8 ? 90 : 0;
    for (auto _ : state) {
        s.media->UpdateNoteStates();
        s.media->ShowNotesOnKeyboard();
    }
}

void BM_DensePieceThroughTheRoad(benchmark::State& state) {
    Scene s;
    s.media->midiStreamPlayer->LoadSoundfont(Soundfont());
    s.scene->MIDIReverbMix = 0.75f;
    s.media->UpdateSynthReverb();
    // The video's audio pass: file notes sound, no note objects are made.
    s.scene->isCreatingVideo = true;
    s.scene->isRenderingAudio = true;
    MidiSequencer& main = *s.media->sequencer;
    main.Initialize(DensePiece(), nullptr, false, 120);
    const int rate = s.media->audioEngine->OutputSampleRate();
    std::vector<float> block(size_t(rate / kFrameRate) * 2);
    const int frames = int(kSeconds * kFrameRate);
    double voiceSum = 0;
    int voiceSamples = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.media->ClearSynth();
        main.Stop();
        main.ResetSequencer();
        s.media->ClearMIDIArrays();
        main.Play(false);
        state.ResumeTiming();
        for (int f = 0; f < frames; ++f) {
            Engine::RunFrame();
            s.media->UpdateNoteStates();
            s.media->ShowNotesOnKeyboard();
            s.media->audioEngine->Render(block.data(), rate / kFrameRate);
            if (f % 60 == 30) {
                voiceSum += s.media->midiStreamPlayer->ActiveVoices();
                ++voiceSamples;
            }
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["voices"] = voiceSamples ? voiceSum / voiceSamples : 0;
}

}  // namespace

BENCHMARK(BM_KeyStatePasses);
BENCHMARK(BM_DensePieceThroughTheRoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    // The managers load shaders and build the keyboard: they need a window.
    std::unique_ptr<Window> window = Window::Create("Tonelume", 320, 180);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Engine::Reset();
    RenderPipeline::Shutdown();
    return 0;
}
