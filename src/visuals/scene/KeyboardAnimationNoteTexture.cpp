// The note texture: a picture or a video that the notes sample across the view. A picture is
// processed once (colour adjustments, cut-out, embossed relief) by photographing it with the hidden
// snapshot camera; a video plays looped and muted into a render texture. Either becomes the global
// "_NoteTextureLocked".

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/SceneSingleton.h"
#include "platform/core/active.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/render/post.h"
#include "platform/core/time.h"
#include "platform/media/video.h"
#include "platform/devices/window.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// This is a layer index, not a mask: the snapshot camera's culling mask is 1 << 22, so an object
// of the rig left on another layer would be missing from the photograph.
constexpr int kSnapshotLayer = 22;
constexpr float kDegToRad = 3.14159265358979f / 180;

// Looked up afresh on each call and possibly null, so callers test the result before reading a
// setting.
SceneSingleton* State() {
    return SceneSingleton::Instance.Get();
}

bool Is3D(const SceneSingleton& s) {
    return s.NoteDimensions == "3D";
}

// Chooses between the two video players: the one MIDIControl holds (true) and this class's own
// noteTexturePlayer (false). Without a scene singleton the answer is false.
bool UseMediaPlayer() {
    SceneSingleton* s = State();
    return s && s->GetUseAVProVideo();
}

// Returns the renderer's shared material itself, so a property set through it changes what that
// renderer draws. A missing renderer gives null, which callers test before writing.
std::shared_ptr<Material> MaterialOf(const Handle<Renderer>& r) {
    return r ? r->sharedMaterial() : nullptr;
}

std::shared_ptr<Material> MaterialOf(const Handle<GameObject>& object) {
    if (!object) return nullptr;
    Handle<MeshRenderer> r = object->GetComponent<MeshRenderer>();
    return r ? r->sharedMaterial() : nullptr;
}

// Each plane gets its own clone of the named material. The video and off planes are both built
// from NoteTextureVideoMaterial, and without the clone the fixed values written by
// SetNoteTextureOffFrame would overwrite the video plane's settings. If the material can't be
// loaded, none is assigned here.
Handle<MeshRenderer> MakePlane(const char* name, Transform* parent, const char* material,
                               std::shared_ptr<Mesh> mesh) {
    Handle<GameObject> go = GameObject::Create(name, parent);
    go->layer = kSnapshotLayer;
    go->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
    Handle<MeshRenderer> r = go->AddComponent<MeshRenderer>();
    if (Window::Main())
        if (std::shared_ptr<Material> m = Material::TryLoad(material)) r->SetSharedMaterial(m->Clone());
    return r;
}

// Halves ties to the even value, as the 8-bit conversion of the normal map does.
uint8_t ToByte(float v) {
    // Clamping first keeps the cast in range. A normal component of 0 arrives as 0.5, becomes
    // 127.5 and rounds to the even 128; 1 becomes 255. nearbyint follows the current rounding
    // mode, which is ties-to-even by default.
    const float x = std::clamp(v, 0.0f, 1.0f) * 255;
    return static_cast<uint8_t>(std::nearbyint(x));
}

// A direction the emboss shader lights the relief from, as the light's rotation points.
Vector3 LightDirection(const Handle<Light>& light) {
    // Without a light the relief is lit along +z, the same axis an unrotated light gives below.
    if (!light) return {0, 0, 1};
    return light->transform()->rotation() * Vector3{0, 0, 1};
}

}  // namespace

// ---------------------------------------------------------------- objects

void KeyboardAnimation::BuildNoteTextureObjects() {
    // Meshes, materials and textures live in the GL context: without one there is no layer.
    if (NoteTexture || !Window::Main()) return;
    // NoteTexture doubles as the "already built" mark, so the methods here can call this builder
    // freely and pay for it once. It stays empty when there is no window, which is why they test
    // it again after the call.
    NoteTexture = GameObject::Create("NoteTexture", transform());
    // The planes hold the texture for the reflection layer; the main view sees the texture only
    // through the notes, so the planes stay on the snapshot layer.
    NoteTexture->layer = kSnapshotLayer;
    Handle<MeshRenderer> video = MakePlane("NoteTextureVideo", NoteTexture->transform(), "NoteTextureVideoMaterial",
                                           Mesh::Plane());
    Handle<MeshRenderer> image = MakePlane("NoteTextureImage", NoteTexture->transform(), "NoteTextureImageMaterial",
                                           Mesh::Plane());
    Handle<MeshRenderer> off = MakePlane("NoteTextureOff", NoteTexture->transform(), "NoteTextureVideoMaterial",
                                         Mesh::Plane());
    NoteTextureVideo = video->gameObject();
    NoteTextureImage = image->gameObject();
    NoteTextureOff = off->gameObject();
    noteTextureVideoRenderer = Handle<Renderer>(video.Get());
    noteTextureImageRenderer = Handle<Renderer>(image.Get());
    noteTextureOffRenderer = Handle<Renderer>(off.Get());

    // The snapshot rig: the root that is photographed, the image plane (10 units tall so the
    // camera's orthographic size 5 spans it), the emboss plane and its two lights.
    TextureSnapshotObject = GameObject::Create("TextureSnapshotObject", transform());
    TextureSnapshotObject->layer = kSnapshotLayer;
    Handle<MeshRenderer> plane =
        MakePlane("TextureSnapshotPlane", TextureSnapshotObject->transform(), "TextureSnapshotMaterial", Mesh::Quad());
    plane->transform()->localScale = {10, 10, 1};
    TextureSnapshotPlaneObject = plane->gameObject();
    Handle<MeshRenderer> emboss =
        MakePlane("TextureEmbossObject", TextureSnapshotObject->transform(), "TextureEmbossMaterial", Mesh::Plane());
    TextureEmbossObject = emboss->gameObject();
    // The emboss plane and the image plane share one root and are photographed in turn, so one of
    // them has to be inactive whenever a picture is taken.
    TextureEmbossObject->SetActive(false);
    // The lights hang from this object's transform, not from the snapshot root. Switching the root
    // off therefore leaves them as they are, and MakeTextureImageSprite has to switch them off
    // itself.
    auto makeLight = [this](const char* name) {
        Handle<GameObject> go = GameObject::Create(name, transform());
        go->layer = kSnapshotLayer;
        Handle<Light> light = go->AddComponent<Light>();
        light->type = LightType::Directional;
        go->SetActive(false);
        return light;
    };
    SnapshotLight1 = makeLight("SnapshotLight1");
    SnapshotLight2 = makeLight("SnapshotLight2");
    if (Window::Main())
        if (std::shared_ptr<Material> m = Material::TryLoad("KuwaharaMaterial")) KuwaharaMaterial = m->Clone();
    TextureSnapshotObject->SetActive(false);

    // The player is made once. Its listeners capture the raw pointer because the player itself
    // holds them; a captured shared_ptr would form a cycle and keep the player alive forever.
    if (!noteTexturePlayer) {
        noteTexturePlayer = std::make_shared<VideoPlayer>();
        VideoPlayer* player = noteTexturePlayer.get();
        player->SetShownCheck(&KeyboardAnimation::NoteTextureShown);
        player->frameReady.AddListener([player](int64_t frame) {
            if (UIManager* ui = UIManager::Instance.Get()) ui->VideoTextureFrameReady(player, frame);
        });
        player->started.AddListener([player] {
            if (UIManager* ui = UIManager::Instance.Get()) ui->VideoTextureStarted(player);
        });
        player->seekCompleted.AddListener([player] {
            if (UIManager* ui = UIManager::Instance.Get()) ui->VideoTextureSeekCompleted(player);
        });
        player->errorReceived.AddListener([this](const std::string& message) {
            Log(message);
            loadingNoteTexture = false;
            textureVideoLoadFailed = true;
        });
    }
    if (UIManager* ui = UIManager::Instance.Get()) {
        ui->noteTexture = NoteTexture;
        ui->noteTexturePlayer = noteTexturePlayer;
    }
    if (MIDIControl* media = MIDIControl::Instance.Get()) media->textureVideoRenderer = video;
}

