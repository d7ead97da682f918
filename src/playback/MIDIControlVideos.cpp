// The video layers' players: which back end plays them, the one-load-per-frame dispatcher of the
// built-in player, the performance video's load and first frame, its sound, the back-end switch,
// and the media-player back end's loads and events.

#include <cmath>
#include <filesystem>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/active.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "platform/media/video.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

bool Shown(const Handle<GameObject>& object) {
    return object && object->activeInHierarchy();
}

}  // namespace

// Slots that are already filled are skipped, so calling this again keeps the existing players and
// doesn't add a second set of listeners to the media players. The built-in performance player gets
// its listeners separately, in RegisterVideoPlayerEvents.
void MIDIControl::CreateVideoPlayers() {
    if (!performanceVideoPlayer) performanceVideoPlayer = std::make_shared<VideoPlayer>();
    for (std::shared_ptr<VideoPlayer>* slot : {&performanceMediaPlayer, &saberMediaPlayer, &textureMediaPlayer}) {
        if (*slot) continue;
        *slot = std::make_shared<VideoPlayer>();
        // The listeners below hold this raw pointer and not the shared_ptr. They are stored inside
        // the player, so a shared_ptr there would make the player own itself and it would never be
        // freed.
        VideoPlayer* player = slot->get();
        if (slot == &textureMediaPlayer) player->SetShownCheck(&KeyboardAnimation::NoteTextureShown);
        // The handle is tested at each event before the call goes through it, so an event that
        // arrives when the component can't be reached is dropped.
        Handle<MIDIControl> self(this);
        player->prepareCompleted.AddListener([self, player] {
            if (self) self->OnPerformanceMediaPlayerEvent(player, "ReadyToPlay", 0);
        });
        // The string, not the number, decides what happens: OnPerformanceMediaPlayerEvent ignores
        // its error code and sets the layer's failed flag on "Error", which is what releases the
        // waits in LoadAVProVideo.
        player->errorReceived.AddListener([self, player](const std::string& message) {
            Log("Performance video could not be played - ", message);
            if (self) self->OnPerformanceMediaPlayerEvent(player, "Error", 1);
        });
        player->seekCompleted.AddListener([self, player] {
            if (self) self->OnPerformanceMediaPlayerEvent(player, "FinishedSeeking", 0);
        });
    }
}

// Call this once, after CreateVideoPlayers. Without a player nothing is registered, and a second
// call would add every listener again, so each event would be handled twice.
void MIDIControl::RegisterVideoPlayerEvents() {
    if (VideoPlayer* player = performanceVideoPlayer.get()) {
        Handle<MIDIControl> self(this);
        player->errorReceived.AddListener([self](const std::string& message) {
            Log(message);
            // Clearing the flag is how a failed prepare gets out: LoadVideo waits until the player
            // is prepared or loadingVideo is false, and would otherwise hang.
            if (self) self->loadingVideo = false;
        });
        player->seekCompleted.AddListener([self] {
            if (self) self->VideoSeekCompleted();
        });
        player->frameReady.AddListener([self](int64_t frame) {
            if (self) self->VideoFrameReady(frame);
        });
        player->started.AddListener([self] {
            if (self) self->VideoStarted();
        });
    }
}

