/*
 * Renders a song to video offline: it moves the sequencers, animations and video layers to the
 * time of one output frame, has that frame captured, and goes on to the next. StartRecording sets
 * the formats and starts RenderAudio or RenderVideo; RenderVideo prepares the capture, seeks,
 * freezes the scene and then runs RenderFrame once per output frame. A frame's song time follows
 * from committedFrames, so a slow frame costs real time but does not shift the picture.
 * StopRecordingAsync closes whichever back end is in use and passes the path to SaveRender.
 * Waiting coroutines check renderSerial_ and isRenderingVideo to learn that their render is over.
 */
#include "render/VideoRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/media/video.h"
#include "platform/render/effects.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "platform/core/time.h"
#include "platform/ui/label.h"
#include "platform/audio/synth.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "render/AudioCaptureInput.h"
#include "render/CreateVideo.h"
#include "render/MovieCapture.h"
#include "render/RecorderCameraInput.h"
#include "ui/shell/ModalWindowAlert.h"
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
// The longest a frame step waits for a seek-completed report of the second video back end.
constexpr double kSeekCompletedWait = 1.0;
}  // namespace

// ---------------------------------------------------------------- life cycle

void VideoRenderer::WireSceneReferences() {
    // Fills just the empty handles, so it can run in every Update: an object that appears late is
    // picked up, and a reference already set stays.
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

// The camera input goes first, so its waiting frame is dealt with before the clocks are given back
// and the audio members are released.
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
    // This stands outside the progress test, so the mixing gets its turn in every Update in which
    // scene and hub exist, whether or not the panel does.
    if (scene && hub) MixAudioPass(*scene, *hub);
}

// A manual clock that is already running is not claimed here: tookEngineClock_ is set when this
// call did the switching, and ReleaseRenderClocks goes by that flag.
void VideoRenderer::TakeRenderClocks() {
    if (!Time::manualClock()) {
        Time::UseManualClock(kRenderClockStep);
        tookEngineClock_ = true;
    }
}

// The audio clock and the engine clock are given back under separate flags, which are cleared
// here. A second call, or one without a render, therefore changes nothing.
void VideoRenderer::ReleaseRenderClocks() {
    if (tookAudioClock_) {
        if (::MIDIControl* hub = MIDIControl.Get()) {
            // Live play renders on one thread again, before the sound card mixes once more.
            if (hub->midiStreamPlayer) hub->midiStreamPlayer->SetRenderCores(1);
            if (hub->audioEngine) hub->audioEngine->SetManualClock(false);
        }
        tookAudioClock_ = false;
    }
    if (tookEngineClock_) {
        Time::UseRealClock();
        tookEngineClock_ = false;
    }
}

// The input sits on the main camera's object and is added, disabled, at the first request. It is
// attached to the hub's present audio engine on each call, so a replaced engine is followed.
// Without a main camera the result is null, which callers must test.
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

// Disposing commits the frame still waiting in the texture input, so StopRecordingAsync calls this
// before FinishWriting. The main camera is also left without a texture target.
void VideoRenderer::DisposeCameraInput() {
    if (!cameraInput) return;
    if (::SceneSingleton* scene = SceneSingleton.Get())
        if (Camera* camera = scene->mainCamera.Get()) camera->targetTexture.reset();
    cameraInput->Dispose();
    cameraInput.reset();
}

// ---------------------------------------------------------------- arithmetic of a frame

double VideoRenderer::FrameTrackTime(int committed, int renderFramerate, float renderStartTime) {
    // With 45 frames committed at 30 frames a second and a render start of 2 s, this gives 3.5 s.
    // The time is worked out from the count for each frame, so no rounding error is carried along.
    return static_cast<double>(committed) / static_cast<double>(renderFramerate) + renderStartTime;
}

// In the default rounding mode a half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
double VideoRenderer::RoundTicks(double ticks) {
    return std::nearbyint(ticks);
}

// One looping video layer as a frame step sees it.
struct VideoRenderer::LoopingLayer {
    LayerKind kind = LayerKind::Saber;
    bool on = false;                // the layer shows a loaded video
    bool media = false;             // on the second video back end (moved by seeking)
    VideoPlayer* player = nullptr;  // the chosen back end's player; none: the layer is not moved
    double fps = 0;
    double frameLength = 0;         // the engine wrap goes to the start of the second frame
    // Frames moved since the render began, counted on through wraps, while the next field is the
    // position within the video. For the looping layers both point into the renderer, because this
    // struct is built anew for each frame step.
    int* stepped = nullptr;
    int* frame = nullptr;
    bool* ready = nullptr;          // the engine player's frame-ready flag and started flag
    bool* started = nullptr;
    std::function<int64_t()> reported;  // the frame the engine player last reported
    std::function<void()> onWrap;
    const char* wrapText = "";
    const char* recoveredText = "";
    bool endTestWhenStill = false;  // the saber tests its end even in a frame it does not move
    // Set by the move when the player was stepped or sought in this frame step; the waits pass
    // over a layer without it.
    bool awaited = false;
    uint64_t noted = 0;             // second back end: pictures shown before the move
    bool* seekCompleted = nullptr;  // second back end: the player's report that a seek ended
    double target = 0;              // second back end: the time the layer was sought to
    // Second back end, in the frame-ready wait: the layer sought away from its target and back.
    bool reseekedAway = false, reseekedBack = false;
    double reseekedAt = 0;
};

// ---------------------------------------------------------------- the frame pass