bool KeyboardAnimation::NoteTextureShown() {
    // The notes and the reflection read the note texture's copy; until it exists, count it shown.
    const KeyboardAnimation* keyboard = Instance.Get();
    // This is a static function handed to the player as a plain pointer, so it has to reach the
    // render texture through Instance.
    const Texture* shown = keyboard ? keyboard->noteTextureRenderTexture.get() : nullptr;
    return !shown || shown->TakeSampled();
}

VideoPlayer* KeyboardAnimation::ShownNoteTexturePlayer() const {
    // With the media player chosen but no MIDIControl present, this falls back to the built-in
    // player. The result can be null in either case.
    return UseMediaPlayer() && MIDIControl::Instance ? MIDIControl::Instance->textureMediaPlayer.get()
                                                     : noteTexturePlayer.get();
}

void KeyboardAnimation::ShowNoteTextureFrame() {
    VideoPlayer* player = ShownNoteTexturePlayer();
    if (!player || !noteTextureRenderTexture || !player->hasFrame()) return;
    // Copies a picture once per presented frame. If the count was 42 at the last copy and is still
    // 42, there is nothing new to draw. SetVideoRenderTexture sets the remembered count back to 0,
    // so a fresh render texture gets the current picture even when the video is paused at frame
    // 42.
    if (player->presentedFrameCount() == shownTextureFrame_) return;
    shownTextureFrame_ = player->presentedFrameCount();
    if (std::shared_ptr<Texture> picture = player->texture())
        PostProcess::Copy(*picture, noteTextureRenderTexture.get(), noteTextureRenderTexture->width(),
                          noteTextureRenderTexture->height());
}

void KeyboardAnimation::EnableTexturePlayer(bool on) {
    if (UseMediaPlayer()) {
        // The media player's face keeps its clock in the hub; it is enabled by being played.
        if (MIDIControl* media = MIDIControl::Instance.Get(); media && media->textureMediaPlayer && !on)
            media->textureMediaPlayer->Pause();
    } else {
        // Switching on just records the state and starts nothing; playback begins where Play is
        // called. Switching off also pauses the player.
        noteTexturePlayerEnabled = on;
        if (!on && noteTexturePlayer) noteTexturePlayer->Pause();
    }
}

void KeyboardAnimation::UpdateNoteTextureSampling() {
    SceneSingleton* s = State();
    UIManager* ui = UIManager::Instance.Get();
    if (!s) return;
    // Flat notes sample the texture in the "pianoRoll" and "outline" styles alone, while 3D notes
    // do so in any style.
    const bool styled = s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline" || Is3D(*s);
    // With no UI, or before the UI has been given the texture object, the texture counts as shown,
    // so a missing UI can't switch sampling off.
    const bool shown = !ui || !ui->noteTexture || ui->noteTexture->activeSelf();
    // The keyword also needs a bound global texture, so the notes aren't told to sample one that
    // isn't there. This is worked out from the state at the time of the call, so it has to run
    // again after "_NoteTextureLocked", the note style or the texture switch changes.
    const bool sampled =
        s->NoteTextureOn && styled && shown && Shader::GetGlobalTexture("_NoteTextureLocked") != nullptr;
    (sampled ? Shader::EnableKeyword : Shader::DisableKeyword)("_NOTETEXTURE_ON");
}

// ---------------------------------------------------------------- loading

Routine KeyboardAnimation::LoadNoteTexture(bool forceLoad) {
    SceneSingleton* s = State();
    UIManager* ui = UIManager::Instance.Get();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!s) co_return;
    // With the texture switched off, nothing is built or loaded; the UI just rechecks its dynamic
    // settings.
    if (!s->NoteTextureOn) {
        if (ui) ui->CheckRedrawDynamicSettings();
        co_return;
    }
    BuildNoteTextureObjects();
    if (!NoteTexture) co_return;
    SetActive(NoteTextureVideo, true);
    SetActive(NoteTextureImage, true);
    EnableTexturePlayer(true);
    SetActive(NoteTextureOff, false);
    Log("Note Texture File: " + s->NoteTextureFile + " Loading Image / Video");
    const std::string path = media ? media->GetTextureVideoPath() : std::string();
    if (ui) SetActive(ui->noteTexture, true);
    // The previous texture is unbound before the new load starts, so the notes don't go on
    // sampling the old picture while the new one is being prepared.
    Shader::SetGlobalTexture("_NoteTextureLocked", nullptr);
    // Only the built-in player is reset here. It is stopped before its mode is changed, and its
    // sound is turned off because the video serves purely as a texture.
    if (!UseMediaPlayer() && noteTexturePlayer) {
        noteTexturePlayer->Stop();
        noteTexturePlayer->SetSkipOnDrop(true);
        noteTexturePlayer->SetAudioOutputMode(VideoAudioOutputMode::None);
    }
    // The choice may be a file on disk or an asset known to MIDIControl, so either one is enough
    // to go on.
    if (FileExists(path) || (media && media->TextureStreamingAssetExists())) {
        if (NoteTextureIsVideo()) {
            SetActive(NoteTextureVideo, true);
            if (noteTextureImageRenderer) noteTextureImageRenderer->SetEnabled(false);
            // LoadNoteTextureVideo and LoadNoteTextureVideoBuiltin take no arguments, so the force
            // flag reaches them through this member.
            ForceLoadTexture = forceLoad;
            StartCoroutine(LoadNoteTextureVideo());
        } else {
            SetActive(NoteTextureVideo, false);
            if (noteTextureVideoRenderer) noteTextureVideoRenderer->SetEnabled(false);
            if (noteTextureImageRenderer) noteTextureImageRenderer->SetEnabled(true);
            // A still picture needs no player, so one left running by an earlier video is paused.
            EnableTexturePlayer(false);
            StartCoroutine(LoadNoteTextureImage(path));
        }
        if (ui) ui->CheckRedrawDynamicSettings();
    } else {
        // Hiding the texture object makes the "shown" test in UpdateNoteTextureSampling false, so
        // the call at the end turns note sampling off.
        if (ui) SetActive(ui->noteTexture, false);
        Log("Note Texture file does not exist");
        SetNoteTextureFrame();
    }
    if (ui) ui->CheckRedrawDynamicSettings();
    UpdateNoteTextureSampling();
}

Routine KeyboardAnimation::LoadNoteTextureVideo() {
    SceneSingleton* s = State();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!s || !media) co_return;
    // For the built-in player this coroutine does no loading of its own: it raises
    // LoadTextureBuiltin and ends. The load itself is LoadNoteTextureVideoBuiltin.
    if (!UseMediaPlayer()) {
        s->LoadTextureBuiltin = true;
        co_return;
    }
    // The copied shared_ptr keeps the player alive across the waits below, even if MIDIControl
    // replaces or drops its own.
    std::shared_ptr<VideoPlayer> keep = media->textureMediaPlayer;
    VideoPlayer* player = keep.get();
    if (!player) co_return;
    const std::string path = media->GetTextureVideoPath();
    // A reload is skipped only when the same absolute path is open, a frame has arrived and no
    // reload is forced. Reopening an unchanged video would restart it needlessly.
    if (player->url() != std::filesystem::absolute(path).string() || !player->hasFrame() || ForceLoadTexture) {
        media->StartCoroutine(media->LoadAVProVideo(s->NoteTextureFile, keep));
        co_return;
    }
    Log("AVPro - Did not load Note Texture Video - same URL as before");
    // Both waits measure from this one start, so together they give up after about 10 seconds, not
    // 20. If the size is still unknown by then, SetVideoRenderTexture falls back to 1 by 1.
    const double start = Time::realtimeSinceStartup();
    co_await WaitUntil([player, start] { return player->hasMediaInfo() || Time::realtimeSinceStartup() - start > 10; });
    co_await WaitUntil([player, start] { return player->width() > 0 || Time::realtimeSinceStartup() - start > 10; });
    SetVideoRenderTexture();
    SetNoteTextureActive();
}

