// The render's sound: the real-time audio pass (mixed offline on the manual clocks), the per-frame
// commit of the recorded or copied clip, the direct copy and the WAV export.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/core/time.h"
#include "platform/ui/label.h"
#include "platform/audio/synth.h"
#include "platform/audio/wav.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "render/AudioCaptureInput.h"
#include "render/CreateVideo.h"
#include "render/MovieCapture.h"
#include "render/RecorderCameraInput.h"
#include "render/VideoRenderer.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {
// The synthesiser's threads for the sound pass: a few, on a machine that other work shares.
int SoundPassSynthCores() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 4);
}

// Stamps by the sound mixed since the clock was made: on the offline pass the mix is the clock.
class MixClock : public RecordingClock {
  public:
    explicit MixClock(const AudioEngine& engine) : engine_(engine), start_(engine.MixedFrames()) {}
    int64_t TimestampNs() override {
        return (engine_.MixedFrames() - start_) * 1000000000LL / engine_.OutputSampleRate();
    }

  private:
    const AudioEngine& engine_;
    int64_t start_;
};
}  // namespace

float VideoRenderer::RenderGain(float volumeBoost) {
    const float b = volumeBoost / 5 + 1;
    return b > 1 ? b * b * b * b * b : b;
}

float VideoRenderer::InterleaveFactor(int renderFramerate, const std::string& videoCodec) {
    float factor = static_cast<float>(renderFramerate);
    if (videoCodec == "Lagarith" || videoCodec == "MagicYUV") factor /= 2;
    return factor;
}

int VideoRenderer::SampleCommitSize(int sampleRate, float interleaveFactor) {
    return interleaveFactor > 0 ? static_cast<int>(static_cast<float>(sampleRate) / interleaveFactor) : 0;
}

int VideoRenderer::PlatformSampleRate() const {
    const ::MIDIControl* hub = MIDIControl.Get();
    return hub && hub->audioEngine ? hub->audioEngine->OutputSampleRate() : 48000;
}

std::string VideoRenderer::RenderedAudioName() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, " %m-%d %H.%M.%S", &local);
    return std::string("TonelumeVideo") + stamp;
}

// ---------------------------------------------------------------- the listener recorder

void VideoRenderer::StartListenerRecording() {
    ::MIDIControl* hub = MIDIControl.Get();
    if (!hub || !hub->audioEngine) return;
    // The sound goes to a file as it is made, so a long range is not held in memory; a file a crash
    // left behind has this process's temporary name, which the next start removes.
    listenerRecorder_ = std::make_unique<AudioRecorder>(*hub->audioEngine,
                                                        TempPathBeside(AppEnv::DataFolder() / "RenderSound").string());
    listenerRecorder_->StartRecording();
}

bool VideoRenderer::ListenerRecording() const {
    return listenerRecorder_ && listenerRecorder_->IsRecording();
}

void VideoRenderer::StopListenerRecording(const std::string& name,
                                          std::function<void(std::shared_ptr<AudioClip>, std::string)> done) {
    if (!ListenerRecording()) return;
    const std::string path = (AppEnv::DataFolder() / (name + ".wav")).string();
    std::shared_ptr<AudioClip> clip;
    try {
        clip = listenerRecorder_->StopRecording(path);
    } catch (const std::exception& e) {
        Log("Could not write the render's sound - ", e.what());
    }
    listenerRecorder_.reset();
    if (!clip || !done) return;
    // The clip arrives in a later frame, as a file read back would.
    Handle<VideoRenderer> self(this);
    MainQueue::Post([self, clip, name, done = std::move(done)] {
        if (self) done(clip, name);
    });
}

