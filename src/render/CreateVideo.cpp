// The render's run control: start, preparation, the audio pass's steps, chaining the passes,
// stop and cancel, and the progress display.

#include "render/CreateVideo.h"
#include "render/PanelHelpers.h"

#include <cmath>
#include <filesystem>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/render/scene.h"
#include "platform/core/time.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "render/VideoRenderer.h"
#include "settings/Preferences.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/Background.h"

using namespace renderui;

// Looked up on each call instead of being stored, so code that resumes after a wait sees the
// current renderer. It is null without a scene or capture camera.
VideoRenderer* CreateVideo::Renderer() const {
    ::SceneSingleton* scene = SceneSingleton.Get();
    return scene ? scene->videoCaptureCam.Get() : nullptr;
}

// nearbyint follows the current rounding mode, by default halves to even: 1.25 with one decimal
// becomes 12.5, then 12, then 1.2.
float CreateVideo::RoundHalfEven(float value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * scale) / scale);
}

// ---------------------------------------------------------------- start and preparation

void CreateVideo::CreateVideoAction(bool cancelRecording) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    // One entry serves both start and stop. With no render running it just has the save path
    // chosen, and the render begins in CreateVideoAfterOpenFile; during a render, or with
    // cancelRecording, it stops.
    if (!scene->isCreatingVideo && !cancelRecording) {
        if (VideoRenderer* renderer = Renderer()) renderer->SetSaveFilenameAndPath();
        return;
    }
    StopRender(cancelRecording);
}

void CreateVideo::CreateVideoAfterOpenFile() {
    StartCoroutine(CreateVideoAfterOpenCoroutine());
}

// Scene and renderer are used unchecked, so the caller must have tested both. A rate and channel
// count of 0 are passed for a render without sound. Returns false after showing the alert, with no
// recorder left behind.
bool CreateVideo::CreateRecorder(int sampleRate, int channels) {
    ::SceneSingleton& scene = *SceneSingleton;
    VideoRenderer& renderer = *Renderer();
    EncoderSettings s;
    // Encoding goes to a temporary path derived from the chosen one, so the chosen file itself is
    // not the one being written here.
    s.path = VideoRenderer::RenderTempPath(renderer.videoRenderPath);
    s.container = std::filesystem::path(renderer.videoRenderPath).extension().string();
    if (s.container.empty()) s.container = ".mp4";
    s.width = scene.videoWidth;
    s.height = scene.videoHeight;
    s.frameRate = static_cast<float>(scene.RenderFramerate);
    s.sampleRate = sampleRate;
    s.channels = channels;
    // The setting is in millions of bits per second: 12 becomes 12000000.
    s.videoBitrate = static_cast<int64_t>(scene.VideoBitrate) * 1000000;
    s.keyframeInterval = 2;
    s.audioBitrate = 64000;
    // The old recorder is let go before a new one is made, because one render can come through
    // here twice when the output sample rate changes.
    VideoRenderer::videoRecorder.reset();
    // The unfinished video lies beside the chosen file, outside the data folder: noted there, so a
    // start after a killed render removes it.
    if (!RememberTempFile(AppEnv::DataFolder(), s.path))
        Log("Could not note the render's temporary file ", s.path, " in the data folder");
    // The encoder reports failure by throwing. The note about the temporary file is then
    // withdrawn, and the user is told why.
    try {
        VideoRenderer::videoRecorder = std::make_shared<MovieEncoder>(s);
    } catch (const std::exception& e) {
        ForgetTempFile(AppEnv::DataFolder(), s.path);
        Log("Could not create the MP4 recorder - ", e.what());
        CreateRecorderFailedAlert(e.what());
        return false;
    }
    return true;
}

