// The render's sound pass mixes many steps of the render clock within one frame; the sound it
// records is the sound the pass made stepping one step a frame, sample by sample, and a render
// made after another starts from silence. The recorded sound is kept in a temporary file, not in
// memory, and the file is gone once the render ends, finished or cancelled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/app_env.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/devices/dialogs.h"
#include "render/CreateVideo.h"
#include "render/VideoRenderer.h"
#include "support/short_render.h"

namespace {

namespace fs = std::filesystem;

class RenderAudioBlocks : public ShortRenderHarness {
  protected:
    void SetUp() override {
        ShortRenderHarness::SetUp();
        out = data / "blocks.mp4";
        FileDialogs::SetPresenter(
            [this](const FileDialogRequest&, FileDialogs::Done done) { done({out.string()}); });
    }
    void TearDown() override {
        VideoRenderer::audioPassStepsPerFrame = stepsBefore;
        FileDialogs::SetPresenter(nullptr);
        ShortRenderHarness::TearDown();
    }

    struct Pass {
        std::vector<float> sound;  // interleaved stereo
        int frames = 0;            // engine frames the pass took
    };
    // The sound pass of [0, seconds] of the loaded piece, `steps` steps of the render clock a
    // frame at most; the render is cancelled once its video pass begins. `meanwhile` runs every
    // frame from the render's start until its sound pass begins.
    Pass RenderSound(int steps, float seconds, const std::function<void()>& meanwhile = {}) {
        VideoRenderer::audioPassStepsPerFrame = steps;
        Pass pass;
        StartShortRender(seconds, 60);
        if (HasFatalFailure()) return pass;
        VideoRenderer* renderer = scene->videoCaptureCam.Get();
        EXPECT_TRUE(RunUntil([&] {
            const bool started = scene->isCreatingVideo && renderer->audioRenderStarted;
            if (!started && meanwhile) meanwhile();
            return started;
        }));
        const int64_t frame0 = Time::frameCount();
        EXPECT_TRUE(RunUntil([&] { return scene->isRenderingVideo || !scene->isCreatingVideo; }));
        pass.frames = static_cast<int>(Time::frameCount() - frame0);
        if (renderer->renderAudioClip) pass.sound = renderer->renderAudioClip->GetData();
        if (scene->isCreatingVideo) CancelRender();
        return pass;
    }
    void CancelRender() {
        scene->UIManager->CreateVideo->CancelCreateVideo();
        EXPECT_TRUE(RunUntil([&] { return !scene->isCreatingVideo; }));
        Frame(10);
    }

    static constexpr float kSeconds = 4;
    size_t Rate2() const { return 2 * static_cast<size_t>(hub->audioEngine->OutputSampleRate()); }

    std::filesystem::path out;
    const int stepsBefore = VideoRenderer::audioPassStepsPerFrame;
};

double Rms(const std::vector<float>& v, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += double(v[i]) * v[i];
    return n ? std::sqrt(sum / double(n)) : 0;
}

float Peak(const std::vector<float>& v, size_t n) {
    float peak = 0;
    for (size_t i = 0; i < std::min(n, v.size()); ++i) peak = std::max(peak, std::fabs(v[i]));
    return peak;
}

// The program's open files that are the render's sound.
int OpenSoundFiles() {
    int open = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path(), linkError).string().find("RenderSound") != std::string::npos) ++open;
    }
    return open;
}

// Files of the render's sound with a name in the data folder.
int NamedSoundFiles() {
    int named = 0;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(AppEnv::DataFolder(), ec))
        if (entry.path().filename().string().find("RenderSound") != std::string::npos) ++named;
    return named;
}

// The same range rendered one step a frame and in blocks, each time in a program of its own
// started afresh (the clock then starts from another time each run).
TEST_F(RenderAudioBlocks, BlocksRecordTheSoundOfOneStepAFrame) {
    StartProgram();
    ASSERT_TRUE(hub->MIDILoaded);
    const Pass stepped = RenderSound(1, kSeconds);
    Engine::Reset();
    StartProgram();
    const Pass blocks = RenderSound(120, kSeconds);

    // One step a frame takes a frame per 1/60 s; the blocks take a few frames.
    EXPECT_GE(stepped.frames, static_cast<int>(kSeconds * 60));
    EXPECT_LE(blocks.frames, stepped.frames / 10);
    // Both hold the whole range, to the sample frame.
    EXPECT_EQ(stepped.sound.size(), static_cast<size_t>(kSeconds * Rate2()));
    EXPECT_EQ(blocks.sound.size(), stepped.sound.size());
    const size_t n = std::min(stepped.sound.size(), blocks.sound.size());
    const double level = Rms(stepped.sound, n);
    EXPECT_GT(level, 0.002) << "the piece sounds in the range";
    std::vector<float> difference(n);
    for (size_t i = 0; i < n; ++i) difference[i] = stepped.sound[i] - blocks.sound[i];
    EXPECT_LT(Peak(difference, n), 1e-4f) << "largest difference of a sample";
    EXPECT_LT(Rms(difference, n), level * 1e-4);
}

