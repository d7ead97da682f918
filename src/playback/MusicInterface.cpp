/*
 * Keeps the clip, volume, speed and play state of a piece's music and passes them to an audio
 * source when one is set. Values given while there is no source are stored, and SetSource hands
 * them over later. MusicInterface forwards to this adapter and reports Stopped when it is disabled
 * or has none.
 */
#include "playback/MusicInterface.h"

void AudioSourceAdapter::SetSource(std::shared_ptr<AudioSource> source) {
    source_ = std::move(source);
    if (!source_) return;
    source_->SetClip(clip_);
    source_->SetVolume(volume_);
    source_->SetPitch(speed_);
    state_ = AudioSourceState::Stopped;
}

AudioSourceState AudioSourceAdapter::GetState() const {
    // Finished is worked out here and never stored: Play left state_ at Playing, but the source
    // has gone silent. Without a source, a started adapter keeps reporting Playing.
    if (state_ == AudioSourceState::Playing && source_ && !source_->IsPlaying()) return AudioSourceState::Finished;
    return state_;
}

void AudioSourceAdapter::Play() {
    // The platform source restarts a clip that is already playing; keep it running instead.
    if (source_ && !source_->IsPlaying()) source_->Play();
    state_ = AudioSourceState::Playing;
}

void AudioSourceAdapter::Pause() {
    if (source_) source_->Pause();
    // Only Playing can become Paused, so pausing stopped music leaves it Stopped.
    if (state_ == AudioSourceState::Playing) state_ = AudioSourceState::Paused;
}

void AudioSourceAdapter::Stop() {
    if (source_) source_->Stop();
    state_ = AudioSourceState::Stopped;
}

void AudioSourceAdapter::SetTime(double seconds) {
    // The position is not stored, so without a source the call has no effect and a later SetSource
    // does not bring it back.
    if (source_) source_->SetTime(static_cast<float>(seconds));
}

void AudioSourceAdapter::SetVolume(float volume) {
    volume_ = volume;
    if (source_) source_->SetVolume(volume);
}

void AudioSourceAdapter::SetSpeed(float speed) {
    speed_ = speed;
    if (source_) source_->SetPitch(speed);
}

void AudioSourceAdapter::SetClip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    if (source_) source_->SetClip(clip_);
    state_ = AudioSourceState::Stopped;
}

AudioSourceState MusicInterface::GetState() const {
    AudioSourceAdapter* a = Active();
    return a ? a->GetState() : AudioSourceState::Stopped;
}

void MusicInterface::Play() {
    if (AudioSourceAdapter* a = Active()) a->Play();
}

void MusicInterface::Pause() {
    if (AudioSourceAdapter* a = Active()) a->Pause();
}

void MusicInterface::Stop() {
    if (AudioSourceAdapter* a = Active()) a->Stop();
}

void MusicInterface::SetTime(double seconds) {
    if (AudioSourceAdapter* a = Active()) a->SetTime(seconds);
}

void MusicInterface::SetVolume(float volume) {
    if (AudioSourceAdapter* a = Active()) a->SetVolume(volume);
}

void MusicInterface::SetSpeed(float speed) {
    if (AudioSourceAdapter* a = Active()) a->SetSpeed(speed);
}

void MusicInterface::SetClip(std::shared_ptr<AudioClip> clip) {
    if (AudioSourceAdapter* a = Adapter.Get()) a->SetClip(std::move(clip));
}
