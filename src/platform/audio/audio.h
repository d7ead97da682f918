#pragma once
// The audio engine: clips of float samples, sources that play them, a listener with the master
// volume, a reverb filter, taps and a recorder of what the listener plays.
//
// One mixing routine produces every buffer. It runs either on SDL's audio thread (OpenDevice) or
// on the caller's thread when the caller pulls buffers itself (Render, on the manual clock), so a
// live session and an offline render sound the same.
//
// Threads: clips, sources, the listener and the engine may be used from the main thread while the
// device plays; the engine serialises them against the mixer internally. Mixer inputs and taps run
// on the mixing thread and must not call back into the engine.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class AudioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Interleaved float samples at a fixed rate. Length and format are fixed at creation.
class AudioClip {
  public:
    // lengthSamples is in sample frames (one value per channel each). Throws AudioError when the
    // format is impossible (no channels, no rate, negative length).
    static std::shared_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels,
                                             int frequency);
    // Takes interleaved data; its size must be a multiple of channels.
    static std::shared_ptr<AudioClip> Create(const std::string& name, std::vector<float> interleaved,
                                             int channels, int frequency);
    // A clip over lengthSamples frames of raw interleaved floats at the start of an open, readable
    // and writable file, which the clip takes over and closes: the samples stay on disk, and
    // GetData and SetData read and write the file. Throws AudioError as Create does.
    static std::shared_ptr<AudioClip> FromFile(const std::string& name, int fd, int lengthSamples, int channels,
                                               int frequency);
    ~AudioClip();

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string name;
    const int samples;  // sample frames
    const int channels;
    const int frequency;  // Hz
    const float length;   // seconds

    // Copies count interleaved values starting at frame offsetSamples into data; values past the
    // clip's end read as 0. False (nothing copied) when offsetSamples is outside the clip.
    bool GetData(float* data, size_t count, int offsetSamples) const;
    std::vector<float> GetData() const;  // the whole clip
    // Writes count interleaved values from frame offsetSamples on; values past the end are dropped.
    bool SetData(const float* data, size_t count, int offsetSamples);
    // False for a clip whose samples are in a file (FromFile).
    bool InMemory() const { return fd_ < 0; }

  private:
    friend class AudioSource;  // the mixer reads the samples in place
    AudioClip(std::string name, std::vector<float> data, int channels, int frequency);
    AudioClip(std::string name, int fd, int lengthSamples, int channels, int frequency);
    // Frame i's values; a file's clip reads a window of frames around it. Under mutex_.
    const float* FrameLocked(int i) const;
    mutable std::mutex mutex_;
    std::vector<float> data_;
    int fd_ = -1;
    mutable std::vector<float> window_;  // a file's clip: the frames the mixer reads next
    mutable int windowFirst_ = 0, windowFrames_ = 0;
};

// Container hint for decoding; Unknown lets the decoder probe the file.
enum class AudioType { Unknown, AAC, AIFF, MPEG, OGGVORBIS, WAV };

// Decodes a whole audio file (any format FFmpeg reads) into a clip with the file's own rate and
// channels, named after the file. Takes a path or a "file://" URI. Throws AudioError with a
// message naming the file and the cause.
std::shared_ptr<AudioClip> LoadAudioClip(const std::string& pathOrUri, AudioType type = AudioType::Unknown);

// LoadAudioClip on a worker thread; poll IsDone from the main thread (no callback, no lock).
class AudioClipRequest {
  public:
    explicit AudioClipRequest(std::string pathOrUri, AudioType type = AudioType::Unknown);
    ~AudioClipRequest();  // waits for the decoder
    AudioClipRequest(const AudioClipRequest&) = delete;
    AudioClipRequest& operator=(const AudioClipRequest&) = delete;

    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    // Valid once IsDone: the clip (null on failure) and the failure's message ("" on success).
    std::shared_ptr<AudioClip> Clip() const { return IsDone() ? clip_ : nullptr; }
    std::string Error() const { return IsDone() ? error_ : std::string(); }