// Works in two passes: first the players are advanced, then the pictures are handed to the layers,
// so what is drawn belongs to this step and not to the previous one.
void MIDIControl::UpdateVideoPlayers() {
    // Unscaled time keeps the videos at their own pace when the game's time scale is changed.
    const double dt = Time::unscaledDeltaTime();
    ::SceneSingleton* scene = SceneSingleton.Get();
    // Without a scene this is false, so the built-in back end is assumed.
    const bool mediaBackEnd = scene && scene->GetUseAVProVideo();
    ::KeyboardAnimation* keyboard = KeyboardAnimation ? KeyboardAnimation.Get() : ::KeyboardAnimation::Instance.Get();
    ::Background* background = Background ? Background.Get() : ::Background::Instance.Get();
    // Entries may be null and are skipped by the loop. The performance players of both back ends
    // are advanced whichever one is in use; the choice of picture is made further down.
    VideoPlayer* players[] = {
        performanceVideoPlayer.get(),
        performanceMediaPlayer.get(),
        saberMediaPlayer.get(),
        textureMediaPlayer.get(),
        // The built-in saber player stands still while the media back end shows the saber.
        keyboard && !mediaBackEnd ? keyboard->keyboardSaberPlayer.get() : nullptr,
        keyboard && keyboard->noteTexturePlayerEnabled ? keyboard->noteTexturePlayer.get() : nullptr,
        background ? background->BackgroundPlayer.get() : nullptr,
        background ? background->BackgroundMediaPlayer.get() : nullptr,
    };
    for (VideoPlayer* player : players)
        if (player) player->Update(dt);
    VideoPlayer* shown = mediaBackEnd ? performanceMediaPlayer.get() : performanceVideoPlayer.get();
    if (keyboard) {
        keyboard->ShowNoteTextureFrame();
        keyboard->ShowSaberFrame();
    }
    if (background) background->ShowVideoFrame();
    // Until the player has a first frame the material keeps the texture it had, so a load in
    // progress doesn't put an empty picture on the layer.
    if (shown && shown->hasFrame() && performanceVideoRenderer)
        if (std::shared_ptr<Material> m = performanceVideoRenderer->sharedMaterial())
            m->SetTexture("_BaseMap", shown->texture());
}

// ---------------------------------------------------------------- the built-in player

void MIDIControl::LoadVideos() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    // Holds the saber and note texture videos while a load is being started; StartVideosAfterSeek
    // at the end lets them run again.
    PauseVideosBeforeSeek();
    // The else-if chain starts at most one load per call, in the order performance video, saber,
    // note texture, background. If the performance and saber flags are both set, this call starts
    // the performance video and leaves the saber flag up for the next call.
    if (scene->LoadVideoBuiltin) {
        // Lowered before the coroutine starts, otherwise the next call would start the same load
        // again.
        scene->LoadVideoBuiltin = false;
        loadingVideo = true;
        Log("LoadVideos - LoadVideo");
        StartCoroutine(LoadVideo());
    } else if (scene->LoadSaberBuiltin) {
        scene->LoadSaberBuiltin = false;
        if (keyboard) keyboard->loadingSaberVideo = true;
        Log("LoadVideos - LoadSaberVideoBuiltin");
        if (keyboard) keyboard->StartCoroutine(keyboard->LoadSaberVideoBuiltin());
    } else if (scene->LoadTextureBuiltin) {
        scene->LoadTextureBuiltin = false;
        if (keyboard) keyboard->loadingNoteTexture = true;
        Log("LoadVideos - LoadNoteTextureVideoBuiltin");
        if (keyboard) keyboard->StartCoroutine(keyboard->LoadNoteTextureVideoBuiltin());
    } else if (scene->LoadBackgroundBuiltin) {
        scene->LoadBackgroundBuiltin = false;
        ::Background* background = Background.Get();
        // The member handle may be unset, in which case the layer's own Instance is used.
        if (!background) background = ::Background::Instance.Get();
        if (background) background->loadingBackgroundVideo = true;
        Log("LoadVideos - LoadBackgroundVideoBuiltin");
        if (background) background->StartCoroutine(background->LoadBackgroundVideoBuiltin());
    }
    // This doesn't wait for the load just started. A saber or note texture that isn't marked as
    // loaded yet is passed over, so a half-loaded player isn't told to play.
    StartVideosAfterSeek();
}