// Prepares a render across several frames: makes the recorder, decides whether the sound can be
// copied straight from one clip, switches scene and players to render mode, then hands over to
// StartRecording. What it changes here is put back in StopRender, so a new setting usually needs a
// line in both.
Routine CreateVideo::CreateVideoAfterOpenCoroutine() {
    co_await EndOfFrame();
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    VideoRenderer* renderer = Renderer();
    // Without a chosen path there is nothing to render to, and leaving here changes no state.
    if (!scene || !hub || !renderer || !renderer->SavePathSet) co_return;
    const bool noAudio = !scene->RenderAudio || hub->NoAudioEnabled();
    const int platformRate = renderer->PlatformSampleRate();
    // Made before any scene state changes, so a failure can simply return. The later rebuild comes
    // after those changes and has to go through StopRender instead.
    if (!scene->UseMovieCapture && !CreateRecorder(noAudio ? 0 : platformRate, noAudio ? 0 : 2)) co_return;

    // Must be read before StartVisualization below; StopRender uses it to pause the visualization
    // again if it was the render that started it.
    scene->VisualizationWasPlaying = scene->visualizationPlaying;
    if (!scene->visualizationPlaying && UIManager) UIManager->StartVisualization();
    scene->isCreatingVideo = true;
    renderer->TakeRenderClocks();
    OriginalSampleRate = platformRate;
    // A first value, which holds for a render without sound. With sound it is set again below,
    // once direct copying has been decided.
    scene->isRenderingVideo = scene->renderAudioFirst && scene->RenderAudio ? hub->NoAudioEnabled() : true;
    renderer->DirectCopyAudioClip = renderer->DirectCopyVideoClip = false;

    if (!noAudio) {
        renderer->outputSampleRate = OriginalSampleRate;
        const bool audioSounds = hub->AudioSoundOn == 1 && !scene->AudioFile.empty();
        const bool midiSounds = hub->MIDISoundOn == 1 && !scene->MIDIFile.empty();
        const bool videoSounds = scene->VideoSoundOn && !scene->VideoFile.empty();
        // Copying works just for a single source, as two or more have to be mixed. With both audio
        // and MIDI sounding, neither flag is set.
        renderer->DirectCopyAudioClip = audioSounds && !midiSounds && !videoSounds;
        renderer->DirectCopyVideoClip = videoSounds && !audioSounds && !midiSounds && hub->videoLoaded &&
                                        AppEnv::Platform() != RuntimePlatform::Android;
        Log("DirectCopyAudioClip Initial: ", renderer->DirectCopyAudioClip);
        Log("DirectCopyVideoClip Initial: ", renderer->DirectCopyVideoClip);
        // A clip is copied when its rate is a whole multiple of 48000 or 44100 Hz.
        auto rateFits = [renderer](const AudioClip& clip) {
            // A 96000 Hz clip gives an output of 48000 and an 88200 Hz one gives 44100. 32000 Hz
            // fits neither, so the output rate stays as it was and the sound is rendered instead
            // of copied.
            const bool matches48 = clip.frequency % 48000 == 0;
            const bool matches44 = clip.frequency % 44100 == 0;
            if (matches48) renderer->outputSampleRate = 48000;
            else if (matches44) renderer->outputSampleRate = 44100;
            Log("Set Output Sample Rate To: ", renderer->outputSampleRate);
            Log("Matches48: ", matches48);
            Log("Matches44: ", matches44);
            return matches48 || matches44;
        };
        if (renderer->DirectCopyAudioClip) {
            renderer->DirectCopyAudioClip = hub->audioClip && rateFits(*hub->audioClip);
            Log("DirectCopyAudioClip: ", renderer->DirectCopyAudioClip);
        }
        if (renderer->DirectCopyVideoClip) {
            // The progress panel is shown early because the conversion below can hold the render
            // for up to 20 seconds.
            SetActive(CreateVideoPanel, false);
            SetActive(CreateVideoSettings, false);
            SetActive(CreateVideoProgressPanel, true);
            if (CreateVideoProgressBar) CreateVideoProgressBar->SetPercent(0);
            // Cleared before the conversion starts; a value left from an earlier one would end the
            // wait at once.
            hub->FFMpegCompleted = false;
            hub->StartCoroutine(hub->ConvertVideoToWav(hub->GetPerformanceVideoPath(), 0,
                                                       static_cast<float>(hub->GetVideoLength())));
            const double waitStarted = Time::realtimeSinceStartup();
            co_await WaitUntil(
                [hub, waitStarted] { return hub->FFMpegCompleted || Time::realtimeSinceStartup() - waitStarted > 20; });
            const double waited = Time::realtimeSinceStartup() - waitStarted;
            // A late or failed conversion does not end the render; it falls back to rendering the
            // sound.
            if (waited > 20 || !hub->FFMpegSuccessful) {
                renderer->DirectCopyVideoClip = false;
                Log("DirectCopyVideoClip set to false - Time Waited: ", waited, " FFMpegSuccessful: ", hub->FFMpegSuccessful);
            } else {
                // Measured from the same start as the first wait, so the two share one limit of 20
                // seconds: if the conversion took 15, the clip has 5 left to appear.
                co_await WaitUntil([hub, waitStarted] {
                    return hub->ConvertedVideoAudioClip || Time::realtimeSinceStartup() - waitStarted > 20;
                });
                if (!hub->ConvertedVideoAudioClip) {
                    renderer->DirectCopyVideoClip = false;
                    renderer->outputSampleRate = renderer->PlatformSampleRate();
                    Log("Timed out waiting for ConvertedVideoAudioClip to != null");
                } else {
                    renderer->DirectCopyVideoClip = rateFits(*hub->ConvertedVideoAudioClip);
                    Log("DirectCopyVideoClip: ", renderer->DirectCopyVideoClip);
                }
            }
            // The waits span many frames, and the scene may have been torn down in the meantime.
            if (!SceneSingleton) co_return;
        }
        // A copied sound needs no audio pass, so the render goes to video; otherwise the audio
        // flag is set below.
        scene->isRenderingVideo = renderer->DirectCopyAudioClip || renderer->DirectCopyVideoClip;
        // The first recorder was made at the platform's rate. If the clip calls for another one,
        // it is replaced before any frame is committed.
        if (!scene->UseMovieCapture && renderer->outputSampleRate != OriginalSampleRate &&
            !CreateRecorder(renderer->outputSampleRate, 2)) {
            // isCreatingVideo and the clocks are already taken, so a plain return would leave the
            // app in render mode.
            StopRender(true);
            co_return;
        }
    }
    scene->isRenderingAudio = !scene->isRenderingVideo;
    renderer->renderAudioSourceActive = true;
    scene->recordCanceled = false;
    if (UIManager) UIManager->HideTransformBoxes();
    // Rendering does not keep to real time, so the players must not drop frames to catch up.
    // StopRender turns the skipping on again.
    for (VideoPlayer* p : {hub->performanceVideoPlayer.get(), UIManager ? UIManager->keyboardSaberPlayer.get() : nullptr,
                           UIManager ? UIManager->noteTexturePlayer.get() : nullptr,
                           Background ? Background->BackgroundPlayer.get() : nullptr})
        if (p) p->SetSkipOnDrop(false);
    hub->ClearDynamicColorHistory();
    scene->SetQualityLevel();
    renderer->audioRenderStarted = false;
    SetActive(CreateVideoProgressPreview, true);
    renderStartTime = static_cast<float>(Time::realtimeSinceStartup());
    audioRenderTimePassed = 0;
    renderer->committedFrames = 0;
    renderer->layerWaitFrames = 0;
    renderer->videoFramesCommitted = false;
    // Live playback is stopped first, so the render starts from a stopped state.
    if (scene->playing && UIManager) UIManager->PlayButtonTapped(false, false);
    scene->SetAspect(true, false, false);
    // The song moves from the main sequencer to a second one for the render. That one fires no
    // events, so it carries the music without triggering notes a second time.
    if (hub->sequencer) hub->sequencer->SetMusic(false);
    if (MidiSequencer* audio = hub->createVideoAudioSequencer.Get()) {
        audio->fireEvents = false;
        audio->SetMusic(hub->AudioSoundOn == 1);
    }
    SetActive(CreateVideoPanel, false);
    SetActive(CreateVideoSettings, false);
    SetActive(CreateVideoProgressPanel, true);
    if (CreateVideoProgressBar) CreateVideoProgressBar->SetPercent(0);
    // Comes last, since the flags, counters and panels set above have to be in place when
    // recording begins.
    renderer->StartCoroutine(renderer->StartRecording());
}

