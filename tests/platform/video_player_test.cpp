/*
 * Drives VideoPlayer through its public calls against short clips whose flat colours give away the
 * frame number, so the picture itself can be checked and not just the counters. Calls such as
 * Prepare, Play and SetTime are requests: a worker decodes, and Update, run on the test's thread,
 * delivers events and pictures. The tests therefore issue a request, pump updates with PumpUntil
 * until its effect shows, and then compare the player's state with the events gathered in Counts.
 * Time moves only by the seconds handed to Update, which makes the frame due at each point exact.
 * The later tests add a real OpenGL context and a deliberately damaged file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/media/video.h"
#include "platform/devices/window.h"

namespace {

// 64×48, 10 fps, 30 frames, key frames every few frames, a mono sine track. Frame i is one flat
// colour with red = 8 i, so a picture tells which frame it is.
const std::string kClip = std::string(TONELUME_FIXTURES) + "/video/frames_10fps.mp4";
// 32×24, 25 fps, 25 frames, no sound, a container that does not store its frame count; red = 10 i.
const std::string kSilentClip = std::string(TONELUME_FIXTURES) + "/video/silent_25fps.webm";

// Updates without moving the clock until the condition holds (the worker decodes meanwhile).
bool PumpUntil(VideoPlayer& player, const std::function<bool()>& done, double seconds = 10) {
    // The deadline uses the steady clock, so a change of the system time cannot shorten or stretch
    // the wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // The update comes before the check, so even a condition that already holds costs one
        // update, and events waiting for delivery are seen. The condition is also tested before
        // the deadline, so one met on the last pass still counts as success.
        player.Update(0);
        if (done()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Reads the red byte of the centre pixel, four bytes per pixel: in a 64×48 picture that is (24 ×
// 64 + 32) × 4 = 6272. Rounding absorbs small errors from video compression: red 97 with step 8 is
// 12.125 and gives frame 12. The step is the red increase per frame, 8 for kClip and 10 for
// kSilentClip. An empty picture makes at() throw.
int FrameNumberInPicture(const VideoFrame& f, int step = 8) {
    size_t centre = (static_cast<size_t>(f.height / 2) * f.width + f.width / 2) * 4;
    return static_cast<int>(std::lround(f.rgba.at(centre) / double(step)));
}

// Tallies a player's events. The listeners capture this object's address, so it must stay in place
// after Watch, and one Watch per player keeps each event counted once.
struct Counts {
    int prepared = 0, started = 0, seeks = 0, loops = 0;
    // Frame numbers in the order they were reported. Tests that compare this list switch on
    // SetSendFrameReadyEvents first, and some clear it to begin from a known point.
    std::vector<int64_t> frames;
    std::vector<std::string> errors;
    void Watch(VideoPlayer& p) {
        p.prepareCompleted.AddListener([this] { ++prepared; });
        p.started.AddListener([this] { ++started; });
        p.seekCompleted.AddListener([this] { ++seeks; });
        p.loopPointReached.AddListener([this] { ++loops; });
        p.frameReady.AddListener([this](int64_t i) { frames.push_back(i); });
        p.errorReceived.AddListener([this](const std::string& e) { errors.push_back(e); });
    }
};

// Gives each test a fresh player and fresh counters, along with helpers that wait for the worker.
class VideoPlayerTest : public ::testing::Test {
  protected:
    // Attaches the listeners before the request, so no event can be missed. Tests that use Open
    // must not call Watch themselves. When it returns normally, the player is prepared, shows
    // frame 0 and is not playing. A failed ASSERT leaves only this helper, not the calling test.
    void Open(const std::string& path = kClip) {
        counts.Watch(player);
        player.SetUrl(path);
        player.Prepare();
        ASSERT_TRUE(PumpUntil(player, [&] { return player.isPrepared(); }));
    }
    // Waits for the completion event and not for a frame number, because the frame sought may be
    // the one already on show. The count is taken before the request so that this seek's own event
    // is the one awaited.
    void SeekTo(double t) {
        int before = counts.seeks;
        player.SetTime(t);
        ASSERT_TRUE(PumpUntil(player, [&] { return counts.seeks > before; })) << t;
    }
    // Moves the clock, then lets the decoder deliver what is due.
    void Advance(double seconds, int64_t expectFrame) {
        // The clock moves once, here; the pumping afterwards adds zero seconds, so player.time()
        // stays exact however long decoding takes. The result of the wait is dropped, so a caller
        // must check the frame itself if it matters.
        player.Update(seconds);
        PumpUntil(player, [&] { return player.frame() == expectFrame; }, 5);
    }
    VideoPlayer player;
    Counts counts;
};

TEST_F(VideoPlayerTest, PreparingReadsTheMediaAndShowsTheFirstFrameOnUpdate) {
    counts.Watch(player);
    // The scheme prefix is stripped, and url() gives back the plain path.
    player.SetUrl("file://" + kClip);
    EXPECT_EQ(player.url(), kClip);
    player.Prepare();
    // Gives the worker time to get ahead. The count must still be zero afterwards, since without
    // an Update nothing may be delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(counts.prepared, 0) << "events come from Update only";
    ASSERT_TRUE(PumpUntil(player, [&] { return player.isPrepared(); }));
    EXPECT_EQ(counts.prepared, 1);
    EXPECT_TRUE(player.hasMediaInfo());
    EXPECT_EQ(player.width(), 64);
    EXPECT_EQ(player.height(), 48);
    EXPECT_DOUBLE_EQ(player.frameRate(), 10);
    EXPECT_EQ(player.frameCount(), 30);
    EXPECT_DOUBLE_EQ(player.length(), 3.0);
    EXPECT_EQ(player.audioTrackCount(), 1);
    EXPECT_EQ(player.frame(), 0);
    EXPECT_EQ(player.time(), 0);
    ASSERT_TRUE(player.hasFrame());
    EXPECT_EQ(player.currentFrame().rgba.size(), 64u * 48 * 4);
    EXPECT_EQ(FrameNumberInPicture(player.currentFrame()), 0);
    // However many updates the wait took, the first frame counts as presented once.
    EXPECT_EQ(player.presentedFrameCount(), 1u);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.texture() == nullptr) << "no OpenGL context here";

    player.Prepare();  // already prepared: the event again, nothing else
    player.Update(0);
    EXPECT_EQ(counts.prepared, 2);
    EXPECT_EQ(player.presentedFrameCount(), 1u);
}

TEST_F(VideoPlayerTest, ContainerWithoutFrameCountAndWithoutSound) {
    Open(kSilentClip);
    EXPECT_EQ(player.width(), 32);
    EXPECT_DOUBLE_EQ(player.frameRate(), 25);
    // The container holds no count, yet the player must report one that agrees with 1.0 s at 25
    // fps.
    EXPECT_EQ(player.frameCount(), 25);
    EXPECT_NEAR(player.length(), 1.0, 1e-9);
    EXPECT_EQ(player.audioTrackCount(), 0);
    SeekTo(0.5);
    // 0.5 s × 25 fps = 12.5, which lies within frame 12 (0.48 s to 0.52 s). Its red is 120, hence
    // the step of 10 below.
    EXPECT_EQ(player.frame(), 12);
    EXPECT_EQ(FrameNumberInPicture(player.currentFrame(), 10), 12);
}

TEST_F(VideoPlayerTest, FailuresArriveAsErrorEvents) {
    // Each pair is a path and a fragment that the error message must contain, so the wording
    // around it can change freely.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "no video to prepare"},
        {std::string(TONELUME_FIXTURES) + "/video/missing.mp4", "missing.mp4"},
        {std::string(TONELUME_FIXTURES) + "/audio/tone_440_mono.mp3", "no video stream"},
        {std::string(TONELUME_FIXTURES) + "/midi/type0.mid", "type0.mid"},
    };
    for (const auto& [path, fragment] : cases) {
        // A new player and new counters per case keep one failure from colouring the next.
        VideoPlayer p;
        Counts c;
        c.Watch(p);
        p.SetUrl(path);
        EXPECT_NO_THROW(p.Play());  // play prepares first
        ASSERT_TRUE(PumpUntil(p, [&] { return !c.errors.empty(); })) << path;
        EXPECT_NE(c.errors[0].find(fragment), std::string::npos) << c.errors[0];
        EXPECT_FALSE(p.isPrepared());
        EXPECT_FALSE(p.isPlaying());
        EXPECT_EQ(c.prepared, 0);
        EXPECT_EQ(c.started, 0);
        // Nothing else happens on an unprepared player.
        p.SetTime(1);
        p.StepForward();
        p.Update(1);
        // -1 means that no frame is shown, as distinct from frame 0.
        EXPECT_EQ(p.frame(), -1);
    }
}

// A frame covers the time from its own start up to the next one's: 1.23 s falls in frame 12, which
// starts at 1.2 s. The clock keeps the time asked for, while frameTime gives the frame's start.
// Times outside the clip are clamped: 10 becomes 3.0 with the last frame, 29, and -4 becomes 0.
// The cases jump both ways, so backward seeks are covered too.
TEST_F(VideoPlayerTest, SeekingShowsTheFrameWhoseTimeRangeHoldsTheTime) {
    Open();
    player.SetSendFrameReadyEvents(true);
    struct Case {
        double time;
        int64_t frame;
        double clock;
    };
    // Key frames lie every few frames, so most targets need decoding forward from one.
    const std::vector<Case> cases = {{1.23, 12, 1.23}, {0.1, 1, 0.1},  {0.05, 0, 0.05}, {2.95, 29, 2.95},
                                     {0.55, 5, 0.55},  {2.0, 20, 2.0}, {10, 29, 3.0},   {-4, 0, 0}};
    for (const auto& c : cases) {
        SeekTo(c.time);
        EXPECT_EQ(player.frame(), c.frame) << c.time;
        EXPECT_EQ(FrameNumberInPicture(player.currentFrame()), c.frame) << c.time;
        EXPECT_DOUBLE_EQ(player.frameTime(), c.frame / 10.0);
        EXPECT_DOUBLE_EQ(player.time(), c.clock);
        ASSERT_FALSE(counts.frames.empty());
        // Only the last report is compared; it has to name the frame now on show.
        EXPECT_EQ(counts.frames.back(), c.frame);
    }
}

TEST_F(VideoPlayerTest, OnlyTheNewestOfQuickSeeksCompletes) {
    Open();
    // No update runs between the three requests, so the later ones overtake the first before
    // anything is delivered.
    player.SetTime(0.4);
    player.SetTime(2.6);
    player.SetTime(1.7);
    ASSERT_TRUE(PumpUntil(player, [&] { return counts.seeks > 0; }));
    // Further updates give a late completion of an overtaken seek the chance to appear, which
    // would raise the count above one.
    for (int i = 0; i < 20; ++i) player.Update(0);
    EXPECT_EQ(counts.seeks, 1);
    EXPECT_EQ(player.frame(), 17);
    EXPECT_EQ(FrameNumberInPicture(player.currentFrame()), 17);
}

TEST_F(VideoPlayerTest, StepForwardShowsExactlyTheNextFrameAndItsTime) {
    Open();
    player.SetSendFrameReadyEvents(true);
    player.SetPlaybackSpeed(0);
    player.Play();  // held by speed 0: only steps move it
    for (int64_t i = 1; i <= 6; ++i) {
        player.StepForward();
        ASSERT_TRUE(PumpUntil(player, [&] { return player.frame() == i; })) << i;
        // A step sets the clock to the start of the new frame, so frame 3 gives 0.3 s.
        EXPECT_DOUBLE_EQ(player.time(), i / 10.0);
        EXPECT_EQ(FrameNumberInPicture(player.currentFrame()), i);
        player.Update(0.5);  // time passes; the picture does not
        EXPECT_EQ(player.frame(), i);
    }
    // Several steps at once, beyond what is decoded ahead: each frame in turn, none skipped.
    counts.frames.clear();
    // Frame 6 is on show, so eight steps end at 14. The steps are requested without an update in
    // between and must be queued, not merged into one.
    for (int k = 0; k < 8; ++k) player.StepForward();
    ASSERT_TRUE(PumpUntil(player, [&] { return player.frame() == 14; }));
    player.Update(0);
    EXPECT_EQ(counts.frames, (std::vector<int64_t>{7, 8, 9, 10, 11, 12, 13, 14}));

    // After a seek the steps go on from the frame sought.
    SeekTo(2.7);
    player.StepForward();
    ASSERT_TRUE(PumpUntil(player, [&] { return player.frame() == 28; }));
    player.StepForward();
    ASSERT_TRUE(PumpUntil(player, [&] { return player.frame() == 29; }));
    player.StepForward();  // the last frame: nothing further
    for (int i = 0; i < 20; ++i) player.Update(0);
    EXPECT_EQ(player.frame(), 29);
    // The clock rests at the start of frame 29, not at the clip's end of 3.0 s: a step past the
    // last frame moves neither picture nor time.
    EXPECT_DOUBLE_EQ(player.time(), 2.9);
}

TEST_F(VideoPlayerTest, PlayingFollowsTheClockAndSpeed) {
    Open();
    player.Play();
    // Play alone raises no event; started arrives with the next update.
    EXPECT_EQ(counts.started, 0);
    player.Update(0);
    EXPECT_EQ(counts.started, 1);
    EXPECT_TRUE(player.isPlaying());
    // At 0.05 s frame 0 is still due. The next 0.05 s reaches 0.1 s, where frame 1 begins, and 0.4
    // s more makes 0.5 s, frame 5.
    Advance(0.05, 0);
    EXPECT_EQ(player.frame(), 0);
    Advance(0.05, 1);
    EXPECT_EQ(player.frame(), 1);
    Advance(0.4, 5);
    EXPECT_EQ(player.frame(), 5) << "frames in between are dropped";
    player.SetPlaybackSpeed(2);
    // At double speed 0.5 s counts as 1.0 s, which takes the clock from 0.5 s to 1.5 s and so to
    // frame 15.
    Advance(0.5, 15);
    EXPECT_EQ(player.frame(), 15);
    EXPECT_DOUBLE_EQ(player.time(), 1.5);
    player.Pause();
    // A paused player ignores even a full second, and pausing raises no second started event.
    player.Update(1);
    EXPECT_EQ(player.frame(), 15);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(counts.started, 1);
}

TEST_F(VideoPlayerTest, WithoutDroppingEveryFrameIsShownInTurn) {
    Open();
    player.SetSkipOnDrop(false);
    player.SetSendFrameReadyEvents(true);
    player.Play();
    for (int64_t i = 1; i <= 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the decoder is well ahead
        // A full second spans ten frames at 10 fps, yet just one is shown per update. The sleep
        // above matters because this single update must find the next frame already decoded.
        player.Update(1.0);
        EXPECT_EQ(player.frame(), i);
        // The clock waits a frame past the picture, so the next frame is due at the next update.
        EXPECT_DOUBLE_EQ(player.time(), (i + 1) / 10.0);
    }
    // Frame 0 is absent because it was shown during Open, before reports were switched on.
    EXPECT_EQ(counts.frames, (std::vector<int64_t>{1, 2, 3, 4}));
}

TEST_F(VideoPlayerTest, TheEndStopsOrLoops) {
    Open();
    player.Play();
    Advance(2.95, 29);
    // The last frame is on show at 2.95 s, but the end is not reached until the clock gets to 3.0
    // s.
    EXPECT_EQ(counts.loops, 0);
    player.Update(0.2);
    PumpUntil(player, [&] { return !player.isPlaying(); }, 5);  // the decoder may still be reading the end
    // The event also fires when looping is off, where playback then stops. The clock, which would
    // stand at 3.15 s, is held at 3.0 s.
    EXPECT_EQ(counts.loops, 1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.frame(), 29);
    EXPECT_DOUBLE_EQ(player.time(), 3.0);

    // Playing again at the end starts over.
    player.Play();
    ASSERT_TRUE(PumpUntil(player, [&] { return player.frame() == 0; }));
    EXPECT_TRUE(player.isPlaying());

    // Looping goes round without stopping.
    player.SetLooping(true);
    Advance(2.95, 29);
    // The restart left the clock at 0, so 2.95 + 0.1 = 3.05 s runs past the end by 0.05 s. That
    // remainder carries into the next round, which keeps a loop from losing time.
    Advance(0.1, 0);
    EXPECT_EQ(counts.loops, 2);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), 0.05, 1e-9);
    // 0.05 + 0.2 = 0.25 s, which is in frame 2 of the new round.
    Advance(0.2, 2);
    EXPECT_EQ(player.frame(), 2);
    EXPECT_EQ(FrameNumberInPicture(player.currentFrame()), 2);
}

TEST_F(VideoPlayerTest, StopGoesBackToTheStart) {
    Open();
    SeekTo(2.0);
    player.SetSendFrameReadyEvents(true);
    player.Play();
    player.Update(0);
    player.Stop();
    EXPECT_FALSE(player.isPlaying());
    // Frame and time are reset within Stop itself, before any update. The first picture comes back
    // through later updates although the player is not playing.
    EXPECT_EQ(player.frame(), -1);
    EXPECT_EQ(player.time(), 0);
    ASSERT_TRUE(PumpUntil(player, [&] { return player.frame() == 0; }));
    EXPECT_EQ(FrameNumberInPicture(player.currentFrame()), 0);
    int seeks = counts.seeks;
    player.Update(0);
    EXPECT_EQ(counts.seeks, seeks) << "a stop is not a seek";
    // Stop, play: the first frames come in order from the start.
    counts.frames.clear();
    player.Play();
    Advance(0.1, 1);
    EXPECT_EQ(player.frame(), 1);
    // Frame 0 was already shown after the stop, so playing reports only frame 1.
    EXPECT_EQ(counts.frames, (std::vector<int64_t>{1}));
}

TEST_F(VideoPlayerTest, ANewSourceReplacesTheOldOneCompletely) {
    counts.Watch(player);
    player.SetUrl(kClip);
    player.Prepare();
    player.SetUrl(kSilentClip);  // before the first has finished preparing
    EXPECT_FALSE(player.isPrepared());
    player.Prepare();
    ASSERT_TRUE(PumpUntil(player, [&] { return player.isPrepared(); }));
    // Extra updates would bring out a late result of the first source: a second prepared event, or
    // the first clip's size and picture.
    for (int i = 0; i < 20; ++i) player.Update(0);
    EXPECT_EQ(counts.prepared, 1);
    EXPECT_EQ(player.width(), 32);
    EXPECT_EQ(FrameNumberInPicture(player.currentFrame(), 10), 0);

    // Close drops the media and the picture but keeps the source, so Prepare below works without
    // another SetUrl.
    player.Close();
    EXPECT_FALSE(player.isPrepared());
    EXPECT_FALSE(player.hasFrame());
    EXPECT_EQ(player.frameCount(), 0);
    player.Prepare();  // the same source opens again
    ASSERT_TRUE(PumpUntil(player, [&] { return player.isPrepared(); }));
    EXPECT_EQ(counts.prepared, 2);
}

TEST_F(VideoPlayerTest, SoundPlaysThroughTheTargetSourceInStep) {
    AudioEngine engine;
    engine.SetManualClock(true);
    AudioSource source(engine);
    // The target is named before any source is opened, and must still be in effect once the sound
    // track is known.
    player.SetTargetAudioSource(0, &source);
    Open();
    SeekTo(1.0);
    player.Play();
    ASSERT_TRUE(PumpUntil(player, [&] { return source.IsPlaying(); }));
    ASSERT_TRUE(source.Clip());
    // The tolerance is wide because an encoded sound track need not be exactly as long as the
    // pictures.
    EXPECT_NEAR(source.Clip()->length, 3.0, 0.1);
    // The sound starts where the picture stands, at the 1.0 s sought before Play, and not at its
    // own beginning.
    EXPECT_NEAR(source.Time(), 1.0, 0.05);

    player.Pause();
    player.Update(0);
    EXPECT_FALSE(source.IsPlaying());
    player.Play();
    player.Update(0);
    EXPECT_TRUE(source.IsPlaying());

    player.SetPlaybackSpeed(0);  // a held picture is silent
    player.Update(0);
    EXPECT_FALSE(source.IsPlaying());
    player.SetPlaybackSpeed(1);
    player.Update(0);
    EXPECT_TRUE(source.IsPlaying());

    // The sound is put back in step when a seek moves the picture.
    SeekTo(2.5);
    player.Update(0);
    EXPECT_NEAR(source.Time(), 2.5, 0.05);

    player.SetAudioOutputMode(VideoAudioOutputMode::None);
    player.Update(0);
    EXPECT_FALSE(source.IsPlaying());
    // The mode is put back before the track is switched off, so the track setting is what should
    // keep the source silent. The same is done before the target is cleared.
    player.SetAudioOutputMode(VideoAudioOutputMode::AudioSource);
    player.EnableAudioTrack(0, false);
    player.Update(0);
    EXPECT_FALSE(source.IsPlaying());
    player.EnableAudioTrack(0, true);
    player.SetTargetAudioSource(0, nullptr);
    player.Update(0);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(VideoPlayerTest, AVideoWithoutSoundLeavesTheSourceAlone) {
    AudioEngine engine;
    engine.SetManualClock(true);
    AudioSource source(engine);
    player.SetTargetAudioSource(0, &source);
    Open(kSilentClip);
    player.Play();
    // Twenty updates of 0.01 s play 0.2 s of the clip, enough to show that no sound clip is ever
    // handed to the source.
    for (int i = 0; i < 20; ++i) player.Update(0.01);
    EXPECT_FALSE(source.Clip());
    EXPECT_FALSE(source.IsPlaying());
}

// Shares one offscreen OpenGL context among the suite's tests, since a texture needs a live
// context. The raw static pointer owns the window: release() hands it over, and the teardown
// deletes it.
class VideoTextureTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { window_ = Window::CreateOffscreenContext().release(); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    static inline Window* window_ = nullptr;
};

TEST_F(VideoTextureTest, ThePictureIsUploadedBottomRowFirst) {
    ASSERT_TRUE(RenderContextAlive());
    VideoPlayer player;
    player.SetUrl(kClip);
    EXPECT_TRUE(player.texture() == nullptr) << "no picture yet";
    player.Prepare();
    ASSERT_TRUE(PumpUntil(player, [&] { return player.isPrepared(); }));
    auto tex = player.texture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 64);
    EXPECT_EQ(tex->height(), 48);
    EXPECT_NE(tex->glId(), 0u);

    player.SetTime(1.5);
    ASSERT_TRUE(PumpUntil(player, [&] { return player.frame() == 15; }));
    // Compares the texture objects themselves: a new frame must be written into the existing
    // texture, so a holder of it sees the new picture.
    EXPECT_EQ(player.texture(), tex) << "one texture, new contents";
    const VideoFrame& f = player.currentFrame();
    // Texture row 0 is the picture's bottom row.
    const Color32 bottomLeft = tex->pixels32()[0];
    // The decoded picture is stored top row first, so its bottom left pixel starts at 47 × 64 × 4
    // = byte 12032.
    const uint8_t* pictureBottomLeft = &f.rgba[static_cast<size_t>(f.height - 1) * f.width * 4];
    EXPECT_EQ(bottomLeft.r, pictureBottomLeft[0]);
    EXPECT_EQ(bottomLeft.g, pictureBottomLeft[1]);
    // Frame 15 has red 120. A tolerance of 4 is half the step of 8 between frames, so a
    // neighbouring frame's nominal red would not pass.
    EXPECT_NEAR(bottomLeft.r, 15 * 8, 4);
}

}  // namespace

namespace {

TEST(VideoPlayerDamage, ADamagedVideoPlaysOnAndTheLogSaysSo) {
    // The clip with a stretch of its pictures' data overwritten, as a cut download leaves it.
    std::ifstream in(kClip, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The clip must be longer than the stretch overwritten below, which ends at byte 3499.
    ASSERT_GT(bytes.size(), 4000u);
    // A fixed pattern damages the file in the same way on each run.
    for (size_t i = 1500; i < 3500; ++i) bytes[i] = static_cast<char>(i * 37);
    // The process id in the name keeps test runs at the same time from sharing a file.
    const std::string damaged =
        (std::filesystem::temp_directory_path() / ("tonelume-damaged-" + std::to_string(::getpid()) + ".mp4"))
            .string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // player opens it.
    std::ofstream(damaged, std::ios::binary) << bytes;

    // Capturing starts before the player exists, so messages from opening the file are caught as
    // well.
    LogCapture log;
    VideoPlayer player;
    Counts counts;
    counts.Watch(player);
    player.SetUrl(damaged);
    player.Play();
    // PumpUntil itself never moves the clock, so the condition does, by 0.1 s a pass. Either
    // outcome ends the wait, and a hang ends it after the default ten seconds; the checks below
    // then tell which happened.
    PumpUntil(player, [&] {
        player.Update(0.1);
        return counts.loops > 0 || !counts.errors.empty();
    });
    EXPECT_TRUE(counts.loops > 0 || !counts.errors.empty()) << "the video ends or fails, it never hangs";
    EXPECT_TRUE(log.Contains("Video " + damaged + " holds damaged data") || !counts.errors.empty())
        << "a damaged video is never passed over in silence";
    std::filesystem::remove(damaged);
}

}  // namespace