// Prepares the file, waits for a first picture, routes the sound and then passes on to
// ExtraPreparePerformanceVideo, which makes the layer visible. The waits can span many frames, so
// after each one the coroutine checks whether a newer load has taken over.
Routine MIDIControl::LoadVideo() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (!scene || !performanceVideoPlayer) co_return;
    // Each load takes the next number. If this one raises the count from 4 to 5, an older
    // coroutine still holding 4 sees the mismatch after its wait and leaves without touching the
    // flags, which now belong to the newer load.
    scene->VideoLoadRequest += 1;
    const float request = scene->VideoLoadRequest;
    auto superseded = [scene, request] { return scene->VideoLoadRequest != request; };
    Log("Video File: " + scene->VideoFile + " Loading Video");
    const std::string path = GetPerformanceVideoPath();
    if (ui) {
        ui->BuildPerformanceVideoObjects();
        SetActive(ui->performanceVideoContainer, true);
    }
    // Alpha 0 hides the layer without disabling its renderer, so the previous picture isn't seen
    // while the new file loads.
    SetRendererColor(performanceVideoRenderer, Color(1, 1, 1, 0));
    // This copy keeps the player alive across the waits even if the member is replaced meanwhile;
    // the raw pointer used below relies on it.
    std::shared_ptr<VideoPlayer> keep = performanceVideoPlayer;
    VideoPlayer* player = keep.get();
    player->Stop();
    player->SetAudioOutputMode(VideoAudioOutputMode::AudioSource);
    player->EnableAudioTrack(0, true);
    player->SetTargetAudioSource(0, videoAudioSource.get());

    // Either source is enough: the load is given up only when there is neither a file at the path
    // nor a bundled asset. The request number has already been raised by then, so an older load
    // still waiting is cancelled as well.
    if (!FileExists(path) && !VideoStreamingAssetExists()) {
        if (ui) SetActive(ui->performanceVideoContainer, false);
        Log("Video file does not exist");
        loadingVideo = false;
        co_return;
    }
    try {
        player->SetUrl(path);
    } catch (const std::exception& e) {
        Log(std::string("LoadVideo Failed - ") + e.what());
    }
    // Has to be true before the wait below, which reads false as a reported error and would end at
    // once.
    loadingVideo = true;
    player->Prepare();
    // Three things end this wait: the player is prepared, the error listener lowered loadingVideo,
    // or a newer load began. The two checks after it tell them apart, the newer load first.
    co_await WaitUntil([this, player, superseded] { return player->isPrepared() || !loadingVideo || superseded(); });
    if (superseded()) co_return;
    if (!player->isPrepared()) {
        if (ui) SetActive(ui->performanceVideoContainer, false);
        loadingVideo = false;
        co_return;
    }
    // ExtraPreparePerformanceVideo tests this flag and hides the layer when it is false, so it
    // must be set before that coroutine starts.
    videoLoaded = true;
    co_await WaitUntil([player, superseded] { return player->hasFrame() || superseded(); });
    if (superseded()) co_return;
    // This holds just for the routing below; UpdateVideoSound then replaces it with the user's
    // VideoSoundOn setting.
    videoAudioSourceEnabled = true;
    // The lower bound of 1 routes track 0 even when the player reports no tracks. A count of 0
    // gives one pass, a count of 3 covers tracks 0, 1 and 2.
    for (int track = 0; track < std::max(1, player->audioTrackCount()); ++track) {
        player->EnableAudioTrack(track, true);
        player->SetTargetAudioSource(track, videoAudioSource.get());
    }
    UpdateVideoSound();
    StartCoroutine(ExtraPreparePerformanceVideo(request));
}

// Plays the prepared video just long enough to get a picture, pauses on it and then fades the
// layer in at the user's opacity. The request number comes from LoadVideo, so this stage can also
// tell that a newer load has replaced it.
Routine MIDIControl::ExtraPreparePerformanceVideo(float request) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (!scene || !performanceVideoPlayer) co_return;
    std::shared_ptr<VideoPlayer> keep = performanceVideoPlayer;
    VideoPlayer* player = keep.get();
    SetRendererColor(performanceVideoRenderer, Color(1, 1, 1, 0));
    // With the video switched off the layer is hidden and loading ends here, but videoLoaded is
    // left as it is.
    if (!scene->PerformanceVideoOn || !videoLoaded) {
        if (ui) {
            SetActive(ui->performanceVideoContainer, false);
            ui->UpdateVideoFrame();
        }
        loadingVideo = false;
        co_return;
    }
    if (ui) SetActive(ui->performanceVideoContainer, true);
    // Both flags are lowered before Play, so that the wait below is met by a frame event from this
    // run and not by an earlier one.
    videoSeekCompleted = false;
    videoFrameReady = false;
    // Frame events are turned on for this wait and off again after it; VideoFrameReady needs them
    // to raise videoFrameReady.
    player->SetSendFrameReadyEvents(true);
    player->SetPlaybackSpeed(1);
    player->Play();
    const double started = Time::time();
    // The wait is limited to two seconds: started at 10.0, it gives up once the clock passes 12.0.
    // The code then goes on as if a frame had come, so a player that sends no frame event can't
    // block loading for good.
    co_await WaitUntil([this, started] { return videoFrameReady || Time::time() - started > 2; });
    // A newer load owns the player and the flags by now, so nothing more is changed here.
    if (scene->VideoLoadRequest != request) co_return;
    player->SetSendFrameReadyEvents(false);
    // Opacity is held as a percentage and the colour wants a fraction: 75 becomes an alpha of
    // 0.75.
    SetRendererColor(performanceVideoRenderer, Color(1, 1, 1, scene->VideoOpacity / 100));
    if (performanceVideoRenderer) performanceVideoRenderer->SetEnabled(scene->VideoRendererEnabled);
    player->Pause();
    videoAudioSourceEnabled = true;
    for (int track = 0; track < std::max(1, player->audioTrackCount()); ++track)
        player->SetTargetAudioSource(track, videoAudioSource.get());
    UpdateVideoSound();
    if (ui) ui->UpdateVideoFrame();
    // Lowered last, when colour, pause, sound and frame are all set, so code that watches the flag
    // finds a finished layer.
    loadingVideo = false;
}

