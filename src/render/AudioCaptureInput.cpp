#include "render/AudioCaptureInput.h"

#include "app/SceneSingleton.h"
#include "platform/audio/audio.h"

void AudioCaptureInput::SetClock(std::shared_ptr<RecordingClock> c) {
    clock_.store(c.get(), std::memory_order_release);
    // The previous clock may still be read by a buffer in flight: it lives until the tap goes.
    if (c) clockOwner_ = std::move(c);
}

void AudioCaptureInput::SetRecorder(std::shared_ptr<MovieEncoder> r) {
    recorder_.store(r.get(), std::memory_order_release);
    if (r) recorderOwner_ = std::move(r);
}

void AudioCaptureInput::OnEnable() {
    if (!engine_ || tap_) return;
    tap_ = engine_->AddTap([this](const float* stereo, int frames) {
        OnAudioFilterRead(stereo, frames, AudioEngine::kChannels);
    });
}

void AudioCaptureInput::OnDisable() {
    // Once the tap is removed no buffer reads the references any more.
    if (engine_ && tap_) engine_->RemoveTap(tap_);
    tap_ = 0;
    if (!clock_.load()) clockOwner_.reset();
    if (!recorder_.load()) recorderOwner_.reset();
}

void AudioCaptureInput::OnDestroy() {
    OnDisable();
}

void AudioCaptureInput::OnAudioFilterRead(const float* data, int frames, int channels) {
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (!scene || scene->exportAudioWav || scene->renderAudioFirst) return;
    RecordingClock* clock = clock_.load(std::memory_order_acquire);
    MovieEncoder* recorder = recorder_.load(std::memory_order_acquire);
    if (!clock || !recorder) return;
    recorder->CommitSamples(data, static_cast<size_t>(frames) * channels, clock->TimestampNs());
}
