#include "render/VideoRenderer.h"

#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "platform/core/time.h"
#include "platform/ui/label.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "render/AudioCaptureInput.h"
#include "render/CreateVideo.h"
#include "render/MovieCapture.h"
#include "render/RecorderCameraInput.h"
#include "ui/shell/SpecialAlert.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "playback/LiveCamera.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {
// A wait of the frame pass on an outside player ends after this much real time.
constexpr double kLayerStartWait = 3.0;
}  // namespace

// ---------------------------------------------------------------- life cycle

void VideoRenderer::WireSceneReferences() {
    if (!SceneSingleton) SceneSingleton = ::SceneSingleton::Instance;
    if (!UIManager) UIManager = ::UIManager::Instance;
    if (!MIDIControl) MIDIControl = ::MIDIControl::Instance;
    if (!NoteAnimation) NoteAnimation = ::NoteAnimation::Instance;
    if (!KeyboardAnimation) KeyboardAnimation = ::KeyboardAnimation::Instance;
    if (!ParticleAnimation) ParticleAnimation = ::ParticleAnimation::Instance;
    if (!Background) Background = ::Background::Instance;
}

void VideoRenderer::Awake() {
    WireSceneReferences();
    if (!captureFromCamera) captureFromCamera = gameObject()->AddComponent<MovieCapture>();
}

void VideoRenderer::OnDestroy() {
    DisposeCameraInput();
    ReleaseRenderClocks();
    listenerRecorder_.reset();
    renderAudioClip.reset();
}

void VideoRenderer::Update() {
    WireSceneReferences();
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    // The progress display, every 0.2 s of frame time while a render is under way.
    if (::UIManager* ui = UIManager.Get(); scene && scene->isCreatingVideo && ui && ui->CreateVideo) {
        const auto now = static_cast<float>(Time::time());
        if (now - ui->lastCreateVideoProgressUpdate > 0.2f) {
            ui->CreateVideo->UpdateCreateVideoProgressBar();
            ui->lastCreateVideoProgressUpdate = now;
        }
    }
    if (scene && hub) MixAudioPass(*scene, *hub);
}

void VideoRenderer::TakeRenderClocks() {
    if (!Time::manualClock()) {
        Time::UseManualClock(kRenderClockStep);
        tookEngineClock_ = true;
    }
}

void VideoRenderer::ReleaseRenderClocks() {
    if (tookAudioClock_) {
        if (::MIDIControl* hub = MIDIControl.Get(); hub && hub->audioEngine) hub->audioEngine->SetManualClock(false);
        tookAudioClock_ = false;
    }
    if (tookEngineClock_) {
        Time::UseRealClock();
        tookEngineClock_ = false;
    }
}

AudioCaptureInput* VideoRenderer::CaptureInput() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    Camera* camera = scene ? scene->mainCamera.Get() : nullptr;
    if (!camera) return nullptr;
    AudioCaptureInput* input = camera->GetComponent<AudioCaptureInput>().Get();
    if (!input) {
        Handle<AudioCaptureInput> made = camera->gameObject()->AddComponent<AudioCaptureInput>();
        made->SetEnabled(false);
        input = made.Get();
    }
    if (::MIDIControl* hub = MIDIControl.Get(); hub && hub->audioEngine) input->Attach(hub->audioEngine.get());
    return input;
}

void VideoRenderer::DisposeCameraInput() {
    if (!cameraInput) return;
    if (::SceneSingleton* scene = SceneSingleton.Get())
        if (Camera* camera = scene->mainCamera.Get()) camera->targetTexture.reset();
    cameraInput->Dispose();
    cameraInput.reset();
}

// ---------------------------------------------------------------- arithmetic of a frame

double VideoRenderer::FrameTrackTime(int committed, int renderFramerate, float renderStartTime) {
    return static_cast<double>(committed) / static_cast<double>(renderFramerate) + renderStartTime;
}

double VideoRenderer::RoundTicks(double ticks) {
    return std::nearbyint(ticks);
}

// ---------------------------------------------------------------- the frame pass

