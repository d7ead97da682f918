// The saber's quad and its video: the load on either back end, the built-in player's load with its
// frame-ready handshake, the reveal at the next frame, and the per-frame hand-over of the picture.

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "platform/media/video.h"
#include "platform/render/render.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

SceneSingleton* State() {
    return SceneSingleton::Instance.Get();
}

// The texels of `picture` that are not black, in texture coordinates, two texels wider each way
// (its filtering, and a smaller level of it where the band is drawn smaller than the picture).
Rect LitPart(const Texture& picture) {
    const int w = picture.width(), h = picture.height();
    const std::vector<Color32>& px = picture.pixels32();
    // Without readable texels the whole picture counts as lit, so that no part of the band is left
    // out. The cast comes before the product, which keeps a large picture from overflowing int.
    if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * h) return Rect(0, 0, 1, 1);
    // The bounds start inside out, so the first lit row sets them all, and x1 stays -1 when no row
    // is lit.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const Color32* row = &px[static_cast<size_t>(y) * w];
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x)
            if (row[x].r | row[x].g | row[x].b) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = y;
    }
    // An all-black picture gives an empty rectangle, unlike unreadable texels, which give the
    // whole one.
    if (x1 < 0) return Rect(0, 0, 0, 0);
    // Here x1 and y1 turn from the last lit texel into an exclusive end: one to step past it and
    // two of margin. With w = 100 and columns 10 to 19 lit, x0 is 8 and x1 is 22, so the rectangle
    // starts at 0.08 and is 0.14 wide.
    x0 = std::max(0, x0 - 2), y0 = std::max(0, y0 - 2), x1 = std::min(w, x1 + 3), y1 = std::min(h, y1 + 3);
    return Rect(float(x0) / w, float(y0) / h, float(x1 - x0) / w, float(y1 - y0) / h);
}

// Fetches the renderer's block before changing it, so that its other properties go back with the
// new alpha.
void SetBaseAlpha(const Handle<Renderer>& renderer, MaterialPropertyBlock& block, float alpha) {
    if (!renderer) return;
    renderer->GetPropertyBlock(block);
    block.SetColor("_BaseColor", Color(1, 1, 1, alpha));
    renderer->SetPropertyBlock(block);
}

}  // namespace

// Both load routines call this, so it does nothing once the quad exists. The player has its own
// check further down: a quad made again takes the same player, and its listeners are not added
// twice.
void KeyboardAnimation::CreateKeyboardSaber() {
    // The quad carries materials, which live in the GL context.
    if (keyboardSaber || !Window::Main()) return;
    keyboardSaber = GameObject::Create("KeyboardSaber", transform());
    keyboardSaber->AddComponent<MeshFilter>()->SetMesh(Mesh::Plane());
    Handle<MeshRenderer> renderer = keyboardSaber->AddComponent<MeshRenderer>();
    // The loaded materials are cloned, so the textures set later by ShowSaberFrame go to this
    // object's copies and not to the loaded ones. One that fails to load stays null and is left
    // out of the renderer's list.
    if (std::shared_ptr<Material> m = Material::TryLoad("SaberMaterial")) SaberMaterial = m->Clone();
    if (std::shared_ptr<Material> m = Material::TryLoad("SaberAdditiveMaterial")) SaberAdditiveMaterial = m->Clone();
    if (SaberMaterial) {
        SaberCombinedMaterial = SaberMaterial->Clone();
        SaberCombinedMaterial->name = "SaberCombinedMaterial";
        SaberCombinedMaterial->EnableKeyword("_COMBINED");
        RenderState& state = SaberCombinedMaterial->state;
        // The source is added whole over a dimmed destination: 0.5 with alpha 0.25 over 0.4 gives
        // 0.5 + 0.75 * 0.4 = 0.8.
        state.blend = true, state.srcBlend = BlendFactor::One, state.dstBlend = BlendFactor::OneMinusSrcAlpha;
    }
    std::vector<std::shared_ptr<Material>> materials;
    for (const std::shared_ptr<Material>& m : {SaberMaterial, SaberAdditiveMaterial})
        if (m) materials.push_back(m);
    renderer->SetSharedMaterials(std::move(materials));
    keyboardSaberRenderer = Handle<Renderer>(renderer.Get());
    SetBaseAlpha(keyboardSaberRenderer, keyPropertyBlock, 0);
    keyboardSaber->SetActive(false);

    if (!keyboardSaberPlayer) {
        keyboardSaberPlayer = std::make_shared<VideoPlayer>();
        // The listeners capture this raw pointer. A shared_ptr held by the player's own listeners
        // would be a cycle that keeps the player alive for good.
        VideoPlayer* player = keyboardSaberPlayer.get();
        // A new picture asks for a frame only where the band was drawn with the last one (not
        // under a panel that hides the scene).
        player->SetShownCheck([player] {
            // With no picture yet the answer is yes, since nothing could have been drawn with it.
            const std::shared_ptr<Texture> picture = player->texture();
            return !picture || picture->TakeSampled();
        });
        player->frameReady.AddListener([player](int64_t frame) {
            if (UIManager* ui = UIManager::Instance.Get()) ui->KeyboardSaberFrameReady(player, frame);
        });
        player->started.AddListener([player] {
            if (UIManager* ui = UIManager::Instance.Get()) ui->KeyboardSaberStarted(player);
        });
        player->seekCompleted.AddListener([player] {
            if (UIManager* ui = UIManager::Instance.Get()) ui->KeyboardSaberSeekCompleted(player);
        });
        // Clearing the flag is what ends the wait for preparation in LoadSaberVideoBuiltin when
        // the file cannot be played.
        player->errorReceived.AddListener([this](const std::string& message) {
            Log(message);
            loadingSaberVideo = false;
        });
    }
    if (UIManager* ui = UIManager::Instance.Get()) {
        ui->keyboardSaber = keyboardSaber;
        ui->keyboardSaberRenderer = keyboardSaberRenderer;
        ui->keyboardSaberPlayer = keyboardSaberPlayer;
    }
    if (MIDIControl* media = MIDIControl::Instance.Get()) media->saberVideoRenderer = renderer;
}