// Android gets a message with just an Ok button; other platforms are offered the other render
// framework as well.
void CreateVideo::CreateRecorderFailedAlert(const std::string& message) {
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    Log("Cannot Render with Basic - ", message);
    const bool android = AppEnv::Platform() == RuntimePlatform::Android;
    ui->OpenModalAlertWindow(true, false, false, false, !android, false, true, 18, false, false, std::nullopt, false);
    ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
    if (!alert) return;
    auto bind = BindAlertButton;
    // The buttons are pressed long after this method has returned, so the callbacks hold handles
    // they can test rather than raw pointers.
    Handle<::UIManager> uiHandle(ui);
    auto close = [uiHandle] {
        if (uiHandle) uiHandle->CloseModalAlertWindow(true);
    };
    if (android) {
        SetLabel(alert->modalWindowTitle, "Cannot Render Video");
        SetLabel(alert->modalWindowTextComponent,
                 "Unfortunately, Tonelume cannot load the \r\n\r\nrender framework on this device.\r\n\r\n\r\nTonelume "
                 "runs best on a desktop computer or laptop.\r\n\r\nPlease use Tonelume on a different device or "
                 "computer.");
        bind(alert->modalWindowOkButton, alert->modalWindowOkButtonText, alert->modalWindowOkButtonHighlightText, "Ok",
             close);
        return;
    }
    SetLabel(alert->modalWindowTitle, "Cannot Render with Basic");
    SetLabel(alert->modalWindowTextComponent,
             "Unfortunately, Tonelume cannot load the \r\n\r\nBasic render framework on this device.\r\n\r\n\r\nSwitch "
             "to AVPro?");
    Handle<CreateVideo> self(this);
    bind(alert->modalWindowOkButton, alert->modalWindowOkButtonText, alert->modalWindowOkButtonHighlightText,
         "Render with AVPro", [uiHandle, self] {
             if (uiHandle) uiHandle->CloseModalAlertWindow(true);
             if (!self) return;
             // The framework is switched before the new start. No render is marked as running by
             // then, so CreateVideoAction(false) takes its start branch and has the path chosen
             // again.
             self->RenderFrameworkControlAction(0);
             self->CreateVideoAction(false);
         });
    bind(alert->modalWindowButton2, alert->modalWindowButton2Text, alert->modalWindowButton2HighlightText, "Back",
         close);
}