// Releases the wait in ExtraPreparePerformanceVideo and keeps the frame number, narrowed to int,
// which holds up to 2147483647.
void MIDIControl::VideoFrameReady(int64_t frame) {
    videoFrameReady = true;
    performanceVideoFrame = static_cast<int>(frame);
}

// Sets actualVideoSeekCompleted, which is separate from the videoSeekCompleted flag that
// ExtraPreparePerformanceVideo clears. The media-player back end reports its finished seeks
// through the same flag.
void MIDIControl::VideoSeekCompleted() {
    actualVideoSeekCompleted = true;
}

void MIDIControl::VideoStarted() {
    videoStarted = true;
}

// Sound is switched in two places that must agree: the audio source is paused or resumed, and the
// player in use is told whether to send sound to it.
void MIDIControl::UpdateVideoSound() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    videoAudioSourceEnabled = scene->VideoSoundOn;
    if (videoAudioSource) {
        if (videoAudioSourceEnabled)
            videoAudioSource->UnPause();
        else
            videoAudioSource->Pause();
    }
    // The player of the back end not in use keeps its old output mode, so this has to run again
    // after a switch for the setting to reach the other player.
    if (scene->GetUseAVProVideo()) {
        if (performanceMediaPlayer)
            performanceMediaPlayer->SetAudioOutputMode(scene->VideoSoundOn ? VideoAudioOutputMode::AudioSource
                                                                           : VideoAudioOutputMode::None);
    } else if (performanceVideoPlayer) {
        performanceVideoPlayer->SetAudioOutputMode(scene->VideoSoundOn ? VideoAudioOutputMode::AudioSource
                                                                       : VideoAudioOutputMode::None);
    }
}

// Records the choice, lights the button and saves the settings. It doesn't start a load itself.
void MIDIControl::TurnOnVideo() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    scene->PerformanceVideoOn = true;
    if (::UIManager* ui = UIManager.Get()) ui->ColorPerformanceVideoButton(Color(1, 1, 1, 1));
    if (scene->Preferences) scene->Preferences->SaveSettings();
}

