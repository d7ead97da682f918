// The real scene renders the first seconds of the sample piece to a video file through the Create
// Video panel, and the file holds what the render settings ask for, as ffprobe reads it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// The second process of the test below: a long render into the file it is given, until it is killed.
TEST_F(VideoEndToEnd, DISABLED_RenderUntilKilled) {
    const char* target = std::getenv("TONELUME_RENDER_UNTIL_KILLED");
    if (!target) GTEST_SKIP() << "run by RenderKilledPartWayLeavesNothingAfterTheNextStart";
    ASSERT_NO_FATAL_FAILURE(StartScene());
    scene->UseMovieCapture = false;
    ASSERT_NO_FATAL_FAILURE(StartShortRender(600));
    renderer->SetSaveFilenameAfterOpen(target);
    RunUntil([] { return false; }, 600);
}

TEST_F(VideoEndToEnd, RenderKilledPartWayLeavesNothingAfterTheNextStart) {
    namespace fs = std::filesystem;
    const fs::path chosen = folder / "Killed Song.mp4";
    const pid_t child = ::fork();
    if (child == 0) {
        setenv("TONELUME_RENDER_UNTIL_KILLED", chosen.c_str(), 1);
        setenv("TONELUME_TEST_DATA_ROOT", data.parent_path().c_str(), 1);
        ::execl("/proc/self/exe", "video_e2e_test", "--gtest_filter=VideoEndToEnd.DISABLED_RenderUntilKilled",
                "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // The render's unfinished file beside the chosen one, under the child's temporary name.
    const fs::path temp = folder / (".Killed Song.mp4." + std::to_string(child) + ".tltmp");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::error_code ec;
    while (!(fs::exists(temp, ec) && fs::file_size(temp, ec) > 1000) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The killed child never reached its TearDown: its own scratch folder is ours to remove.
    fs::remove_all(fs::temp_directory_path() / ("tonelume-video-" + std::to_string(child)), ec);
    ASSERT_TRUE(fs::exists(temp)) << "the killed render left its unfinished file";
    EXPECT_FALSE(fs::exists(chosen));

    ASSERT_NO_FATAL_FAILURE(StartScene());
    EXPECT_FALSE(fs::exists(temp)) << "the next start removes what the killed render left";
    EXPECT_FALSE(fs::exists(chosen));
    for (const fs::directory_entry& entry : fs::directory_iterator(data))
        EXPECT_NE(entry.path().extension(), ".tltemps") << "the killed render's record goes too";
}

}  // namespace
