#pragma once
// The SoundFont 2 synthesiser. FluidSynth renders into the audio engine as one of its mixer
// inputs (never through an audio driver of its own), so live play and offline rendering share
// the engine's one mixing path. Its output passes through its own reverb filter.
//
// Threads: events, loading and settings come from the main thread; rendering happens on the
// engine's mixing thread. FluidSynth's API is thread-safe; the rest is guarded in here.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"

class SynthError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One MIDI event for the synthesiser.
struct SynthEvent {
    enum Command { NoteOff = 0x80, NoteOn = 0x90, ControlChange = 0xB0, ProgramChange = 0xC0 };
    int command = NoteOn;
    int channel = 0;      // 0..15
    int note = 60;        // note on / off
    int velocity = 0;     // note on; 0 acts as a note-off
    int controller = 0;   // control change
    int value = 0;        // controller value, or the program of a program change
    int durationMs = -1;  // a note-on ends by itself after this long unless its note-off comes first
};

class SoundfontSynth : public AudioMixerInput {
  public:
    explicit SoundfontSynth(AudioEngine& engine);
    ~SoundfontSynth() override;
    SoundfontSynth(const SoundfontSynth&) = delete;
    SoundfontSynth& operator=(const SoundfontSynth&) = delete;

    // Loads the SoundFont at a path or "file://" URI into a fresh synthesiser and switches to it:
    // sounding notes end and programs and controllers start anew. On failure the SoundFont in use
    // stays. Blocks; throws SynthError naming the file and the cause.
    void LoadSoundfont(const std::string& pathOrUri);
    // The same load on a worker thread. Poll IsLoadingSoundfont from the main thread: the poll
    // that finds the load finished switches to the new SoundFont (or records LoadError) and
    // answers false. A newer request supersedes one still loading.
    void StartLoadingSoundfont(const std::string& pathOrUri);
    bool IsLoadingSoundfont();
    bool IsLoaded() const { return !loadedPath_.empty(); }
    const std::string& SoundfontPath() const { return loadedPath_; }
    // The message of the last load that failed; "" once a load succeeds.
    const std::string& LoadError() const { return loadError_; }

    // While the engine is Unheard, note-ons are dropped; the other events still take effect.
    void PlayEvent(const SynthEvent& event);
    void NoteOn(int channel, int note, int velocity, int durationMs = -1);
    void NoteOff(int channel, int note);
    void ControlChange(int channel, int controller, int value);
    void Sustain(int channel, int value) { ControlChange(channel, 64, value); }
    void ProgramChange(int channel, int program);
    // Silences every voice and the reverb's tail at once; pedals go up, pending note ends drop.
    void ClearAll();
    // Silence for a sound that must start from nothing (an offline pass): every voice ends, the
    // synthesiser's own effects and the reverb lose their tails, and what is left of the block
    // rendered before is dropped. The next frame starts a block, so a pass that starts here places
    // its notes on the same frames every time. Programs and controllers stay as set.
    void StartFromSilence();

    // Threads the synthesiser renders its voices on (1, the default, for live play; more for an
    // offline pass, where it is the pass's bottleneck). A change puts a synthesiser of that many
    // threads on the SoundFont in use, built afresh the first time (blocking for the SoundFont's
    // load) and kept with the other one after: sounding notes end, programs and controllers are
    // kept, and the sound is the same sample for sample.
    void SetRenderCores(int cores);
    int RenderCores() const { return renderCores_.load(); }

    void SetVolume(float gain);  // FluidSynth's gain, 0..10
    float Volume() const { return gain_; }
    // The output's reverb: dry and room levels (linear) and decay time in seconds.
    void SetReverb(float dryLevel, float reverbLevel, float decayTime);
    AudioReverbFilter& ReverbFilter() { return reverb_; }

    int ActiveVoices() const;

    void MixInto(float* mix, int frames) override;

  private:
    struct Instance;
    struct PendingOff {
        int64_t frame;
        int channel, note;
    };
    struct LoadResult {
        uint64_t serial = 0;
        std::unique_ptr<Instance> instance;
        std::string path, error;
    };

    static LoadResult Build(const std::string& pathOrUri, int sampleRate, uint64_t serial, int cores);
    void Install(LoadResult result);
    void LoaderLoop();
    void ClearPending();  // the note-offs still to come
    void DropPending(int channel, int note);
    void RenderLocked(float* out, int frames);  // renderMutex_ held
    // Renders and drops what is left of the current block (renderMutex_ held): an event then
    // sounds from the first frame after it.
    void DropBlockRestLocked();

    AudioEngine& engine_;
    AudioReverbFilter reverb_;
    float gain_ = 0.2f;
    std::atomic<int> renderCores_{1};  // for every instance built from now on
    std::string loadedPath_, loadError_;

    std::mutex renderMutex_;  // the instance in use against its swap; the scratch buffer
    std::unique_ptr<Instance> instance_;
    std::unique_ptr<Instance> otherInstance_;  // the one of the last other core count, kept for a switch back
    std::string otherPath_;                     // its SoundFont
    std::vector<float> scratch_;
    std::atomic<int64_t> renderedFrames_{0};

    std::mutex pendingMutex_;
    std::vector<PendingOff> pending_;

    std::mutex loadMutex_;
    std::thread loader_;
    bool loaderRunning_ = false;
    uint64_t requestSerial_ = 0;  // every load, blocking or not; only the newest one is installed
    uint64_t asyncSerial_ = 0;    // the newest request for the worker
    uint64_t takenSerial_ = 0;    // the newest request the worker has taken up
    std::string requestedPath_;
    LoadResult finished_;
};
