// The real scene renders the first seconds of the sample piece to a video file through the Create
// Video panel, and the file holds what the render settings ask for, as ffprobe reads it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "app/BuildScene.h"
#include "app/DrawFrame.h"
#include "app/SceneSingleton.h"
#include "support/short_render.h"
#include "support/video_probe.h"
#include "platform/core/engine.h"
#include "platform/render/assets.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "render/CreateVideo.h"
#include "render/VideoRenderer.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"

namespace {

class VideoEndToEnd : public ShortRenderHarness {
  protected:
    void SetUp() override {
        ShortRenderHarness::SetUp();
        DrawEveryFrame(true);
        runLimit = 120;
        folder = std::filesystem::temp_directory_path() / ("tonelume-video-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        ShortRenderHarness::TearDown();
        std::filesystem::remove_all(folder);
    }
    // The scene started, the welcome closed, the sample piece loaded.
    void StartScene() {
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_TRUE(RunUntil([&] { return !hub->loading && hub->MIDILoaded; }));
        renderer = scene->videoCaptureCam;
        ASSERT_TRUE(renderer);
    }
    // A small render of the range's first seconds, started from the panel's render button with
    // the save dialog's answer `path`.
    void Render(const std::filesystem::path& path, float seconds) {
        ASSERT_NO_FATAL_FAILURE(StartShortRender(seconds));
        EXPECT_EQ(scene->UIManager->SaveFileAsyncFunction, "SetSaveFilenameAndPath");
        renderer->SetSaveFilenameAfterOpen(path.string());
        ASSERT_TRUE(RunUntil([&] { return scene->isCreatingVideo; }, 30)) << "the render did not start";
        ASSERT_TRUE(RunUntil([&] { return !scene->isCreatingVideo; })) << "the render did not end";
        // The encoder finishes, then the completion alert names the file.
        ASSERT_TRUE(RunUntil([&] {
            ModalWindowAlert* alert = scene->UIManager->ModalWindowAlert.Get();
            return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == "Render Complete";
        }, 60));
        EXPECT_FALSE(scene->UIManager->CreateVideo) << "the panel closes after the render";
        EXPECT_EQ(scene->UIManager->ModalWindowAlert->modalWindowTextComponent->text,
                  "File saved as:\n\n\n" + path.filename().string() + "\n\n");
    }

    std::filesystem::path folder;
    Handle<VideoRenderer> renderer;
};

TEST_F(VideoEndToEnd, BasicRecorderWritesEveryFrameWithTheRecordedSound) {
    ASSERT_NO_FATAL_FAILURE(StartScene());
    scene->UseMovieCapture = false;
    const std::filesystem::path path = folder / "clip.mp4";
    ASSERT_NO_FATAL_FAILURE(Render(path, 2));

    ASSERT_TRUE(std::filesystem::exists(path));
    std::map<std::string, std::string> video = Probe(path, "v:0");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["width"], "320");
    EXPECT_EQ(video["height"], "180");
    EXPECT_EQ(video["nb_read_frames"], "60") << "2 s at 30 frames per second";
    std::map<std::string, std::string> audio = Probe(path, "a:0");
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["channels"], "2");
    EXPECT_EQ(audio["sample_rate"], "48000");
    const std::string duration = Probe(path, "")["duration"];
    EXPECT_NEAR(std::stod(duration.empty() ? "0" : duration), 2.0, 0.1);
    // The audio pass's recording stays in the data folder as a WAV file.
    bool wav = false;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        wav |= entry.path().filename().string().rfind("TonelumeVideo", 0) == 0 && entry.path().extension() == ".wav";
    EXPECT_TRUE(wav);
    // The scene is given back: the clocks run on their own again and nothing renders.
    EXPECT_FALSE(scene->isRenderingVideo);
    EXPECT_FALSE(scene->isRenderingAudio);
    EXPECT_FALSE(hub->sequencer->renderingVideo);
}

TEST_F(VideoEndToEnd, MovieCaptureWithoutSoundWritesTheChosenCodec) {
    ASSERT_NO_FATAL_FAILURE(StartScene());
    scene->UseMovieCapture = true;
    scene->RenderVideoCodec = "MagicYUV";
    hub->MIDISoundOn = 0;
    hub->AudioSoundOn = 0;
    scene->VideoSoundOn = false;
    const std::filesystem::path path = folder / "capture.avi";
    ASSERT_NO_FATAL_FAILURE(Render(path, 1));

    ASSERT_TRUE(std::filesystem::exists(path));
    std::map<std::string, std::string> video = Probe(path, "v:0");
    EXPECT_EQ(video["codec_name"], "magicyuv");
    EXPECT_EQ(video["width"], "320");
    EXPECT_EQ(video["nb_read_frames"], "30");
    EXPECT_TRUE(Probe(path, "a:0").empty()) << "no sound is enabled";
}

}  // namespace
