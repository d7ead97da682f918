// The render's arithmetic: frame times, tick rounding, the frame-ready wait's limit, the sound's
// gain and chunk size, the output name, and the panel's bit rates and labels.

#include <gtest/gtest.h>

#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "render/CreateVideo.h"
#include "render/VideoRenderer.h"

namespace {

TEST(RenderFrameRules, FrameTimesComeFromTheFrameIndexAndTicksRoundHalvesToEven) {
    EXPECT_DOUBLE_EQ(VideoRenderer::FrameTrackTime(0, 30, 12.5f), 12.5);
    // The time is the frame index over the frame rate, added to the start: 45 / 30 is 1.5 s, and
    // 12.5 + 1.5 gives 14.
    EXPECT_DOUBLE_EQ(VideoRenderer::FrameTrackTime(45, 30, 12.5f), 14.0);
    // Frame 3 of 30 per second is 0.1 s exactly as far as double division goes, not a sum.
    EXPECT_DOUBLE_EQ(VideoRenderer::FrameTrackTime(108000, 30, 0), 3600.0);
    EXPECT_EQ(VideoRenderer::RoundTicks(2.5), 2);
    EXPECT_EQ(VideoRenderer::RoundTicks(3.5), 4);
    EXPECT_EQ(VideoRenderer::RoundTicks(3.49), 3);
}

// With a measured wait the limit is 1 s through frame 10, then 20 times that wait but at most 1 s
// through frame 99, and a tighter figure from frame 100. The back end matters in that last stage:
// 0.02 s gives 0.05 s for the first and 0.07 s for the second, while at frame 99 the second still
// gets 0.4 s.
TEST(RenderFrameRules, TheFrameReadyWaitFollowsTheLongestWaitSeen) {
    struct Case {
        float seekWaitMax;
        int frame;
        bool secondBackEnd;
        float limit;
    };
    const Case cases[] = {
        {-1, 200, false, 1},       // nothing measured yet
        {0.02f, 10, false, 1},     // frames 0 to 10 always allow 1 s
        {0.02f, 11, false, 0.4f},  // 20 times the longest wait up to frame 99
        {0.02f, 99, true, 0.4f},
        {0.02f, 100, false, 0.05f},
        {0.02f, 100, true, 0.07f},
        {0.06f, 50, false, 1},  // 1.2 s is cut to 1 s
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VideoRenderer::FrameWaitLimit(c.seekWaitMax, c.frame, c.secondBackEnd), c.limit)
            << c.seekWaitMax << " at frame " << c.frame;
}

// Boosts follow the fifth power of 1 + v / 5, cuts follow that sum itself. So 2.5 gives 1.5 to the
// fifth, 7.59375, and 5 gives 2 to the fifth, 32, but -2.5 gives just 0.5 and -5 is silence.
TEST(RenderAudioRules, GainAndChunkSizes) {
    EXPECT_FLOAT_EQ(VideoRenderer::RenderGain(0), 1);
    EXPECT_FLOAT_EQ(VideoRenderer::RenderGain(5), 32);
    EXPECT_FLOAT_EQ(VideoRenderer::RenderGain(2.5f), 7.59375f);
    EXPECT_FLOAT_EQ(VideoRenderer::RenderGain(-2.5f), 0.5f);
    EXPECT_FLOAT_EQ(VideoRenderer::RenderGain(-5), 0);
    struct Case {
        int fps;
        const char* codec;
        int rate;
        int size;
    };
    // The chunk is the sample rate over the interleave factor. That factor is the frame rate for
    // H264 (48000 / 30 = 1600) and half of it for Lagarith and MagicYUV (48000 / 15 = 3200), so
    // their chunks cover two frames. A rate of 0 gives 0.
    const Case cases[] = {{30, "H264", 48000, 1600}, {30, "H264", 44100, 1470}, {60, "H264", 48000, 800},
                          {30, "Lagarith", 48000, 3200}, {60, "MagicYUV", 44100, 1470}, {30, "H264", 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(VideoRenderer::SampleCommitSize(c.rate, VideoRenderer::InterleaveFactor(c.fps, c.codec)), c.size)
            << c.codec << " at " << c.fps << " fps, " << c.rate << " Hz";
}

TEST(RenderOutputRules, PieceTitlesBecomeFileNamesWithoutDots) {
    // Media endings go in either letter case, even two in a row, a dot before a space vanishes,
    // and a dot between letters becomes an underscore. A slash is dropped, since it would split
    // the name into folders.
    const std::pair<const char*, const char*> cases[] = {
        {"Nocturne op. 9.mid", "Nocturne op 9"}, {"Prelude.MID", "Prelude"}, {"Etude No. 3.wav", "Etude No 3"},
        {"A.B", "A_B"}, {"", ""}, {"Song.midi", "Song"}, {"AC/DC.mp4", "ACDC"}, {"clip.MOV.mov", "clip"}};
    for (auto [title, name] : cases) EXPECT_EQ(VideoRenderer::ReplaceIllegalCharacters(title), name) << title;
}

class CreateVideoRules : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        scene = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        panel = GameObject::Create("CreateVideo Prefab")->AddComponent<CreateVideo>();
        panel->SceneSingleton = scene;
    }
    void TearDown() override { Engine::Reset(); }
    Handle<SceneSingleton> scene;
    Handle<CreateVideo> panel;
};

TEST_F(CreateVideoRules, BitRateFollowsResolutionQualityAndFrameRate) {
    struct Case {
        const char* resolution;
        const char* quality;
        int fps;
        int bitrate;
        int megabytesPerMinute;
    };
    const Case cases[] = {{"720p", "medium", 30, 4, 30}, {"1080p", "high", 30, 12, 80}, {"4K", "best", 60, 80, 600},
                          {"1080p", "medium", 60, 12, 80}, {"1080p", "high", 60, 24, 160}};
    for (const Case& c : cases) {
        scene->VideoResolution = c.resolution;
        scene->VideoQuality = c.quality;
        scene->RenderFramerate = c.fps;
        panel->SetVideoBitrate();
        EXPECT_EQ(scene->VideoBitrate, c.bitrate) << c.resolution << " " << c.quality << " " << c.fps;
        // The table is written for 30 frames per second: 4K at best holds 300 MB per minute, and
        // 300 * 60 / 30 gives the 600 expected.
        EXPECT_EQ(CreateVideo::BitrateTable(c.resolution, c.quality).megabytesPerMinute * c.fps / 30,
                  c.megabytesPerMinute);
    }
    // An unlisted resolution still yields a size of 40, so known has to be read to tell it from a
    // real entry.
    EXPECT_FALSE(CreateVideo::BitrateTable("8K", "high").known);
    EXPECT_EQ(CreateVideo::BitrateTable("8K", "high").megabytesPerMinute, 40);
}

TEST_F(CreateVideoRules, ChoicesOutsideTheListsLeaveTheSettings) {
    scene->RenderFramerate = 60;
    panel->VideoFramerateControlAction(7);
    EXPECT_EQ(scene->RenderFramerate, 60);
    panel->VideoFramerateControlAction(0);
    EXPECT_EQ(scene->RenderFramerate, 30);
    panel->VideoQualityControlAction(2);
    EXPECT_EQ(scene->VideoQuality, "best");
    panel->VideoQualityControlAction(-1);
    EXPECT_EQ(scene->VideoQuality, "best");
    // The entry number runs against the flag: entry 0 sets UseMovieCapture and entry 1 clears it.
    panel->RenderFrameworkControlAction(1);
    EXPECT_FALSE(scene->UseMovieCapture);
    panel->RenderFrameworkControlAction(0);
    EXPECT_TRUE(scene->UseMovieCapture);
}

TEST_F(CreateVideoRules, StoredFormatsOutsideThePlatformListsFallBackToTheFirstEntry) {
    scene->RenderVideoCodec = "4444";
    scene->RenderAudioCodec = "Apple";
    scene->RenderExtension = ".mov";
    panel->ValidateFormats();
    EXPECT_EQ(scene->RenderVideoCodec, "H264");
    EXPECT_EQ(scene->RenderAudioCodec, "AAC");
    EXPECT_EQ(scene->RenderExtension, ".mp4");
    scene->RenderVideoCodec = "MagicYUV";
    scene->RenderExtension = ".avi";
    panel->ValidateFormats();
    EXPECT_EQ(scene->RenderVideoCodec, "MagicYUV");
    EXPECT_EQ(scene->RenderExtension, ".avi");
}

// The answer depends on the codec's name and not on the platform's list: 4444 keeps transparency
// although ValidateFormats replaces it above.
TEST_F(CreateVideoRules, TransparencyNeedsACodecThatKeepsIt) {
    for (auto [codec, keeps] : {std::pair{"4444", true}, {"Lagarith", true}, {"MagicYUV", true}, {"H264", false},
                                {"HEVC", false}, {"422", false}}) {
        scene->RenderVideoCodec = codec;
        EXPECT_EQ(panel->VideoCodecSupportsTransparent(), keeps) << codec;
    }
    EXPECT_EQ(CreateVideo::VideoCodecLabel("H264"), "H.264");
    EXPECT_EQ(CreateVideo::VideoCodecLabel("422"), "ProRes 422");
    EXPECT_EQ(CreateVideo::VideoCodecLabel("MagicYUV"), "MagicYUV");
    // The position is left open, as only -1 has a fixed meaning: the codec is not in the list.
    EXPECT_GE(CreateVideo::GetCodecIndex("magicyuv"), 0);
    EXPECT_EQ(CreateVideo::GetCodecIndex("lagarith"), -1);
    EXPECT_EQ(CreateVideo::TwoDecimals(0), "0");
    EXPECT_EQ(CreateVideo::TwoDecimals(1.5f), "1.5");
    EXPECT_EQ(CreateVideo::TwoDecimals(-2.25f), "-2.25");
}

}  // namespace
