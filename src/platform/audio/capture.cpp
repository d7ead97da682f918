#include "platform/audio/capture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio.h"

namespace {
std::vector<std::string> gStandIn;
int gStandInRate = 48000;
bool gStandInOn = false;

bool EnsureAudio() {
    return (SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}
}  // namespace

AudioCapture::~AudioCapture() {
    Stop();
    // Closing ends the callbacks, which use mutex_ and samples_, before those members are
    // destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
}

void AudioCapture::UseStandInDevices(std::vector<std::string> names, int rate) {
    gStandIn = std::move(names);
    gStandInRate = rate;
    gStandInOn = !gStandIn.empty();
}

std::vector<std::string> AudioCapture::DeviceNames() {
    if (gStandInOn) return gStandIn;
    std::vector<std::string> names;
    if (!EnsureAudio()) return names;
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    return names;
}

bool AudioCapture::Open(int index, int channels) {
    if (IsOpen() || index < 0 || channels < 1) return false;
    const std::vector<std::string> names = DeviceNames();
    if (index >= int(names.size())) return false;
    if (gStandInOn) {
        standIn_ = true;
        channels_ = channels;
        rate_ = gStandInRate;
        return true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 1024;
    want.callback = &AudioCapture::Callback;
    want.userdata = this;
    // Only the rate may differ from the request, so Callback can copy the stream as floats; the
    // rate actually granted is read back from `have`. The device opens paused and delivers nothing
    // until Start.
    device_ = SDL_OpenAudioDevice(names[size_t(index)].c_str(), 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    channels_ = have.channels;
    rate_ = have.freq;
    return true;
}

void AudioCapture::Start() {
    if (!IsOpen()) return;
    running_ = true;
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

// Keeps the samples gathered so far: a later Start appends to them unless TakeClip ran in between.
void AudioCapture::Stop() {
    if (device_) SDL_PauseAudioDevice(device_, 1);
    running_ = false;
}

void AudioCapture::Callback(void* self, unsigned char* stream, int len) {
    auto* capture = static_cast<AudioCapture*>(self);
    // `len` is in bytes and the count covers all channels: 1024 stereo frames are 8192 bytes, or
    // 2048 floats.
    const size_t count = static_cast<size_t>(len) / sizeof(float);
    std::lock_guard<std::mutex> lock(capture->mutex_);
    const size_t at = capture->samples_.size();
    capture->samples_.resize(at + count);
    std::memcpy(capture->samples_.data() + at, stream, count * sizeof(float));
    if (!capture->heard_) {
        const float* begin = capture->samples_.data() + at;
        capture->heard_ = std::any_of(begin, begin + count, [](float v) { return v != 0; });
    }
}

void AudioCapture::PumpStandIn(double seconds) {
    if (!standIn_ || !running_ || seconds <= 0) return;
    // Part frames are dropped: at 48000 Hz, 0.5 s gives 24000 frames and 0.00001 s gives none.
    const int frames = static_cast<int>(seconds * rate_);
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < frames; ++i) {
        const float v = 0.25f * static_cast<float>(std::sin(standInPhase_));
        // The phase carries over between calls, so successive pumps join into one unbroken tone.
        standInPhase_ += 2 * 3.14159265358979 * 440 / rate_;
        for (int c = 0; c < channels_; ++c) samples_.push_back(v);
    }
    if (frames > 0) heard_ = true;
}

std::shared_ptr<AudioClip> AudioCapture::TakeClip(const std::string& name) {
    std::vector<float> data;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping keeps the lock short, so the audio thread hardly waits while the clip is built.
        data.swap(samples_);
    }
    const int channels = channels_ > 0 ? channels_ : 2;
    // Cuts a trailing part frame: 7 samples on 2 channels become 6.
    data.resize(data.size() - data.size() % size_t(channels));
    return AudioClip::Create(name, std::move(data), channels, rate_ > 0 ? rate_ : 48000);
}