Routine VideoRenderer::RenderVideo() {
    WireSceneReferences();
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    if (!scene || !hub) co_return;
    const int serial = ++renderSerial_;

    lastCommittedSample = -1;
    committedSamples = 0;
    SeekWaitMax = -1;
    scene->isRenderingVideo = true;
    scene->SetFramerate();
    if (ParticleAnimation) ParticleAnimation->StartCoroutine(ParticleAnimation->ClearParticles());
    ::UIManager* ui = UIManager.Get();
    if (ui && ui->CreateVideo) {
        ui->CreateVideo->renderStartTime = static_cast<float>(Time::realtimeSinceStartup());
        if (ui->CreateVideo->CreateVideoProgressActionText)
            ui->CreateVideo->CreateVideoProgressActionText->SetText("Rendering Video");
    }
    const bool noAudio = hub->NoAudioEnabled();
    if (scene->exportAudioWav || !scene->RenderAudio || noAudio) outputSampleRate = 0;
    Log("Sample Rate for Video: ", outputSampleRate);
    Log("Channel Count for Video: ", outputSampleRate == 0 ? 0 : 2);

    MovieCapture* capture = captureFromCamera.Get();
    if (scene->UseMovieCapture && capture) {
        capture->width = scene->videoWidth;
        capture->height = scene->videoHeight;
        capture->audioSource = scene->RenderAudio && !noAudio ? MovieCapture::AudioSourceKind::Manual
                                                              : MovieCapture::AudioSourceKind::None;
        capture->manualSampleRate = outputSampleRate;
        capture->manualChannelCount = 2;
        capture->frameRate = static_cast<float>(scene->RenderFramerate);
        capture->realTime = false;
        capture->logCaptureStartStop = true;
    }
    for (MidiSequencer* seq : {hub->sequencer.Get(), hub->pianoRollNotesSequencer.Get()}) {
        if (!seq) continue;
        seq->renderingVideo = true;
        seq->renderFramerate = scene->RenderFramerate;
        seq->renderTimestep = 1.0 / static_cast<double>(scene->RenderFramerate);
    }
    Handle<GameObject> cameraObject = GameObject::Find("Main Camera");
    captureCamera = cameraObject ? cameraObject->GetComponent<Camera>().Get() : nullptr;
    recordingClock = std::make_shared<FixedIntervalClock>(1.0 / scene->RenderFramerate);

    Log("Initialize Capture Camera");
    if (scene->UseMovieCapture) {
        if (capture) {
            capture->camera = captureCamera;
            capture->overlayCamera = scene->overlayCamera.Get();
        }
        if (!capture || !capture->StartCapture()) {
            if (ui && ui->CreateVideo) ui->CreateVideo->CreateVideoAction(true);
            if (ui) {
                ui->OpenSpecialAlertWindow(true, false, false, false, false, true, 18);
                if (SpecialAlert* alert = ui->SpecialAlert.Get()) {
                    if (alert->SpecialAlertTitle) alert->SpecialAlertTitle->SetText("AVPro Video Render Format Unsupported");
                    if (alert->SpecialAlertTextComponent) alert->SpecialAlertTextComponent->SetText(
                        "The AVPro framework could not render video\nwith this video resolution or format on this "
                        "device.\n\n\nIf you are trying to render with 4K Resolution, please try:\n\n- Rendering "
                        "with 1080p Resolution\n\n- Using the Basic Rendering Framework\n\n- Using a newer device\n");
                    for (Label* l : {alert->SpecialAlertOkButtonText.Get(), alert->SpecialAlertOkButtonHighlightText.Get()})
                        if (l) l->SetText("Ok");
                    if (Button* ok = alert->SpecialAlertOkButton.Get()) {
                        ok->onClick.RemoveAllListeners();
                        Handle<VideoRenderer> self(this);
                        ok->onClick.AddListener([self] {
                            if (self) self->ReopenCreateVideoPanel();
                        });
                    }
                }
            }
            co_return;
        }
    } else if (videoRecorder) {
        cameraInput = std::make_shared<RecorderCameraInput>(videoRecorder, recordingClock,
                                                            std::vector<Camera*>{captureCamera});
    }

    Log("Capture Camera Initialized");
    scene->playing = true;
    hub->trackTime = hub->trackRenderStartTime;
    hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, true, false, true));
    co_await WaitUntil([hub] { return !hub->seeking; });
    if (serial != renderSerial_ || !scene->isRenderingVideo) co_return;

    Log("RenderVideo - Seek Completed");
    FreezeAnimation();
    if (scene->PerformanceVideoOn && hub->videoLoaded) {
        const double fps = hub->GetVideoFramerate();
        performanceFrameLength = fps > 0 ? 1.0 / fps : 0;
    }
    if (cameraInput) {
        Log("Waiting for Camera Input to initialize");
        RecorderCameraInput* input = cameraInput.get();
        co_await WaitUntil([input] { return input->isReady; });
    }
    hub->performanceVideoFrame = 0;
    Log("RenderVideo - Rendering Frames");

    for (int i = 0; static_cast<float>(i) < hub->trackRenderDuration * static_cast<float>(scene->RenderFramerate);
         ++i) {
        frameRendered = false;
        const int64_t engineFrame = Time::frameCount();
        StartCoroutine(RenderFrame());
        VideoRenderer* self = this;
        co_await WaitUntil([self, scene, serial] {
            return self->IsFrameCommitted() || !scene->isRenderingVideo || serial != self->renderSerial_;
        });
        // A stop or a newer render ends this pass.
        if (serial != renderSerial_ || !scene->isRenderingVideo) co_return;
        committedFrames += 1;
        // One engine frame per output frame: a step that committed within this engine frame lets
        // the frame end (the window and the panel update) before the next one starts.
        if (Time::frameCount() == engineFrame) co_await NextFrame();
    }
    if (ui && ui->CreateVideo) ui->CreateVideo->VideoRenderComplete();
}

