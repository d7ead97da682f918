#pragma once
// The music a sequencer may drive: a piece's audio clip played by an audio source on the media
// hub's object, started, paused and positioned together with the sequencer.

#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/scene.h"

enum class AudioSourceState { Stopped = 0, Playing = 1, Paused = 2, Finished = 3 };

// The component on the hub's object that plays one clip through a platform audio source and
// reports where it stands. Without a source it keeps its state and plays nothing.
class AudioSourceAdapter : public Component {
public:
    void SetSource(std::shared_ptr<AudioSource> source);
    const std::shared_ptr<AudioSource>& Source() const { return source_; }

    // Finished once a playing clip has run to its end.
    AudioSourceState GetState() const;
    void Play();
    void Pause();
    void Stop();
    void SetTime(double seconds);
    void SetVolume(float volume);
    void SetSpeed(float speed);
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }

    float Speed() const { return speed_; }
    float Volume() const { return volume_; }

private:
    std::shared_ptr<AudioSource> source_;
    std::shared_ptr<AudioClip> clip_;
    AudioSourceState state_ = AudioSourceState::Stopped;
    float speed_ = 1;
    float volume_ = 1;
};

// A sequencer's wrapper of the adapter: every call but SetClip is passed on only while Enabled
// (the sequencer's `music`) and an adapter is set.
class MusicInterface {
public:
    bool Enabled = false;
    Handle<AudioSourceAdapter> Adapter;

    AudioSourceState GetState() const;
    void Play();
    void Pause();
    void Stop();
    void SetTime(double seconds);
    void SetVolume(float volume);
    void SetSpeed(float speed);
    void SetClip(std::shared_ptr<AudioClip> clip);

private:
    AudioSourceAdapter* Active() const { return Enabled ? Adapter.Get() : nullptr; }
};
