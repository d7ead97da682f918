// Keeping the performance video on the frame that belongs to the track time: the mapping of track
// time to video time, the frame-accurate seek on either back end with its retries, and the
// single-frame step.

#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/media/video.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/Background.h"

namespace {

bool Finite(double v) {
    return std::isfinite(v);
}

}  // namespace

// Maps track time to video time by adding the offset and, in a piano roll with MIDI, removing the
// lead-in: track time 12, offset 0.5 and buffer 3 give 9.5. Only that piano roll case is clamped
// at the start; elsewhere a negative offset can give a negative time.
float MIDIControl::GetVideoTime() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return 0;
    float x = trackTime + scene->VideoTimeOffset;
    if (scene->pianoRollMode && MIDILoaded) {
        x -= scene->MIDIStartTimeBuffer;
        if (x <= 0) {
            // A paused built-in video before its start shows a frame just past its first.
            const bool builtinAtRest = !scene->GetUseAVProVideo() && !scene->playing && !scene->isRenderingAudio;
            x = builtinAtRest ? 0.17f : 0.0f;
        }
    }
    // Added after the clamp, so it also shifts a time that was held at 0.
    if (scene->isRenderingAudio) x += scene->videoAudioRenderTimeOffset;
    return x;
}

// In seconds, 0.04 at 25 frames per second. A frame rate of 0 gives infinity, which NextVideoFrame
// filters out.
double MIDIControl::GetVideoFrameLength() {
    return 1.0 / GetVideoFramerate();
}

// Moves from the player's own position and not from the track time, so any existing offset between
// the two is kept. A target beyond the end is dropped, not clamped. The frame rate is checked
// first because it is the divisor.
void MIDIControl::SeekToFrameRelativeAVPro(VideoPlayer* mediaPlayer, int frames) {
    if (!mediaPlayer || !mediaPlayer->isPrepared() || !mediaPlayer->hasMediaInfo() || mediaPlayer->frameRate() <= 0)
        return;
    const double target = mediaPlayer->time() + frames / mediaPlayer->frameRate();
    if (target <= mediaPlayer->length()) mediaPlayer->SetTime(target);
}