// A render made after another, in one program, while the sound card goes on mixing as the second
// render makes ready: its sound is silent up to its first note, then the first render's.
TEST_F(RenderAudioBlocks, ASecondRenderStartsFromSilence) {
    StartProgram();
    ASSERT_TRUE(hub->MIDILoaded);
    // The first pass ends with notes sounding, within one of the synthesiser's blocks.
    const Pass first = RenderSound(120, kSeconds + 1.0f / 60);
    AudioEngine& engine = *hub->audioEngine;
    const Pass second = RenderSound(120, kSeconds, [&] { engine.Render(512); });

    ASSERT_EQ(second.sound.size(), static_cast<size_t>(kSeconds * Rate2()));
    ASSERT_GT(first.sound.size(), second.sound.size());
    // The piece's first note sounds after its 3 s lead-in.
    const size_t leadIn = 3 * Rate2() - Rate2() / 60;
    EXPECT_GT(Peak(first.sound, second.sound.size()), 0.01f);
    EXPECT_EQ(Peak(second.sound, leadIn), 0.0f) << "nothing of the first render's end rings on";
    // The same notes follow; the synthesiser's voices differ from a fresh program's by a hair.
    const size_t n = second.sound.size();
    std::vector<float> difference(n);
    for (size_t i = 0; i < n; ++i) difference[i] = second.sound[i] - first.sound[i];
    EXPECT_LT(Rms(difference, n), Rms(first.sound, n) * 0.01) << "the second render sounds as the first";
}

TEST_F(RenderAudioBlocks, TheRecordedSoundStaysInAFileThatIsGoneWhenTheRenderEnds) {
    StartProgram();
    ASSERT_TRUE(hub->MIDILoaded);
    VideoRenderer* renderer = scene->videoCaptureCam.Get();
    ASSERT_EQ(OpenSoundFiles(), 0);
    VideoRenderer::audioPassStepsPerFrame = 1;  // a sound pass long enough to cancel

    enum class End { Finished, CancelledInTheSoundPass, CancelledInTheVideoPass };
    for (End end : {End::CancelledInTheSoundPass, End::CancelledInTheVideoPass, End::Finished}) {
        SCOPED_TRACE(static_cast<int>(end));
        StartShortRender(2, 30);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(RunUntil([&] { return scene->isCreatingVideo && renderer->audioRenderStarted; }));
        EXPECT_EQ(OpenSoundFiles(), 1) << "the sound pass records into its file";
        EXPECT_EQ(NamedSoundFiles(), 0) << "the file has no name to be left behind";
        if (end == End::CancelledInTheSoundPass) {
            ASSERT_TRUE(scene->isRenderingAudio);
            CancelRender();
        } else {
            ASSERT_TRUE(RunUntil([&] { return scene->isRenderingVideo || !scene->isCreatingVideo; }));
            ASSERT_TRUE(renderer->renderAudioClip);
            EXPECT_FALSE(renderer->renderAudioClip->InMemory()) << "the video pass reads the sound from the file";
            EXPECT_EQ(renderer->renderAudioClip->samples, 2 * hub->audioEngine->OutputSampleRate());
            EXPECT_EQ(OpenSoundFiles(), 1);
            if (end == End::CancelledInTheVideoPass) {
                CancelRender();
            } else {
                EXPECT_TRUE(RunUntil([&] { return !scene->isCreatingVideo; }, 60)) << "the render did not end";
                Frame(10);
                EXPECT_TRUE(fs::exists(out));
            }
        }
        EXPECT_FALSE(renderer->renderAudioClip);
        EXPECT_EQ(OpenSoundFiles(), 0) << "the render's end closes the file";
        EXPECT_EQ(NamedSoundFiles(), 0);
    }
}

}  // namespace