void VideoRenderer::FreezeAnimation() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    if (!scene || !hub) return;
    if (scene->PerformanceVideoOn && hub->videoLoaded) {
        if (hub->performanceMediaPlayer) hub->performanceMediaPlayer->Pause();
        if (hub->performanceVideoPlayer) hub->performanceVideoPlayer->SetPlaybackSpeed(0);
    }
    if (hub->videoAudioSource) hub->videoAudioSource->Stop();
    if (hub->performanceVideoPlayer) hub->performanceVideoPlayer->SetAudioOutputMode(VideoAudioOutputMode::None);
    ::Background* background = Background.Get();
    if (background && scene->BackgroundOn && scene->BackgroundImageOn && background->BackgroundLoaded &&
        background->BackgroundVideo && background->BackgroundVideo->activeInHierarchy()) {
        if (background->BackgroundMediaPlayer) background->BackgroundMediaPlayer->Pause();
        if (background->BackgroundPlayer) background->BackgroundPlayer->SetPlaybackSpeed(0);
    }
}

// ---------------------------------------------------------------- one frame

Routine VideoRenderer::RenderFrame() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    if (!scene || !hub || !scene->isRenderingVideo || (!cameraInput && !scene->UseMovieCapture)) co_return;
    const int serial = renderSerial_;
    const int r = scene->RenderFramerate;
    const int c = committedFrames;

    StepParticles(r);
    const double time = FrameTrackTime(c, r, hub->trackRenderStartTime);
    // Each sequencer fires what its previous tick reached, then takes the new tick.
    auto move = [](MidiSequencer* seq, double t) {
        if (!seq) return;
        seq->time = t;
        seq->ManualUpdate();
        seq->ticks = RoundTicks(seq->ConvertTimeToTicks(seq->time));
    };
    if (scene->pianoRollMode) {
        move(hub->pianoRollNotesSequencer.Get(),
             time - scene->MIDIStartTimeBuffer + scene->pianoRollDelay + scene->PianoRollBuffer);
        if (time > 0) move(hub->sequencer.Get(), time - scene->MIDIStartTimeBuffer);
    } else {
        move(hub->sequencer.Get(), time);
    }

    hub->updating = true;
    hub->UpdateTime();
    hub->UpdateAnimation();
    if (::LiveCamera* camera = ::LiveCamera::Instance.Get()) camera->TakeFrame();
    if (scene->ParticlesOn && ParticleAnimation) {
        ParticleAnimation->EmitParticles();
        if (r == 30) ParticleAnimation->EmitParticles();
    }
    co_await WaitUntil([hub] { return !hub->updating; });

    const bool waitForVideo = MovePerformanceVideo(time);
    co_await FrameReadyWait(waitForVideo, c);
    if (serial != renderSerial_ || !scene->isRenderingVideo) co_return;

    const bool perFrameAudio = scene->RenderAudio && !hub->NoAudioEnabled() && scene->renderAudioFirst;
    if (!perFrameAudio) finishedCommittingAudioSamples = true;

    if (scene->UseMovieCapture) {
        if (MovieCapture* capture = captureFromCamera.Get()) {
            capture->overlayCamera = scene->overlayCamera.Get();
            capture->CaptureFrame();
        }
        frameRendered = true;
    } else if (cameraInput && scene->isRenderingVideo) {
        cameraInput->CommitFrame();
    }
    VideoRenderer* self = this;
    co_await WaitUntil([self, scene] { return self->frameRendered || !scene->isRenderingVideo; });

    if (perFrameAudio && scene->isRenderingVideo && (scene->UseMovieCapture || cameraInput)) {
        finishedCommittingAudioSamples = false;
        StartCoroutine(CommitSamplesFromAudioSource());
    }
    co_await WaitUntil([self, scene] { return self->finishedCommittingAudioSamples || !scene->isRenderingVideo; });

    if (::UIManager* ui = UIManager.Get(); ui && ui->CreateVideo) {
        CreateVideo& panel = *ui->CreateVideo;
        const bool basic = !scene->UseMovieCapture;
        for (GameObject* o : {panel.CreateVideoProgressImage.Get(), panel.CreateVideoProgressBackground.Get(),
                              panel.CreateVideoProgressPreview.Get()})
            if (o) o->SetActive(basic);
        if (!scene->ShowRenderPreview && panel.CreateVideoProgressPreview)
            panel.CreateVideoProgressPreview->SetActive(false);
    }
}