// videoSeekFrameBuffer is how many frames ahead of the target the built-in player is set down
// before it plays up to it. forcePlay treats a stopped track as playing. OverrideRequestCheck lets
// a retry pass the wait on SeekingBuiltinVideo, which the seek that started it left set.
Routine MIDIControl::SeekPerformanceVideoTime(int videoSeekFrameBuffer, bool forcePlay, bool OverrideRequestCheck) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) co_return;
    // These early exits do not set videoSeekCompleted, so a caller that waits for it must also
    // watch for the coroutine ending, as StartTrack does.
    if (!videoLoaded || loadingVideo) {
        Log("BREAK Video Seek - Video Not Loaded");
        co_return;
    }
    // A copy of the request number at the start. Once seekRequest differs from it, this seek has
    // been superseded and must give way; the waits below test for that.
    const int localSeekRequest = seekRequest;
    auto stale = [this, localSeekRequest] { return localSeekRequest != seekRequest || loadingVideo; };
    const bool mediaPlayer = scene->GetUseAVProVideo();
    // The shared pointer keeps the player alive across the waits, during which the member could be
    // replaced; the lambdas hold only the raw pointer.
    std::shared_ptr<VideoPlayer> keep = mediaPlayer ? performanceMediaPlayer : performanceVideoPlayer;
    VideoPlayer* player = keep.get();
    if (!player) co_return;
    const bool logging = !disableSeekLogging;
    // Evaluated afresh at each use, since playing and trackTime can change during a wait. Before
    // the video's start time it is false even with forcePlay.
    auto playingOrForced = [this, scene, forcePlay] {
        return (scene->playing || forcePlay || scene->isRenderingAudio) && GetVideoStartTime() <= trackTime;
    };

    if (!mediaPlayer) {
        PauseVideosBeforeSeek();
        // Built-in seeks run one at a time. After 20 seconds the flag is taken over, so a seek
        // that never reports back cannot block later ones for good.
        if (SeekingBuiltinVideo) {
            const double start = Time::realtimeSinceStartup();
            co_await WaitUntil([this, OverrideRequestCheck, stale, start] {
                return OverrideRequestCheck || !SeekingBuiltinVideo || stale() ||
                       Time::realtimeSinceStartup() - start > 20;
            });
            if (Time::realtimeSinceStartup() - start > 20)
                Log("Continued in Performance Video Seek after waiting 20 seconds");
            if (stale()) {
                // A retry inherited the flag and has to release it. An ordinary waiting seek
                // leaves it alone, because it belongs to the seek being waited for.
                if (OverrideRequestCheck) SeekingBuiltinVideo = false;
                co_return;
            }
        }
        SeekingBuiltinVideo = true;
    }
    // Ends a stale seek: only a built-in seek holds the flag.
    auto endStale = [this, mediaPlayer] {
        if (!mediaPlayer) SeekingBuiltinVideo = false;
    };

    // Silences the listener while the player runs only to bring up frames; the completed seek sets
    // the volume back to 1.
    if (audioEngine) audioEngine->Listener().SetVolume(0);
    videoSeekCompleted = false;
    if (!mediaPlayer) player->SetPlaybackSpeed(1);
    player->Pause();
    if (videoSeekFrameBuffer > 0) Log("videoSeekFrameBuffer: ", videoSeekFrameBuffer);

    // -1 means that no position was set, which turns off the play-out check further down.
    double performanceVideoPlayerTimeSet = -1;
    // Set when the player is already running from its start, so the play-out check does not start
    // it a second time.
    bool SkipToEnd = false;
    int frame = 1;
    if (scene->PerformanceVideoOn && videoLoaded) {
        if (!mediaPlayer) {
            co_await WaitUntil([player, stale] { return player->isPrepared() || stale(); });
        }
        if (stale()) {
            endStale();
            co_return;
        }
        // Read after the wait for preparation, so it reflects the track time as it is by then.
        const double t = GetVideoTime();
        if (!mediaPlayer) {
            player->SetSendFrameReadyEvents(true);
            videoFrameReady = false;
        }

        if (!mediaPlayer) {
            const double length = player->length();
            const double count = double(player->frameCount());
            // Time as a share of the length, scaled to frames: 10 seconds into a 100-second video
            // of 2500 frames is frame 250. An unknown length gives 0 and leads to the restart
            // branch.
            frame = length > 0 ? int(t / length * count) : 0;
            if (frame > 3) {
                // Frame 250 with a buffer of 15 sets the player to frame 235, which is 9.4
                // seconds. A buffer as large as the frame number or larger gives 0, which the
                // range test below turns into -1.
                performanceVideoPlayerTimeSet =
                    frame < videoSeekFrameBuffer ? 0.0 : length * (frame - videoSeekFrameBuffer) / count;
                if (logging) Log("performanceVideoPlayerTimeSet: ", performanceVideoPlayerTimeSet);
                if (performanceVideoPlayerTimeSet > 0 && performanceVideoPlayerTimeSet < length) {
                    player->Pause();
                    if (logging) Log("Setting Builtin Video Time to: ", performanceVideoPlayerTimeSet);
                    // Cleared before SetTime, so a completion reported straight away is not lost.
                    actualVideoSeekCompleted = false;
                    player->SetTime(performanceVideoPlayerTimeSet);
                    // One less than the target, because the play-out check waits for a frame
                    // number greater than this.
                    performanceVideoSeekFrame = frame - 1;
                    double start = Time::realtimeSinceStartup();
                    // A newer request does not cut this wait short; only completion, ten seconds
                    // or a video load do. Staleness is tested after the next wait.
                    co_await WaitUntil([this, start] {
                        return actualVideoSeekCompleted || Time::realtimeSinceStartup() - start > 10 || loadingVideo;
                    });
                    if (Time::realtimeSinceStartup() - start > 10) Log("Waited in vain for actualVideoSeekCompleted - 10 sec");
                    // Cleared again, because a frame from before or during the seek may have set
                    // it, and the wait below needs one shown after Play.
                    videoFrameReady = false;
                    player->SetSendFrameReadyEvents(true);
                    player->Play();
                    if (logging)
                        Log("Waiting on performanceVideo seek 1 - waiting for videoFrameReady - localSeekRequest: ",
                            localSeekRequest, " seekRequest: ", seekRequest);
                    start = Time::realtimeSinceStartup();
                    co_await WaitUntil([this, stale, start] {
                        return videoFrameReady || stale() || Time::realtimeSinceStartup() - start > 10;
                    });
                    if (Time::realtimeSinceStartup() - start > 10)
                        Log("Waited in vain for videoFrameReady - 10 sec - localSeekRequest: ", localSeekRequest,
                            " seekRequest: ", seekRequest);
                    else if (videoFrameReady)
                        Log("VideoFrameReady - SeekingBuiltinVideo - false - localSeekRequest: ", localSeekRequest,
                            " seekRequest: ", seekRequest);
                    if (stale()) {
                        endStale();
                        co_return;
                    }
                    // Frame 0 after a seek means the player shows its beginning and not the
                    // requested position. For a time beyond one second the position is set once
                    // more, and this wait ends only with a later frame or a stale request.
                    if (performanceVideoFrame == 0) {
                        if (logging)
                            Log("SeekPerformanceVideoTime performanceVideoFrame == 0 after time set: ",
                                performanceVideoPlayerTimeSet);
                        if (performanceVideoPlayerTimeSet > 1) {
                            videoFrameReady = false;
                            player->SetSendFrameReadyEvents(true);
                            player->Pause();
                            player->SetTime(performanceVideoPlayerTimeSet);
                            player->Play();
                            co_await WaitUntil([this, stale] { return performanceVideoFrame >= 1 || stale(); });
                            if (stale()) {
                                endStale();
                                co_return;
                            }
                        }
                        // Skips the play-out check in this case, even when the second attempt
                        // brought up a later frame.
                        performanceVideoPlayerTimeSet = -1;
                    }
                    if (logging)
                        Log("Finished Waiting on performanceVideo seek 1 - videoFrameReady = true",
                            Time::realtimeSinceStartup());
                    player->Pause();
                    // The player has left its start, so the next seek to the beginning must go
                    // through the full restart.
                    videoPreparedForStart = false;
                } else {
                    performanceVideoPlayerTimeSet = -1;
                    player->Pause();
                    videoPreparedForStart = false;
                }
            } else if (forcePlay || !videoPreparedForStart || scene->playing) {
                player->SetPlaybackSpeed(1);
                // Fully transparent while the video restarts, so the frames played to get it going
                // are not seen; the opacity returns after the wait.
                SetRendererColor(performanceVideoRenderer, Color(1, 1, 1, 0));
                videoFrameReady = false;
                player->SetSendFrameReadyEvents(true);
                // Stop before Play makes the player begin again from its first frame instead of
                // resuming.
                player->Stop();
                player->Play();
                performanceVideoPlayerTimeSet = 0;
                Log("Waiting on performanceVideo seek 2 - Seek to Start - Playback speed 0 - time: ", player->time());
                // Frame 0 alone is not enough: the wait goes on until a later frame shows that
                // playback is really running.
                co_await WaitUntil([this, stale] { return (videoFrameReady && performanceVideoFrame > 0) || stale(); });
                Log("Finished Waiting on performanceVideo seek 2 - Seek to Start - Playback speed 0");
                if (stale()) {
                    endStale();
                    co_return;
                }
                // Asked again after the wait, because playback may have been stopped or the track
                // moved meanwhile. Either the player keeps running or it is held near its start.
                if ((scene->playing || forcePlay || scene->isRenderingAudio) && GetVideoStartTime() <= trackTime)
                    SkipToEnd = true;
                else
                    player->Pause();
                player->SetPlaybackSpeed(1);
                SetRendererColor(performanceVideoRenderer, Color(1, 1, 1, scene->VideoOpacity / 100));
                // With this set, a further seek to the first frames of a stopped track skips the
                // restart, unless forcePlay is given.
                videoPreparedForStart = true;
            }
        } else if (player->isPrepared()) {
            // The media-player back end.
            const double frameLength = GetVideoFrameLength();
            // During a video render the player is only positioned and stays paused, even if
            // playback is forced.
            const bool playVideo = playingOrForced() && !scene->isRenderingVideo;
            double timeSet = t;
            // Without media info the frame stays at its initial 1, so a playing seek is treated as
            // one near the start.
            if (player->hasMediaInfo()) frame = int(std::floor(t / GetVideoLength() * double(player->frameCount())));
            int frameOffset = 0;
            if (playVideo) {
                if (frame > 3) {
                    // Leaves a run-up of four frames for the player to get going: at 25 frames per
                    // second, a target of 10 seconds at frame 250 becomes 9.84 seconds at frame
                    // 246.
                    frameOffset = 4;
                    frame -= 4;
                    timeSet -= 4 * frameLength;
                } else {
                    // Too close to the start for a run-up, so playback begins at 0.
                    frame = 0;
                    timeSet = 0;
                }
            }
            performanceVideoPlayerTimeSet = timeSet;
            if (timeSet >= 0 && timeSet < GetVideoLength()) {
                // Taken before the seek, so that any higher count afterwards proves a newly shown
                // frame. The wait below captures this value by copy.
                uint64_t AVProVideoFrameCount = player->presentedFrameCount();
                player->Pause();
                if (logging) Log("Setting Time to: ", timeSet);
                // A player already within one frame of the position is not sought again, which
                // spares the wait for a new frame.
                if (t >= 0 && std::fabs(player->time() - timeSet) > frameLength && t <= player->length()) {
                    player->SetTime(timeSet);
                    const double start = Time::realtimeSinceStartup();
                    co_await WaitUntil([player, AVProVideoFrameCount, start, this, localSeekRequest] {
                        return player->presentedFrameCount() > AVProVideoFrameCount ||
                               Time::realtimeSinceStartup() - start > 5 || localSeekRequest != seekRequest;
                    });
                    // This back end never sets SeekingBuiltinVideo, so a superseded seek can leave
                    // without clearing anything.
                    if (localSeekRequest != seekRequest) co_return;
                }
                AVProVideoFrameCount = player->presentedFrameCount();
                if (playVideo) {
                    player->Play();
                    Log("Waiting for AVPro video to start - Play()");
                    // Decides where the wait ends. In the example above the offset drops to 3, and
                    // 9.84 plus four frames gives exactly 10. For run-ups beginning at frame 4 or
                    // lower it stays 4, so the wait ends one frame after the target.
                    if (frameOffset > 1 && frame > 4) frameOffset -= 1;
                    const double target = timeSet + frameLength * (frameOffset + 1);
                    co_await WaitUntil([player, target, this, localSeekRequest] {
                        // The small tolerance absorbs rounding in the summed frame lengths, which
                        // could otherwise hold the wait for another frame.
                        return player->time() >= target - 1e-9 || localSeekRequest != seekRequest;
                    });
                    Log("Video has been Started");
                    if (localSeekRequest != seekRequest) {
                        Log("Broke Early - Video Seek - localSeekRequest != seekRequest - videoStarted");
                        co_return;
                    }
                } else {
                    player->Pause();
                }
            } else {
                // The position lies outside the video, so nothing is sought or waited for.
                performanceVideoPlayerTimeSet = -1;
                if (!playVideo) player->Pause();
            }
        }

        // Play-out check of the built-in player: the first frame shown must be the one aimed at.
        if (!mediaPlayer) {
            if (stale()) {
                endStale();
                co_return;
            }
            // Switched off first, and on again only if the play-out check below needs the events.
            player->SetSendFrameReadyEvents(false);
            if (performanceVideoPlayerTimeSet != -1 && !SkipToEnd && playingOrForced()) {
                player->SetPlaybackSpeed(1);
                videoFrameReady = false;
                player->SetSendFrameReadyEvents(true);
                if (frame > 10) {
                    // Cleared to -1, so a frame number left from before cannot satisfy the wait.
                    performanceVideoFrame = -1;
                    player->Play();
                    Log("waiting here");
                    co_await WaitUntil([this, stale] { return performanceVideoFrame > performanceVideoSeekFrame || stale(); });
                    if (stale()) {
                        endStale();
                        co_return;
                    }
                    // Aiming at frame 250, the comparison value is 249: frames 250 and 251 are
                    // accepted, while 252 or later overshot and is tried again from further back.
                    // Starting from a buffer of 0 the tries use 15, 30 and 45, and the last is
                    // accepted wherever it lands.
                    if (performanceVideoFrame > performanceVideoSeekFrame + 2 && videoSeekFrameBuffer <= 44) {
                        Log("Do Video Seek Again");
                        // SeekingBuiltinVideo stays set on leaving, so the retry takes it over
                        // without a gap in which another seek could slip in.
                        StartCoroutine(SeekPerformanceVideoTime(videoSeekFrameBuffer + 15, false, true));
                        co_return;
                    }
                    videoPreparedForStart = false;
                } else {
                    // For targets up to frame 10 any frame after the first will do, and there is
                    // no retry.
                    player->Play();
                    co_await WaitUntil([this, stale] { return (videoFrameReady && performanceVideoFrame > 0) || stale(); });
                    if (stale()) {
                        endStale();
                        co_return;
                    }
                    player->SetSendFrameReadyEvents(false);
                    videoPreparedForStart = false;
                }
            }
        }
    }

    SeekingBuiltinVideo = false;
    // Releases callers waiting for the video, such as StartTrack. It is also reached with the
    // performance video switched off, when no seeking was done.
    videoSeekCompleted = true;
    player->SetSendFrameReadyEvents(false);
    SetRendererColor(performanceVideoRenderer, Color(1, 1, 1, scene->VideoOpacity / 100));
    if (audioEngine) audioEngine->Listener().SetVolume(1);
}

