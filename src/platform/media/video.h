#pragma once
// Video playback on FFmpeg. One player serves every video layer; the scene's two kinds of video
// player are thin faces over it.
//
//   VideoPlayer player;
//   player.SetUrl(path);                 // a path or a "file://" URI
//   player.prepareCompleted.AddListener([&] { player.Play(); });
//   player.Prepare();                    // opens and decodes on the player's own thread
//   ... each frame, on the main thread:  player.Update(Time::unscaledDeltaTime());
//
// Threads: a worker thread opens, seeks and decodes a few frames ahead. Everything else runs on
// the main thread: the calls below, the playback clock, and the events, which are raised only from
// Update (never inside the call that caused them), so a listener may call the player freely.
//
// Frames are numbered from 0 at the start of the video; frame i belongs to the time range
// [i / frameRate, (i + 1) / frameRate). Seeking is frame-exact: after SetTime(t) the frame shown is
// the one whose range holds t. StepForward shows exactly the next frame and moves the time to it,
// whether or not the player plays, so a player held at speed 0 is moved only by steps.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/event.h"

class AudioSource;
class AudioClip;
class AudioClipRequest;
class Texture;

enum class VideoAudioOutputMode { None, AudioSource };

// One decoded picture.
struct VideoFrame {
    int64_t index = -1;
    double time = 0;  // seconds from the start of the video
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, row 0 at the top (as Image)
};

struct VideoMediaInfo {
    int width = 0, height = 0;
    double frameRate = 0;
    int64_t frameCount = 0;
    double length = 0;  // seconds: frameCount / frameRate when both are known
    int audioTrackCount = 0;
};

class VideoPlayer {
  public:
    VideoPlayer();
    ~VideoPlayer();  // stops the worker; an attached audio source is stopped
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // A different source closes the current one (not prepared, no picture).
    void SetUrl(const std::string& pathOrUri);
    const std::string& url() const { return url_; }

    // Opens the source and decodes its first frame; prepareCompleted, or errorReceived with the
    // reason. Preparing a prepared player raises prepareCompleted again.
    void Prepare();
    bool isPrepared() const { return prepared_; }
    // Media information arrives before the first frame does.
    bool hasMediaInfo() const { return hasInfo_; }
    // Prepares first when needed; raises started.
    void Play();
    void Pause();
    // Pauses and goes back to the start (the frame is none until the first is shown again); the
    // source stays open.
    void Stop();
    // Releases the decoder and the picture.
    void Close();
    bool isPlaying() const { return playing_; }

    double time() const { return clock_; }
    // Seeks (clamped to the video); seekCompleted once the frame at that time is shown.
    void SetTime(double seconds);
    int64_t frame() const { return frameIndex_; }  // the frame shown, -1 for none
    void StepForward();
    // 0 holds the picture while playing; negative speeds count as 0.
    float playbackSpeed() const { return speed_; }
    void SetPlaybackSpeed(float speed);
    bool isLooping() const { return looping_; }
    void SetLooping(bool loop);
    // Off: playing shows every frame in turn, at most one per update, and the clock waits for
    // frames the decoder has not delivered yet.
    bool skipOnDrop() const { return skipOnDrop_; }
    void SetSkipOnDrop(bool skip) { skipOnDrop_ = skip; }
    bool sendFrameReadyEvents() const { return sendFrameReadyEvents_; }
    void SetSendFrameReadyEvents(bool send) { sendFrameReadyEvents_ = send; }

    // Valid once hasMediaInfo; zeros before.
    const VideoMediaInfo& mediaInfo() const { return info_; }
    double length() const { return info_.length; }
    int64_t frameCount() const { return info_.frameCount; }
    double frameRate() const { return info_.frameRate; }
    int width() const { return info_.width; }
    int height() const { return info_.height; }
    int audioTrackCount() const { return info_.audioTrackCount; }

    // Sound: with the AudioSource mode, track 0 enabled and a target source, the video's first
    // audio track is decoded into a clip (on a worker) and played through that source, in step
    // with the video. Only the first audio track can sound.
    VideoAudioOutputMode audioOutputMode() const { return audioMode_; }
    void SetAudioOutputMode(VideoAudioOutputMode mode) { audioMode_ = mode; }
    void EnableAudioTrack(int track, bool enabled);
    bool IsAudioTrackEnabled(int track) const;
    // The source must outlive the player or be replaced (null detaches) before it goes.
    void SetTargetAudioSource(int track, AudioSource* source);
    AudioSource* GetTargetAudioSource(int track) const;

    // The picture shown.
    bool hasFrame() const { return !current_.rgba.empty(); }
    const VideoFrame& currentFrame() const { return current_; }
    double frameTime() const { return current_.time; }
    // Grows by one with every picture shown (a new texture content).
    uint64_t presentedFrameCount() const { return presentedCount_; }
    // The picture as an RGBA8 texture, uploaded when it changed; null while there is no picture
    // or no OpenGL context.
    std::shared_ptr<Texture> texture();
    // Whether what shows the pictures is on screen: a new picture asks for a frame to be drawn
    // only then (without a check, always). Asked once a new picture is uploaded.
    void SetShownCheck(std::function<bool()> shown) { shown_ = std::move(shown); }

    UIEvent<> prepareCompleted;
    UIEvent<> started;
    UIEvent<int64_t> frameReady;  // only while sendFrameReadyEvents; the frame's index
    UIEvent<> seekCompleted;
    UIEvent<const std::string&> errorReceived;
    UIEvent<> loopPointReached;  // the end was reached (looping or not)

    // Runs the clock, shows due frames, keeps the sound in step and raises the events. The owner
    // calls it once per frame on the main thread.
    void Update(double deltaSeconds);

  private:
    struct Worker;
    struct Item;
    void EnsureWorker();
    void ResetPlayback();
    void RequestSeek(double seconds, bool notify);
    void HandleControlItems();
    bool ServeSteps();
    void AdvanceClock(double deltaSeconds);
    void Present(VideoFrame&& frame);
    void Emit(std::function<void()> event);
    void SyncAudio();
    void DetachAudio();
    void UploadTexture();
    double EndTime() const;

    std::string url_;
    std::unique_ptr<Worker> worker_;
    int64_t serial_ = 0;
    bool preparing_ = false, prepared_ = false, hasInfo_ = false;
    bool playRequested_ = false, playing_ = false, atEnd_ = false;
    bool seekInFlight_ = false, seekNotify_ = false;
    int pendingSteps_ = 0;
    double clock_ = 0;
    float speed_ = 1;
    bool looping_ = false, skipOnDrop_ = true, sendFrameReadyEvents_ = false;
    VideoMediaInfo info_;
    VideoFrame current_;
    int64_t frameIndex_ = -1;
    uint64_t presentedCount_ = 0;
    std::shared_ptr<Texture> texture_;
    bool textureDirty_ = false;
    std::function<bool()> shown_;
    std::vector<std::function<void()>> events_;

    VideoAudioOutputMode audioMode_ = VideoAudioOutputMode::AudioSource;
    std::vector<bool> trackEnabled_{true};
    std::vector<AudioSource*> targets_{nullptr};
    AudioSource* attached_ = nullptr;
    std::unique_ptr<AudioClipRequest> clipRequest_;
    std::vector<std::unique_ptr<AudioClipRequest>> abandonedRequests_;  // dropped once done
    std::shared_ptr<AudioClip> clip_;
    bool audioFailed_ = false;
};