void VideoRenderer::ExportAudioWAV(const std::shared_ptr<AudioClip>& clip, const std::string& name) {
    Log("ExportAudioWAV");
    if (!clip) return;
    const std::string cleaned = ::UIManager::checkCharacters(name);
    const std::string folder = AppEnv::DataFolder().string();
    try {
        WriteWav16(folder + "/" + cleaned + ".wav", *clip);
    } catch (const std::exception& e) {
        Log("ExportAudioWAV Failed - ", e.what());
        return;
    }
    Log("WAVExportPath ", folder, "/", cleaned, ".wav");
}

// ---------------------------------------------------------------- direct copy

void VideoRenderer::DirectCopyAudio(const std::shared_ptr<AudioClip>& clip, double clipStartTime, bool exportCopy) {
    ::MIDIControl* hub = MIDIControl.Get();
    if (!hub || !clip) return;
    videoAudioRenderedOffset = 0;
    const double start = hub->trackRenderStartTime - clipStartTime;
    Log(exportCopy ? "AudioStartTime" : "VideoStartTime", start);
    std::vector<float> samples = ::MIDIControl::GetSamplesFromClip(*clip, static_cast<float>(start),
                                                                   static_cast<float>(start) + hub->trackRenderDuration);
    DirectAudioClip = AudioClip::Create("DirectAudioClip", std::move(samples), clip->channels, clip->frequency);
    Log("Audio Direct Copy - OutputSampleRate: ", outputSampleRate,
        " DirectAudioClip.frequency: ", DirectAudioClip->frequency);
    if (DirectAudioClip->frequency != outputSampleRate) DirectAudioClip = ::MIDIControl::SetSampleRate(DirectAudioClip, outputSampleRate);
    renderAudioClip = DirectAudioClip;
    if (exportCopy) ExportAudioWAV(DirectAudioClip, "DirectAudioClip.wav");
}

// ---------------------------------------------------------------- the real-time audio pass

Routine VideoRenderer::RenderAudio() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    if (!scene || !hub) co_return;
    const int serial = renderSerial_;
    Log("RenderAudio");
    scene->isRenderingAudio = true;
    scene->SetFramerate();
    ::UIManager* ui = UIManager.Get();
    if (ui && ui->CreateVideo && ui->CreateVideo->CreateVideoProgressActionText)
        ui->CreateVideo->CreateVideoProgressActionText->SetText("Rendering Audio");
    if (ui && scene->KeyboardSaberOn && ui->keyboardSaberPlayer) ui->keyboardSaberPlayer->Pause();
    if (ui && scene->NoteTextureOn && ui->noteTexturePlayer) ui->noteTexturePlayer->Pause();

    outputSampleRate = PlatformSampleRate();
    videoAudioRenderedOffset = 0;
    hub->ClearSynth();
    Log("RenderAudio Scene is Playing: ", scene->playing);
    if (ParticleAnimation) ParticleAnimation->StartCoroutine(ParticleAnimation->ClearParticles());
    DisposeCameraInput();

    double waitStarted = Time::realtimeSinceStartup();
    co_await WaitUntil([scene, waitStarted] {
        return scene->currentFramerate > 30 || Time::realtimeSinceStartup() - waitStarted > 5;
    });

    if (hub->sequencer) hub->sequencer->renderingVideo = false;
    if (hub->performanceVideoPlayer) hub->performanceVideoPlayer->SetPlaybackSpeed(1);
    hub->trackTime = hub->trackRenderStartTime;
    const bool videoSound = scene->VideoSoundOn && hub->videoLoaded && scene->PerformanceVideoOn;
    if (videoSound && hub->GetVideoStartTime() > hub->trackRenderStartTime) {
        videoAudioRenderedOffset = hub->GetVideoStartTime() - hub->trackRenderStartTime;
        hub->trackTime = static_cast<float>(hub->GetVideoStartTime());
    }
    Log("RenderAudio seek stage");
    if (videoSound) {
        if (hub->videoAudioSource) hub->videoAudioSource->Play();
        if (!scene->GetUseAVProVideo() && hub->performanceVideoPlayer)
            hub->performanceVideoPlayer->SetAudioOutputMode(VideoAudioOutputMode::AudioSource);
        Log("Video Seek for RenderAudio - trackTime: ", hub->trackTime);
    } else if (hub->videoAudioSource) {
        hub->videoAudioSource->Stop();
    }
    waitStarted = Time::realtimeSinceStartup();
    hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, true, false, true));
    co_await WaitUntil(
        [hub, waitStarted] { return !hub->seeking || Time::realtimeSinceStartup() - waitStarted > 10; });
    if (serial != renderSerial_ || !scene->isCreatingVideo) co_return;

    Log("AudioRenderStarted:  true");
    // The pass is mixed here, frame by frame, rather than by the sound card.
    if (hub->audioEngine) {
        if (!hub->audioEngine->ManualClock()) {
            hub->audioEngine->SetManualClock(true);
            tookAudioClock_ = true;
        }
        // The recording starts from silence (nothing of an earlier sound rings on) and on a block
        // of the synthesiser, so a render's notes land on the same frames each time it is made.
        // The synthesiser, the pass's bottleneck, renders on a few threads until the render ends.
        if (hub->midiStreamPlayer) {
            if (tookAudioClock_) hub->midiStreamPlayer->SetRenderCores(SoundPassSynthCores());
            hub->midiStreamPlayer->StartFromSilence();
        }
        recordingClock = std::make_shared<MixClock>(*hub->audioEngine);
    }
    audioFramesRendered_ = 0;
    hub->SetVolume();
    if (scene->exportAudioWav || scene->renderAudioFirst) {
        StartListenerRecording();
    } else if ((hub->MIDISoundOn == 1 && hub->MIDILoaded) || (hub->AudioSoundOn == 1 && hub->audioLoaded) ||
               (scene->VideoSoundOn && hub->videoLoaded)) {
        Log("Setting up AudioCaptureInput");
        if (AudioCaptureInput* input = CaptureInput()) {
            input->SetClock(recordingClock);
            input->SetRecorder(scene->UseMovieCapture ? nullptr : videoRecorder);
            input->SetEnabled(true);
        }
    }
    audioRenderStarted = true;
    audioRenderStartedAt = Time::realtimeSinceStartup();
}