Routine VideoRenderer::RenderVideo() {
    WireSceneReferences();
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    if (!scene || !hub) co_return;
    // A newer RenderVideo raises renderSerial_, so an older pass that wakes from a wait finds
    // another number and ends.
    const int serial = ++renderSerial_;

    // The looping layers count their steps from zero here, because LayerFrameTarget gives totals
    // since the start of the render and not steps per frame.
    textureFramesStepped = saberFramesStepped = backgroundFramesStepped = 0;
    lastCommittedSample = -1;
    committedSamples = 0;
    // The value -1 means that no wait has been measured yet: FrameWaitLimit then allows a full
    // second, and the first measured wait is larger and replaces it.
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
    // A rate of 0 stands for a video file without sound. That is also the case when the sound is
    // exported as a WAV file of its own.
    if (scene->exportAudioWav || !scene->RenderAudio || noAudio) outputSampleRate = 0;
    Log("Sample Rate for Video: ", outputSampleRate);
    Log("Channel Count for Video: ", outputSampleRate == 0 ? 0 : 2);

    MovieCapture* capture = captureFromCamera.Get();
    if (scene->UseMovieCapture && capture) {
        capture->width = scene->videoWidth;
        capture->height = scene->videoHeight;
        // With exportAudioWav the source is still Manual but its rate is 0. StartCapture tests
        // both, so the encoder's sound settings are then left as they were.
        capture->audioSource = scene->RenderAudio && !noAudio ? MovieCapture::AudioSourceKind::Manual
                                                              : MovieCapture::AudioSourceKind::None;
        capture->manualSampleRate = outputSampleRate;
        capture->manualChannelCount = 2;
        capture->frameRate = static_cast<float>(scene->RenderFramerate);
        capture->realTime = false;
        capture->logCaptureStartStop = true;
    }
    // Both sequencers are told the length of one output frame, for example 0.02 s at 50 frames a
    // second, since RenderFrame moves them by hand.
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
        // StartCapture may refuse the format. The alert then shows the encoder's reason, and the
        // pass ends before it has sought or frozen anything.
        if (!capture || !capture->StartCapture()) {
            if (ui && ui->CreateVideo) ui->CreateVideo->CreateVideoAction(true);
            if (ui) {
                ui->OpenSpecialAlertWindow(true, false, false, false, false, true, 18);
                if (SpecialAlert* alert = ui->SpecialAlert.Get()) {
                    if (alert->SpecialAlertTitle) alert->SpecialAlertTitle->SetText("AVPro Video Render Format Unsupported");
                    // The encoder's own reason, not a guess at the size.
                    const std::string why = capture ? capture->StartFailure() : "The capture is missing.";
                    if (alert->SpecialAlertTextComponent) alert->SpecialAlertTextComponent->SetText(
                        why + "\n\nTry another codec or container,\nor the Basic framework.");
                    // The button's action may run after the renderer is gone, so it holds a handle
                    // and tests it instead of keeping a plain pointer.
                    Handle<VideoRenderer> self(this);
                    BindWindowButton(alert->SpecialAlertOkButton, alert->SpecialAlertOkButtonText,
                                     alert->SpecialAlertOkButtonHighlightText, "Ok", [self] {
                                         if (self) self->ReopenCreateVideoPanel();
                                     });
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
    // The render's start goes into trackTime before the seek is started. The wait that follows
    // goes by the hub's seeking flag.
    hub->trackTime = hub->trackRenderStartTime;
    hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, true, false, true));
    co_await WaitUntil([hub] { return !hub->seeking; });
    // The background's own seek outlasts the hub's and plays the video to its first frame; the
    // layer is frozen only once it has ended.
    if (::Background* background = Background.Get()) {
        // Real time is used for the limit because engine time may be running on the manual clock.
        // A background that does not report its end in 3 s no longer holds the render.
        const double waitStarted = Time::realtimeSinceStartup();
        co_await WaitUntil([background, waitStarted] {
            return !background->SeekingBuiltinBackgroundVideo ||
                   Time::realtimeSinceStartup() - waitStarted > kLayerStartWait;
        });
    }
    // The scene may have been stopped or a new render begun during the waits, so this is tested
    // before anything is frozen.
    if (serial != renderSerial_ || !scene->isRenderingVideo) co_return;

    Log("RenderVideo - Seek Completed");
    // Freezing comes before the layers are placed: StartLoopingLayers calls Play on the engine
    // players, and at speed 0 they stay on the picture they were sent to.
    FreezeAnimation();
    co_await StartLoopingLayers(serial);
    if (serial != renderSerial_ || !scene->isRenderingVideo) co_return;
    if (scene->PerformanceVideoOn && hub->videoLoaded) {
        // This length is used to hide the performance video in its last frame. A rate of 0 gives a
        // length of 0 instead of a division by zero.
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

    // A started fraction of a frame becomes a whole one: 2 s at 30 frames a second give 60 frames,
    // and 2.01 s give 61, because 60 is still below 60.3.
    for (int i = 0; static_cast<float>(i) < hub->trackRenderDuration * static_cast<float>(scene->RenderFramerate);
         ++i) {
        frameRendered = false;
        const int64_t engineFrame = Time::frameCount();
        // RenderFrame runs as a coroutine of its own. This pass therefore learns of its end
        // through the commit flags, which is why frameRendered is cleared before the start.
        StartCoroutine(RenderFrame());
        VideoRenderer* self = this;
        co_await WaitUntil([self, scene, serial] {
            return self->IsFrameCommitted() || !scene->isRenderingVideo || serial != self->renderSerial_;
        });
        // A stop or a newer render ends this pass.
        if (serial != renderSerial_ || !scene->isRenderingVideo) co_return;
        // RenderFrame takes its frame number from this count, so the count may rise once the frame
        // is committed and not sooner.
        committedFrames += 1;
        // One engine frame per output frame: a step that committed within this engine frame lets
        // the frame end (the window and the panel update) before the next one starts.
        if (Time::frameCount() == engineFrame) co_await NextFrame();
    }
    // Reached when the loop has run through its whole duration; a stop or a newer render returns
    // above and does not report completion.
    if (ui && ui->CreateVideo) ui->CreateVideo->VideoRenderComplete();
}

// Hands the motion of the scene over to the frame steps. Players of the second back end are
// paused, as they will be moved by seeking. Engine players get speed 0 instead, because a frame
// step calls Play after StepForward and the player must not run on from there.
void VideoRenderer::FreezeAnimation() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    if (!scene || !hub) return;
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    if (keyboard && scene->KeyboardSaberOn && keyboard->saberVideoLoaded) {
        if (keyboard->keyboardSaberRenderer) keyboard->keyboardSaberRenderer->SetEnabled(true);
        if (hub->saberMediaPlayer) hub->saberMediaPlayer->Pause();
        if (keyboard->keyboardSaberPlayer) keyboard->keyboardSaberPlayer->SetPlaybackSpeed(0);
    }
    if (scene->PerformanceVideoOn && hub->videoLoaded) {
        if (hub->performanceMediaPlayer) hub->performanceMediaPlayer->Pause();
        if (hub->performanceVideoPlayer) hub->performanceVideoPlayer->SetPlaybackSpeed(0);
    }
    // The performance video's sound is silenced at its audio source and at the engine player's
    // output, even when no video is loaded.
    if (hub->videoAudioSource) hub->videoAudioSource->Stop();
    if (hub->performanceVideoPlayer) hub->performanceVideoPlayer->SetAudioOutputMode(VideoAudioOutputMode::None);
    // The emitters stand still between frame steps, which advance them by one output frame each.
    TakeParticleSpeeds();
    // The speeds were saved by the call above, before they are set to 0 here; in the other order
    // RestoreParticleSpeeds would give back zeros.
    if (scene->VFXEmittersOn) {
        if (keyboard && keyboard->ParticleEffect) keyboard->ParticleEffect->playRate = 0;
    } else {
        for (auto& [system, speed] : emitterSpeeds_)
            if (system) system->main.simulationSpeed = 0;
    }
    if (keyboard && scene->NoteTextureOn && keyboard->NoteTextureIsVideo() && keyboard->noteTextureLoaded) {
        if (hub->textureMediaPlayer) hub->textureMediaPlayer->Pause();
        if (keyboard->noteTexturePlayer && keyboard->noteTexturePlayerEnabled) keyboard->noteTexturePlayer->SetPlaybackSpeed(0);
    }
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
    // The frame step needs a running render and somewhere to send the picture: the camera input or
    // the movie capture.
    if (!scene || !hub || !scene->isRenderingVideo || (!cameraInput && !scene->UseMovieCapture)) co_return;
    const int serial = renderSerial_;
    const int r = scene->RenderFramerate;
    // The committed count is also the index of the frame being made: with none committed yet, this
    // is frame 0.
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
    // In piano roll mode the falling notes and the sound run on separate sequencers. With time 5,
    // a start buffer of 1, a delay of 0.5 and a roll buffer of 2, the roll stands at 6.5 and the
    // main sequencer at 4.
    if (scene->pianoRollMode) {
        move(hub->pianoRollNotesSequencer.Get(),
             time - scene->MIDIStartTimeBuffer + scene->pianoRollDelay + scene->PianoRollBuffer);
        // The main sequencer is left where it is until the track time has passed 0.
        if (time > 0) move(hub->sequencer.Get(), time - scene->MIDIStartTimeBuffer);
    } else {
        move(hub->sequencer.Get(), time);
    }

    // The flag is raised before the update calls and the wait below ends when it is cleared.
    // Raised after them, it could overwrite a clearing already done and the wait would not end.
    hub->updating = true;
    hub->UpdateTime();
    hub->UpdateAnimation();
    if (::LiveCamera* camera = ::LiveCamera::Instance.Get()) camera->TakeFrame();
    if (scene->ParticlesOn && ParticleAnimation) {
        ParticleAnimation->EmitParticles();
        // EmitParticles runs once per output frame, so at 30 frames a second the second call
        // brings it to 60 calls per second of video, as many as at 60 frames.
        if (r == 30) ParticleAnimation->EmitParticles();
    }
    co_await WaitUntil([hub] { return !hub->updating; });

    // The layers are moved one after another, and their structs stay in this coroutine until
    // FrameReadyWait has looked at them together.
    LoopingLayer performance = MovePerformanceVideo(time);
    co_await SeekCompletedWait(performance);
    std::vector<LoopingLayer> layers;
    for (LayerKind kind : {LayerKind::Saber, LayerKind::Texture, LayerKind::Background}) {
        layers.push_back(Layer(kind));
        MoveLoopingLayer(layers.back(), c, r);
        // The background's seek is not waited for here; if it was moved, FrameReadyWait still
        // waits for its picture.
        if (kind != LayerKind::Background) co_await SeekCompletedWait(layers.back());
    }
    co_await FrameReadyWait(performance, layers, c, time);
    // The waits above can outlast the render, and a frame of an ended or replaced render must not
    // reach the capture.
    if (serial != renderSerial_ || !scene->isRenderingVideo) co_return;

    // Sound is added frame by frame when it was rendered beforehand. Otherwise the samples flag is
    // set at once, so that the wait for them further down passes straight through.
    const bool perFrameAudio = scene->RenderAudio && !hub->NoAudioEnabled() && scene->renderAudioFirst;
    if (!perFrameAudio) finishedCommittingAudioSamples = true;

    if (scene->UseMovieCapture) {
        if (MovieCapture* capture = captureFromCamera.Get()) {
            // The overlay camera is looked up again for each frame, so a change of it during the
            // render is followed.
            capture->overlayCamera = scene->overlayCamera.Get();
            capture->CaptureFrame();
        }
        // MovieCapture does not report to the renderer, so the flag is set here; on the other path
        // RecorderCameraInput::CommitFrame sets it.
        frameRendered = true;
    } else if (cameraInput && scene->isRenderingVideo) {
        cameraInput->CommitFrame();
    }
    VideoRenderer* self = this;
    co_await WaitUntil([self, scene] { return self->frameRendered || !scene->isRenderingVideo; });

    if (perFrameAudio && scene->isRenderingVideo && (scene->UseMovieCapture || cameraInput)) {
        // Cleared before the coroutine starts, since it may finish within the call; clearing
        // afterwards would lose its report.
        finishedCommittingAudioSamples = false;
        StartCoroutine(CommitSamplesFromAudioSource());
    }
    co_await WaitUntil([self, scene] { return self->finishedCommittingAudioSamples || !scene->isRenderingVideo; });

    if (::UIManager* ui = UIManager.Get(); ui && ui->CreateVideo) {
        CreateVideo& panel = *ui->CreateVideo;
        const bool basic = !scene->UseMovieCapture;
        // The progress picture, its background and the preview belong to the basic recorder, so
        // the movie capture hides them. The preview is hidden as well when the scene has it turned
        // off.
        for (GameObject* o : {panel.CreateVideoProgressImage.Get(), panel.CreateVideoProgressBackground.Get(),
                              panel.CreateVideoProgressPreview.Get()})
            if (o) o->SetActive(basic);
        if (!scene->ShowRenderPreview && panel.CreateVideoProgressPreview)
            panel.CreateVideoProgressPreview->SetActive(false);
    }
}

// The speeds are read once per render. Freezing and stepping leave the emitters at speed 0, so a
// second reading would save zeros in place of the real speeds; the flag prevents that until
// RestoreParticleSpeeds clears it.
void VideoRenderer::TakeParticleSpeeds() {
    if (particleSpeedsTaken_) return;
    particleSpeedsTaken_ = true;
    emitterSpeeds_.clear();
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    ::ParticleAnimation* particles = ParticleAnimation.Get();
    // The particle animation's emitter object is preferred and the keyboard's is the fallback.
    // Direct children that carry a particle system are saved, not deeper ones.
    GameObject* emitters = particles && particles->keyboardEmitters ? particles->keyboardEmitters.Get()
                           : keyboard ? keyboard->keyboardEmitters.Get()
                                      : nullptr;
    if (emitters)
        for (Transform* child : emitters->transform()->children())
            if (Handle<ParticleSystem> system = child->gameObject()->GetComponent<ParticleSystem>())
                emitterSpeeds_.emplace_back(system, system->main.simulationSpeed);
}

void VideoRenderer::StepParticles(int r) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (!scene || !ui || r <= 0) return;
    // Taken here as well, in case a step comes before FreezeAnimation; the flag makes a repeated
    // call harmless.
    TakeParticleSpeeds();
    if (scene->VFXEmittersOn) {
        // The graph stands at play rate 0 between steps; a step runs it at its own rate.
        ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
        if (VisualEffect* effect = keyboard ? keyboard->ParticleEffect.Get() : nullptr) {
            // The effect is advanced by half the length of an output frame, which is 1/120 s at 60
            // frames a second, and then stands still again.
            effect->playRate = 1;
            effect->Simulate(0.5f / static_cast<float>(r));
            effect->playRate = 0;
        }
        return;
    }
    const float step = 1.0f / static_cast<float>(r);
    // The system gets its speed for the length of one Simulate call and goes back to 0, so the
    // engine's own updates between output frames add no movement.
    auto simulate = [step](ParticleSystem* system, float speed) {
        if (!system) return;
        system->main.simulationSpeed = speed;
        system->Simulate(step);
        system->main.simulationSpeed = 0;
    };
    simulate(ui->emitterSystem.Get(), scene->particleSimulationSpeed);
    simulate(ui->streakletEmitterSystem.Get(), ParticleAnimation::kStreakletSimulationSpeed);
    if (ParticleAnimation) ParticleAnimation->SetParticlePosition(step);
}

