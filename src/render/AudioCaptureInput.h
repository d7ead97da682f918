#pragma once
// Commits what the listener plays to the MP4 recorder from the audio thread, stamped by the
// recorder's clock (the frames-first plan). The main thread sets the clock before the recorder
// and clears them in that order; a buffer that meets a half-attached input is dropped.

#include <atomic>
#include <memory>

#include "platform/media/encode.h"
#include "platform/core/scene.h"

class AudioEngine;

class AudioCaptureInput : public Component {
  public:
    void SetClock(std::shared_ptr<RecordingClock> c);
    void SetRecorder(std::shared_ptr<MovieEncoder> r);
    // Listens to the engine while enabled.
    void Attach(AudioEngine* engine) { engine_ = engine; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The audio-thread step for one buffer.
    void OnAudioFilterRead(const float* data, int frames, int channels);

  private:
    std::shared_ptr<RecordingClock> clockOwner_;
    std::shared_ptr<MovieEncoder> recorderOwner_;
    std::atomic<RecordingClock*> clock_{nullptr};
    std::atomic<MovieEncoder*> recorder_{nullptr};
    AudioEngine* engine_ = nullptr;
    int tap_ = 0;
};