// Silences the back end being left, then reloads the track and the layers that are switched on.
// OnlyPerformance leaves the saber, note texture and background alone; ForceBuiltin takes the
// built-in branch even when the setting says media player.
Routine MIDIControl::SwitchVideoFrameworks(bool OnlyPerformance, bool ForceBuiltin) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) co_return;
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    ::Background* background = Background.Get() ? Background.Get() : ::Background::Instance.Get();
    Log("SwitchVideoFrameworks");
    // Withdraws a built-in performance load that LoadVideos hasn't picked up yet, so it can't
    // start in the middle of the switch.
    scene->LoadVideoBuiltin = false;
    auto stop = [](const std::shared_ptr<VideoPlayer>& p) {
        if (p) p->Stop();
    };
    auto close = [](const std::shared_ptr<VideoPlayer>& p) {
        if (p) p->Close();
    };
    // The two directions differ: built-in players are merely stopped, while media players are
    // stopped and also closed.
    if (!ForceBuiltin && scene->GetUseAVProVideo()) {
        stop(performanceVideoPlayer);
        if (!OnlyPerformance) {
            if (keyboard) stop(keyboard->noteTexturePlayer);
            if (keyboard) stop(keyboard->keyboardSaberPlayer);
            if (background) stop(background->BackgroundPlayer);
        }
    } else {
        // Entries may be null, which the stop and close helpers tolerate.
        std::vector<std::shared_ptr<VideoPlayer>> players{performanceMediaPlayer};
        if (!OnlyPerformance) {
            players.push_back(textureMediaPlayer);
            players.push_back(saberMediaPlayer);
            if (background) players.push_back(background->BackgroundMediaPlayer);
        }
        // All players are stopped before the first one is closed.
        for (const auto& p : players) stop(p);
        for (const auto& p : players) close(p);
    }
    StartCoroutine(LoadTrack(true));
    if (OnlyPerformance || !keyboard) co_return;
    if (scene->KeyboardSaberOn) keyboard->StartCoroutine(keyboard->LoadSaberVideo());
    // A note texture can also be a still picture, which doesn't depend on the back end, so it is
    // reloaded only when it is a video.
    if (scene->NoteTextureOn && keyboard->NoteTextureIsVideo()) keyboard->StartCoroutine(keyboard->LoadNoteTexture(true));
    if (scene->BackgroundOn && background) background->StartCoroutine(background->LoadBackground());
}

// Colours one renderer through a property block, leaving the material it may share with others
// unchanged. The current block is read first, because setting a fresh one would drop the other
// overrides on the renderer. An unset renderer is ignored, which lets the loaders call this
// without checking.
void MIDIControl::SetRendererColor(const Handle<MeshRenderer>& renderer, Color color) {
    if (!renderer) return;
    MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    block.SetColor("_BaseColor", color);
    renderer->SetPropertyBlock(block);
}

// Takes the alpha as a fraction, 0.5 for half, unlike VideoOpacity, which the loaders divide by
// 100 first.
void MIDIControl::SetPerformanceVideoOpacity(float alpha) {
    SetRendererColor(performanceVideoRenderer, Color(1, 1, 1, alpha));
}

bool MIDIControl::FlipVideo() {
    // Our media-player face hands its pictures over with row 0 at the top, like the built-in one,
    // so no layer needs turning over.
    return false;
}

// ---------------------------------------------------------------- around seeks and loads

void MIDIControl::PauseVideosBeforeSeek() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    // Just the saber and the note texture are paused here; the performance and background videos
    // aren't touched.
    if (!scene || !keyboard) return;
    const bool media = scene->GetUseAVProVideo();
    if (keyboard->saberVideoLoaded && scene->KeyboardSaberOn) {
        std::shared_ptr<VideoPlayer> p = media ? saberMediaPlayer : keyboard->keyboardSaberPlayer;
        // The prepared test applies to the media player alone: with media false the first half is
        // already true, so the built-in player is paused whatever its state.
        if (p && (!media || p->isPrepared())) p->Pause();
    }
    if (keyboard->noteTextureLoaded && scene->NoteTextureOn && keyboard->NoteTextureIsVideo()) {
        std::shared_ptr<VideoPlayer> p = media ? textureMediaPlayer : keyboard->noteTexturePlayer;
        if (p && (!media || p->isPrepared())) p->Pause();
    }
}

void MIDIControl::StartVideosAfterSeek() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    // The videos are resumed only while the visualization is playing and the syncer is closed;
    // otherwise those paused before stay paused.
    if (!scene || !keyboard || !scene->visualizationPlaying || scene->SyncerOpen) return;
    const bool media = scene->GetUseAVProVideo();
    if (keyboard->saberVideoLoaded && scene->KeyboardSaberOn) {
        std::shared_ptr<VideoPlayer> p = media ? saberMediaPlayer : keyboard->keyboardSaberPlayer;
        if (p && (!media || p->isPrepared())) p->Play();
    }
    if (keyboard->noteTextureLoaded && scene->NoteTextureOn && keyboard->NoteTextureIsVideo()) {
        if (media) {
            // Starting is stricter than pausing. The media player must be prepared, and the
            // built-in one must be enabled with its object active in the scene, so a hidden note
            // texture doesn't run.
            if (textureMediaPlayer && textureMediaPlayer->isPrepared()) textureMediaPlayer->Play();
        } else if (keyboard->noteTexturePlayer && keyboard->noteTexturePlayerEnabled &&
                   Shown(keyboard->NoteTextureVideo)) {
            keyboard->noteTexturePlayer->Play();
        }
    }
}