// Gives the saved speeds back and clears the flag, so the next render reads them afresh. Without
// saved speeds it does nothing.
void VideoRenderer::RestoreParticleSpeeds() {
    if (!particleSpeedsTaken_) return;
    particleSpeedsTaken_ = false;
    for (auto& [system, speed] : emitterSpeeds_)
        if (system) system->main.simulationSpeed = speed;
    emitterSpeeds_.clear();
    // The effect's own rate is 1; the particle clearing at the render's start runs it faster for a
    // moment, so the rate seen then is not the one to give back.
    if (::KeyboardAnimation* keyboard = KeyboardAnimation.Get(); keyboard && keyboard->ParticleEffect)
        keyboard->ParticleEffect->playRate = 1;
}

// The engine player is stepped frame by frame; the second back end's player is sought to a whole
// number of frames from the first frame's time.
VideoRenderer::LoopingLayer VideoRenderer::MovePerformanceVideo(double time) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    LoopingLayer l;
    l.kind = LayerKind::Performance;
    l.media = scene->GetUseAVProVideo();
    l.ready = &hub->videoFrameReady;
    l.seekCompleted = &hub->actualVideoSeekCompleted;
    l.recoveredText = "Recovered video";
    double videoTime = time + scene->VideoTimeOffset;
    if (scene->pianoRollMode) videoTime -= scene->MIDIStartTimeBuffer;
    // Cleared before a seek is made, so that a report left from an earlier frame is not taken for
    // this one's.
    hub->actualVideoSeekCompleted = false;
    if (!scene->PerformanceVideoOn || !hub->videoLoaded) return l;
    l.on = true;
    l.player = (l.media ? hub->performanceMediaPlayer : hub->performanceVideoPlayer).get();
    l.frameLength = hub->GetVideoFrameLength();
    VideoPlayer* player = l.player;
    const double s = hub->GetVideoStartTime(), L = hub->GetVideoLength(), t = hub->trackTime;
    // The video moves while the track time lies strictly between its start and its end. Outside
    // that span the layer stays unawaited and the waits skip it.
    if (player && s < t && s + L > t && L > 0) {
        if (l.media && player->hasMediaInfo() && l.frameLength > 0) {
            // With a frame length of 0.04 s and a first time of 1.01 s the base is frame 25. At
            // 1.0267 s the frame is still 25 and nothing is sought; at 1.0433 s it is 26, and the
            // player is sent to 1.01 + 0.04 = 1.05 s.
            const auto f = static_cast<int>(std::floor(videoTime / l.frameLength));
            // The first pass fixes the base that later frames are measured from. As the base then
            // equals f, the player is not moved and keeps the picture the seek gave it.
            if (!videoFramesCommitted) {
                performanceFrame = f;
                performanceFrameTime = videoTime;
                videoFramesCommitted = true;
            }
            videoTime = performanceFrameTime + l.frameLength * (f - performanceFrame);
            // Noted before the seek, so a picture shown immediately afterwards already counts as
            // new.
            l.noted = player->presentedFrameCount();
            if (performanceFrame < f) {
                hub->videoStarted = false;
                hub->videoSeekCompleted = false;
                player->SetTime(videoTime);
                performanceFrame = f;
                performanceFrameTime = videoTime;
                l.awaited = true;
            }
        } else if (!l.media) {
            // The frame is found by proportion: 2.5 s into a 10 s video of 300 frames is frame 75.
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
                // The player advances by one frame per StepForward, so a video with more frames
                // per second than the output takes several steps here. The count moves along with
                // it and ends at f.
                for (; performanceFrame < f; ++performanceFrame) player->StepForward();
                player->Play();
                l.awaited = true;
            }
        }
    }
    // Kept for FrameReadyWait, which sends a late player of the second back end away and then back
    // to this time.
    l.target = videoTime;
    // Hidden before the video starts, in its last frame and after its end.
    const bool hidden = s >= t || s + L - performanceFrameLength <= t;
    // The opacity setting is a percentage, so 75 becomes 0.75. For a video that starts at 2 s,
    // lasts 10 s and has frames of 0.04 s, the picture shows after 2 s and until just before 11.96
    // s.
    hub->SetPerformanceVideoOpacity(hidden ? 0.0f : scene->VideoOpacity / 100.0f);
    return l;
}