// ---------------------------------------------------------------- the audio pass

void CreateVideo::CheckAudioRenderTime() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    VideoRenderer* renderer = Renderer();
    // Does nothing until the renderer reports that the audio pass has started, so times from
    // before it are not acted on.
    if (!scene || !hub || !renderer || !renderer->audioRenderStarted) return;
    // The sound up to this step is mixed first: what this step starts sounds from its own time on,
    // and the pass's last step is in the recording before it stops.
    renderer->MixAudioToNow();
    hub->SetVolume();
    audioRenderTimePassed = static_cast<float>(renderer->AudioRenderTimePassed());
    // Track time is the time passed plus the render's start and the offset already covered: 3 s
    // passed, a start of 10 and an offset of 0.5 give 13.5.
    const float t = audioRenderTimePassed + hub->trackRenderStartTime + static_cast<float>(renderer->videoAudioRenderedOffset);
    hub->trackTime = t;
    // The video's sound starts once its start time, moved earlier by the offset, is reached; the
    // isPlaying test keeps later steps from calling Play again.
    if (scene->VideoSoundOn && hub->videoLoaded && scene->PerformanceVideoOn && scene->RenderAudio &&
        t >= hub->GetVideoStartTime() - scene->videoAudioRenderTimeOffset) {
        VideoPlayer* player = scene->GetUseAVProVideo() ? hub->performanceMediaPlayer.get() : hub->performanceVideoPlayer.get();
        if (player && !player->isPlaying()) player->Play();
    }
    MidiSequencer* main = hub->sequencer.Get();
    // Not started in the last 0.2 s of the track. In piano roll mode it also waits for the buffer
    // before the MIDI to pass.
    if (main && main->State != MidiSeqStates::Playing && t < hub->trackLength - 0.2f &&
        (!scene->pianoRollMode || t >= scene->MIDIStartTimeBuffer)) {
        main->Play(false);
        // True when the start lies more than a second into the MIDI: t = 5 with a buffer of 2
        // gives 3, so true.
        main->CallActiveNotes(t - scene->MIDIStartTimeBuffer > 1);
    }
    MidiSequencer* audio = hub->createVideoAudioSequencer.Get();
    // The flag keeps later steps from starting the clip again, for instance when it has stopped
    // playing.
    if (!audioRenderPlaybackStarted && hub->AudioSoundOn == 1 && hub->audioLoaded && scene->RenderAudio && audio &&
        audio->MusicInterface.GetState() != AudioSourceState::Playing && hub->audioClip) {
        const double s = hub->GetAudioStartTime();
        if (t >= s && t - s < hub->audioClip->length) {
            audioRenderPlaybackStarted = true;
            // Seeks by the amount t is already past the clip's start, which keeps it in step: a
            // start of 2 and t = 30 begin at 28. A clip that would already be over is not started.
            audio->MusicInterface.SetTime(t - s);
            audio->MusicInterface.Play();
        }
    }
    if (audioRenderTimePassed >= hub->trackRenderDuration) {
        // With audio first, the video pass follows. Otherwise this was the last pass, and as a
        // render is still marked as running, CreateVideoAction(false) finishes it.
        if (scene->renderAudioFirst) AudioRenderComplete();
        else CreateVideoAction(false);
    }
}