// ---------------------------------------------------------------- the offline mix

int64_t VideoRenderer::AudioFramesDue() const {
    if (!audioRenderStarted) return 0;
    // Rounded, not cut: the clock's difference may come out a hair below a whole step.
    const double frames = (Time::realtimeSinceStartup() - audioRenderStartedAt) * outputSampleRate;
    return std::max<int64_t>(0, std::llround(frames));
}

double VideoRenderer::AudioRenderTimePassed() const {
    return outputSampleRate > 0 ? static_cast<double>(AudioFramesDue()) / outputSampleRate : 0;
}

void VideoRenderer::MixDueAudio(AudioEngine& engine) {
    const int64_t due = AudioFramesDue();
    if (due > audioFramesRendered_) {
        engine.Render(static_cast<int>(due - audioFramesRendered_));
        audioFramesRendered_ = due;
    }
}

void VideoRenderer::MixAudioToNow() {
    ::MIDIControl* hub = MIDIControl.Get();
    if (tookAudioClock_ && audioRenderStarted && hub && hub->audioEngine) MixDueAudio(*hub->audioEngine);
}

void VideoRenderer::MixAudioPass(::SceneSingleton& scene, ::MIDIControl& hub) {
    if (!tookAudioClock_ || !audioRenderStarted || !hub.audioEngine || !scene.isRenderingAudio) return;
    AudioEngine& engine = *hub.audioEngine;
    MixDueAudio(engine);
    // The performance video's sound follows its player, which moves with whole frames only.
    if (scene.VideoSoundOn && hub.videoLoaded && scene.PerformanceVideoOn) return;
    const int serial = renderSerial_;
    MidiSequencer* const sequencers[] = {hub.sequencer.Get(), hub.pianoRollNotesSequencer.Get(),
                                         hub.createVideoAudioSequencer.Get()};
    const auto started = std::chrono::steady_clock::now();
    // Each further step as a frame runs it: the pass's clock (MIDIControl, which mixes the sound up
    // to the step, starts the players and ends the pass), the mix (this renderer, for a step the
    // clock did not take), the sequencers' events (their objects come after the renderer's). The
    // frame's own sequencers finish the last step.
    for (int step = 1; step < audioPassStepsPerFrame; ++step) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > audioPassFrameSeconds)
            break;
        for (MidiSequencer* sequencer : sequencers)
            if (sequencer && sequencer->isActiveAndEnabled()) sequencer->AdvanceClock();
        Time::SkipAhead(kRenderClockStep);
        if (!scene.isRenderingVideo && scene.visualizationPlaying && hub.updatesReady) hub.UpdateTime();
        if (serial != renderSerial_ || !scene.isCreatingVideo || !scene.isRenderingAudio) break;
        MixDueAudio(engine);
    }
}