Routine VideoRenderer::SeekCompletedWait(const LoopingLayer& layer) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    // Returns at once for an engine player, for a layer that was not moved and when the scene does
    // not use these reports.
    if (!layer.awaited || !layer.media || !layer.seekCompleted || !scene->UseAVProSeekCompleted) co_return;
    // A player that never reports holds the render no longer than a frame's longest wait.
    const double started = Time::realtimeSinceStartup();
    const bool* done = layer.seekCompleted;
    co_await WaitUntil([done, scene, started] {
        return *done || !scene->isRenderingVideo || Time::realtimeSinceStartup() - started > kSeekCompletedWait;
    });
}

// Limits how long a frame waits for its layers, based on the longest wait measured so far. Before
// frame 11, or without a measurement, it is 1 s. With a longest wait of 0.02 s, frame 50 allows
// 0.4 s, while frame 100 allows 0.05 s, or 0.07 s on the second back end. With 0.1 s, frame 50
// would give 2 s and is cut to 1 s.
float VideoRenderer::FrameWaitLimit(float seekWaitMax, int c, bool secondBackEnd) {
    float limit = 1;
    if (seekWaitMax > 0 && c >= 11) {
        limit = c <= 99 ? seekWaitMax * 20 : seekWaitMax * (secondBackEnd ? 3.5f : 2.5f);
        if (limit > 1) limit = 1;
    }
    return limit;
}

// ---------------------------------------------------------------- the looping video layers

int VideoRenderer::LayerFrameTarget(double fps, int c, int r) {
    // The end of output frame c decides, hence c + 1. A video of 24 frames a second rendered at 60
    // has its target at 0 for c = 0 and c = 1, and at 1 for c = 2, where 24 * 3 / 60 is 1.2. The
    // result is a total, so the part cut off is not lost to later frames.
    const float outputTime = static_cast<float>(c + 1) / static_cast<float>(r);
    return static_cast<int>(static_cast<float>(fps) * outputTime);
}