  private:
    std::shared_ptr<AudioClip> clip_;
    std::string error_;
    std::atomic<bool> done_{false};
    std::thread worker_;
};

enum class AudioReverbPreset { User, ConcertHall };

// A stereo room reverb (parallel damped combs into all-pass diffusers). Output = dry × dryLevel +
// room × reverbLevel. Levels are linear gains; decayTime is the time in seconds for the tail to
// fall by 60 dB. Parameters may be changed from any thread and take effect at the next buffer.
class AudioReverbFilter {
  public:
    explicit AudioReverbFilter(int sampleRate);

    // ConcertHall loads that room's values; User keeps the current ones (for changes that follow).
    void SetPreset(AudioReverbPreset preset);
    AudioReverbPreset Preset() const { return preset_.load(); }
    void SetDryLevel(float level) { dry_.store(level); }
    void SetReverbLevel(float level) { wet_.store(level); }
    void SetDecayTime(float seconds);  // clamped to 0.1 .. 20 s
    void SetHFDamping(float amount);   // 0 (bright) .. 1 (dark)
    float DryLevel() const { return dry_.load(); }
    float ReverbLevel() const { return wet_.load(); }
    float DecayTime() const { return decay_.load(); }
    float HFDamping() const { return damping_.load(); }
    // A disabled filter passes its input unchanged.
    void SetEnabled(bool enabled) { enabled_.store(enabled); }
    bool Enabled() const { return enabled_.load(); }
    // Drops the tail at the next buffer.
    void Clear() { clearRequested_.store(true); }

    // Filters interleaved stereo in place. Mixing thread only.
    void Process(float* stereo, int frames);

  private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0, feedback = 0;
    };
    struct Allpass {
        std::vector<float> line;
        size_t pos = 0;
    };
    void Configure();

    int sampleRate_;
    std::atomic<float> dry_{1.0f}, wet_{0.5f}, decay_{1.5f}, damping_{0.5f};
    std::atomic<AudioReverbPreset> preset_{AudioReverbPreset::User};
    std::atomic<bool> enabled_{true}, clearRequested_{false};
    float configuredDecay_ = -1, configuredDamping_ = -1;
    Comb combs_[2][8];
    Allpass allpasses_[2][4];
};

// Something the mixer pulls sound from besides sources (the synthesiser). MixInto adds frames of
// interleaved stereo at the engine's rate into mix; it runs on the mixing thread.
class AudioMixerInput {
  public:
    virtual ~AudioMixerInput() = default;
    virtual void MixInto(float* mix, int frames) = 0;
};

class AudioEngine;

// Plays one clip at a time. Play starts from `time` (so a paused source resumes), restarting from
// the beginning when it is already playing; Stop rewinds; reaching the end of a clip that does
// not loop stops and rewinds. Pitch scales the playback rate (1 = the clip's own rate).
class AudioSource {
  public:
    explicit AudioSource(AudioEngine& engine);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    void SetClip(std::shared_ptr<AudioClip> clip);  // stops and rewinds
    std::shared_ptr<AudioClip> Clip() const;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const;

    float Time() const;  // seconds into the clip
    void SetTime(float seconds);
    int TimeSamples() const;
    void SetTimeSamples(int frames);

    float Volume() const;
    void SetVolume(float volume);  // clamped to 0..1
    float Pitch() const;
    void SetPitch(float pitch);  // 0 or more
    bool Loop() const;
    void SetLoop(bool loop);

  private:
    friend class AudioEngine;
    void MixLocked(float* mix, int frames, int outputRate);

    AudioEngine& engine_;
    std::shared_ptr<AudioClip> clip_;
    double position_ = 0;  // in clip frames
    float volume_ = 1, pitch_ = 1;
    bool loop_ = false, playing_ = false, paused_ = false;
};