// ---------------------------------------------------------------- texture probes

bool MIDIControl::HasNewFrame(uintptr_t previousHandle, VideoPlayer* mediaPlayer) {
    // The handle is a picture count, not an address. With a remembered 41, a player now at 42 has
    // a new picture and one still at 41 hasn't; any difference counts, including a lower number. A
    // missing player is logged and reported as having nothing new.
    if (!mediaPlayer) {
        Log("Could not point IntPtr to meshRenderer: " + MediaPlayerObjectName(mediaPlayer));
        return false;
    }
    // A new picture is a new texture content: the count of pictures shown names it.
    return static_cast<uintptr_t>(mediaPlayer->presentedFrameCount()) != previousHandle;
}

// Gives the value to remember for the next HasNewFrame call. Without a player the old value comes
// back unchanged, so the caller's memory isn't lost.
uintptr_t MIDIControl::PointIntPtr(uintptr_t previousHandle, VideoPlayer* mediaPlayer) {
    if (!mediaPlayer) {
        Log("Could not point IntPtr to meshRenderer: " + MediaPlayerObjectName(mediaPlayer));
        return previousHandle;
    }
    return static_cast<uintptr_t>(mediaPlayer->presentedFrameCount());
}

// ---------------------------------------------------------------- the media-player back end

std::string MIDIControl::MediaPlayerObjectName(VideoPlayer* mediaPlayer) {
    // The layer is found by comparing pointers, and the returned names are keys: LoadAVProVideo
    // and OnPerformanceMediaPlayerEvent branch on these exact strings, so a change here must be
    // made there too. A null or unknown player gives an empty name.
    if (!mediaPlayer) return "";
    if (mediaPlayer == performanceMediaPlayer.get()) return "PerformanceVideoTexture";
    if (mediaPlayer == saberMediaPlayer.get()) return "KeyboardSaber";
    if (mediaPlayer == textureMediaPlayer.get()) return "NoteTextureVideo";
    ::Background* background = Background.Get() ? Background.Get() : ::Background::Instance.Get();
    if (background && mediaPlayer == background->BackgroundMediaPlayer.get()) return "BackgroundVideo";
    return "";
}