// Builds a fresh view of one layer from the present scene settings and players. When something it
// needs is missing it returns early with the layer off, and MoveLoopingLayer then leaves it alone.
VideoRenderer::LoopingLayer VideoRenderer::Layer(LayerKind kind) {
    LoopingLayer l;
    l.kind = kind;
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    ::Background* background = Background.Get();
    if (!scene || !ui || !hub) return l;
    l.media = scene->GetUseAVProVideo();
    switch (kind) {
        case LayerKind::Saber:
            if (!keyboard) return l;
            l.on = scene->KeyboardSaberOn && keyboard->keyboardSaber && keyboard->keyboardSaber->activeInHierarchy() &&
                   keyboard->saberVideoLoaded;
            l.player = l.media ? hub->saberMediaPlayer.get() : keyboard->keyboardSaberPlayer.get();
            l.fps = l.player ? l.player->frameRate() : 0;
            l.frameLength = saberFrameLength;
            l.stepped = &saberFramesStepped;
            l.frame = &saberFrame;
            l.ready = &ui->keyboardSaberFrameIsReady;
            l.started = &ui->keyboardSaberStarted;
            l.reported = [ui] { return ui->keyboardSaberFrame; };
            l.seekCompleted = &hub->actualSaberSeekCompleted;
            l.wrapText = "Resetting saber";
            l.recoveredText = "Recovered saber";
            l.endTestWhenStill = true;
            break;
        case LayerKind::Texture:
            if (!keyboard) return l;
            l.on = scene->NoteTextureOn && keyboard->NoteTextureIsVideo() && keyboard->noteTextureLoaded;
            // An engine player that is not enabled counts as no player, so the texture is not
            // moved even though the layer may be on.
            l.player = l.media ? hub->textureMediaPlayer.get()
                               : keyboard->noteTexturePlayerEnabled ? keyboard->noteTexturePlayer.get() : nullptr;
            l.fps = l.player ? l.player->frameRate() : 0;
            l.frameLength = textureFrameLength;
            l.stepped = &textureFramesStepped;
            l.frame = &textureFrame;
            l.ready = &ui->videoTextureFrameIsReady;
            l.started = &ui->videoTextureStarted;
            l.reported = [ui] { return ui->videoTextureFrame; };
            l.seekCompleted = &hub->actualTextureSeekCompleted;
            // Keeps the frame number held by the UI in step with the layer's own count, which the
            // wrap also sets to 1.
            l.onWrap = [ui] { ui->videoTextureFrame = 1; };
            l.wrapText = "Should be resetting";
            l.recoveredText = "Recovered videoTexture";
            break;
        case LayerKind::Background:
            if (!background) return l;
            l.on = scene->BackgroundOn && scene->BackgroundImageOn && background->BackgroundVideo &&
                   background->BackgroundVideo->activeInHierarchy() && background->BackgroundLoaded;
            l.player = (l.media ? background->BackgroundMediaPlayer : background->BackgroundPlayer).get();
            // The background supplies its own rate and frame length, while the saber and the
            // texture take the rate from the player and the length found in StartLoopingLayers.
            l.fps = background->GetBackgroundVideoFramerate();
            l.frameLength = background->GetBackgroundVideoFrameLength();
            l.stepped = &backgroundFramesStepped;
            l.frame = &backgroundFrame;
            l.ready = &background->backgroundVideoFrameIsReady;
            l.started = &background->backgroundVideoStarted;
            l.reported = [background] { return static_cast<int64_t>(background->backgroundVideoFrame); };
            l.seekCompleted = &background->actualBackgroundVideoSeekCompleted;
            l.onWrap = [background] { background->backgroundVideoFrame = 1; };
            l.wrapText = "Should be resetting background";
            l.recoveredText = "Recovered Background Video";
            break;
        case LayerKind::Performance:
            break;  // moved by MovePerformanceVideo, not as a looping layer
    }
    return l;
}

void VideoRenderer::MoveLoopingLayer(LoopingLayer& l, int c, int r) {
    // Both flags are cleared ahead of the early returns, so a layer that is not moved in this
    // frame is not waited for on the strength of an older move.
    l.awaited = false;
    if (l.seekCompleted) *l.seekCompleted = false;
    VideoPlayer* p = l.player;
    if (!l.on || !p || !(l.fps > 0) || r <= 0) return;
    if (l.media && !p->hasMediaInfo()) return;
    if (l.media) l.noted = p->presentedFrameCount();
    // The target is a total since the start of the render: with a target of 12 and 10 frames
    // already stepped, 2 remain. Wraps do not reset the stepped count, because it measures
    // progress and not the place in the video.
    const int n = LayerFrameTarget(l.fps, c, r) - *l.stepped;
    if (n < 1 && !l.endTestWhenStill) return;
    if (l.media) {
        // Sought by time; a target past the end starts the video again.
        const int64_t current = p->frame();
        // With 300 frames and the player at frame 298, two more steps reach 300 and the video
        // starts over; a single step would still be sought normally.
        if (n + current >= p->frameCount()) {
            if (l.kind == LayerKind::Background) Log(l.wrapText);
            p->SetTime(0);
            l.target = 0;
            if (l.kind == LayerKind::Saber) saberSeekTime = 0;
            l.awaited = true;
        } else if (n >= 1) {
            // The seek is measured from the picture the player now holds: at 1.0 s, two frames of
            // a 25 frames a second video lead to 1.08 s.
            const double target = p->frameTime() + n / p->frameRate();
            p->SetTime(target);
            l.target = target;
            if (l.kind == LayerKind::Saber) saberSeekTime = target;
            l.awaited = true;
        }
        *l.stepped += n;
        *l.frame += n;
        return;
    }
    // Stepping is allowed while the result stays short of the last frame. With 100 frames and the
    // count at 97, one step to 98 is made, but two would reach 99 and take the branch that goes
    // back to the start.
    if (*l.frame + n < p->frameCount() - 1) {
        // The saber gets here with nothing to step, as its end is tested even then; it stays
        // unmoved and unawaited.
        if (n < 1) return;
        *l.ready = *l.started = false;
        // The ready reports are switched on before the steps, since FrameReadyWait goes by the
        // flag they set.
        p->SetSendFrameReadyEvents(true);
        for (int i = 0; i < n; ++i) {
            ++*l.frame;
            ++*l.stepped;
            p->StepForward();
        }
        p->Play();
        // A step the decoder could serve at once reports its frame now (the clock does not move),
        // so a frame whose layers are ready needs no second engine frame.
        p->Update(0);
    } else {
        // The steps would reach the last frame: back to the start of the second frame.
        Log(l.wrapText);
        *l.frame = 1;
        *l.ready = *l.started = false;
        p->SetSendFrameReadyEvents(true);
        // One frame length is the start of the second frame, which agrees with the count of 1 set
        // above.
        p->SetTime(l.frameLength);
        p->Play();
        *l.stepped += n;
        if (l.onWrap) l.onWrap();
    }
    // Reached after stepping and after a wrap alike, as both leave the layer with a new picture to
    // wait for.
    l.awaited = true;
}

