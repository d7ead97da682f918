// A redraw of the visible notes of a 10-minute piece, as a speed or size change asks for it:
//
//   BM_SpeedRedrawInPlace  the notes on screen are updated where they stand (RedrawVisuals with the
//                          optimised and speed flags, as the editor's changes call it)
//   BM_FullRedraw          every note object is removed and drawn again (the plain redraw), the cost
//                          a speed change paid when it rebuilt the notes
//
// Both run the whole seek routine at 5 minutes into the piece, frame by frame until it ends.
// Run from the repository root, where the assets are.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/BuildScene.h"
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
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "platform/render/scene.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

constexpr int kPpqn = 480;
constexpr double kSeconds = 600;

std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / ("tonelume-seek-bench-" + std::to_string(::getpid()));
}

// Ten minutes at 120 bpm, a chord of eight notes every 1/16 beat: 64 notes a second, 38,400 in all.
void WritePiece(const std::filesystem::path& path) {
    MidiEventCollection collection(1, kPpqn);
    MidiTrack& track = collection.AddTrack();
    track.push_back(MakeEvent<TempoEvent>(500000, 0));
    const int64_t last = static_cast<int64_t>(kSeconds * 2 * kPpqn);
    for (int64_t tick = 0, i = 0; tick < last; tick += kPpqn / 4, ++i)
        for (int voice = 0; voice < 8; ++voice) {
            auto on = MakeEvent<NoteOnEvent>(tick, 1, 21 + int((i * 7 + voice * 11) % 88), 80, kPpqn);
            track.push_back(on);
            track.push_back(on->OffEvent());
        }
    StableListSort::Sort(track, MidiEventComparer());
    track.push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, last + kPpqn));
    MidiFile::Export(path, collection);
}

struct Scene {
    std::unique_ptr<Window> window;
    Handle<SceneSingleton> scene;
    Handle<MIDIControl> media;
    double now = 0;

    Scene() {
        window = Window::Create("Tonelume", 640, 360);
        setenv("XDG_DATA_HOME", (Folder() / "data").c_str(), 1);
        PackagedFiles::SetRoot("assets");
        Engine::Reset();
        Time::UseManualClock(0);
        BuildScene();
        scene = SceneSingleton::Instance;
        scene->SetEnabled(false);
        media = MIDIControl::Instance;
        std::filesystem::create_directories(UIManager::Instance->MIDIFilesDirectory);
        WritePiece(UIManager::Instance->MIDIFilesPath + "ten-minutes.mid");
        Frame();
        scene->MIDIFile = "ten-minutes.mid";
        scene->pianoRollMode = false;
        scene->AnimationDirection = "up";
        media->updatesReady = true;
        media->MIDIControlStarted = true;
        media->StartCoroutine(media->LoadTrack(false));
        while (media->loading) Frame();
        media->trackTime = 300;
        Seek(false);
    }
    ~Scene() {
        Engine::Reset();
        RenderPipeline::Shutdown();
        std::filesystem::remove_all(Folder());
    }
    void Frame() {
        now += 1.0 / 60;
        Time::SetManualTime(now);
        Engine::RunFrame();
    }
    // The redraw at the current time, run to its end.
    void Seek(bool inPlace) {
        if (inPlace)
            media->RedrawVisuals(false, true, true, true);
        else
            media->RedrawVisuals(false, false, false, true);
        Frame();
        while (media->seeking) Frame();
    }
};

void Redraw(benchmark::State& state, bool inPlace) {
    Scene s;
    for (auto _ : state) {
        s.scene->physicalAnimationSpeed *= state.iterations() % 2 ? 1.01f : 1 / 1.01f;
        s.Seek(inPlace);
    }
    size_t notes = s.media->NoteAnimation && s.media->NoteAnimation->notes
                       ? s.media->NoteAnimation->notes->transform()->children().size()
                       : 0;
    state.counters["notes_on_screen"] = static_cast<double>(notes);
}

void BM_SpeedRedrawInPlace(benchmark::State& state) {
    Redraw(state, true);
}
void BM_FullRedraw(benchmark::State& state) {
    Redraw(state, false);
}
BENCHMARK(BM_SpeedRedrawInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