Routine KeyboardAnimation::LoadNoteTextureVideoBuiltin() {
    SceneSingleton* s = State();
    MIDIControl* media = MIDIControl::Instance.Get();
    UIManager* ui = UIManager::Instance.Get();
    if (!s || !media) co_return;
    BuildNoteTextureObjects();
    if (!NoteTexture) co_return;
    // Each load takes a number from a shared counter, and a later one makes it stale. If this load
    // holds 5 and another raises the counter to 6, superseded() turns true, the current wait ends
    // and the coroutine leaves without touching the newer load's state. SetTextureFrameWhenReady
    // uses the same counter.
    s->TextureLoadRequest += 1;
    const int request = s->TextureLoadRequest;
    auto superseded = [s, request] { return s->TextureLoadRequest != request; };
    std::shared_ptr<VideoPlayer> keep = noteTexturePlayer;
    VideoPlayer* player = keep.get();
    const std::string path = media->GetTextureVideoPath();
    if (player->url() != path || ForceLoadTexture) {
        player->Stop();
        player->SetUrl(path);
        // Both flags are set before Prepare, because the error listener clears loadingNoteTexture.
        // Set afterwards, they could wipe out an error reported during Prepare, and the wait below
        // would have no end.
        loadingNoteTexture = true;
        textureVideoLoadFailed = false;
        player->Prepare();
        Log("Preparing Note Texture");
        // There are three ways out: the player is prepared, the error listener has cleared
        // loadingNoteTexture, or a newer load has taken over.
        co_await WaitUntil([this, player, superseded] {
            return player->isPrepared() || !loadingNoteTexture || superseded();
        });
    } else {
        Log("Builtin - Did not load Note Texture Video - same URL as before");
        player->Prepare();
        // The URL is already open, so a frame is all that is missing before the render texture and
        // the layout can be set up again.
        co_await WaitUntil([player, superseded] { return player->hasFrame() || superseded(); });
        if (superseded()) co_return;
        SetVideoRenderTexture();
        SetNoteTextureActive();
        SetNoteTextureFrame();
        SetNoteTextureActive();
        co_return;
    }
    // This check comes before the failure test, so a load that has been replaced doesn't report
    // its unfinished player as a broken file.
    if (superseded()) co_return;
    // Not superseded and still not prepared means the error listener ended the wait. The planes
    // are laid out and hidden first; NoteTextureNotLoaded then tells the user and may start
    // loading the default.
    if (!player->isPrepared()) {
        SetActive(NoteTextureVideo, false);
        loadingNoteTexture = false;
        SetNoteTextureFrame();
        SetNoteTextureActive();
        NoteTextureNotLoaded("It is not a video that can be played.");
        co_return;
    }
    SetActive(NoteTextureVideo, true);
    Log("Note Texture Prepared");
    noteTextureLoaded = true;
    // Being prepared doesn't yet mean there is a picture. SetNoteTextureVideoFrame takes the
    // built-in player's aspect from the current frame and returns early without one.
    co_await WaitUntil([player, superseded] { return player->hasFrame() || superseded(); });
    if (superseded()) co_return;
    for (int track = 0; track < player->audioTrackCount(); ++track) player->EnableAudioTrack(track, false);
    player->SetAudioOutputMode(VideoAudioOutputMode::None);
    player->SetLooping(true);
    SetVideoRenderTexture();
    Log("Play Note Texture");
    // The setting may have been switched off during the waits. The frame is still laid out and the
    // planes are hidden, but the video isn't started.
    if (!s->NoteTextureOn) {
        SetNoteTextureFrame();
        SetNoteTextureFrame();
        SetNoteTextureActive();
        co_return;
    }
    // Cleared before Play, so the wait below is ended by a frame of this playback and not by a
    // flag left from an earlier one.
    if (ui) ui->videoTextureFrameIsReady = false;
    player->Play();
    player->SetSendFrameReadyEvents(true);
    // The UI object raises the flag through the frameReady listener. Without a UI nothing would
    // raise it, so that case ends the wait at once.
    co_await WaitUntil([ui, superseded] { return (ui && ui->videoTextureFrameIsReady) || !ui || superseded(); });
    // Frame events are needed for just this one wait, so they are switched off as soon as it is
    // over.
    player->SetSendFrameReadyEvents(false);
    if (superseded()) co_return;
    loadingNoteTexture = false;
    SetNoteTextureFrame();
    SetNoteTextureFrame();
    SetNoteTextureActive();
}

void KeyboardAnimation::NoteTextureNotLoaded(const std::string& words) {
    SceneSingleton* s = State();
    if (!s) return;
    const std::string chosen = s->NoteTextureFile;
    // The default failing has nothing to fall back on; a stand-in already drawn was told.
    if (chosen == kDefaultNoteTexture || ShownNoteTextureFile() != chosen) return;
    // Remembers which choice is being stood in for. NoteTextureFile itself is left alone, so the
    // user's setting survives the failure.
    noteTextureStandInFor = chosen;
    Log("Note Texture Not Loaded - " + chosen + ": " + words);
    s->ShowFileNotice("Note Texture Not Loaded",
                      "\n<b>" + chosen + "</b>\n\ncould not be loaded. " + words + "\n\nThe sample " +
                          std::string(kDefaultNoteTexture) +
                          " is drawn instead; the setting keeps your choice.\n\n");
    StartCoroutine(LoadNoteTexture(true));
}