// Puts the saber and the note texture on their first picture and waits for each in turn. It also
// finds the frame lengths that Layer later hands to the moves, so it must have run before the
// first RenderFrame.
Routine VideoRenderer::StartLoopingLayers(int serial) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    if (!scene || !ui || !hub) co_return;
    const bool media = scene->GetUseAVProVideo();
    // Waits until `shown` holds, at most kLayerStartWait of real time, or the render ends.
    auto startWait = [this, scene, serial](auto shown) {
        // The start is taken when the wait is made, so the saber and the texture each have their
        // own full limit.
        const double started = Time::realtimeSinceStartup();
        return WaitUntilCondition([this, scene, serial, started, shown] {
            return shown() || Time::realtimeSinceStartup() - started > kLayerStartWait || !scene->isRenderingVideo ||
                   serial != renderSerial_;
        });
    };
    // The engine player goes to the start of its second frame and plays there at speed 0.
    auto engineStart = [](VideoPlayer* p, double frameLength, bool* ready) {
        *ready = false;
        // The reports are switched on before the seek; otherwise the picture it brings could
        // arrive without setting the flag the caller waits for.
        p->SetSendFrameReadyEvents(true);
        p->SetTime(frameLength);
        p->Play();
    };
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    LoopingLayer saber = Layer(LayerKind::Saber);
    if (saber.on) {
        saberFrame = 1;
        if (VideoPlayer* p = saber.player; media && p && p->hasMediaInfo()) {
            // The count is read before the seek, so the wait ends with a picture shown after this
            // point and not with the one already on screen.
            const uint64_t noted = p->presentedFrameCount();
            saberFrameLength = p->frameRate() > 0 ? 1 / p->frameRate() : 0;
            p->SetTime(0);
            saberSeekTime = 0;
            co_await startWait([p, noted] { return p->presentedFrameCount() > noted; });
        } else if (p && !media && p->frameCount() > 0) {
            // The length of a frame is the video's length shared among its frames: 10 s and 250
            // frames give 0.04 s.
            saberFrameLength = p->length() / static_cast<double>(p->frameCount());
            engineStart(p, saberFrameLength, &ui->keyboardSaberFrameIsReady);
            co_await startWait([ui] { return ui->keyboardSaberFrameIsReady; });
        }
    }
    // The background is not placed again here. The count takes over the frame it last reported,
    // with a negative number read as 0.
    if (LoopingLayer background = Layer(LayerKind::Background); background.on && !media && Background)
        backgroundFrame = std::max(Background->backgroundVideoFrame, 0);
    LoopingLayer texture = Layer(LayerKind::Texture);
    if (texture.on && keyboard) {
        textureFrame = 0;
        ui->videoTextureFrame = 1;
        if (VideoPlayer* p = texture.player; media && p && p->hasMediaInfo()) {
            textureFrameLength = p->frameRate() > 0 ? 1 / p->frameRate() : 0;
            const uint64_t noted = p->presentedFrameCount();
            // The texture begins one frame in on both back ends, while the saber begins at 0 on
            // this one.
            p->SetTime(textureFrameLength);
            co_await startWait([p, noted] { return p->presentedFrameCount() > noted; });
        } else if (p && !media && p->frameCount() > 0) {
            textureFrameLength = p->length() / static_cast<double>(p->frameCount());
            engineStart(p, textureFrameLength, &ui->videoTextureFrameIsReady);
            co_await startWait([ui] { return ui->videoTextureFrameIsReady; });
        }
    }
}

// Called once the output file has been dealt with, or just before the movie capture is closed. It
// restarts the engine players of the note texture and the saber, each under nearly the same
// conditions that make its layer count as on.
void VideoRenderer::ResumeLoopingVideos() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    if (!scene || !keyboard) return;
    if (scene->NoteTextureOn && keyboard->noteTexturePlayer && keyboard->noteTexturePlayerEnabled &&
        keyboard->NoteTextureIsVideo() && keyboard->noteTextureLoaded)
        keyboard->noteTexturePlayer->Play();
    if (scene->KeyboardSaberOn && keyboard->keyboardSaberPlayer && keyboard->keyboardSaber &&
        keyboard->keyboardSaber->activeInHierarchy() && keyboard->saberVideoLoaded)
        keyboard->keyboardSaberPlayer->Play();
}

namespace {
// Where the second back end's re-seek sends a late layer first: ten frames away from its target,
// the note texture to its eleventh frame.
double ReseekAwayTarget(VideoRenderer::LayerKind kind, double target, double frameLength, double fps) {
    if (kind == VideoRenderer::LayerKind::Texture) return fps > 0 ? static_cast<float>(10 / fps) : 0.0;
    const double away = kind == VideoRenderer::LayerKind::Saber ? (fps > 0 ? static_cast<float>(10 / fps) : 0.0)
                                                                 : 10 * frameLength;
    // The detour goes backwards where there is room and forwards otherwise. At 25 frames a second
    // ten frames are 0.4 s, so a target of 3.0 s leads to 2.6 s, and one of 0.2 s leads to 0.6 s.
    return target - away > 0 ? target - away : target + away;
}
const char* ReseekAwayText(VideoRenderer::LayerKind kind) {
    return kind == VideoRenderer::LayerKind::Saber ? "Reattempted Saber Seek - Track Time: "
                                                   : "Reattempted Seek - Track Time: ";
}
const char* ReseekBackText(VideoRenderer::LayerKind kind) {
    switch (kind) {
        case VideoRenderer::LayerKind::Performance: return "Reattempted Second performance seek";
        case VideoRenderer::LayerKind::Saber: return "Reattempted Second Saber seek";
        case VideoRenderer::LayerKind::Texture: return "Reattempted Second Texture seek";
        default: return "Reattempted Second Background seek";
    }
}
}  // namespace

