// The per-frame commit of the render's sound: chunks follow the video's time, a later start of
// the recording is silence in front, the boost scales the samples, and what reaches the recorder
// is exactly the clip's section.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/SceneSingleton.h"
#include "platform/audio/audio.h"
#include "platform/media/encode.h"
#include "platform/core/engine.h"
#include "render/VideoRenderer.h"

namespace {

namespace fs = std::filesystem;

// Commits a known ramp of sound to a real encoder as if video frames had been written, then reads
// the file back and compares it sample by sample. The fixture sets the renderer's clip, rate and
// frame count directly, so no render has to run. A test opens a recorder, commits up to one or
// more frame counts and, if it checks the sound, finishes the file last.
class RenderAudioCommit : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        folder = fs::temp_directory_path() / ("tonelume-commit-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        scene = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        scene->RenderFramerate = 30;
        scene->RenderVideoCodec = "H264";
        scene->UseMovieCapture = false;
        renderer = GameObject::Create("VideoRenderer")->AddComponent<VideoRenderer>();
        // At 30 frames a second this makes a chunk of 1600 sample frames for each video frame.
        renderer->outputSampleRate = 48000;
        // Left: frame i / 10000; right: its negative.
        std::vector<float> data(2 * 10000);
        // The ramp lets a sample's value tell its place in the clip, and the opposite signs tell
        // the channels apart.
        for (int i = 0; i < 10000; ++i) {
            data[2 * i] = static_cast<float>(i) / 10000;
            data[2 * i + 1] = -static_cast<float>(i) / 10000;
        }
        renderer->renderAudioClip = AudioClip::Create("recorded", std::move(data), 2, 48000);
    }
    void TearDown() override {
        // The recorder is static and would outlive the test; it is released before its folder is
        // removed.
        VideoRenderer::videoRecorder.reset();
        Engine::Reset();
        fs::remove_all(folder);
    }
    void Recorder(const std::string& name) {
        EncoderSettings s;
        s.path = (folder / name).string();
        s.width = 32;
        s.height = 32;
        s.frameRate = 30;
        s.sampleRate = 48000;
        s.channels = 2;
        s.audioCodec = "PCM";
        VideoRenderer::videoRecorder = std::make_shared<MovieEncoder>(s);
    }
    // The commit that runs after output frame `frames` − 1.
    void CommitAfter(int frames) {
        // The renderer keeps its count of committed chunks between calls, so a later call adds
        // just the chunks that have become due since.
        renderer->committedFrames = frames;
        renderer->finishedCommittingAudioSamples = false;
        renderer->StartCoroutine(renderer->CommitSamplesFromAudioSource());
        ASSERT_TRUE(renderer->finishedCommittingAudioSamples) << "the commit never waits";
    }
    // Finishes the file and waits for it before reading, so nothing can be committed afterwards.
    std::vector<float> Written() {
        const std::string path = VideoRenderer::videoRecorder->FinishWriting().get();
        return LoadAudioClip(path)->GetData();
    }

    fs::path folder;
    Handle<SceneSingleton> scene;
    Handle<VideoRenderer> renderer;
};

TEST_F(RenderAudioCommit, AChunkIsCommittedOnceTheVideoTimeHasPassedItsEnd) {
    Recorder("count.mov");
    CommitAfter(0);
    EXPECT_EQ(renderer->committedSamples, 0);
    EXPECT_EQ(renderer->lastCommittedSample, -1);
    CommitAfter(3);
    EXPECT_EQ(renderer->committedSamples, 3) << "chunks 0, 1 and 2";
    // The index of the last sample frame, counted from zero: 4799 after three chunks.
    EXPECT_EQ(renderer->lastCommittedSample, 3 * 1600 - 1);
    CommitAfter(4);
    EXPECT_EQ(renderer->committedSamples, 4);
    // The clip's 10000 frames run out within chunk 6.
    CommitAfter(30);
    // 10000 / 1600 is 6.25, so the seventh chunk holds the last 400 frames, and the count stops
    // there although 30 video frames have passed.
    EXPECT_EQ(renderer->committedSamples, 7);
    const std::vector<float> written = Written();
    ASSERT_EQ(written.size(), 2u * 10000);
    // The odd step makes the checks alternate between left and right samples.
    for (size_t i = 0; i < written.size(); i += 977)
        EXPECT_NEAR(written[i], (i % 2 ? -1.0f : 1.0f) * static_cast<float>(i / 2) / 10000, 1.0 / 16384) << i;
}

TEST_F(RenderAudioCommit, ALaterRecordingStartIsSilenceInFrontAndTheBoostScalesIt) {
    Recorder("offset.mov");
    // 24480 / 1600 is 15.3, so the clip begins inside a chunk and not at its edge.
    renderer->videoAudioRenderedOffset = 0.51;  // 24480 frames at 48000 Hz
    scene->RenderVolumeBoost = -2.5f;           // gain 0.5
    CommitAfter(17);
    EXPECT_EQ(renderer->committedSamples, 17);
    const std::vector<float> written = Written();
    ASSERT_EQ(written.size(), 2u * 17 * 1600);
    for (size_t frame : {size_t{0}, size_t{16000}, size_t{24479}}) EXPECT_EQ(written[2 * frame], 0.0f) << frame;
    // Chunk 15 holds 480 frames of silence, then the clip from its first frame.
    for (size_t frame : {size_t{24480}, size_t{24481}, size_t{25599}, size_t{25600}, size_t{27199}}) {
        // The frames chosen lie at the clip's start, on both sides of the next chunk's edge and at
        // the very end. Frame 25600 is clip frame 1120: 0.112, written as 0.056.
        const float clip = static_cast<float>(frame - 24480) / 10000;
        EXPECT_NEAR(written[2 * frame], 0.5f * clip, 1.0 / 16384) << frame;
        EXPECT_NEAR(written[2 * frame + 1], -0.5f * clip, 1.0 / 16384) << frame;
    }
}

TEST_F(RenderAudioCommit, NoClipOrNoRateCommitsNothing) {
    Recorder("none.mov");
    renderer->outputSampleRate = 0;
    CommitAfter(10);
    EXPECT_EQ(renderer->committedSamples, 0);
    // The rate is restored so that the missing clip alone stops the second commit.
    renderer->outputSampleRate = 48000;
    renderer->renderAudioClip.reset();
    CommitAfter(10);
    EXPECT_EQ(renderer->committedSamples, 0);
}

}  // namespace