// The path is taken by value because a coroutine outlives the call that started it: a reference
// could dangle after the first co_await.
Routine KeyboardAnimation::LoadNoteTextureImage(std::string path) {
    SceneSingleton* s = State();
    if (!s) co_return;
    BuildNoteTextureObjects();
    if (!NoteTexture) co_return;
    Log("LoadNoteTexture Path: " + path);
    SetActive(NoteTextureImage, false);
    Log("NoteTextureFile: " + s->NoteTextureFile);
    Log(std::string("NoteTextureOn: ") + (s->NoteTextureOn ? "True" : "False"));
    // The old normal map belongs to the old picture. With it gone, an emboss pass has to build one
    // from the new picture.
    normalMapTexture.reset();
    LoadedTextureImage.reset();
    if (std::shared_ptr<Material> m = MaterialOf(TextureSnapshotPlaneObject)) m->SetTexture("_BaseMap", nullptr);

    if (FileExists(path) && !s->NoteTextureFile.empty() && s->NoteTextureOn) {
        Log("Note Texture Image Exists!");
        try {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The 2 by 2 size is just a starting value; the picture's own size is read back after
            // LoadImageData.
            auto texture = Texture::Create(2, 2);
            texture->LoadImageData(bytes);
            texture->SetWrapMode(TextureWrapMode::Repeat);
            LoadedTextureImage = texture;
            // A 1920 by 1080 picture gives 1.7778. The lower bound of 1 on the height avoids
            // dividing by zero.
            const float aspect = float(texture->width()) / float(std::max(1, texture->height()));
            // Has to be set before SetLockedImageWidth, which reads the aspect back from this
            // global and not from a parameter.
            Shader::SetGlobalFloat("_LockedImageAspect", aspect);
            Log("Set _LockedImageAspect: " + std::to_string(aspect));
            LockedImageWidth = texture->width();
            LockedImageHeight = texture->height();
            SetLockedImageWidth();
            // True forces a new normal map, because this picture has just replaced the one the old
            // map was made from.
            StartCoroutine(MakeTextureImageSprite(true));
        } catch (const std::exception& e) {
            Log(std::string("Note texture image could not be read: ") + e.what());
            // Clears the flag that the wait below watches, so a picture that can't be read doesn't
            // hold this coroutine for the full minute.
            makingTextureSprite = false;
            NoteTextureNotLoaded("It is not a picture that can be read.");
        }
        // The layout that follows needs the finished lockedImageTexture, since
        // SetNoteTextureImageFrame keeps the previous size without it. The wait gives up after 60
        // seconds, so a snapshot that doesn't finish can't block this coroutine for good.
        const double start = Time::realtimeSinceStartup();
        co_await WaitUntil([this, start] { return !makingTextureSprite || Time::realtimeSinceStartup() - start > 60; });
    } else {
        if (std::shared_ptr<Material> m = MaterialOf(noteTextureImageRenderer)) m->SetTexture("_BaseMap", nullptr);
        SetActive(NoteTextureImage, false);
    }
    SetNoteTextureActive();
    SetNoteTextureFrame();
    if (MIDIControl* media = MIDIControl::Instance.Get()) media->RedrawVisuals(false, false, false, true);
    UpdateNoteTextureSampling();
}

// ---------------------------------------------------------------- the locked image

Matrix4x4 NoteTextureAdjustment(float brightness, float contrast, float hue, float saturation) {
    // Each step is linear in the colour: (c - 0.5) * contrast + 0.5 + brightness, then
    // c * cos + cross(k, c) * sin + k * dot(k, c) * (1 - cos) about the grey axis k, then
    // c * saturation + dot(c, luminance) * (1 - saturation).
    const float q = 0.57735f, turn = hue * 6.2831853f;
    // q is 1/sqrt(3), each component of the unit grey axis k, so g is k_i * k_j * (1 - cos), the
    // same for all nine entries. Hue is counted in whole turns: 0.5 rotates the colours by 180
    // degrees.
    const float ca = std::cos(turn), sa = std::sin(turn), g = q * q * (1 - ca);
    // The matrix form of cross(k, c). Its rows sum to zero, so the rotation leaves greys alone.
    const float cross[3][3] = {{0, -q, q}, {q, 0, -q}, {-q, q, 0}};
    // The weights sum to 1, so changing the saturation also leaves greys as they are.
    const float lum[3] = {0.299f, 0.587f, 0.114f};
    // st is the saturation matrix times the hue rotation, so the hue turn acts on the colour first
    // and the saturation second. Swapping the factors would give different colours.
    float st[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            st[i][j] = 0;
            for (int k = 0; k < 3; ++k) {
                const float sat = saturation * (i == k) + (1 - saturation) * lum[k];
                st[i][j] += sat * (ca * (k == j) + g + sa * cross[k][j]);
            }
        }
    // The constant part of the contrast and brightness step. Contrast 1.5 and brightness 0.1 give
    // 0.5 - 0.75 + 0.1 = -0.15, so a mid grey of 0.5 becomes 0.75 - 0.15 = 0.6, its old value plus
    // the brightness.
    const float offset = 0.5f - 0.5f * contrast + brightness;
    Matrix4x4 m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m(i, j) = st[i][j] * contrast;
        // The offset is added before the hue and saturation steps, so it passes through st as
        // well, which is the row sum times the offset. Neutral settings (brightness 0, contrast 1,
        // hue 0, saturation 1) give the identity with no offset.
        m(i, 3) = (st[i][0] + st[i][1] + st[i][2]) * offset;
    }
    return m;
}

void KeyboardAnimation::SetGlobalTextureColorVariables() {
    SceneSingleton* s = State();
    if (!s) return;
    // A picture was adjusted when it was locked; a video's frames by the note sprites.
    Shader::SetGlobalMatrix("_TextureAdjust", NoteTextureIsVideo() ? NoteTextureAdjustment(s->NoteTextureBrightness,
                                                                                           s->NoteTextureContrast,
                                                                                           s->NoteTextureHue,
                                                                                           s->NoteTextureSaturation)
                                                                   : Matrix4x4::Identity());
    // Each switch compares its setting with the value that changes nothing: 0 for brightness, hue
    // and rotation, 1 for contrast and saturation.
    Shader::SetGlobalFloat("_TextureBrightnessOn", s->NoteTextureBrightness != 0 ? 1 : 0);
    Shader::SetGlobalFloat("_TextureHueOn", s->NoteTextureHue != 0 ? 1 : 0);
    Shader::SetGlobalFloat("_TextureRotationOn", s->NoteTextureRotation != 0 ? 1 : 0);
    Shader::SetGlobalFloat("_TextureContrastOn", s->NoteTextureContrast != 1 ? 1 : 0);
    Shader::SetGlobalFloat("_TextureSaturationOn", s->NoteTextureSaturation != 1 ? 1 : 0);
    // A video is sampled with mirroring on whatever the setting says.
    Shader::SetGlobalFloat("_TextureMirroringOn", s->NoteTextureMirroring || NoteTextureIsVideo() ? 1 : 0);
    // Percent to factor: 150 becomes 1.5. The floor keeps a scale of 0 from reaching the shader as
    // zero; SetNoteTextureFrame uses the same floor, and the two have to agree.
    Shader::SetGlobalFloat("_TextureScale", std::max(s->NoteTextureScale / 100, 0.0001f));
    Shader::SetGlobalFloat("_TextureBrightness", s->NoteTextureBrightness);
    Shader::SetGlobalFloat("_TextureContrast", s->NoteTextureContrast);
    Shader::SetGlobalFloat("_TextureHue", s->NoteTextureHue);
    Shader::SetGlobalFloat("_TextureSaturation", s->NoteTextureSaturation);
    Shader::SetGlobalFloat("_TextureLightAmbient", s->TextureLightAmbient);
}