Routine VideoRenderer::FrameReadyWait(LoopingLayer& performance, std::vector<LoopingLayer>& layers, int c,
                                      double time) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    const bool media = scene->GetUseAVProVideo();
    // This start moves forward with a re-seek, so the time limit then runs anew for the seek just
    // made.
    double started = Time::realtimeSinceStartup();
    const float timeToWait = FrameWaitLimit(SeekWaitMax, c, media);
    // The four layers in the order of their re-seeks.
    std::vector<LoopingLayer*> all{&performance};
    // These point into the caller's vector, which must not grow while the wait is running.
    for (LoopingLayer& l : layers) all.push_back(&l);
    auto shownSinceNoted = [](const LoopingLayer& l) { return l.player->presentedFrameCount() > l.noted; };
    auto layerReady = [&](const LoopingLayer& l) {
        // A layer that was not moved has nothing to show and counts as ready.
        if (!l.awaited) return true;
        if (!l.media) return *l.ready;
        // A layer that was sent away is ready when it has come back and shown a picture since;
        // without that test the detour's picture, ten frames off, could be captured.
        return shownSinceNoted(l) && (!l.reseekedAway || l.reseekedBack);
    };
    auto allReady = [&] { return std::all_of(all.begin(), all.end(), [&](LoopingLayer* l) { return layerReady(*l); }); };
    const bool anyAwaited = std::any_of(all.begin(), all.end(), [](LoopingLayer* l) { return l->awaited; });
    for (;;) {
        const double now = Time::realtimeSinceStartup();
        // For the first output frame this is true from the beginning, so the loop makes at most
        // one short pause for it.
        bool timedOut = now - started > timeToWait || c < 1;
        if (media && c >= 1) {
            // A late layer is sought ten frames away and, once it shows a frame there, back.
            if (now - started > timeToWait)
                for (LoopingLayer* l : all)
                    if (l->awaited && l->media && !layerReady(*l) && !l->reseekedAway) {
                        // The limit starts again and the layer is marked, which allows one detour
                        // per layer and frame.
                        started = now;
                        l->reseekedAway = true;
                        l->reseekedAt = now;
                        Log(ReseekAwayText(l->kind), time);
                        l->player->SetTime(ReseekAwayTarget(l->kind, l->target, l->frameLength, l->player->frameRate()));
                    }
            // Looks after the layers that are away. Time-out was set at the top of this same
            // round, and a re-seek made just now has to cancel it or the loop would end before the
            // player could answer.
            for (LoopingLayer* l : all) {
                if (!l->reseekedAway || l->reseekedBack) continue;
                if (shownSinceNoted(*l)) {
                    Log(ReseekBackText(l->kind));
                    started = now;
                    // The count is noted again before the seek back, so that the detour's picture
                    // does not pass for the one wanted.
                    l->noted = l->player->presentedFrameCount();
                    l->reseekedBack = true;
                    l->reseekedAt = now;
                    l->player->SetTime(l->target);
                    if (l->kind == LayerKind::Performance) Log(l->target);
                }
                // A player that shows nothing after the first re-seek is given up on after a wait.
                if (now - l->reseekedAt <= timeToWait) timedOut = false;
            }
        }
        const bool ready = allReady();
        // A frame whose layers are all ready goes on at once: a pause here would cost every output
        // frame a second engine frame, with its draw.
        if (ready || !scene->isRenderingVideo) break;
        const int64_t waitedFrom = Time::frameCount();
        // The pause hands control back to the engine, which gives the players a chance to deliver
        // their pictures. The engine frames that pass meanwhile are added up in layerWaitFrames.
        co_await WaitForSecondsRealtime(0.001);
        layerWaitFrames += static_cast<int>(Time::frameCount() - waitedFrom);
        // The time-out is applied after the pause and not before it, so a late layer still gets
        // this last bit of time.
        if (timedOut || !scene->isRenderingVideo) break;
    }
    if (media && performance.awaited && performance.player) {
        // The next frame's target is measured from the frame actually shown.
        performanceFrameTime = performance.player->frameTime();
        // A shown time of 1.05 s with frames of 0.04 s gives frame 26, as 26.25 is rounded down. A
        // length of 0 leaves the old number standing.
        const double length = hub->GetVideoFrameLength();
        if (length > 0) performanceFrame = static_cast<int>(std::floor(performanceFrameTime / length));
    }
    // Measured from the latest re-seek if there was one, not from the moment the method was
    // entered.
    const double elapsed = Time::realtimeSinceStartup() - started;
    if (elapsed > timeToWait) {
        Log(media ? "AVPro Video Stalled " : "Stalled ", c);
        if (!media)
            for (LoopingLayer* l : all)
                if (!layerReady(*l)) Log(l->recoveredText);
    } else if (anyAwaited && elapsed > SeekWaitMax) {
        // The longest wait grows by frames that stayed within their limit and had a moved layer. A
        // stall does not raise it, so one stuck frame does not lengthen the limits of those after
        // it.
        SeekWaitMax = static_cast<float>(elapsed);
        Log("Set Seek Wait Max To: ", SeekWaitMax, " Will be waiting: ", SeekWaitMax * 2.5f);
    }
    // The correction below suits players that are stepped and counted. On the second back end the
    // looping layers are sought from the player's own frame time, so it is not needed there.
    if (media) co_return;
    // The renderer's counts follow the players when they are close.
    for (LoopingLayer& l : layers) {
        if (!l.on || !l.player || !l.ready || !*l.ready) continue;
        // The reported frame is taken when it is at most 29 away and not among the last two. With
        // the count at 120, a report of 122 is adopted, while 160 is ignored.
        const int64_t f = l.reported();
        if (f >= 0 && f < l.player->frameCount() - 2 && std::abs(f - *l.frame) <= 29) *l.frame = static_cast<int>(f);
    }
    VideoPlayer* player = hub->performanceVideoPlayer.get();
    if (scene->PerformanceVideoOn && hub->videoLoaded && hub->videoFrameReady && player) {
        const int f = hub->performanceVideoFrame;
        // The performance video is corrected by the same distance of 29 frames, but up to its very
        // last frame, since it does not loop.
        if (f >= 0 && f < player->frameCount() && std::abs(f - performanceFrame) <= 29) performanceFrame = f;
    }
}

// ---------------------------------------------------------------- capture back ends

void VideoRenderer::ApplyMovieCaptureFormats() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    MovieCapture* capture = captureFromCamera.Get();
    if (!scene || !capture) return;
    // The codec setting holds short names, which are turned into the names the encoder list uses:
    // "4444" is looked up as "Apple ProRes 4444".
    const std::string& codec = scene->RenderVideoCodec;
    std::string wanted;
    if (codec == "H264") wanted = "H264";
    else if (codec == "HEVC") wanted = "HEVC";
    else if (codec == "422") wanted = "Apple ProRes 422";
    else if (codec == "4444") wanted = "Apple ProRes 4444";
    if (!wanted.empty()) {
        // A codec that is not in the list leaves the forced index as it was, so the earlier choice
        // stays in force.
        if (int i = MovieCapture::FindVideoCodec(wanted); i >= 0) capture->forcedVideoCodecIndex = i;
    } else if (codec == "Lagarith" || codec == "MagicYUV") {
        if (int i = CreateVideo::GetCodecIndex(codec == "Lagarith" ? "lagarith" : "magicyuv"); i >= 0)
            capture->forcedVideoCodecIndex = i;
    }
    // The extension is worked out from both codecs and the extension asked for, so it may differ
    // from the setting. It must be set before the capture starts, as MakePath builds the file name
    // from it.
    capture->fileExtension = WrittenContainer(true, codec, scene->RenderAudioCodec, scene->RenderExtension).extension;
    // Needed after the index has changed: StartCapture keeps a codec name it already has and would
    // not look at the new index.
    capture->SelectVideoCodec();
    const std::string& audio = scene->RenderAudioCodec;
    int a = -1;
    if (audio == "AAC") a = MovieCapture::FindAudioCodec("AAC");
    else if (audio == "LPCM") {
        // The same format may be listed under either of two names, so the second is tried when the
        // first is not found.
        a = MovieCapture::FindAudioCodec("Linear PCM");
        if (a < 0) a = MovieCapture::FindAudioCodec("PCM");
    } else if (audio == "Apple") a = MovieCapture::FindAudioCodec("Apple Lossless");
    if (a >= 0) capture->forcedAudioCodecIndex = a;
    capture->SelectAudioCodec();
    // Transparency is turned off for these three codecs even when the scene asks for it; with
    // "4444" the setting is passed on.
    capture->supportTransparency = scene->RenderTransparent && codec != "H264" && codec != "422" && codec != "HEVC";
}