void VideoRenderer::StepParticles(int r) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (!scene || !ui || r <= 0) return;
    // The visual-effect graph has no stepping of its own here; its emitters run with the engine.
    if (scene->VFXEmittersOn) return;
    ParticleSystem* main = ui->emitterSystem.Get();
    ParticleSystem* streaklets = ui->streakletEmitterSystem.Get();
    if (!particleSpeedsTaken_) {
        if (main) emitterSpeed_ = main->main.simulationSpeed;
        if (streaklets) streakletSpeed_ = streaklets->main.simulationSpeed;
        particleSpeedsTaken_ = true;
    }
    const float step = 1.0f / static_cast<float>(r);
    auto simulate = [step](ParticleSystem* system, float speed) {
        if (!system) return;
        system->main.simulationSpeed = speed;
        system->Simulate(step);
        system->main.simulationSpeed = 0;
    };
    simulate(main, scene->particleSimulationSpeed);
    simulate(streaklets, 20);
    if (ParticleAnimation) ParticleAnimation->SetParticlePosition(step);
}

void VideoRenderer::RestoreParticleSpeeds() {
    if (!particleSpeedsTaken_) return;
    particleSpeedsTaken_ = false;
    if (::UIManager* ui = UIManager.Get()) {
        if (ParticleSystem* main = ui->emitterSystem.Get()) main->main.simulationSpeed = emitterSpeed_;
        if (ParticleSystem* streaklets = ui->streakletEmitterSystem.Get())
            streaklets->main.simulationSpeed = streakletSpeed_;
    }
}

// Steps the performance video's engine player to the frame of `time`; true when it moved and its
// new frame is awaited.
bool VideoRenderer::MovePerformanceVideo(double time) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    double videoTime = time + scene->VideoTimeOffset;
    if (scene->pianoRollMode) videoTime -= scene->MIDIStartTimeBuffer;
    hub->actualVideoSeekCompleted = false;
    if (!scene->PerformanceVideoOn || !hub->videoLoaded) return false;
    VideoPlayer* player = hub->performanceVideoPlayer.get();
    const double s = hub->GetVideoStartTime(), L = hub->GetVideoLength(), t = hub->trackTime;
    bool moved = false;
    if (player && s < t && s + L > t && L > 0) {
        const auto f = static_cast<int>(videoTime / L * static_cast<double>(player->frameCount()));
        if (!videoFramesCommitted) {
            performanceFrame = f;
            performanceFrameTime = videoTime;
            videoFramesCommitted = true;
        }
        if (performanceFrame < f) {
            player->SetSendFrameReadyEvents(true);
            hub->videoFrameReady = false;
            hub->videoStarted = false;
            for (; performanceFrame < f; ++performanceFrame) player->StepForward();
            player->Play();
            moved = true;
        }
    }
    // Hidden before the video starts, in its last frame and after its end.
    const bool hidden = s >= t || s + L - performanceFrameLength <= t;
    hub->SetPerformanceVideoOpacity(hidden ? 0.0f : scene->VideoOpacity / 100.0f);
    return moved;
}