Routine KeyboardAnimation::MakeTextureImageSprite(bool forceEmbossRecreation) {
    SceneSingleton* s = State();
    if (!s) co_return;
    Log("MakeTextureImageSprite");
    if (!LoadedTextureImage) {
        Log("LoadedTextureImage is null - breaking MakeTextureImageSprite");
        co_return;
    }
    BuildNoteTextureObjects();
    if (!NoteTexture) co_return;
    // One snapshot is made at a time, and only the newest waiting request survives. If 7 is
    // running and 8 is waiting when 9 arrives, 8 sees that the number is no longer its own and
    // quits, while 9 goes on once 7 has finished. The running request isn't interrupted.
    textureSpriteRequest += 1;
    const int request = textureSpriteRequest;
    if (makingTextureSprite) {
        co_await WaitUntil([this, request] { return !makingTextureSprite || textureSpriteRequest != request; });
        if (textureSpriteRequest != request) co_return;
    }
    makingTextureSprite = true;
    Camera* camera = textureSnapshotCamera.Get();
    // The camera isn't made by BuildNoteTextureObjects, so it may be missing. The flag has to be
    // cleared on this way out, or later requests would wait on it without end.
    if (!camera) {
        makingTextureSprite = false;
        co_return;
    }
    // The camera is set up again for each snapshot. An orthographic size of 5 is half the view's
    // height, so it sees 10 units; the transparent background leaves uncovered or cut-out parts
    // with zero alpha.
    camera->transform()->localPosition = {0, 0, -1};
    camera->gameObject()->layer = kSnapshotLayer;
    camera->cullingMask = 1 << kSnapshotLayer;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 0);
    camera->orthographic = true;
    camera->orthographicSize = 5;
    SetGlobalTextureColorVariables();

    std::shared_ptr<Material> planeMaterial = MaterialOf(TextureSnapshotPlaneObject);
    std::shared_ptr<Material> imageMaterial = MaterialOf(noteTextureImageRenderer);
    // The old snapshots are unbound from the materials and the global before they are dropped, so
    // nothing goes on drawing them while new ones are made.
    if (planeMaterial) {
        planeMaterial->SetTexture("_EmbossTexture", nullptr);
        planeMaterial->SetTexture("_BaseMap", nullptr);
    }
    if (imageMaterial) imageMaterial->SetTexture("_BaseMap", nullptr);
    Shader::SetGlobalTexture("_NoteTextureLocked", nullptr);
    lockedImageTexture.reset();
    embossSnapshotTexture.reset();

    const int w = LoadedTextureImage->width(), h = LoadedTextureImage->height();
    const Vector3 front{0, 0, 1};
    if (s->TextureEmbossOn) {
        // The normal map depends on the picture alone. A change of depth or lights can therefore
        // reuse it and repeat just the photograph.
        if (forceEmbossRecreation || !normalMapTexture) {
            // Cleared before the coroutine starts; a true left from an earlier run would let the
            // wait pass before the new map exists.
            embossReady = false;
            StartCoroutine(CreateEmbossTexture());
            co_await WaitUntil([this] { return embossReady; });
        }
        std::shared_ptr<Material> emboss = MaterialOf(TextureEmbossObject);
        // Depth is applied in the shader through the bump scale, so the normal map is built at a
        // fixed strength of 1 and stays valid when the depth changes.
        if (emboss) emboss->SetFloat("_BumpScale", s->TextureEmbossDepth);
        SetActive(TextureEmbossObject, true);
        // The lights take on the keyboard container's roll, so the relief's lighting turns along
        // with the keyboard.
        const float keyboardZ = keyboardContainer ? keyboardContainer->transform()->localEulerAngles().z : 0.0f;
        auto placeLight = [&](const Handle<Light>& light, bool on, float intensity, float angleX, float angleY,
                              const char* dir, const char* power) {
            if (!light) return;
            // angleY goes into the rotation about x and angleX into the one about y, since turning
            // about x tips the light up or down and turning about y swings it sideways.
            light->transform()->SetLocalEulerAngles({angleY, angleX, keyboardZ});
            light->gameObject()->SetActive(on);
            light->intensity = intensity;
            light->gameObject()->layer = kSnapshotLayer;
            if (emboss) {
                // Read after the rotation has been set, because the shader gets this vector and
                // not the light object. For the same reason a light that is off must send an
                // intensity of 0: deactivating its object wouldn't change the material.
                const Vector3 d = LightDirection(light);
                emboss->SetVector(dir, {d.x, d.y, d.z, 0});
                emboss->SetFloat(power, on ? intensity : 0.0f);
            }
        };
        placeLight(SnapshotLight1, s->TextureLight1On, s->TextureLight1Intensity, s->TextureLight1AngleX,
                   s->TextureLight1AngleY, "_Light1Direction", "_Light1Intensity");
        placeLight(SnapshotLight2, s->TextureLight2On, s->TextureLight2Intensity, s->TextureLight2AngleX,
                   s->TextureLight2AngleY, "_Light2Direction", "_Light2Intensity");
        if (emboss) emboss->SetFloat("_Ambient", s->TextureLightAmbient);
        SetActive(TextureSnapshotObject, true);
        SetActive(TextureEmbossObject, true);
        // The first photograph shows the relief alone. Its result then goes to the image plane as
        // "_EmbossTexture" for the second photograph.
        SetActive(TextureSnapshotPlaneObject, false);
        // The scale stays at 1 because CreateEmbossTexture has already put the picture's aspect on
        // the emboss plane's own localScale.
        embossSnapshotTexture = ObjectSnapshot::Take(*camera, *TextureSnapshotObject, Color(0, 0, 0, 0), front,
                                                     Quaternion::Identity(), {1, 1, 1}, w, h);
        SetActive(TextureEmbossObject, false);
        SetActive(TextureSnapshotObject, false);
        if (SnapshotLight1) SnapshotLight1->gameObject()->SetActive(false);
        if (SnapshotLight2) SnapshotLight2->gameObject()->SetActive(false);
        if (planeMaterial) planeMaterial->SetTexture("_EmbossTexture", embossSnapshotTexture);
    }
    // Threshold and opacities are percentages in the settings and fractions in the shader: 35
    // becomes 0.35. Brightness, contrast, hue and saturation go over unchanged.
    if (planeMaterial) {
        planeMaterial->SetTexture("_BaseMap", LoadedTextureImage);
        planeMaterial->SetFloat("_Brightness", s->NoteTextureBrightness);
        planeMaterial->SetFloat("_Contrast", s->NoteTextureContrast);
        planeMaterial->SetFloat("_Hue", s->NoteTextureHue);
        planeMaterial->SetFloat("_Saturation", s->NoteTextureSaturation);
        planeMaterial->SetFloat("_TextureCutOutOn", s->TextureCutOutOn ? 1 : 0);
        planeMaterial->SetFloat("_TextureEmbossOn", s->TextureEmbossOn ? 1 : 0);
        planeMaterial->SetFloat("_CutOutThreshold", s->TextureCutOutThreshold / 100);
        planeMaterial->SetFloat("_CutOutOpacity", s->TextureCutOutOpacity / 100);
        planeMaterial->SetFloat("_EmbossOriginalOpacity", s->TextureOriginalOpacity / 100);
    }
    SetActive(TextureSnapshotPlaneObject, true);
    SetActive(TextureSnapshotObject, true);
    // The second photograph bakes colour, cut-out and relief into one texture. The x scale is the
    // picture's aspect: at 1920 by 1080 the 10-unit plane becomes 17.78 wide, matching the w by h
    // target so the picture fills it.
    lockedImageTexture =
        ObjectSnapshot::Take(*camera, *TextureSnapshotObject, Color(0, 0, 0, 0), front, Quaternion::Identity(),
                             {float(std::max(w, 1)) / float(std::max(h, 1)), 1, 1}, w, h);
    lockedImageTexture->SetWrapMode(TextureWrapMode::Repeat);
    SetActive(TextureSnapshotPlaneObject, false);
    SetActive(TextureSnapshotObject, false);
    if (imageMaterial) imageMaterial->SetTexture("_BaseMap", lockedImageTexture);
    // The notes' global and the image plane now share the finished texture. It has to be bound
    // before UpdateNoteTextureSampling, which keeps the keyword off while the global is null.
    Shader::SetGlobalTexture("_NoteTextureLocked", lockedImageTexture);
    UpdateNoteTextureSampling();
    // Cleared after the texture has been published, because both LoadNoteTextureImage and a queued
    // request go on as soon as they see it false.
    makingTextureSprite = false;
    if (MIDIControl* media = MIDIControl::Instance.Get()) media->RedrawVisuals(false, false, false, true);
}