// One coroutine loads all four layers: it picks the layer's flags and objects, opens the file,
// waits for a first picture and then finishes in a branch of its own for each layer. Both
// parameters are taken by value, because references could dangle once the coroutine has been
// suspended.
Routine MIDIControl::LoadAVProVideo(std::string fileName, std::shared_ptr<VideoPlayer> mediaPlayer) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    ::Background* background = Background.Get() ? Background.Get() : ::Background::Instance.Get();
    if (!scene || !mediaPlayer) co_return;
    VideoPlayer* player = mediaPlayer.get();
    const std::string name = MediaPlayerObjectName(player);
    Log("AVPro Video File: " + fileName + " Loading MediaPlayer: " + name);

    // The layer's flags and objects, by the player's object name.
    bool* loading = nullptr;
    // These stay null when the name matches no layer, or when the keyboard or background it needs
    // is missing. The check on loading further down then ends the load before any of them is used.
    bool* loaded = nullptr;
    bool* failed = nullptr;
    Handle<MeshRenderer> renderer;
    Handle<GameObject> layerObject;
    std::string path;
    bool sample = false;
    // The saber's loading and loaded state is kept by the keyboard, so the shared code gets these
    // two to write to and the real flags are set separately. As coroutine locals they survive the
    // waits.
    bool dummyLoading = false, dummyLoaded = false;
    if (name == "PerformanceVideoTexture") {
        path = GetPerformanceVideoPath();
        sample = VideoStreamingAssetExists();
        loading = &loadingVideo;
        loaded = &videoLoaded;
        failed = &videoLoadFailed;
        renderer = performanceVideoRenderer;
        if (ui) {
            ui->BuildPerformanceVideoObjects();
            layerObject = ui->performanceVideoContainer;
            SetActive(layerObject, true);
        }
        renderer = performanceVideoRenderer;
    } else if (name == "KeyboardSaber") {
        path = GetSaberVideoPath();
        sample = SaberStreamingAssetExists();
        loading = &dummyLoading;
        loaded = &dummyLoaded;
        failed = &saberMediaLoadFailed;
        renderer = saberVideoRenderer;
        layerObject = keyboard ? keyboard->keyboardSaber : Handle<GameObject>();
    } else if (name == "NoteTextureVideo" && keyboard) {
        path = GetTextureVideoPath();
        sample = TextureStreamingAssetExists();
        loading = &keyboard->loadingNoteTexture;
        loaded = &keyboard->noteTextureLoaded;
        failed = &keyboard->textureVideoLoadFailed;
        renderer = textureVideoRenderer;
        layerObject = keyboard->NoteTextureVideo;
    } else if (name == "BackgroundVideo" && background) {
        // The background is the one layer that uses the fileName argument as its path; the others
        // ask their own path getters, and fileName just goes into the log.
        path = fileName;
        loading = &background->loadingBackgroundVideo;
        loaded = &background->BackgroundLoaded;
        failed = &background->videoLoadFailed;
        renderer = background->BackgroundVideoRenderer;
        layerObject = background->BackgroundVideo;
    }
    SetRendererColor(renderer, Color(1, 1, 1, 0));
    if (player->isPrepared()) player->Stop();
    // A bundled asset can replace a missing file for the first three layers. The background never
    // sets sample, so its file has to exist on disk.
    if (!loading || (!FileExists(path) && !sample)) {
        SetActive(layerObject, false);
        Log("Video file does not exist");
        co_return;
    }
    *loaded = false;
    *failed = false;
    *loading = true;
    // The keyboard's copies are reset along with saberMediaLoadFailed, otherwise a failure from an
    // earlier saber would still be reported for this one.
    if (name == "KeyboardSaber") {
        if (keyboard) {
            keyboard->saberVideoLoaded = false;
            keyboard->saberVideoLoadFailed = false;
            keyboard->loadingSaberVideo = true;
        }
    }
    try {
        // An absolute path no longer depends on the working directory once the player has it.
        player->SetUrl(std::filesystem::absolute(path).string());
        player->Prepare();
    } catch (const std::exception& e) {
        Log(std::string("LoadAVProVideo Failed - ") + e.what());
    }
    // The failed flag, raised by the "Error" event, is the way out when the file can't be opened.
    // It was cleared before Prepare, so an old failure doesn't end the wait.
    co_await WaitUntil([player, failed] { return player->hasMediaInfo() || *failed; });
    // Media details can be known before the picture size is, so the width is waited for
    // separately.
    co_await WaitUntil([player, failed] { return player->width() >= 1 || *failed; });
    if (*failed) {
        if (renderer) renderer->SetEnabled(false);
        if (name == "NoteTextureVideo" && keyboard) keyboard->NoteTextureNotLoaded("It is not a video that can be played.");
        co_return;
    }
    // The player has to run to deliver a first picture. It is paused as soon as there is one, and
    // the renderer is enabled only after that.
    player->Play();
    co_await WaitUntil([player] { return player->hasFrame(); });
    player->Pause();
    // VideoRendererEnabled governs the performance video alone; for the other layers the first
    // half of the test is true and the renderer is switched on.
    if (renderer) renderer->SetEnabled(name != "PerformanceVideoTexture" || scene->VideoRendererEnabled);

    if (name == "PerformanceVideoTexture") {
        videoLoaded = true;
        player->SetAudioOutputMode(scene->VideoSoundOn ? VideoAudioOutputMode::AudioSource : VideoAudioOutputMode::None);
        SetRendererColor(renderer, Color(1, 1, 1, scene->VideoOpacity / 100));
        if (ui) ui->UpdateVideoFrame();
        // If the track is already past its start the video is brought to it by a seek; at time 0
        // it is simply set to its beginning.
        if (trackTime > 0)
            StartCoroutine(SeekPerformanceVideoTime(0, false, false));
        else
            player->SetTime(0);
    } else if (name == "KeyboardSaber") {
        Log("Keyboard Saber Loaded");
        *loaded = true;
        if (keyboard) {
            keyboard->saberVideoLoaded = true;
            keyboard->SetSaberVideoFrame();
        }
        // The saber loops and plays at once, with its sound switched off, since it is decoration
        // and not tied to the track time here.
        player->SetLooping(true);
        player->Play();
        player->SetAudioOutputMode(VideoAudioOutputMode::None);
        SetRendererColor(renderer, Color(1, 1, 1, 1));
    } else if (name == "NoteTextureVideo") {
        *loaded = true;
        player->SetLooping(true);
        player->Play();
        player->SetAudioOutputMode(VideoAudioOutputMode::None);
        SetRendererColor(renderer, Color(1, 1, 1, 1));
        // The keyboard can't be null at this point: without it this layer's flags would have
        // stayed null and the load would have ended at the file check.
        keyboard->SetVideoRenderTexture();
        keyboard->SetNoteTextureActive();
        keyboard->SetNoteTextureFrame();
        keyboard->SetNoteTextureActive();
    } else if (name == "BackgroundVideo") {
        *loaded = true;
        // Unlike the saber and note texture, the background isn't started here: it stays paused on
        // the picture reached by the seek or at time 0.
        player->SetLooping(true);
        player->SetAudioOutputMode(VideoAudioOutputMode::None);
        SetRendererColor(renderer, Color(1, 1, 1, scene->BackgroundImageOpacity / 100));
        if (scene->MIDIEditingOn) background->ToggleBackground();
        if (trackTime > 0)
            background->StartCoroutine(background->SeekBackgroundVideoTime(0, false));
        else
            player->SetTime(0);
        background->SetBackgroundFrame();
        background->SetBackgroundImageActive();
    }
}