// The listener hears everything the engine mixes; its volume is the master volume.
class AudioListener {
  public:
    float Volume() const { return volume_.load(); }
    void SetVolume(float volume);  // clamped to 0..1

  private:
    std::atomic<float> volume_{1.0f};
};

class AudioEngine {
  public:
    static constexpr int kChannels = 2;  // the mix is always interleaved stereo float

    explicit AudioEngine(int sampleRate = 48000);
    ~AudioEngine();  // closes the device; sources, inputs and taps must be gone first
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    int OutputSampleRate() const { return sampleRate_; }
    AudioListener& Listener() { return listener_; }

    // Opens SDL's default output (SDL_AUDIODRIVER chooses the driver) and starts playing from SDL's
    // audio thread. Throws AudioError when no device can be opened.
    void OpenDevice(int bufferFrames = 512);
    void CloseDevice();
    bool IsDeviceOpen() const { return device_ != 0; }
    // True after OpenDevice failed while no device is open and the manual clock is off: nothing
    // pulls the mix, so whatever is queued for it is never played or drained.
    bool Unheard() const { return outputFailed_.load() && !device_ && !manualClock_.load(); }

    // On the manual clock the device plays silence and time moves only through Render. Once it is
    // switched on, the device mixes nothing more, not even a buffer it had begun to ask for.
    void SetManualClock(bool manual);
    bool ManualClock() const { return manualClock_.load(); }
    // Mixes the next frames into out (interleaved stereo) on the calling thread.
    void Render(float* out, int frames);
    std::vector<float> Render(int frames);

    // Frames mixed since creation, by either path; the engine's clock.
    int64_t MixedFrames() const { return mixedFrames_.load(); }
    double DspTime() const { return double(MixedFrames()) / sampleRate_; }

    void AddInput(AudioMixerInput* input);
    void RemoveInput(AudioMixerInput* input);

    // A tap sees every finished buffer (after the master volume): interleaved stereo, frames long.
    using Tap = std::function<void(const float* stereo, int frames)>;
    int AddTap(Tap tap);
    void RemoveTap(int id);

  private:
    friend class AudioSource;
    static void DeviceCallback(void* userdata, uint8_t* stream, int len);
    void Mix(float* out, int frames, bool forDevice = false);

    const int sampleRate_;
    AudioListener listener_;
    std::mutex mutex_;  // sources' state, inputs, taps, the mix itself
    std::vector<AudioSource*> sources_;
    std::vector<AudioMixerInput*> inputs_;
    std::vector<std::pair<int, Tap>> taps_;
    int nextTapId_ = 1;
    std::atomic<bool> manualClock_{false};
    std::atomic<bool> outputFailed_{false};
    std::atomic<int64_t> mixedFrames_{0};
    std::atomic<uint32_t> device_{0};
};

// Records what the listener plays, from StartRecording to StopRecording. The samples go to a file
// as they come rather than into memory: spoolPath names it, and it is unlinked as soon as it is
// open, so it lives only as long as the recording and the clip made from it.
class AudioRecorder {
  public:
    AudioRecorder(AudioEngine& engine, std::string spoolPath);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    void StartRecording();  // starts afresh, dropping an unfinished recording
    bool IsRecording() const;
    // Ends the recording, writes it to wavPath as 16-bit stereo PCM at the engine's rate and
    // returns it as a clip named after the file. Null, and no file, when nothing was recording.
    // The clip's samples stay in the recording's file. Throws AudioError when the recording or the
    // WAV file could not be written.
    std::shared_ptr<AudioClip> StopRecording(const std::string& wavPath);

  private:
    void CloseSpool();

    AudioEngine& engine_;
    const std::string spoolPath_;
    int tapId_ = 0;
    mutable std::mutex mutex_;
    int fd_ = -1;
    int64_t frames_ = 0;
    std::string failure_;  // why the recording could not be written; "" while it can
};