void CreateVideo::AudioRenderComplete() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    if (!scene || !hub) return;
    scene->isRenderingAudio = false;
    if (scene->playing && UIManager) UIManager->PlayButtonTapped(false, false);
    if (MidiSequencer* audio = hub->createVideoAudioSequencer.Get(); audio && audio->State == MidiSeqStates::Playing)
        audio->Stop();
    if (hub->performanceVideoPlayer) hub->performanceVideoPlayer->Pause();
    if (Background && Background->BackgroundPlayer) Background->BackgroundPlayer->Pause();
    // The recording is handed back through a callback, so the video pass is started from a
    // coroutine that can wait for it.
    StartCoroutine(PrepareAudioClipForVideoRender());
}

Routine CreateVideo::PrepareAudioClipForVideoRender() {
    VideoRenderer* renderer = Renderer();
    if (!renderer) co_return;
    // Cleared before the recording is requested, so a callback that comes at once is not
    // overwritten.
    renderedAudioAssigned = false;
    // The callback may come after this object is gone; the handle lets it notice that.
    Handle<CreateVideo> self(this);
    renderer->StopListenerRecording(VideoRenderer::RenderedAudioName(),
                                    [self](std::shared_ptr<AudioClip> clip, std::string name) {
                                        if (self) self->AssignRenderedAudioToClip(std::move(clip), name);
                                    });
    // The recording comes back within a few frames; one that never does ends the render.
    const double waitStarted = Time::realtimeSinceStartup();
    co_await WaitUntil([this, waitStarted] {
        return renderedAudioAssigned || Time::realtimeSinceStartup() - waitStarted > kRenderedAudioWaitSeconds;
    });
    if (!renderedAudioAssigned) {
        Log("PrepareAudioClipForVideoRender - the recorded sound did not arrive");
        // The render is cancelled before the alert opens, so its clean-up of panels does not run
        // over the message.
        CreateVideoAction(true);
        if (VideoRenderer* r = Renderer()) r->ShowRenderFailedAlert("The render's sound could not be read back.");
        co_return;
    }
    if (VideoRenderer* r = Renderer()) r->StartCoroutine(r->RenderVideo());
}

void CreateVideo::AssignRenderedAudioToClip(std::shared_ptr<AudioClip> clip, const std::string& /*name*/) {
    if (VideoRenderer* renderer = Renderer()) renderer->renderAudioClip = std::move(clip);
    // Set even if the clip is null or the renderer is gone: the waiting coroutine asks whether an
    // answer came, not what it holds.
    renderedAudioAssigned = true;
}

void CreateVideo::VideoRenderComplete() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    scene->isRenderingVideo = false;
    // Releasing the render target lets the main camera draw to the screen again.
    if (Camera* camera = scene->mainCamera.Get()) camera->targetTexture.reset();
    SetActive(CreateVideoProgressPreview, false);
    // Ends the render when no sound is wanted or the audio pass came first; otherwise the audio
    // pass is still to come and is started here.
    if (!scene->RenderAudio || scene->renderAudioFirst) {
        CreateVideoAction(false);
    } else if (VideoRenderer* renderer = Renderer()) {
        renderer->StartCoroutine(renderer->RenderAudio());
    }
}