Routine VideoRenderer::StartRecording() {
    WireSceneReferences();
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    if (!scene || !hub) co_return;
    if (ParticleAnimation) ParticleAnimation->StartCoroutine(ParticleAnimation->ClearParticles());
    Log("VideoRenderer StartRecording");
    // Tested before any format is set or a coroutine is started for the render, so a cancel that
    // came first leaves the capture as it is.
    if (scene->recordCanceled) co_return;
    if (::UIManager* ui = UIManager.Get(); ui && ui->CreateVideo) ui->CreateVideo->audioRenderPlaybackStarted = false;
    if (scene->UseMovieCapture) {
        if (AppEnv::IsDesktopPlatform()) ApplyMovieCaptureFormats();
        if (MovieCapture* capture = captureFromCamera.Get()) {
            // The setting is in millions: 20 becomes 20000000 bits a second. The cast comes before
            // the product, which would leave the 32-bit range from 2148 on.
            capture->averageBitrate = static_cast<int64_t>(scene->VideoBitrate) * 1000000;
            capture->outputFolder = "";
        }
    }
    // An audio clip that can be copied directly goes ahead of the sound taken from the video.
    // Either one brings its own start time.
    if (scene->RenderAudio && DirectCopyAudioClip && hub->audioClip)
        DirectCopyAudio(hub->audioClip, hub->GetAudioStartTime(), true);
    else if (scene->RenderAudio && DirectCopyVideoClip && hub->ConvertedVideoAudioClip)
        DirectCopyAudio(hub->ConvertedVideoAudioClip, hub->GetVideoStartTime(), false);
    // The video pass starts at once when there is no sound to render ahead of it: sound is off, is
    // not wanted first, or is copied directly. Otherwise the audio pass has to run first.
    if (!scene->renderAudioFirst || !scene->RenderAudio || hub->NoAudioEnabled() || DirectCopyAudioClip ||
        DirectCopyVideoClip)
        StartCoroutine(RenderVideo());
    else
        StartCoroutine(RenderAudio());
}

void VideoRenderer::StopRecordingAsync(bool cancelRecording) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    // Kept in a member because FinishRecording needs it later, once the encoder has finished.
    recordingCanceled = cancelRecording;
    Log("STOP RECORDING");
    if (scene && scene->exportAudioWav && scene->RenderAudio) {
        StopListenerRecording(RenderedAudioName(),
                              [this](std::shared_ptr<AudioClip> clip, std::string name) { ExportAudioWAV(clip, name); });
    } else if (AudioCaptureInput* input = CaptureInput()) {
        // The input lets go of its clock and its recorder before the encoder is closed further
        // down, so it no longer holds on to a recording that is ending.
        input->SetClock(nullptr);
        input->SetRecorder(nullptr);
        input->SetEnabled(false);
    }
    // The movie capture is closed within this call, since StopCapture blocks until the file is
    // complete. The other recorder finishes through a coroutine.
    if (scene && scene->UseMovieCapture) {
        ResumeLoopingVideos();
        std::string path;
        // With no capture running the path stays empty, and SaveRender is still started with it.
        if (MovieCapture* capture = captureFromCamera.Get(); capture && capture->IsCapturing()) {
            if (cancelRecording) {
                capture->CancelCapture();
            } else if (!capture->StopCapture()) {
                // After a failed stop there is no finished file, so the alert takes the place of
                // SaveRender.
                ShowRenderFailedAlert("The video file could not be written.");
                return;
            }
            path = capture->LastFilePath();
        }
        StartCoroutine(SaveRender(path));
        return;
    }
    // The last drawn frame is still waiting in the texture input and is committed by this call, so
    // it has to come before FinishWriting.
    DisposeCameraInput();
    if (!videoRecorder) return;
    StartCoroutine(FinishRecording(videoRecorder->FinishWriting()));
}

Routine VideoRenderer::FinishRecording(std::shared_future<std::string> finished) {
    // The encoder finishes on its own thread; the rest continues here once it has.
    co_await WaitUntil([&finished] {
        // A wait of zero seconds merely asks whether the result is there, so the engine keeps
        // running while the encoder writes.
        return finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // The recorder wrote a temporary file beside the chosen one; only a finished render that was
    // not cancelled takes the chosen name.
    const std::string temp = RenderTempPath(videoRenderPath);
    std::string failure;
    try {
        // get() rethrows a failure from the encoder's side. The rename stands in the same try
        // block, so both kinds of failure end up in one message and share the cleanup below.
        finished.get();
        if (!recordingCanceled) FinishFileAtomically(temp, videoRenderPath);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    std::error_code ec;
    // The temporary file is removed after a cancel or a failure. The error_code form does not
    // throw when the file is already gone.
    if (recordingCanceled || !failure.empty()) std::filesystem::remove(temp, ec);
    ForgetTempFile(AppEnv::DataFolder(), temp);
    ResumeLoopingVideos();
    if (!failure.empty()) {
        Log("Could not finish the video - ", failure);
        ShowRenderFailedAlert(failure);
        co_return;
    }
    // An empty path tells SaveRender that a cancelled render left no file; otherwise it gets the
    // chosen name, which the file has by now.
    StartCoroutine(SaveRender(recordingCanceled ? std::string() : videoRenderPath));
}

void VideoRenderer::UpdateRenderPreview() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || scene->UseMovieCapture || !cameraInput || !cameraInput->previewTexture || !cameraInput->previewReady)
        return;
    // The flag is cleared before the panel is looked for, so a picture is offered once, even when
    // there is no panel to show it.
    cameraInput->previewReady = false;
    ::UIManager* ui = UIManager.Get();
    if (!ui || !ui->CreateVideo || !ui->CreateVideo->CreateVideoProgressPreviewImage) return;
    const Image& picture = *cameraInput->previewTexture;
    // The picture is copied into a new texture for each preview, so the image on the panel does
    // not depend on the one the camera input will replace.
    std::shared_ptr<Texture> texture = Texture::FromImage(picture);
    UIImage& image = *ui->CreateVideo->CreateVideoProgressPreviewImage;
    image.sprite = Sprite::Create(
        texture, Rect(0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height)), Vector2(0, 0));
    // Opaque white leaves the picture's own colours unchanged and makes it visible if the image
    // had been tinted or transparent before.
    image.color = Color(1, 1, 1, 1);
}
