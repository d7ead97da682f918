// The real scene starts on the real clock with SDL's disk audio driver, loads a sample piece and
// plays it: the piece's first notes are in the sound written to the disk file, each where the
// output had got to when the note was due.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "platform/devices/backend.h"
#include "platform/core/engine.h"
#include "platform/render/scene.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60;

fs::path Root() {
    return fs::temp_directory_path() / ("tonelume-e2e-sound-" + std::to_string(::getpid()));
}

class SoundEndToEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        fs::remove_all(Root());
        fs::create_directories(Root());
        // The output device writes what it plays to a file (read before SDL's audio starts).
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (Root() / "output.raw").c_str(), 1);
        window_ = Window::Create("Tonelume", 640, 360).release();
    }
    static void TearDownTestSuite() {
        Engine::Reset();
        RenderPipeline::Shutdown();
        delete window_;
        window_ = nullptr;
        BackendClient::WaitForFetches(true);
        fs::remove_all(Root());
    }
    static inline Window* window_ = nullptr;

    void SetUp() override {
        setenv("XDG_DATA_HOME", (Root() / "data").c_str(), 1);
        unsetenv("TONELUME_PLATFORM");
        Engine::Reset();
        Time::UseRealClock();
    }
    void TearDown() override { Engine::Reset(); }

    // One frame, then the rest of 1/60 s; each frame pairs the real time with the frames mixed.
    void Frame() {
        Engine::RunFrame();
        if (MIDIControl* hub = MIDIControl::Instance.Get(); hub && hub->audioEngine && hub->audioEngine->IsDeviceOpen())
            pace.push_back({Time::realtimeSinceStartup(), double(hub->audioEngine->MixedFrames())});
        std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
    }
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 60) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
        }
        return true;
    }

    // The output's position for a real time, by a straight-line fit over the frames' pairs: the disk
    // driver keeps its own pace, near but not exactly real time.
    double OutputFrameAt(double realTime) const {
        double n = double(pace.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const auto& [x, y] : pace) {
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        return slope * realTime + (sy - slope * sx) / n;
    }

    std::vector<std::pair<double, double>> pace;
};

TEST_F(SoundEndToEnd, TheFirstNotesOfASamplePieceAreInTheOutputAtTheirTimes) {
    BuildScene();
    ASSERT_TRUE(RunUntil([] { return SceneSingleton::Instance->sceneInitialized; })) << "start-up did not finish";
    Handle<SceneSingleton> scene = SceneSingleton::Instance;
    Handle<MIDIControl> hub = MIDIControl::Instance;
    ASSERT_TRUE(hub->audioEngine->IsDeviceOpen()) << "the start-up opens the output";
    ASSERT_TRUE(hub->midiStreamPlayer->IsLoaded()) << "the start-up loads the SoundFont";
    const int rate = hub->audioEngine->OutputSampleRate();

    int piece = -1;
    for (size_t i = 0; i < scene->piecesList.size(); ++i)
        if (scene->piecesList[i].MIDIFile == "Beethoven - Fur Elise.mid") piece = int(i);
    ASSERT_GE(piece, 0);
    scene->StartCoroutine(scene->ChangePieceTo(piece, false));
    ASSERT_TRUE(RunUntil([&] { return scene->selectedPieceIndex == piece && !hub->loading && hub->MIDILoaded; }));
    ASSERT_EQ(hub->MIDISoundOn, 1);

    std::vector<float> starts;
    for (const MidiTrack& track : *hub->sequencer->tracks)
        for (const MidiEventPtr& e : track)
            if (auto note = EventCast<NoteOnEvent>(e); note && note->Velocity() > 0) starts.push_back(note->StartTime);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    ASSERT_GE(starts.size(), 6u);

    hub->StartCoroutine(hub->StartTrack());
    MidiSequencer& main = *hub->sequencer;
    ASSERT_TRUE(RunUntil([&] { return main.State == MidiSeqStates::Playing; }, 20)) << "after the lead-in";
    ASSERT_TRUE(RunUntil([&] { return main.time > starts[5] + 0.5; }, 20));
    // The real time at which the main sequencer's time was 0.
    const double zero = main.timePlayStarted - main.sequencerTimePlayStarted;
    hub->audioEngine->CloseDevice();  // the driver closes its file

    std::ifstream in(Root() / "output.raw", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    std::vector<float> samples(bytes.size() / sizeof(float));  // interleaved stereo floats
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    // Loudness in windows of 2 ms.
    const int window = rate / 500;
    std::vector<float> level;
    for (size_t w = 0; (w + 1) * window * 2 <= samples.size(); ++w) {
        double sum = 0;
        for (size_t i = w * window * 2; i < (w + 1) * window * 2; ++i) sum += double(samples[i]) * samples[i];
        level.push_back(float(std::sqrt(sum / (window * 2))));
    }
    auto windowAt = [&](double frame) { return std::clamp<long>(long(frame / window), 0, long(level.size()) - 1); };

    // Where each note begins: from silence for the first, where the sound rises most for the rest.
    const double frames2 = 2 * kFrame * rate;  // two frames of the program
    const double first = OutputFrameAt(zero + starts[0]);
    ASSERT_LT(first + frames2, double(level.size()) * window) << "the output reaches the first note";
    std::vector<double> lateness;  // seconds after the note was due
    long onset = -1;
    for (long w = windowAt(first - 0.5 * rate); w < windowAt(first + 2 * frames2) && onset < 0; ++w)
        if (level[size_t(w)] > 1e-3f) onset = w;
    ASSERT_GE(onset, 0) << "the first note sounds";
    lateness.push_back((double(onset) * window - first) / rate);
    for (long w = windowAt(first - 0.5 * rate); w < windowAt(first - frames2); ++w)
        ASSERT_LT(level[size_t(w)], 1e-5f) << "silence before the first note";
    for (size_t n = 1; n < 6; ++n) {
        const double expected = OutputFrameAt(zero + starts[n]);
        long best = -1;
        float rise = 0;
        for (long w = windowAt(expected - 2 * frames2); w <= windowAt(expected + 2 * frames2); ++w) {
            const float r = level[size_t(w)] - level[size_t(std::max(0L, w - 3))];
            if (r > rise) {
                rise = r;
                best = w;
            }
        }
        ASSERT_GE(best, 0) << "note " << n << " at " << starts[n] << " s sounds";
        lateness.push_back((double(best) * window - expected) / rate);
    }

    // The output's own delay (the frame a note waits for, the device's buffer, the attack) is the
    // same for every note; around it each note is within three frames of its time (one frame may
    // run late on a busy machine).
    std::vector<double> sorted = lateness;
    std::sort(sorted.begin(), sorted.end());
    const double delay = (sorted[2] + sorted[3]) / 2;
    std::string all;
    for (double l : lateness) all += std::to_string(int(std::lround(l * 1000))) + " ms ";
    EXPECT_GE(delay, -kFrame) << all;
    EXPECT_LE(delay, 3 * kFrame) << all;
    for (size_t n = 0; n < lateness.size(); ++n)
        EXPECT_NEAR(lateness[n], delay, 3 * kFrame) << "note " << n << " at " << starts[n] << " s; " << all;
}

}  // namespace