// Turns a player's event into the flags that the loaders and seeks wait on. The player is matched
// to its layer by name, and the event strings must be the ones passed by the listeners in
// CreateVideoPlayers; other strings change no flag.
void MIDIControl::OnPerformanceMediaPlayerEvent(VideoPlayer* mediaPlayer, const std::string& eventType,
                                                int /*errorCode*/) {
    const std::string name = MediaPlayerObjectName(mediaPlayer);
    ::KeyboardAnimation* keyboard = KeyboardAnimation.Get();
    ::Background* background = Background.Get() ? Background.Get() : ::Background::Instance.Get();
    bool* loading = nullptr;
    bool* failed = nullptr;
    bool* seekFinished = nullptr;
    // Starts as true and drops to false on "ReadyToPlay" or "Error", after which the block at the
    // end passes it on to the keyboard. On "FinishedSeeking" it stays true, so the keyboard's
    // loading flag is left alone.
    bool saberLoading = true;
    if (name == "PerformanceVideoTexture") {
        loading = &loadingVideo;
        failed = &videoLoadFailed;
        seekFinished = &actualVideoSeekCompleted;
    } else if (name == "KeyboardSaber") {
        loading = &saberLoading;
        failed = &saberMediaLoadFailed;
        seekFinished = &actualSaberSeekCompleted;
    } else if (name == "NoteTextureVideo" && keyboard) {
        loading = &keyboard->loadingNoteTexture;
        failed = &keyboard->textureVideoLoadFailed;
        seekFinished = &actualTextureSeekCompleted;
    } else if (name == "BackgroundVideo" && background) {
        loading = &background->loadingBackgroundVideo;
        failed = &background->videoLoadFailed;
        seekFinished = &background->actualBackgroundVideoSeekCompleted;
    } else {
        return;
    }
    if (eventType == "ReadyToPlay") {
        *loading = false;
    } else if (eventType == "Error") {
        *loading = false;
        *failed = true;
        // A failed background also counts as having finished its seek, so code waiting on that
        // flag isn't left hanging.
        if (name == "BackgroundVideo") *seekFinished = true;
    } else if (eventType == "FinishedSeeking") {
        *seekFinished = true;
    }
    if (name == "KeyboardSaber" && keyboard) {
        if (!saberLoading) keyboard->loadingSaberVideo = false;
        // The failure is copied to the keyboard on later saber events too, until LoadAVProVideo
        // clears both flags for a new load.
        if (saberMediaLoadFailed) keyboard->saberVideoLoadFailed = true;
    }
}