Routine KeyboardAnimation::CreateEmbossTexture() {
    SceneSingleton* s = State();
    if (!s) co_return;
    Log("CreateEmbossTexture");
    BuildNoteTextureObjects();
    if (!NoteTexture) co_return;
    normalMapTexture.reset();
    embossReady = false;
    const float aspect = Shader::GetGlobalFloat("_LockedImageAspect");
    // The global aspect has to belong to LoadedTextureImage by now; the image loader sets it
    // before starting the sprite. A value that isn't positive falls back to a square.
    TextureEmbossObject->transform()->localScale = {aspect > 0 ? aspect : 1.0f, 1, 1};
    // The switch reads off while the relief is rebuilt, and is saved both ways.
    s->TextureEmbossOn = false;
    if (s->Preferences) s->Preferences->SavePiecesXML(true, false, true);
    // Cleared before CreateNormalMap starts, so a true from an earlier map can't end the wait
    // below.
    normalMapReady = false;
    StartCoroutine(CreateNormalMap(LoadedTextureImage, 1));
    co_await WaitUntil([this] { return normalMapReady; });
    if (std::shared_ptr<Material> m = MaterialOf(TextureEmbossObject)) {
        m->SetTexture("_BumpMap", normalMapTexture);
        m->EnableKeyword("_NORMALMAP");
        m->SetRenderQueue(3001);
    }
    TextureEmbossObject->transform()->SetParent(TextureSnapshotObject->transform(), false);
    TextureEmbossObject->transform()->SetLocalEulerAngles({90, -90, 90});
    TextureEmbossObject->transform()->localPosition = {0, 0, 0};
    TextureEmbossObject->layer = kSnapshotLayer;
    // There is no co_await between here and the end, so the waiting MakeTextureImageSprite resumes
    // with TextureEmbossOn back to true. It reads that switch again when it fills the plane
    // material.
    embossReady = true;
    Log("Emboss Texture Created");
    s->TextureEmbossOn = true;
    if (s->Preferences) s->Preferences->SavePiecesXML(true, false, true);
    if (UIManager* ui = UIManager::Instance.Get()) ui->UpdateUIControls();
}

Color32 KeyboardAnimation::GetColorFromOffset(const std::vector<Color32>& pixels, int x, int y, int dx, int dy,
                                              int width, int height) {
    // A step that would leave the picture is turned back inside. At x = 99 in a row of 100, dx = 1
    // becomes -1 and pixel 98 is read. Both sides of a border pixel then read the same neighbour,
    // so their difference is 0 and the relief comes out flat across the edge instead of showing a
    // rim.
    const int ddx = (x + dx >= 0 && x + dx < width) ? dx : -dx;
    const int ddy = (y + dy >= 0 && y + dy < height) ? dy : -dy;
    const long i = long(x + ddx) + long(width) * long(y + ddy);
    if (i < 0 || i >= long(pixels.size())) return {};  // a 1-pixel side has no mirror
    return pixels[size_t(i)];
}

Routine KeyboardAnimation::CreateNormalMap(std::shared_ptr<Texture> image, float strength) {
    if (!image) {
        // The flag is raised even without a picture, since CreateEmbossTexture would otherwise
        // wait forever; normalMapTexture stays as it was.
        normalMapReady = true;
        co_return;
    }
    const int w = image->width(), h = image->height();
    // A reference into the picture's own pixels, kept valid by the shared_ptr this coroutine holds
    // as its parameter.
    const std::vector<Color32>& src = image->pixels32();
    auto normal = Texture::Create(w, h, TextureFormat::RGBA8, false, true);  // directions, not colour
    std::vector<Color32>& out = normal->pixels32();
    auto I = [&](int x, int y, int dx, int dy) {
        // The height of the relief is the plain mean of the three channels, from 0 for black to
        // about 1 for white.
        const Color32 c = GetColorFromOffset(src, x, y, dx, dy, w, h);
        return (float(c.r) + float(c.g) + float(c.b)) / 255.0f * 0.3333f;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A Sobel difference of left minus right, with weights 1, 2, 1 divided by 4. With 0.2
            // in the left column and 0.8 in the right one, gx = -0.6: the surface rises to the
            // right, so the normal leans left. For a level gy the pixel is stored as (62, 128,
            // 237).
            float gx = 0.25f * (I(x, y, -1, -1) - I(x, y, 1, -1)) + 0.5f * (I(x, y, -1, 0) - I(x, y, 1, 0)) +
                       0.25f * (I(x, y, -1, 1) - I(x, y, 1, 1));
            // The same weights between the rows y - 1 and y + 1. In an even area both differences
            // are 0 and the stored normal is (128, 128, 255), straight out of the surface.
            float gy = 0.25f * (I(x, y, -1, -1) - I(x, y, -1, 1)) + 0.5f * (I(x, y, 0, -1) - I(x, y, 0, 1)) +
                       0.25f * (I(x, y, 1, -1) - I(x, y, 1, 1));
            gx *= strength;
            gy *= strength;
            // The 1 is the normal's z part before scaling. It keeps the length at 1 or more, so
            // the division below stays well defined in flat areas.
            const float len = std::sqrt(gx * gx + gy * gy + 1);
            float nx = 0, ny = 0, nz = 0;
            if (len > 0.00001f) {
                nx = gx / len;
                ny = gy / len;
                nz = 1 / len;
            }
            // Components from -1 to 1 are moved to 0 to 1 before they become bytes.
            out[size_t(x) + size_t(w) * size_t(y)] = {ToByte(0.5f * nx + 0.5f), ToByte(0.5f * ny + 0.5f),
                                                      ToByte(0.5f * nz + 0.5f), 255};
        }
    }
    // Only the upload needs a window; the pixels are filled in either way.
    if (Window::Main()) normal->Apply();
    // Stored before the flag goes up, because CreateEmbossTexture binds normalMapTexture as soon
    // as it sees normalMapReady.
    normalMapTexture = normal;
    normalMapReady = true;
}

Routine KeyboardAnimation::CreateKuwaharaTexture() {
    KuwaharaTexture.reset();
    // Stays false when the camera or the picture is missing, so a false flag can also mean that no
    // filtered picture will come from this call.
    kuwaharaReady = false;
    Camera* camera = textureSnapshotCamera.Get();
    if (!camera || !LoadedTextureImage) co_return;
    float aspect = Shader::GetGlobalFloat("_LockedImageAspect");
    // Written as a negated comparison so that NaN also ends up as 1, along with zero and negative
    // values.
    if (!(aspect > 0)) aspect = 1;
    kuwaharaObject = GameObject::Create("KuwaharaObject", transform());
    kuwaharaObject->AddComponent<MeshFilter>()->SetMesh(Mesh::Plane());
    Handle<MeshRenderer> r = kuwaharaObject->AddComponent<MeshRenderer>();
    // KuwaharaMaterial is already a clone made in BuildNoteTextureObjects, so it is changed and
    // assigned directly.
    if (KuwaharaMaterial) {
        KuwaharaMaterial->SetTexture("_MainTex", LoadedTextureImage);
        KuwaharaMaterial->SetFloat("_Radius", 1);
        KuwaharaMaterial->SetRenderQueue(3001);
        r->SetSharedMaterial(KuwaharaMaterial);
    }
    kuwaharaObject->transform()->localScale = {aspect, 1, 1};
    kuwaharaObject->transform()->SetLocalEulerAngles({90, -90, 90});
    kuwaharaObject->transform()->localPosition = {0, 0, 0};
    kuwaharaObject->layer = kSnapshotLayer;
    // The emboss plane sits on the same layer and could show up in the picture, so it is hidden
    // first.
    SetActive(TextureEmbossObject, false);
    KuwaharaTexture = ObjectSnapshot::Take(*camera, *kuwaharaObject, Color(0, 0, 0, 0), {0, 0, 1},
                                           Quaternion::Euler({90, -90, 90}), {aspect, 1, 1},
                                           LoadedTextureImage->width(), LoadedTextureImage->height());
    // The plane exists for this one photograph. It is removed at once, since left on the snapshot
    // layer it could appear in the next one.
    DestroyImmediate(kuwaharaObject);
    kuwaharaReady = true;
}