void CreateVideo::CancelCreateVideo() {
    // Set before stopping, so that code run during the stop can already tell a cancel from a
    // normal finish. The next render clears it.
    if (SceneSingleton) SceneSingleton->recordCanceled = true;
    CreateVideoAction(true);
}

// ---------------------------------------------------------------- stop

void CreateVideo::StopRender(bool cancelRecording) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    VideoRenderer* renderer = Renderer();
    // Scene and hub are required, but the renderer may be missing; its uses below are tested one
    // by one, so the rest is still restored.
    if (!scene || !hub) return;
    // Lowered first, so the calls below no longer see a render in progress.
    scene->isCreatingVideo = scene->isRenderingVideo = scene->isRenderingAudio = false;
    VideoPlayer* saber = UIManager ? UIManager->keyboardSaberPlayer.get() : nullptr;
    VideoPlayer* texture = UIManager ? UIManager->noteTexturePlayer.get() : nullptr;
    VideoPlayer* background = Background ? Background->BackgroundPlayer.get() : nullptr;
    VideoPlayer* performance = hub->performanceVideoPlayer.get();
    for (VideoPlayer* p : {performance, saber, texture, background})
        if (p) p->SetSkipOnDrop(true);
    scene->SetQualityLevel();
    if (scene->playing && UIManager) UIManager->PlayButtonTapped(false, true);
    if (MidiSequencer* audio = hub->createVideoAudioSequencer.Get(); audio && audio->State == MidiSeqStates::Playing)
        audio->Stop();
    if (performance) performance->Pause();
    if (background) background->Pause();
    // The song goes back to the main sequencer, provided audio is loaded, and the render's
    // sequencer is silenced.
    if (hub->sequencer) hub->sequencer->SetMusic(hub->audioLoaded);
    if (hub->createVideoAudioSequencer) hub->createVideoAudioSequencer->SetMusic(false);
    // Puts back the frame rate from before the render. The value must be assigned before
    // SetFramerate is called to apply it, and the aspect ratio below follows the same order.
    scene->Framerate = FramerateBeforeRender;
    scene->SetFramerate();
    // With a null callback the recorded sound is delivered to nobody; the listener recording is
    // just ended.
    if (renderer) renderer->StopListenerRecording(VideoRenderer::RenderedAudioName(), nullptr);
    if (renderer) renderer->RestoreParticleSpeeds();
    scene->AspectRatio = AspectBeforeRender;
    scene->SetAspect(false, false, false);
    for (MidiSequencer* seq : {hub->sequencer.Get(), hub->pianoRollNotesSequencer.Get()})
        if (seq) {
            seq->SetSpeed(1);
            seq->renderingVideo = false;
        }
    // These two return to the user's chosen speed and are not paused here, while the background
    // and performance videos below go back to speed 1 and are paused.
    for (VideoPlayer* p : {saber, texture}) {
        if (!p) continue;
        p->SetPlaybackSpeed(scene->saberPlaybackSpeed);
        p->SetSendFrameReadyEvents(false);
    }
    for (VideoPlayer* p : {background, performance}) {
        if (!p) continue;
        p->SetPlaybackSpeed(1);
        p->SetSendFrameReadyEvents(false);
        p->Pause();
    }
    // The performance video's sound is switched off while the recorder is stopped, then set again
    // below according to VideoSoundOn.
    if (hub->videoLoaded && performance) performance->SetAudioOutputMode(VideoAudioOutputMode::None);
    // Skipped when there is neither a movie capture nor a recorder, as after a failed
    // CreateRecorder.
    if (renderer && (scene->UseMovieCapture || VideoRenderer::videoRecorder)) renderer->StopRecordingAsync(cancelRecording);
    if (renderer) renderer->ReleaseRenderClocks();
    if (hub->videoLoaded && performance) performance->SetAudioOutputMode(scene->VideoSoundOn
                                                                              ? VideoAudioOutputMode::AudioSource
                                                                              : VideoAudioOutputMode::None);
    // Pauses the visualization just when it was not running before the render, so a user who had
    // it running keeps it.
    if (!scene->VisualizationWasPlaying && scene->visualizationPlaying && UIManager) UIManager->PauseVisualization();
    if (renderer) {
        // Drops the renderer's references to the sound clips, which can be large, after the
        // recorder has been told to stop.
        renderer->renderAudioClip.reset();
        renderer->renderAudioSourceActive = false;
        renderer->DirectAudioClip.reset();
    }
    hub->SetVolume();
    SetActive(CreateVideoProgressPanel, false);
    CloseCreateVideoPanel();
}

