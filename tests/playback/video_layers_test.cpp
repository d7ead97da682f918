// The video layers' loads: the one-load-per-frame dispatcher, the performance video on the
// built-in player, its layout in the view and its sound, and the media-player back end's events.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "platform/media/video.h"
#include "playback/MIDIControl.h"
#include "support/gl_suite.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

namespace fs = std::filesystem;

// Builds a small scene of real components, loads short clips into the performance layer and checks
// what reaches the screen, the sound and the clock. The fixture's SetUp wires the components
// together through the shared state object, and the tests steer them by writing settings there.
// Loads and seeks run as coroutines over engine frames, so a test starts one and then runs frames
// until the flags on the media component say it has ended. The results are read back from those
// flags, the view objects and the renderer's property block.
class VideoLayersTest : public GlSceneTest {
  protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        // The process id keeps test programs running side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("tonelume-video-layers-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        media = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
        keyboard = GameObject::Create("KeyboardAnimation")->AddComponent<KeyboardAnimation>();
        background = GameObject::Create("Background")->AddComponent<Background>();
        state->MIDIControl = media;
        state->UIManager = ui;
        state->KeyboardAnimation = keyboard;
        // This path carries its own trailing slash, while VideoFile holds a bare file name.
        ui->videoFilesPath = folder.string() + "/";
        // The layout tests work out their numbers from this 16 by 9 view: a scale of 50 is 8 units
        // wide, a left-right position of 10 is 1.6 units.
        state->sceneWidth = 16;
        state->sceneHeight = 9;
        state->VideoSoundOn = true;
        media->RegisterVideoPlayerEvents();  // as the hub's start-up does
        // Has to come before the first frame below, or the state object would start up in it.
        state->SetEnabled(false);  // the state object, without its start-up
        Engine::RunFrame();
    }
    void TearDown() override {
        GlSceneTest::TearDown();
        fs::remove_all(folder);
    }
    // Puts a fixture clip where the loader looks and names it in the state, but starts no load.
    // Overwriting matters because copy_file otherwise fails when the file is already there.
    void UseVideo(const char* fixture) {
        fs::copy_file(fs::path(TONELUME_FIXTURES) / "video" / fixture, folder / fixture,
                      fs::copy_options::overwrite_existing);
        state->VideoFile = fixture;
        state->PerformanceVideoOn = true;
    }
    // Raises the request flag and lets the frame loop pick it up, as opposed to calling the
    // loader. It waits for both flags, since a load that failed also ends with loadingVideo false;
    // the result is false if the clip did not load, so callers assert on it.
    bool LoadPerformanceVideo() {
        state->LoadVideoBuiltin = true;
        return RunUntil([&] { return media->videoLoaded && !media->loadingVideo; });
    }
    // The opacity is set on the renderer's property block, not on its material, so the colour has
    // to be read from there.
    Color RendererColour() const {
        MaterialPropertyBlock block;
        media->performanceVideoRenderer->GetPropertyBlock(block);
        return block.GetColor("_BaseColor");
    }

    fs::path folder;
    Handle<SceneSingleton> state;
    Handle<UIManager> ui;
    Handle<MIDIControl> media;
    Handle<KeyboardAnimation> keyboard;
    Handle<Background> background;
};