// ---------------------------------------------------------------- layout

void KeyboardAnimation::SetNoteTextureActive() {
    SceneSingleton* s = State();
    if (!s) return;
    BuildNoteTextureObjects();
    // Decides which plane objects are active. With flat notes the image plane is off and the video
    // object stays active for a video; in 3D a video keeps its object active, while a picture's
    // plane follows the reflection setting.
    const bool video = NoteTextureIsVideo();
    if (!s->NoteTextureOn) {
        SetActive(NoteTextureVideo, false);
        SetActive(NoteTextureImage, false);
    } else if (!Is3D(*s)) {
        SetActive(NoteTextureVideo, video);
        SetActive(NoteTextureImage, false);
    } else if (video) {
        SetActive(NoteTextureVideo, true);
        SetActive(NoteTextureImage, false);
    } else {
        SetActive(NoteTextureVideo, false);
        SetActive(NoteTextureImage, s->NoteTextureReflectionOn);
    }
    SetActive(NoteTextureOff, false);
    // The video object can be active without being drawn: its renderer runs just for the
    // reflection in 3D. This is kept apart from the object's active state set above.
    if (noteTextureVideoRenderer) noteTextureVideoRenderer->SetEnabled(s->NoteTextureReflectionOn && Is3D(*s));
}

namespace {
void SetPlaneProperties(Material& m, const SceneSingleton& s) {
    // Blend, scale and position are percentages and rotation is in degrees; the shader gets
    // fractions and radians. The colour settings go over as they are.
    m.SetFloat("_BlendAlpha", s.NoteTextureBlendColor / 100);
    m.SetFloat("_Brightness", s.NoteTextureBrightness);
    m.SetFloat("_Contrast", s.NoteTextureContrast);
    m.SetFloat("_Hue", s.NoteTextureHue);
    m.SetFloat("_Saturation", s.NoteTextureSaturation);
    m.SetFloat("_Rotation", s.NoteTextureRotation * kDegToRad);
    m.SetFloat("_Scale", s.NoteTextureScale / 100);
    m.SetFloat("_PosLeftRight", s.NoteTexturePositionLeftRight / 100);
    m.SetFloat("_PosTopBottom", s.NoteTexturePositionTopBottom / 100);
}

// Cover: the plane fills the view's width or height, whichever leaves none of the view bare.
void FitCover(float aspect, const SceneSingleton& s, float& width, float& height) {
    // Sizes are in plane units, a tenth of the scene's, because the plane mesh is 10 units wide.
    // For a 160 by 90 view (16 by 9), aspect 1 is narrower than 1.78 and gives 16 by 16, while
    // aspect 2 gives 18 by 9. One side fits exactly and the other sticks out.
    const float l = s.sceneWidth / 10, m = s.animationHeight / 10;
    if (aspect < l / m) {
        width = l;
        height = l / aspect;
    } else {
        height = m;
        width = m * aspect;
    }
}

// A size not yet known can give 0, infinity or NaN; these become 1, so FitCover doesn't divide by
// zero.
float CleanAspect(float aspect) {
    return (!std::isfinite(aspect) || aspect == 0) ? 1.0f : aspect;
}
}  // namespace

void KeyboardAnimation::SetNoteTextureVideoFrame() {
    SceneSingleton* s = State();
    if (!s) return;
    // The settings are written before the player is looked at, so they reach the plane even when
    // there is no video yet. The early returns below leave the last width and height in place.
    std::shared_ptr<Material> m = MaterialOf(noteTextureVideoRenderer);
    if (m) SetPlaneProperties(*m, *s);
    MIDIControl* media = MIDIControl::Instance.Get();
    const bool mediaPlayer = UseMediaPlayer();
    VideoPlayer* player = mediaPlayer ? (media ? media->textureMediaPlayer.get() : nullptr) : noteTexturePlayer.get();
    if (!player || (!mediaPlayer && !player->hasFrame())) return;
    float aspect = 1;
    if (mediaPlayer) {
        if (!player->hasMediaInfo()) return;  // unchanged while the media is unknown
        aspect = float(player->width()) / float(std::max(1, player->height()));
    } else {
        // For the built-in player the size comes from the current frame, which is why a frame is
        // required above; the media player needs its media info instead.
        aspect = float(player->currentFrame().width) / float(std::max(1, player->currentFrame().height));
    }
    aspect = CleanAspect(aspect);
    if (m) m->SetFloat("_TextureAspect", aspect);
    FitCover(aspect, *s, noteTextureWidth, noteTextureHeight);
}

void KeyboardAnimation::SetNoteTextureImageFrame() {
    SceneSingleton* s = State();
    if (!s) return;
    std::shared_ptr<Material> m = MaterialOf(noteTextureImageRenderer);
    if (m) SetPlaneProperties(*m, *s);
    if (!NoteTextureImage) {
        Log("No NoteTextureImage");
        return;
    }
    // While a new picture is being made there is no locked texture, and the plane keeps its last
    // size until the next layout.
    if (!lockedImageTexture) return;
    const float aspect = CleanAspect(Shader::GetGlobalFloat("_LockedImageAspect"));
    if (m) m->SetFloat("_TextureAspect", aspect);
    FitCover(aspect, *s, noteTextureWidth, noteTextureHeight);
}

void KeyboardAnimation::SetNoteTextureOffFrame() {
    std::shared_ptr<Material> m = MaterialOf(noteTextureOffRenderer);
    if (!m) return;
    // Fixed values, so the off plane doesn't follow the texture settings.
    m->SetFloat("_BlendAlpha", 1);
    m->SetFloat("_Brightness", 1);
    m->SetFloat("_Contrast", 1);
    m->SetFloat("_Hue", 0);
    m->SetFloat("_Saturation", 1);
    m->SetFloat("_Rotation", 0);
    m->SetFloat("_Scale", 1);
}