// The media player counts only while SaberApplyToMaterial is set. Null means that there is nothing
// to show, and ShowSaberFrame then keeps the last picture.
VideoPlayer* KeyboardAnimation::ShownSaberPlayer() const {
    SceneSingleton* s = State();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (s && s->GetUseAVProVideo()) return media && SaberApplyToMaterial ? media->saberMediaPlayer.get() : nullptr;
    return keyboardSaberPlayer.get();
}

void KeyboardAnimation::ShowSaberFrame() {
    SceneSingleton* s = State();
    const bool mediaBackEnd = s && s->GetUseAVProVideo();
    VideoPlayer* shown = ShownSaberPlayer();
    // The presented count tells a new picture from one already handed over, so repeated calls
    // neither set the textures again nor throw away the measured lit part.
    if (!shown || !shown->hasFrame() || shown->presentedFrameCount() == shownSaberFrame_) return;
    shownSaberFrame_ = shown->presentedFrameCount();
    std::shared_ptr<Texture> picture = shown->texture();
    if (SaberMaterial) SaberMaterial->SetTexture("_BaseMap", picture);
    const bool bothShowIt = !mediaBackEnd || SaberApplyToMaterialAdditive;
    if (SaberAdditiveMaterial && bothShowIt) SaberAdditiveMaterial->SetTexture("_BaseMap", picture);
    // Where the glow keeps another picture, all of the band may show it.
    saberLitPicture_ = bothShowIt ? picture : nullptr;
    // Only forgotten here; SaberLitUV measures again when asked, so the scan over all texels runs
    // at most once for a picture.
    saberLitUV_.reset();
}

Rect KeyboardAnimation::SaberLitUV() {
    if (!saberLitUV_) saberLitUV_ = saberLitPicture_ ? LitPart(*saberLitPicture_) : Rect(0, 0, 1, 1);
    return *saberLitUV_;
}

Routine KeyboardAnimation::LoadSaberVideo() {
    SceneSingleton* s = State();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!s) co_return;
    CreateKeyboardSaber();
    if (!s->KeyboardSaberOn) {
        if (keyboardSaber) keyboardSaber->SetActive(false);
        loadingSaberVideo = false;
        co_return;
    }
    Log("Saber Video File: " + s->SaberVideoFile + " Loading Video");
    // The saber panel, when open, shows the file on its own file button as it refreshes.
    if (keyboardSaber) keyboardSaber->SetActive(true);
    // The quad is active but fully transparent, so the previous video does not show while the new
    // one loads.
    SetBaseAlpha(keyboardSaberRenderer, keyPropertyBlock, 0);
    const bool mediaBackEnd = s->GetUseAVProVideo();
    SaberApplyToMaterial = SaberApplyToMaterialAdditive = mediaBackEnd;
    if (mediaBackEnd) {
        if (keyboardSaberPlayer) keyboardSaberPlayer->Stop();
        if (media && media->saberMediaPlayer)
            StartCoroutine(media->LoadAVProVideo(s->SaberVideoFile, media->saberMediaPlayer));
    } else {
        if (media && media->saberMediaPlayer) media->saberMediaPlayer->Stop();
        // The built-in load is only requested through this flag, not started from here.
        s->LoadSaberBuiltin = true;
    }
}

