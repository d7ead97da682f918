// The recorder's texture input draws frames into two targets in turn and reads each back only after
// the next one has been drawn: every frame still reaches the file, once, in the order drawn, and
// each frame's own picture is the one read back for it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "render/RecorderCameraInput.h"
#include "support/gl_suite.h"
#include "support/video_probe.h"

namespace {

namespace fs = std::filesystem;

class RecorderInput : public GlSceneTest {
  protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        folder = fs::temp_directory_path() / ("tonelume-recorder-input-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        GlSceneTest::TearDown();
    }
    fs::path folder;
};

// Frame i is a flat grey, brighter with every frame.
void DrawFrame(RenderTexture& target, int i) {
    RenderView view;
    view.target = &target;
    view.width = target.width();
    view.height = target.height();
    const float grey = 0.05f + 0.07f * static_cast<float>(i);
    view.background = Color(grey, grey, grey, 1);
    DrawList nothing;
    GraphicsDevice::Execute(view, nothing);
}

TEST_F(RecorderInput, FramesReachTheFileInTheOrderDrawnEachWithItsOwnPicture) {
    EncoderSettings s;
    s.path = (folder / "frames.mp4").string();
    s.width = 64;
    s.height = 48;
    s.frameRate = 30;
    s.videoBitrate = 2000000;
    auto encoder = std::make_shared<MovieEncoder>(s);
    constexpr int kFrames = 12;
    std::vector<int> seen;  // the red of each picture read back, in the order read
    std::vector<RenderTexture*> targets;
    {
        RecorderTextureInput input(encoder);
        for (int i = 0; i < kFrames; ++i) {
            const std::shared_ptr<RenderTexture>& target = input.NextTarget(64, 48);
            targets.push_back(target.get());
            DrawFrame(*target, i);
            input.Commit(target, static_cast<int64_t>(i) * 1000000000LL / 30,
                         [&seen](const Image& picture) { seen.push_back(picture.pixels[0]); });
        }
        // The last frame is still being drawn; it goes with the input.
        EXPECT_EQ(seen.size(), static_cast<size_t>(kFrames - 1));
    }
    ASSERT_EQ(seen.size(), static_cast<size_t>(kFrames));
    for (int i = 1; i < kFrames; ++i) EXPECT_GT(seen[i], seen[i - 1]) << "picture " << i << " out of order";
    // The frames take turns between two targets, so one is drawn while the other is read.
    EXPECT_NE(targets[0], targets[1]);
    EXPECT_EQ(targets[0], targets[2]);

    EXPECT_EQ(encoder->FinishWriting().get(), s.path);
    EXPECT_EQ(encoder->framesWritten(), kFrames);
    EXPECT_EQ(Probe(s.path, "v:0")["nb_read_frames"], std::to_string(kFrames));
    int before = -1;
    for (int i = 0; i < kFrames; ++i) {
        const Image frame = DecodeFrame(s.path, i, folder / ("frame" + std::to_string(i) + ".png"));
        ASSERT_FALSE(frame.Empty()) << "frame " << i;
        const int red = frame.At(32, 24)[0];
        EXPECT_NEAR(red, seen[i], 4) << "frame " << i << " of the file is not the picture drawn for it";
        EXPECT_GT(red, before) << "frame " << i << " out of order";
        before = red;
    }
}

}  // namespace