void KeyboardAnimation::SetNoteTextureFrame() {
    SceneSingleton* s = State();
    if (!s) return;
    BuildNoteTextureObjects();
    if (!NoteTexture) return;
    const bool video = NoteTextureIsVideo();
    // Runs first because it sets noteTextureWidth and noteTextureHeight, from which the sizes
    // below are derived.
    if (video)
        SetNoteTextureVideoFrame();
    else
        SetNoteTextureImageFrame();
    Shader::SetGlobalFloat("_MovesWithNotes", s->TextureMovesWithNotes ? 1 : 0);
    Shader::SetGlobalFloat("_TextureIsVideo", video ? 1 : 0);
    SetGlobalTextureColorVariables();
    Shader::SetGlobalFloat("_TextureBlendAlpha", s->NoteTextureBlendColor / 100);
    SetNoteTextureOffFrame();
    // Back from plane units to scene units: a width of 16 becomes 160.
    noteTextureSceneWidth = noteTextureWidth * 10;
    noteTextureSceneHeight = noteTextureHeight * 10;
    NoteTexture->transform()->localScale = {1, 1, 1};

    const float W = s->sceneWidth, H = s->animationHeight, a = noteTextureMediaAspect;
    MIDIControl* media = MIDIControl::Instance.Get();
    // A negative scale along the picture's height turns the video plane over without touching its
    // frames.
    const float flip = media && media->FlipVideo() ? -1.0f : 1.0f;
    float z;
    if (!Is3D(*s)) {
        NoteTextureImage->transform()->localScale = {noteTextureWidth, 1, noteTextureHeight};
        NoteTextureVideo->transform()->localScale = {noteTextureWidth, 1, noteTextureHeight * flip};
        NoteTextureOff->transform()->localScale = {W / 10, 1, H / 10};
        z = -5;
    } else {
        NoteTextureVideo->transform()->localScale = {noteTextureWidth * 10, W / a * 2, 10 * flip};
        NoteTextureImage->transform()->localScale = {W * 2, W / a * 2, 10};
        NoteTextureOff->transform()->localScale = {W, H, 10};
        z = 0;
    }
    if (UIManager* ui = UIManager::Instance.Get()) ui->SetOverlayColor();
    // The centre of the span that starts at keyboardTop and is H high. With H = 90 and keyboardTop
    // = -40 this gives y = 5, and all three planes share it.
    const Vector3 position{0, H * 0.5f + keyboardTop, z};
    NoteTextureImage->transform()->localPosition = position;
    NoteTextureVideo->transform()->localPosition = position;
    NoteTextureOff->transform()->localPosition = position;

    // SetLockedImageWidth sets these two sizes, so it has to run before this method for the
    // offsets to match a new picture.
    const float sw = Shader::GetGlobalFloat("_LockedImageSpaceWidth");
    const float sh = Shader::GetGlobalFloat("_LockedImageSpaceHeight");
    const float scale = std::max(s->NoteTextureScale / 100, 0.0001f);
    const float cx = s->mainCamera ? s->mainCamera->transform()->localPosition.x : 0.0f;
    // Shifts the texture so that it is centred on the camera. With a picture 160 units wide at
    // scale 1, a camera at x = 16 gives 16 / 160 + 0.5 = 0.6. Until the size is known, the plain
    // centre 0.5 is used and nothing is divided by zero.
    TextureUVXOffset = sw > 0 ? cx / (sw * scale) + 0.5f : 0.5f;
    TextureUVYOffset = sh > 0 ? -(H * 0.5f + keyboardTop) / (sh * scale) + 0.5f : 0.5f;
    // The notes sample the locked texture with the same offsets.
    Shader::SetGlobalFloat("_TextureUVXOffset", TextureUVXOffset);
    Shader::SetGlobalFloat("_TextureUVYOffset", TextureUVYOffset);
    // The current block is read first and then written back with the new values, so other
    // properties already set on the renderer are kept.
    auto writeOffsets = [&](const Handle<Renderer>& r) {
        if (!r) return;
        MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        block.SetFloat("_UVXOffset", TextureUVXOffset);
        block.SetFloat("_UVYOffset", TextureUVYOffset);
        block.SetFloat("_PositionX", NoteTextureImage->transform()->localPosition.x);
        block.SetFloat("_PositionY", NoteTextureImage->transform()->localPosition.y);
        r->SetPropertyBlock(block);
    };
    writeOffsets(noteTextureImageRenderer);
    writeOffsets(noteTextureVideoRenderer);

    textureFrameCallCount += 1;
    // A still picture needs the reflection probe to refresh just for a while after a change, so a
    // timed switch-off is started with this call's number. A video changes constantly, so the
    // probe goes on refreshing.
    if (s->ReflectionProbe && s->ReflectionProbe->gameObject()->activeInHierarchy()) {
        s->ReflectionProbe->refreshEveryFrame = true;
        if (!video) StartCoroutine(DisableReflectionRefreshAfterTime(textureFrameCallCount));
    }
}

void KeyboardAnimation::SetLockedImageWidth() {
    SceneSingleton* s = State();
    if (!s) return;
    // The picture's width in the scene, measured against 1920 pixels and capped at the full view.
    // In a scene 160 wide, a 960-pixel picture spans 80, while 1920 and 3840 pixels both span 160.
    const float w = std::min(float(LockedImageWidth) / 1920.0f, 1.0f) * s->sceneWidth;
    const float aspect = CleanAspect(Shader::GetGlobalFloat("_LockedImageAspect"));
    Shader::SetGlobalFloat("_LockedImageSpaceWidth", w);
    Shader::SetGlobalFloat("_LockedImageSpaceHeight", w / aspect);
    // Without a NoteAnimation the factor is 1, and the adjusted sizes stay in scene units.
    const float p = NoteAnimation::Instance ? NoteAnimation::Instance->WorldToPixel() : 1.0f;
    LockedImageAdjustedWidth = w * p;
    LockedImageAdjustedHeight = w / aspect * p;
}

void KeyboardAnimation::SetVideoRenderTexture() {
    // While this is empty, ShowNoteTextureFrame has nowhere to copy to and returns.
    noteTextureRenderTexture.reset();
    const bool mediaPlayer = UseMediaPlayer();
    MIDIControl* media = MIDIControl::Instance.Get();
    VideoPlayer* player = mediaPlayer ? (media ? media->textureMediaPlayer.get() : nullptr) : noteTexturePlayer.get();
    // A player that is missing or doesn't know its size yet leaves 1 by 1, so the aspect below is
    // 1 and the render texture still has a valid size.
    int width = 1, height = 1;
    if (player) {
        if (mediaPlayer) {
            if (player->width() > 1) width = player->width();
            if (player->height() > 1) height = player->height();
        } else {
            if (player->width() != 0) width = player->width();
            if (player->height() != 0) height = player->height();
        }
    }
    videoTextureWidth = std::max(1, width);
    videoTextureHeight = std::max(1, height);
    videoTextureAspect = float(videoTextureWidth) / float(videoTextureHeight);
    // The order matters: SetLockedImageWidth reads this aspect and sets the scene sizes, and
    // SetNoteTextureFrame then turns those sizes into texture offsets.
    Shader::SetGlobalFloat("_LockedImageAspect", videoTextureAspect);
    LockedImageWidth = videoTextureWidth;
    LockedImageHeight = videoTextureHeight;
    SetLockedImageWidth();
    SetNoteTextureFrame();
    if (NoteAnimation* notes = NoteAnimation::Instance.Get()) notes->SetNotesUVOffset();
    // The sizes and layout above are updated even without a window; the render texture itself
    // needs one.
    if (!Window::Main()) return;
    noteTextureRenderTexture = RenderTexture::Create(videoTextureWidth, videoTextureHeight, 16);
    noteTextureRenderTexture->SetWrapMode(TextureWrapMode::Repeat);
    // Makes the next ShowNoteTextureFrame copy the current frame into the new texture.
    shownTextureFrame_ = 0;
    Shader::SetGlobalTexture("_NoteTextureLocked", noteTextureRenderTexture);
    UpdateNoteTextureSampling();
    if (std::shared_ptr<Material> m = MaterialOf(noteTextureVideoRenderer))
        m->SetTexture("_BaseMap", noteTextureRenderTexture);
}

Routine KeyboardAnimation::SetTextureFrameWhenReady() {
    SceneSingleton* s = State();
    UIManager* ui = UIManager::Instance.Get();
    if (!s || !noteTexturePlayer) co_return;
    // Takes a new number from the counter that LoadNoteTextureVideoBuiltin uses, so a load still
    // waiting there gives way to this call.
    s->TextureLoadRequest += 1;
    const int request = s->TextureLoadRequest;
    std::shared_ptr<VideoPlayer> keep = noteTexturePlayer;
    keep->SetSendFrameReadyEvents(true);
    // Cleared before Play, so that a flag left from an earlier frame doesn't end the wait at once.
    if (ui) ui->videoTextureFrameIsReady = false;
    keep->Play();
    // A newer request or a missing UI also ends the wait. The layout runs after any of these,
    // since it is worked out from the state at that moment and not from this request.
    co_await WaitUntil([ui, s, request] { return !ui || ui->videoTextureFrameIsReady || s->TextureLoadRequest != request; });
    keep->SetSendFrameReadyEvents(false);
    SetNoteTextureFrame();
}