// ---------------------------------------------------------------- progress

void CreateVideo::UpdateCreateVideoProgressBar() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    VideoRenderer* renderer = Renderer();
    if (!scene || !hub || !renderer) return;
    const float t = hub->trackTime, s = hub->trackRenderStartTime, e = hub->trackRenderEndTime,
                D = hub->trackRenderDuration;
    // Advances just during the video pass, so the speed shown is that of the video and an audio
    // pass does not change the elapsed time.
    if (scene->isRenderingVideo) videoRenderTimeElapsed = static_cast<float>(Time::realtimeSinceStartup()) - renderStartTime;
    // Keeps the division below from having a zero or negative divisor at the first update.
    if (videoRenderTimeElapsed <= 0) videoRenderTimeElapsed = 0.1f;
    // Rounding five times the speed to one decimal gives steps of 0.02, which steadies the
    // display: 10 s rendered in 7 s is 1.43, shown as 1.42.
    videoRenderSpeed = RoundHalfEven((t - s) / videoRenderTimeElapsed * 5, 1) / 5;
    // Before any progress the speed is 0 and this is not a finite number; the test further down
    // then leaves the label empty.
    float T = (e - t) / videoRenderSpeed;
    float P;
    const bool onePass = !scene->RenderAudio || renderer->DirectCopyAudioClip || renderer->DirectCopyVideoClip ||
                         hub->NoAudioEnabled();
    if (onePass) {
        P = std::nearbyint((t - s) / D * 100);
    } else {
        // k is 0 when the audio pass comes first and 1 when the video pass does; it shifts the
        // percentages and the time left to match the order.
        const float k = scene->renderAudioFirst ? 0.0f : 1.0f;
        if (scene->isRenderingVideo) {
            // The video pass counts for two thirds of the bar and the audio pass for one. With D =
            // 60 and 30 s of video done, audio first gives 120 / 180 = 67 percent, video first 60
            // / 180 = 33.
            P = std::nearbyint(((t - s) * 2 + (1 - k) * D) / (3 * D) * 100);
            // With video first, the audio pass still to come is added as D seconds, as if it ran
            // at real-time speed.
            T += k * D;
        } else {
            // With D = 60 and 30 s of sound done, audio first gives 30 / 180 = 17 percent and
            // video first 150 / 180 = 83.
            P = std::nearbyint((audioRenderTimePassed + k * 2 * D) / (3 * D) * 100);
            T = e - (s + audioRenderTimePassed + static_cast<float>(renderer->videoAudioRenderedOffset));
        }
    }
    // No time left is shown until the render's speed is known.
    std::string left;
    if (std::isfinite(T) && T >= 0 && (videoRenderSpeed > 0 || !scene->isRenderingVideo))
        left = "Time left:  " + ::UIManager::TimeToMinutesSeconds(T);
    SetLabel(CreateVideoProgressTimeLeft, left);
    if (ProgressBar* bar = CreateVideoProgressBar.Get()) {
        bar->speed = 0;
        // Also catches a P that is not a number, as when D is 0 at the start, because the
        // comparison is then false.
        bar->SetPercent(P > 0 ? P : 0.1f);
    }
    if (scene->isRenderingVideo) {
        char speed[32];
        std::snprintf(speed, sizeof speed, "%.2fx", static_cast<double>(RoundHalfEven(videoRenderSpeed, 2)));
        SetLabel(createVideoSpeedText, speed);
        // The total is cut to a whole number: 12.5 s at 30 frames per second shows 375.
        SetLabel(createVideoFramerateText,
                 std::to_string(renderer->committedFrames) + " / " +
                     std::to_string(static_cast<int>(D * static_cast<float>(scene->RenderFramerate))));
    } else {
        SetLabel(createVideoSpeedText, "");
        SetLabel(createVideoFramerateText, "");
    }
}