// Works only on a stopped track; while playing, the clock moves the time itself.
Routine MIDIControl::NextVideoFrame() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || scene->playing) co_return;
    const bool mediaPlayer = scene->GetUseAVProVideo();
    ::Background* background = Background.Get() ? Background.Get() : ::Background::Instance.Get();
    VideoPlayer* performance = (mediaPlayer ? performanceMediaPlayer : performanceVideoPlayer).get();
    VideoPlayer* backgroundPlayer =
        background ? (mediaPlayer ? background->BackgroundMediaPlayer : background->BackgroundPlayer).get() : nullptr;
    const bool performanceOn = scene->PerformanceVideoOn && videoLoaded && performance;
    const bool backgroundOn = scene->BackgroundOn && scene->BackgroundImageOn && background;
    // An unset or negative application frame rate falls back to 30, which keeps the divisor above
    // 0.
    const float appFrame = 1.0f / float(scene->Framerate > 0 ? scene->Framerate : 30);

    // The step is one frame of whatever is shown: the performance video first, then a background
    // video, and otherwise one application frame. At 25 frames per second the track moves by 0.04.
    double a = appFrame;
    if (performanceOn) {
        // Until the media player has its info, its frame rate is unknown and 1/30 stands in.
        a = mediaPlayer && !performance->hasMediaInfo() ? 1.0 / 30 : GetVideoFrameLength();
    } else if (backgroundOn) {
        if (background->BackgroundLoaded && background->BackgroundIsVideo() && backgroundPlayer)
            a = mediaPlayer && !backgroundPlayer->hasMediaInfo() ? 1.0 / 30 : 1.0 / backgroundPlayer->frameRate();
    }
    // A frame rate of 0 gives an infinite step, which would ruin trackTime for good once added.
    if (!Finite(a) || a <= 0) a = appFrame;
    // Advanced before the players are stepped, because GetVideoTime below has to return the new
    // position.
    trackTime += float(a);

    if (mediaPlayer) {
        // GetVideoTime already includes this step, so adding a looks one frame further ahead; the
        // player is not stepped when that would reach the end.
        if (performanceOn && performance->hasMediaInfo() && performance->time() < performance->length() &&
            GetVideoTime() + a < performance->length() && GetVideoTime() + a > GetVideoStartTime())
            SeekToFrameRelativeAVPro(performance, 1);
        if (backgroundOn && background->BackgroundLoaded && background->BackgroundIsVideo() && backgroundPlayer &&
            backgroundPlayer->hasMediaInfo() && backgroundPlayer->time() < backgroundPlayer->length() && trackTime > 0 &&
            trackTime < backgroundPlayer->length())
            SeekToFrameRelativeAVPro(backgroundPlayer, 1);
    } else {
        if (performanceOn && performance->time() < performance->length()) {
            const double length = performance->length();
            // The frame that belongs to the new track time, compared below with the one the player
            // really reached.
            const int expected = length > 0 ? int(GetVideoTime() / length * double(performance->frameCount())) : 0;
            // At speed 0, Play followed by Pause does not run the video on beyond the single step.
            performance->SetPlaybackSpeed(0);
            videoFrameReady = false;
            performance->SetSendFrameReadyEvents(true);
            performance->StepForward();
            performance->Play();
            performance->Pause();
            performance->SetSendFrameReadyEvents(false);
            performance->SetPlaybackSpeed(1);
            // Up to two frames of difference are tolerated; from three on a full seek corrects the
            // position. It is forced, since the track is not playing here.
            if (std::abs(int(performance->frame()) - expected) > 2) StartCoroutine(SeekPerformanceVideoTime(0, true, false));
            performance->Pause();
        }
        if (backgroundOn && backgroundPlayer && background->BackgroundVideo &&
            background->BackgroundVideo->activeInHierarchy() && background->BackgroundLoaded &&
            backgroundPlayer->length() > 0 &&
            backgroundPlayer->time() + trackTime / backgroundPlayer->length() <= trackTime) {
            backgroundPlayer->SetPlaybackSpeed(0);
            backgroundPlayer->StepForward();
            backgroundPlayer->Play();
            backgroundPlayer->Pause();
            backgroundPlayer->SetPlaybackSpeed(1);
        }
    }
    // Comes last, so that it works from the advanced trackTime.
    StartCoroutine(SeekToTrackTime(true, false, false, true, false, true));
}