float VideoRenderer::FrameWaitLimit(float seekWaitMax, int c, bool secondBackEnd) {
    float limit = 1;
    if (seekWaitMax > 0 && c >= 11) {
        limit = c <= 99 ? seekWaitMax * 20 : seekWaitMax * (secondBackEnd ? 3.5f : 2.5f);
        if (limit > 1) limit = 1;
    }
    return limit;
}

Routine VideoRenderer::FrameReadyWait(bool waitForVideo, int c) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    const double started = Time::realtimeSinceStartup();
    const float timeToWait = FrameWaitLimit(SeekWaitMax, c, false);
    for (;;) {
        const bool ready = !waitForVideo || hub->videoFrameReady;
        const bool timedOut = Time::realtimeSinceStartup() - started > timeToWait || c < 1;
        // A frame whose layers are all ready goes on at once: a pause here would cost every output
        // frame a second engine frame, with its draw.
        if (ready || !scene->isRenderingVideo) break;
        co_await WaitForSecondsRealtime(0.001);
        if (timedOut || !scene->isRenderingVideo) break;
    }
    const double elapsed = Time::realtimeSinceStartup() - started;
    if (elapsed > timeToWait) {
        Log("Stalled ", c);
        if (waitForVideo && !hub->videoFrameReady) Log("Recovered video");
    } else if (waitForVideo && elapsed > SeekWaitMax) {
        SeekWaitMax = static_cast<float>(elapsed);
        Log("Set Seek Wait Max To: ", SeekWaitMax, " Will be waiting: ", SeekWaitMax * 2.5f);
    }
    // The renderer's count follows the player when they are close.
    VideoPlayer* player = hub->performanceVideoPlayer.get();
    if (scene->PerformanceVideoOn && hub->videoLoaded && hub->videoFrameReady && player) {
        const int f = hub->performanceVideoFrame;
        if (f >= 0 && f < player->frameCount() && std::abs(f - performanceFrame) <= 29) performanceFrame = f;
    }
}

// ---------------------------------------------------------------- capture back ends

void VideoRenderer::ApplyMovieCaptureFormats() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    MovieCapture* capture = captureFromCamera.Get();
    if (!scene || !capture) return;
    const std::string& codec = scene->RenderVideoCodec;
    std::string wanted;
    if (codec == "H264") wanted = "H264";
    else if (codec == "HEVC") wanted = "HEVC";
    else if (codec == "422") wanted = "Apple ProRes 422";
    else if (codec == "4444") wanted = "Apple ProRes 4444";
    if (!wanted.empty()) {
        if (int i = MovieCapture::FindVideoCodec(wanted); i >= 0) capture->forcedVideoCodecIndex = i;
    } else if (codec == "Lagarith" || codec == "MagicYUV") {
        if (int i = CreateVideo::GetCodecIndex(codec == "Lagarith" ? "lagarith" : "magicyuv"); i >= 0)
            capture->forcedVideoCodecIndex = i;
    }
    // Linux takes the Windows containers.
    capture->fileExtension = codec == "H264" || codec == "HEVC" ? "mp4" : "avi";
    capture->SelectVideoCodec();
    const std::string& audio = scene->RenderAudioCodec;
    int a = -1;
    if (audio == "AAC") a = MovieCapture::FindAudioCodec("AAC");
    else if (audio == "LPCM") {
        a = MovieCapture::FindAudioCodec("Linear PCM");
        if (a < 0) a = MovieCapture::FindAudioCodec("PCM");
    } else if (audio == "Apple") a = MovieCapture::FindAudioCodec("Apple Lossless");
    if (a >= 0) capture->forcedAudioCodecIndex = a;
    capture->SelectAudioCodec();
    capture->supportTransparency = scene->RenderTransparent && codec != "H264" && codec != "422" && codec != "HEVC";
}