// ---------------------------------------------------------------- per-frame commit

Routine VideoRenderer::CommitSamplesFromAudioSource() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    const std::shared_ptr<AudioClip> clip = renderAudioClip;
    if (!scene || !clip || clip->samples == 0) {
        finishedCommittingAudioSamples = true;
        co_return;
    }
    const float interleaveFactor = InterleaveFactor(scene->RenderFramerate, scene->RenderVideoCodec);
    const int sampleCommitSize = SampleCommitSize(outputSampleRate, interleaveFactor);
    if (sampleCommitSize == 0) {
        finishedCommittingAudioSamples = true;
        co_return;
    }
    const int f = clip->frequency;
    const float videoTimeInSamples =
        static_cast<float>(committedFrames) / static_cast<float>(scene->RenderFramerate) * static_cast<float>(f);
    const auto videoOffsetInSamples = static_cast<int>(videoAudioRenderedOffset * f);
    const float gain = RenderGain(scene->RenderVolumeBoost);
    const int ch = clip->channels;
    // Only the frames of the chunk being committed are read from the clip.
    std::vector<float> frames, chunk;
    for (;;) {
        if (!(videoTimeInSamples > static_cast<float>(lastCommittedSample) && videoTimeInSamples >= 0)) break;
        if (videoTimeInSamples <= static_cast<float>(lastCommittedSample + sampleCommitSize)) break;
        const int s = lastCommittedSample - videoOffsetInSamples;
        if (s >= clip->samples - 1) break;
        const int o = s + 1;
        const int n = std::min(sampleCommitSize, clip->samples - o);
        // Two interleaved channels: one-channel sound is doubled, further channels are left out.
        chunk.assign(static_cast<size_t>(n) * 2, 0.0f);
        const int first = std::max(0, -o);
        if (n > first) {
            frames.assign(static_cast<size_t>(n - first) * ch, 0.0f);
            clip->GetData(frames.data(), frames.size(), o + first);
        }
        for (int i = first; i < n; ++i) {
            const float* frame = &frames[static_cast<size_t>(i - first) * ch];
            chunk[i * 2] = frame[0] * gain;
            chunk[i * 2 + 1] = (ch > 1 ? frame[1] : frame[0]) * gain;
        }
        if (scene->UseMovieCapture) {
            if (MovieCapture* capture = captureFromCamera.Get()) capture->EncodeAudio(chunk.data(), chunk.size());
        } else if (videoRecorder) {
            const int64_t stamp = static_cast<int64_t>(committedSamples) * 1000000000LL /
                                  static_cast<int64_t>(interleaveFactor);
            videoRecorder->CommitSamples(chunk.data(), chunk.size(), stamp);
        }
        committedSamples += 1;
        lastCommittedSample = committedSamples * sampleCommitSize - 1;
    }
    finishedCommittingAudioSamples = true;
}