// Calls the dispatcher by hand, so one call stands for one frame's turn and the order can be
// checked step by step.
TEST_F(VideoLayersTest, PendingLoadsStartOnePerFrameInLayerOrder) {
    state->LoadVideoBuiltin = state->LoadSaberBuiltin = state->LoadTextureBuiltin = state->LoadBackgroundBuiltin = true;
    // Lists the flags in the order they should be served: the run of false values grows by one
    // from the left with each call.
    auto pending = [&] {
        return std::vector<bool>{state->LoadVideoBuiltin, state->LoadSaberBuiltin, state->LoadTextureBuiltin,
                                 state->LoadBackgroundBuiltin};
    };
    media->LoadVideos();
    EXPECT_EQ(pending(), (std::vector<bool>{false, true, true, true}));
    media->LoadVideos();
    EXPECT_EQ(pending(), (std::vector<bool>{false, false, true, true}));
    media->LoadVideos();
    EXPECT_EQ(pending(), (std::vector<bool>{false, false, false, true}));
    media->LoadVideos();
    EXPECT_EQ(pending(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(media->loadingVideo) << "no video file: the performance load ends at once";
}

// Uses a different value for each setting, so that one applied in place of another shows up in the
// numbers.
TEST_F(VideoLayersTest, PerformanceVideoLoadsPausedAtItsOpacityAndLaidOut) {
    UseVideo("frames_10fps.mp4");
    state->VideoOpacity = 60;
    state->VideoScale = 50;
    state->VideoPositionLeftRight = 10;
    state->VideoPositionTopBottom = 40;
    state->VideoCropTop = 10;
    state->VideoCropLeft = 20;
    ASSERT_TRUE(LoadPerformanceVideo());
    EXPECT_FALSE(state->LoadVideoBuiltin);
    EXPECT_TRUE(ui->performanceVideoContainer->activeSelf());
    EXPECT_FALSE(media->performanceVideoPlayer->isPlaying()) << "the first frame is shown paused";
    EXPECT_FLOAT_EQ(RendererColour().a, 0.6f);

    // 64 × 48 at half the 16-unit width: 8 × 6 units, upright.
    EXPECT_FALSE(media->ForceRotateVideo);
    EXPECT_FLOAT_EQ(ui->performanceVideoAspect, 64.0f / 48);
    // The object's scale is a tenth of its size in units, with the height along z: 8 by 6 units
    // gives 0.8 and 0.6.
    const Vector3 scale = ui->performanceVideoObject->transform()->localScale;
    EXPECT_FLOAT_EQ(scale.x, 0.8f);
    EXPECT_FLOAT_EQ(scale.z, 0.6f);
    // The height counts from the keyboard's top edge: 40 percent of 9 is 3.6, less half the
    // layer's height (3), plus the crop's 0.6, which makes 1.2 above the keyboard. Across, 10
    // percent of 16 is 1.6, and the left crop does not shift it.
    const Vector3 p = ui->performanceVideoContainer->transform()->localPosition;
    EXPECT_FLOAT_EQ(p.x, 1.6f);
    // A top crop of 10 moves the layer up by a tenth of its height.
    EXPECT_NEAR(p.y, keyboard->keyboardTop + 9 * 0.4f - 3 + 0.6f, 1e-5);
    MaterialPropertyBlock block;
    media->performanceVideoRenderer->GetPropertyBlock(block);
    // Crops are percentages in the state and fractions in the shader's properties.
    EXPECT_FLOAT_EQ(block.GetFloat("_CropLeft"), 0.2f);
    EXPECT_FLOAT_EQ(block.GetFloat("_CropTop"), 0.1f);
    EXPECT_FLOAT_EQ(block.GetFloat("_Width"), 0.8f);
    EXPECT_FLOAT_EQ(ui->performanceVideoBorder->size.x, 8.22f);

    // The picture reaches the quad's material.
    EXPECT_TRUE(media->performanceVideoRenderer->sharedMaterial()->GetTexture("_BaseMap"));
}

// The view shows the clip turned by a quarter, so width and height change places on the object,
// and the crops have to move to the sides where the viewer sees them.
TEST_F(VideoLayersTest, PortraitVideoIsTurnedWithItsCropsRotated) {
    UseVideo("portrait_10fps.mp4");
    state->VideoScale = 50;
    state->VideoCropTop = 10;
    state->VideoCropBottom = 20;
    state->VideoCropLeft = 30;
    state->VideoCropRight = 40;
    ASSERT_TRUE(LoadPerformanceVideo());
    EXPECT_TRUE(media->ForceRotateVideo);
    EXPECT_FLOAT_EQ(ui->performanceVideoAspect, 32.0f / 24);
    // Half of the 16-unit width is 8, and 8 divided by the aspect of 4:3 is 6; the object's x then
    // takes the 6 and its z the 8.
    const float w = 8, h = 8 / (32.0f / 24);
    const Vector3 scale = ui->performanceVideoObject->transform()->localScale;
    EXPECT_FLOAT_EQ(scale.x, h / 10);
    EXPECT_FLOAT_EQ(scale.z, w / 10);
    MaterialPropertyBlock block;
    media->performanceVideoRenderer->GetPropertyBlock(block);
    // Top 10 goes to the left, bottom 20 to the right, right 40 to the top and left 30 to the
    // bottom. Four different values make any swapped pair visible.
    EXPECT_FLOAT_EQ(block.GetFloat("_CropLeft"), 0.1f);
    EXPECT_FLOAT_EQ(block.GetFloat("_CropRight"), 0.2f);
    EXPECT_FLOAT_EQ(block.GetFloat("_CropTop"), 0.4f);
    EXPECT_FLOAT_EQ(block.GetFloat("_CropBottom"), 0.3f);
}

TEST_F(VideoLayersTest, MissingVideoHidesTheContainerAndEndsTheLoad) {
    state->VideoFile = "absent.mp4";
    state->LoadVideoBuiltin = true;
    // A single frame, not a wait: the load of a missing file must end in the frame that starts it.
    Engine::RunFrame();
    EXPECT_FALSE(media->loadingVideo);
    EXPECT_FALSE(media->videoLoaded);
    ASSERT_TRUE(ui->performanceVideoContainer);
    EXPECT_FALSE(ui->performanceVideoContainer->activeSelf());
}

// Switches off first, because SetUp leaves the sound on and a call that did nothing would
// otherwise pass.
TEST_F(VideoLayersTest, VideoSoundSwitchRoutesOrDetachesThePlayersSound) {
    state->VideoSoundOn = false;
    media->UpdateVideoSound();
    EXPECT_FALSE(media->videoAudioSourceEnabled);
    EXPECT_EQ(media->performanceVideoPlayer->audioOutputMode(), VideoAudioOutputMode::None);
    state->VideoSoundOn = true;
    media->UpdateVideoSound();
    EXPECT_TRUE(media->videoAudioSourceEnabled);
    EXPECT_EQ(media->performanceVideoPlayer->audioOutputMode(), VideoAudioOutputMode::AudioSource);
}

TEST_F(VideoLayersTest, MediaPlayerEventsReachTheirLayerByObjectName) {
    // Set by hand with no load running, so the event alone can clear it.
    media->loadingVideo = true;
    media->OnPerformanceMediaPlayerEvent(media->performanceMediaPlayer.get(), "Error", 1);
    EXPECT_FALSE(media->loadingVideo);
    EXPECT_TRUE(media->videoLoadFailed);

    keyboard->loadingNoteTexture = true;
    // One handler serves several layers: the texture's loading flag lives on the keyboard, its
    // seek flag on the media component.
    media->OnPerformanceMediaPlayerEvent(media->textureMediaPlayer.get(), "ReadyToPlay", 0);
    EXPECT_FALSE(keyboard->loadingNoteTexture);
    media->OnPerformanceMediaPlayerEvent(media->textureMediaPlayer.get(), "FinishedSeeking", 0);
    EXPECT_TRUE(media->actualTextureSeekCompleted);

    // A background error also releases a waiting background seek.
    background->StartCoroutine(background->LoadBackground());  // makes its players
    // Lowered after the load has been started, so that the error event is what raises it again.
    background->actualBackgroundVideoSeekCompleted = false;
    media->OnPerformanceMediaPlayerEvent(background->BackgroundMediaPlayer.get(), "Error", 1);
    EXPECT_TRUE(background->videoLoadFailed);
    EXPECT_TRUE(background->actualBackgroundVideoSeekCompleted);

    // An unknown player changes nothing.
    VideoPlayer stranger;
    // The first error in this test left the flag true; it is cleared so that a wrongly routed
    // event would be seen.
    media->videoLoadFailed = false;
    media->OnPerformanceMediaPlayerEvent(&stranger, "Error", 1);
    EXPECT_FALSE(media->videoLoadFailed);
}

TEST_F(VideoLayersTest, MediaPlayerBackEndLoadsThePerformanceVideo) {
    UseVideo("frames_10fps.mp4");
    state->UseAVProVideo = true;
    state->VideoOpacity = 80;
    // Starts the loader directly, without the request flag; it reports through the same
    // videoLoaded flag as the built-in player.
    media->StartCoroutine(media->LoadAVProVideo(state->VideoFile, media->performanceMediaPlayer));
    ASSERT_TRUE(RunUntil([&] { return media->videoLoaded; }));
    EXPECT_FALSE(media->videoLoadFailed);
    EXPECT_FLOAT_EQ(RendererColour().a, 0.8f);
    EXPECT_FLOAT_EQ(ui->performanceVideoAspect, 64.0f / 48);
    EXPECT_TRUE(media->performanceMediaPlayer->hasFrame());

    state->VideoFile = "absent.mp4";
    // No frame runs before the check below, so the container must be hidden before the coroutine
    // first waits.
    media->StartCoroutine(media->LoadAVProVideo(state->VideoFile, media->performanceMediaPlayer));
    EXPECT_FALSE(ui->performanceVideoContainer->activeSelf()) << "a missing file hides its layer only";
}

// The time is track time plus offset, less the start buffer in piano roll mode with a piece
// loaded: 5 + 0.5 = 5.5, then 5.5 - 2 = 3.5.
TEST_F(VideoLayersTest, VideoTimeFollowsTheTrackTheOffsetAndThePianoRollLead) {
    media->trackTime = 5;
    state->VideoTimeOffset = 0.5f;
    EXPECT_FLOAT_EQ(media->GetVideoTime(), 5.5f);
    state->pianoRollMode = true;
    media->MIDILoaded = true;
    state->MIDIStartTimeBuffer = 2;
    EXPECT_FLOAT_EQ(media->GetVideoTime(), 3.5f);
    // Now 1 + 0.5 - 2 is -0.5, before the clip's start, where the result depends on playing or
    // paused and on the player in use.
    media->trackTime = 1;
    state->playing = false;
    EXPECT_FLOAT_EQ(media->GetVideoTime(), 0.17f) << "a paused built-in video before its start";
    state->playing = true;
    EXPECT_FLOAT_EQ(media->GetVideoTime(), 0);
    state->UseAVProVideo = true;
    state->playing = false;
    EXPECT_FLOAT_EQ(media->GetVideoTime(), 0) << "the media player shows its first frame";
}

TEST_F(VideoLayersTest, SeekShowsTheFrameOfTheTrackTimeAndAStaleSeekGivesWay) {
    UseVideo("frames_10fps.mp4");
    ASSERT_TRUE(LoadPerformanceVideo());
    VideoPlayer& player = *media->performanceVideoPlayer;

    // 1.5 s into the 3 s clip of 30 frames: frame 15 (the player shows the next once it plays
    // for the frame-ready check), paused.
    media->trackTime = 1.5f;
    media->StartCoroutine(media->SeekPerformanceVideoTime(0, false, false));
    ASSERT_TRUE(RunUntil([&] { return media->videoSeekCompleted; }));
    EXPECT_NEAR(player.frame(), 15, 1);
    // One less than frame 15, which the track time of 1.5 s gives at 10 frames a second.
    EXPECT_EQ(media->performanceVideoSeekFrame, 14);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(media->SeekingBuiltinVideo);
    EXPECT_FLOAT_EQ(media->audioEngine->Listener().Volume(), 1) << "the listener is heard again";

    // A newer track seek makes the running one end at its next check; the newer one finishes.
    media->trackTime = 0.8f;
    media->StartCoroutine(media->SeekPerformanceVideoTime(0, false, false));
    // The raised counter is what marks the first seek as stale; it must change before the second
    // one starts, since both coroutines are then under way.
    ++media->seekRequest;
    media->trackTime = 2.2f;
    media->StartCoroutine(media->SeekPerformanceVideoTime(0, false, false));
    ASSERT_TRUE(RunUntil([&] { return media->videoSeekCompleted && !media->SeekingBuiltinVideo; }));
    // 2.2 s is frame 22 and 0.8 s would be frame 8, so the tolerance of one frame still tells
    // which seek won.
    EXPECT_NEAR(player.frame(), 22, 1);

    // The very start plays the clip from its first frame and marks it prepared there.
    media->trackTime = 0;
    media->StartCoroutine(media->SeekPerformanceVideoTime(0, false, false));
    ASSERT_TRUE(RunUntil([&] { return media->videoSeekCompleted; }));
    EXPECT_TRUE(media->videoPreparedForStart);
    EXPECT_FALSE(player.isPlaying());
}

// At 10 frames a second one step is 0.1 s. The track time is checked with no frame run in between,
// so the step is taken before the coroutine first waits.
TEST_F(VideoLayersTest, NextFrameStepsTheTrackByOneVideoFrameOnlyWhilePaused) {
    UseVideo("frames_10fps.mp4");
    ASSERT_TRUE(LoadPerformanceVideo());
    media->trackTime = 1;
    state->playing = true;
    media->StartCoroutine(media->NextVideoFrame());
    EXPECT_FLOAT_EQ(media->trackTime, 1);
    state->playing = false;
    media->StartCoroutine(media->NextVideoFrame());
    EXPECT_NEAR(media->trackTime, 1.1f, 1e-5);
}

}  // namespace