Routine KeyboardAnimation::LoadSaberVideoBuiltin() {
    SceneSingleton* s = State();
    MIDIControl* media = MIDIControl::Instance.Get();
    UIManager* ui = UIManager::Instance.Get();
    if (!s || !media) co_return;
    CreateKeyboardSaber();
    if (!keyboardSaberPlayer) co_return;
    s->SaberLoadRequest += 1;
    // Each request takes the next number. If load 3 is waiting when load 4 begins, load 3 sees the
    // changed number after its wait and leaves without touching the player or the flags, which now
    // belong to load 4.
    const int request = s->SaberLoadRequest;
    auto superseded = [s, request] { return s->SaberLoadRequest != request; };
    const std::string path = media->GetSaberVideoPath();
    // Held across the waits, so the raw pointer stays valid even if the member is replaced
    // meanwhile.
    std::shared_ptr<VideoPlayer> keep = keyboardSaberPlayer;
    VideoPlayer* player = keep.get();
    player->Stop();
    player->SetAudioOutputMode(VideoAudioOutputMode::None);
    if (!FileExists(path) && !media->SaberStreamingAssetExists()) {
        if (keyboardSaber) keyboardSaber->SetActive(false);
        loadingSaberVideo = false;
        Log("Saber Video file does not exist");
        player->SetSkipOnDrop(true);
        co_return;
    }
    player->SetUrl(path);
    player->SetLooping(true);
    // Set before Prepare, so that an error reported during that call can still clear it; set
    // afterwards, it would hide the error and the wait would not end.
    loadingSaberVideo = true;
    player->Prepare();
    Log("Preparing Saber Video");
    co_await WaitUntil([this, player, superseded] { return player->isPrepared() || !loadingSaberVideo || superseded(); });
    if (superseded()) co_return;
    // Not prepared and not superseded means the loading flag was cleared, as the error listener
    // does.
    if (!player->isPrepared()) {
        if (keyboardSaber) keyboardSaber->SetActive(false);
        loadingSaberVideo = false;
        player->SetSkipOnDrop(true);
        co_return;
    }
    Log("Saber Video Prepared");
    saberVideoLoaded = true;
    co_await WaitUntil([player, superseded] { return player->hasFrame() || superseded(); });
    if (superseded()) co_return;
    for (int track = 0; track < player->audioTrackCount(); ++track) player->EnableAudioTrack(track, false);
    player->SetAudioOutputMode(VideoAudioOutputMode::None);
    player->Play();
    Log("Play Saber Video");
    // Cleared before the events are switched on, or a flag left from an earlier handshake would
    // end the wait at once. Without a UI manager there is no flag to wait for.
    if (ui) ui->keyboardSaberFrameIsReady = false;
    player->SetSendFrameReadyEvents(true);
    co_await WaitUntil([ui, superseded] { return !ui || ui->keyboardSaberFrameIsReady || superseded(); });
    if (superseded()) co_return;
    loadingSaberVideo = false;
    player->SetSendFrameReadyEvents(false);
    // The band turns visible only now, after the new video has reported a frame.
    SetBaseAlpha(keyboardSaberRenderer, keyPropertyBlock, 1);
    SetSaberVideoFrame();
    if (KeyboardAnimation* keyboard = Instance.Get()) keyboard->UpdateSaberProperties();
    player->SetSkipOnDrop(true);
}

// The second half of the built-in load on its own, for a player that already has its video: play,
// wait for one frame-ready event, reveal. It draws from the same request counter, so it and a load
// cannot both finish.
Routine KeyboardAnimation::SetSaberFrameWhenReady() {
    SceneSingleton* s = State();
    UIManager* ui = UIManager::Instance.Get();
    if (!s || !keyboardSaberPlayer) co_return;
    s->SaberLoadRequest += 1;
    const int request = s->SaberLoadRequest;
    auto superseded = [s, request] { return s->SaberLoadRequest != request; };
    std::shared_ptr<VideoPlayer> keep = keyboardSaberPlayer;
    VideoPlayer* player = keep.get();
    if (ui) ui->keyboardSaberFrameIsReady = false;
    player->SetSendFrameReadyEvents(true);
    player->Play();
    co_await WaitUntil([ui, superseded] { return !ui || ui->keyboardSaberFrameIsReady || superseded(); });
    if (superseded()) co_return;
    player->SetSendFrameReadyEvents(false);
    SetBaseAlpha(keyboardSaberRenderer, keyPropertyBlock, 1);
    SetSaberVideoFrame();
    if (KeyboardAnimation* keyboard = Instance.Get()) keyboard->UpdateSaberProperties();
}