Routine VideoRenderer::StartRecording() {
    WireSceneReferences();
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    if (!scene || !hub) co_return;
    if (ParticleAnimation) ParticleAnimation->StartCoroutine(ParticleAnimation->ClearParticles());
    Log("VideoRenderer StartRecording");
    if (scene->recordCanceled) co_return;
    if (::UIManager* ui = UIManager.Get(); ui && ui->CreateVideo) ui->CreateVideo->audioRenderPlaybackStarted = false;
    if (scene->UseMovieCapture) {
        if (AppEnv::IsDesktopPlatform()) ApplyMovieCaptureFormats();
        if (MovieCapture* capture = captureFromCamera.Get()) {
            capture->averageBitrate = static_cast<int64_t>(scene->VideoBitrate) * 1000000;
            capture->outputFolder = "";
        }
    }
    if (scene->RenderAudio && DirectCopyAudioClip && hub->audioClip)
        DirectCopyAudio(hub->audioClip, hub->GetAudioStartTime(), true);
    else if (scene->RenderAudio && DirectCopyVideoClip && hub->ConvertedVideoAudioClip)
        DirectCopyAudio(hub->ConvertedVideoAudioClip, hub->GetVideoStartTime(), false);
    if (!scene->renderAudioFirst || !scene->RenderAudio || hub->NoAudioEnabled() || DirectCopyAudioClip ||
        DirectCopyVideoClip)
        StartCoroutine(RenderVideo());
    else
        StartCoroutine(RenderAudio());
}

void VideoRenderer::StopRecordingAsync(bool cancelRecording) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    recordingCanceled = cancelRecording;
    Log("STOP RECORDING");
    if (scene && scene->exportAudioWav && scene->RenderAudio) {
        StopListenerRecording(RenderedAudioName(),
                              [this](std::shared_ptr<AudioClip> clip, std::string name) { ExportAudioWAV(clip, name); });
    } else if (AudioCaptureInput* input = CaptureInput()) {
        input->SetClock(nullptr);
        input->SetRecorder(nullptr);
        input->SetEnabled(false);
    }
    if (scene && scene->UseMovieCapture) {
        std::string path;
        if (MovieCapture* capture = captureFromCamera.Get(); capture && capture->IsCapturing()) {
            if (cancelRecording) capture->CancelCapture();
            else capture->StopCapture();
            path = capture->LastFilePath();
        }
        StartCoroutine(SaveRender(path));
        return;
    }
    DisposeCameraInput();
    if (!videoRecorder) return;
    StartCoroutine(FinishRecording(videoRecorder->FinishWriting()));
}

Routine VideoRenderer::FinishRecording(std::shared_future<std::string> finished) {
    // The encoder finishes on its own thread; the rest continues here once it has.
    co_await WaitUntil([&finished] {
        return finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    std::string path;
    try {
        path = finished.get();
    } catch (const std::exception& e) {
        Log("Could not finish the video - ", e.what());
        ShowRenderFailedAlert(e.what());
        co_return;
    }
    StartCoroutine(SaveRender(path));
}

void VideoRenderer::UpdateRenderPreview() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || scene->UseMovieCapture || !cameraInput || !cameraInput->previewTexture || !cameraInput->previewReady)
        return;
    cameraInput->previewReady = false;
    ::UIManager* ui = UIManager.Get();
    if (!ui || !ui->CreateVideo || !ui->CreateVideo->CreateVideoProgressPreviewImage) return;
    const Image& picture = *cameraInput->previewTexture;
    std::shared_ptr<Texture> texture = Texture::FromImage(picture);
    UIImage& image = *ui->CreateVideo->CreateVideoProgressPreviewImage;
    image.sprite = Sprite::Create(
        texture, Rect(0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height)), Vector2(0, 0));
    image.color = Color(1, 1, 1, 1);
}
