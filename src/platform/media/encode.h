#pragma once
// Encoding pictures and sound into a video file with FFmpeg (libavcodec, libavformat), and the
// recorder clocks that stamp them.
//
//   MovieEncoder encoder(settings);            // opens the file; throws EncodeError
//   encoder.CommitFrame(image, timestampNs);   // any thread; encoded on the encoder's thread
//   encoder.CommitSamples(chunk, n, stampNs);  // interleaved floats
//   std::string path = encoder.FinishWriting().get();
//
// The container follows the file's extension (".mp4", ".mov", ".avi") or the settings' container. Commits queue work for the
// encoder's own thread; a full queue makes the committing thread wait, so memory stays bounded.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/image.h"

class EncodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct EncoderSettings {
    std::string path;
    int width = 0, height = 0;  // odd sizes are cut to even ones for the 4:2:0 codecs
    float frameRate = 30;
    int sampleRate = 0;  // 0 (or no channels): the file has no sound
    int channels = 0;
    int64_t videoBitrate = 0;     // bit/s; 0 leaves the codec's default
    float keyframeInterval = 2;   // seconds between key frames
    int audioBitrate = 64000;     // bit/s, for the compressed audio codecs
    std::string videoCodec = "H264";  // a name from VideoEncoderCodecs()
    std::string audioCodec = "AAC";   // a name from AudioEncoderCodecs()
    bool transparent = false;         // keep the alpha channel when the codec can
    // The container's extension with its dot (".mp4"); empty: the path's own. Lets a file be
    // written under a temporary name that is not a video name.
    std::string container;
};

struct EncoderCodec {
    std::string name;
    bool alpha = false;  // the codec can keep transparency
};
// The codecs this computer's FFmpeg can encode, by the names the render settings use:
// video "H264", "HEVC", "Apple ProRes 422", "Apple ProRes 4444", "MagicYUV";
// audio "AAC", "PCM", "Apple Lossless".
const std::vector<EncoderCodec>& VideoEncoderCodecs();
const std::vector<EncoderCodec>& AudioEncoderCodecs();

class MovieEncoder {
  public:
    // Creates the file and the encoders. Throws EncodeError naming the cause (no such codec, a
    // container that cannot hold it, a file that cannot be written).
    explicit MovieEncoder(EncoderSettings settings);
    // Without FinishWriting the file is closed unfinished.
    ~MovieEncoder();
    MovieEncoder(const MovieEncoder&) = delete;
    MovieEncoder& operator=(const MovieEncoder&) = delete;

    const EncoderSettings& settings() const;
    bool hasAudio() const;

    // A picture, top row first (`bottomUp`: bottom row first, as read back from the GPU), scaled
    // to the video size when it differs. The frame's place in the video is its timestamp:
    // round(timestamp × frame rate); a frame that would land on a place already written is dropped.
    void CommitFrame(Image frame, int64_t timestampNs, bool bottomUp = false);
    // A picture the encoder is done with, its storage for the next frame's pixels (a fresh one
    // would be allocated and zeroed each frame); empty when none is free.
    Image SpareFrame();
    // Interleaved float samples (count values, channels per frame as set). A chunk whose stamp
    // lies beyond the sound written so far is preceded by silence up to it; a negative stamp
    // appends. Ignored without sound.
    void CommitSamples(const float* interleaved, size_t count, int64_t timestampNs);

    // Flushes the encoders and closes the file on the encoder's thread. The future gives the
    // path written, or throws EncodeError. Commits after this are ignored.
    std::shared_future<std::string> FinishWriting();

    int64_t framesWritten() const;
    int64_t samplesWritten() const;  // sample frames

    // A new path in `folder` for an extension with its dot: a time-stamped name.
    static std::string NewOutputPath(const std::string& folder, const std::string& extension);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The recorder kit's clocks stamp commits in nanoseconds.
class RecordingClock {
  public:
    virtual ~RecordingClock() = default;
    virtual int64_t TimestampNs() = 0;
};
// Each reading is one interval later than the one before; the first reads 0.
class FixedIntervalClock : public RecordingClock {
  public:
    explicit FixedIntervalClock(double intervalSeconds) : intervalNs_(static_cast<int64_t>(intervalSeconds * 1e9)) {}
    int64_t TimestampNs() override { return intervalNs_ * count_.fetch_add(1); }

  private:
    int64_t intervalNs_;
    std::atomic<int64_t> count_{0};
};
// Nanoseconds since the clock was made, on the steady clock.
class RealtimeClock : public RecordingClock {
  public:
    RealtimeClock() : start_(std::chrono::steady_clock::now()) {}
    int64_t TimestampNs() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_;
};
