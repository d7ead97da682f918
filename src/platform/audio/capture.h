#pragma once
// Audio input devices (microphones, interfaces) recorded into a clip. SDL's capture devices serve
// them; a process may instead list devices of its own that deliver a test tone, for runs without
// a sound card.
//
//   auto names = AudioCapture::DeviceNames();
//   AudioCapture capture;
//   capture.Open(0, 2);          // the device at index 0, two channels
//   capture.Start();             // samples gather on SDL's audio thread
//   ...
//   capture.Stop();
//   std::shared_ptr<AudioClip> clip = capture.TakeClip("Recording");

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AudioClip;

class AudioCapture {
  public:
    AudioCapture() = default;
    ~AudioCapture();  // stops and closes the device
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // The input devices' names, in SDL's order (or the stand-in devices while they are set).
    static std::vector<std::string> DeviceNames();
    // Stand-in devices for runs without a sound card: each delivers a 440 Hz tone at `rate`. An
    // empty list goes back to the real devices.
    static void UseStandInDevices(std::vector<std::string> names, int rate = 48000);

    // Opens the device at `index` with the channel count asked for; false when there is none.
    bool Open(int index, int channels);
    bool IsOpen() const { return device_ != 0 || standIn_; }
    int channels() const { return channels_; }
    int sampleRate() const { return rate_; }
    void Start();
    void Stop();
    bool IsRunning() const { return running_; }
    // Whether any sample since Open was other than silence (a device may deliver nothing but zeros).
    bool HeardSound() const { return heard_; }
    // Everything recorded since Open, as a clip; the buffer starts anew.
    std::shared_ptr<AudioClip> TakeClip(const std::string& name);
    // The stand-in devices deliver what a real device would have in the time given.
    void PumpStandIn(double seconds);

  private:
    static void Callback(void* self, unsigned char* stream, int len);
    unsigned device_ = 0;
    bool standIn_ = false;
    bool running_ = false;
    int channels_ = 0, rate_ = 0;
    double standInPhase_ = 0;
    std::atomic<bool> heard_{false};
    std::mutex mutex_;
    std::vector<float> samples_;
};
