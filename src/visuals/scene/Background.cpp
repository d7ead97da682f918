/*
 * Builds the layer behind the notes, loads a picture or video into it, sizes it from the settings
 * and keeps the video in step with the track. LoadBackground is the entry point: it creates the
 * quads at first use, checks the file and branches by extension. A picture is read at once, while
 * a video only raises a flag, after which LoadBackgroundVideoBuiltin prepares the player and
 * starts a seek. Loads and seeks are coroutines that can overlap, so each remembers a request
 * number and gives way when a newer one replaces it. The players' events and the waiting
 * coroutines communicate through shared member flags, which have to be cleared before the action
 * that sets them.
 */
#include "visuals/scene/Background.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "platform/media/video.h"
#include "playback/MIDIControl.h"
#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/shell/UIManager.h"

namespace {

SceneSingleton* State() {
    return SceneSingleton::Instance.Get();
}

// Each video load writes its start time into BackgroundLoadRequest. If one load stamped 12.5 and a
// second then stamps 13, the first finds 13 at its next check and stops. A missing state counts as
// superseded too, so the waits end.
bool LoadSuperseded(float stamp) {
    SceneSingleton* state = State();
    return !state || state->BackgroundLoadRequest != stamp;
}

// Compares the seek number copied at the start of a seek with the current one. It is also true
// when the media control is gone, which releases the waits that test it.
bool SeekChanged(int localSeekRequest) {
    MIDIControl* m = MIDIControl::Instance.Get();
    return !m || m->seekRequest != localSeekRequest;
}

// A wait that would otherwise hang on a video that shows no further frame gives up after 20 s.
bool TimedOut(double start) {
    return Time::realtimeSinceStartup() - start > 20;
}

// Replaces only NaN and infinity; zero and negative numbers pass through.
float NumberOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

Handle<MeshRenderer> MakeQuad(const char* name, Transform* parent, const char* material) {
    Handle<GameObject> go = GameObject::Create(name, parent);
    go->AddComponent<MeshFilter>()->SetMesh(Mesh::Plane());
    // On the background's own layer, which the glow's camera split draws first, behind the notes.
    go->layer = LayerMask::NameToLayer("Background");
    auto r = go->AddComponent<MeshRenderer>();
    // The clone gives each quad a material of its own, so opacity, crop or texture set on one does
    // not show on another. When the material cannot be loaded none is set, and the code below
    // tests its materials before use.
    if (auto m = Material::TryLoad(material)) r->SetSharedMaterial(m->Clone());
    return r;
}

void SetAdjustments(Material& m, const SceneSingleton& s) {
    m.SetFloat("_Brightness", s.BackgroundImageBrightness);
    m.SetFloat("_Contrast", s.BackgroundImageContrast);
    m.SetFloat("_Hue", s.BackgroundImageHue);
    m.SetFloat("_Saturation", s.BackgroundImageSaturation);
    m.SetFloat("_Rotation", s.BackgroundImageRotation);
}

}  // namespace

void Background::Awake() {
    TakeSingleton(Instance, this);
}

void Background::BuildLayerObjects() {
    // Makes repeated calls harmless, so each loader and the seek can call this first without
    // knowing which of them runs first.
    if (BackgroundObject) return;
    BackgroundObject = GameObject::Create("Background Layer", transform());
    Handle<MeshRenderer> plane =
        MakeQuad("Background Plane", BackgroundObject->transform(), "BackgroundMaterial");
    plane->transform()->localPosition = {0, 5, 0};
    plane->transform()->SetLocalEulerAngles({90, 0, 0});  // its face towards the camera
    plane->transform()->localScale = {10, 1, 10};
    BackgroundMaterial = plane->sharedMaterial();
    BackgroundImageRenderer =
        MakeQuad("BackgroundImage", BackgroundObject->transform(), "BackgroundImageMaterial");
    BackgroundImage = BackgroundImageRenderer->gameObject();
    BackgroundImageMaterial = BackgroundImageRenderer->sharedMaterial();
    BackgroundVideoRenderer =
        MakeQuad("BackgroundVideoQuad", BackgroundObject->transform(), "BackgroundVideoMaterial");
    BackgroundVideo = BackgroundVideoRenderer->gameObject();
    // Both players report into the same member flags, so a flag does not tell which player raised
    // it. A slot that is already filled is left alone and gets no second set of listeners.
    for (std::shared_ptr<VideoPlayer>* slot : {&BackgroundPlayer, &BackgroundMediaPlayer}) {
        if (*slot) continue;
        *slot = std::make_shared<VideoPlayer>();
        VideoPlayer& player = **slot;
        player.frameReady.AddListener([this](int64_t frame) {
            backgroundVideoFrameIsReady = true;
            backgroundVideoFrame = static_cast<int>(frame);
        });
        player.seekCompleted.AddListener([this] { actualBackgroundVideoSeekCompleted = true; });
        player.started.AddListener([this] { backgroundVideoStarted = true; });
        player.errorReceived.AddListener([this](const std::string& message) {
            Log("Background video could not be played - ", message);
            // Clearing this flag ends the prepare wait in LoadBackgroundVideoBuiltin, which then
            // finds the player unprepared and takes its failure path.
            loadingBackgroundVideo = false;
            videoLoadFailed = true;
        });
    }
}

std::shared_ptr<VideoPlayer> Background::ActivePlayer() {
    SceneSingleton* s = State();
    return s && s->GetUseAVProVideo() ? BackgroundMediaPlayer : BackgroundPlayer;
}

void Background::ShowVideoFrame() {
    std::shared_ptr<VideoPlayer> player = ActivePlayer();
    // Until the player has a frame, the quad keeps the texture it had.
    if (player && player->hasFrame())
        if (auto m = VideoMaterial()) m->SetTexture("_BaseMap", player->texture());
}

std::shared_ptr<Material> Background::VideoMaterial() {
    return BackgroundVideoRenderer ? BackgroundVideoRenderer->sharedMaterial() : nullptr;
}

bool Background::BackgroundIsVideo() {
    SceneSingleton* s = State();
    if (!s) return false;
    std::string extension = std::filesystem::path(s->BackgroundFile).extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII names can be. "Clip.MP4" gives ".mp4" and counts as video; a name without
    // an extension counts as a picture.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".mp4" || extension == ".mov" || extension == ".webm";
}

std::string Background::GetBackgroundPath() {
    SceneSingleton* s = State();
    UIManager* ui = UIManager::Instance.Get();
    // LoadBackground treats the empty path like a missing file.
    if (!s || !ui) return "";
    return ui->backgroundFilesPath + UIManager::checkCharacters(s->BackgroundFile);
}

Routine Background::LoadBackground() {
    SceneSingleton* s = State();
    if (!s) co_return;
    BuildLayerObjects();
    BackgroundVideo->SetActive(true);
    BackgroundImage->SetActive(true);
    // The video quad is made transparent first, so a frame of the previous video does not show
    // while the new file loads.
    SetBackgroundVideoOpacity(0);
    Log("Background File: " + s->BackgroundFile + " Loading Image / Video");
    if (UIManager* ui = UIManager::Instance.Get(); ui && ui->BackgroundSettings)
        ui->BackgroundSettings->UpdateBackgroundImageButtonText();
    const std::string path = GetBackgroundPath();
    BackgroundObject->SetActive(true);
    // The engine player is stopped whatever the new file is, so a change from video to picture
    // does not leave the old video running.
    if (BackgroundPlayer) {
        BackgroundPlayer->Stop();
        BackgroundPlayer->SetSkipOnDrop(true);
        BackgroundPlayer->SetAudioOutputMode(VideoAudioOutputMode::None);
    }
    // With the error code the file test reports a failure as false instead of throwing out of the
    // coroutine.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        // Without a picture the colour plane still shows the background colour.
        BackgroundVideo->SetActive(false);
        BackgroundImage->SetActive(false);
        ToggleBackground();
        Log("Background File does not exist");
        co_return;
    }
    if (BackgroundIsVideo()) {
        BackgroundVideo->SetActive(true);
        // Exactly one of the two renderers is enabled for a file that exists; the picture branch
        // does the reverse.
        BackgroundVideoRenderer->SetEnabled(true);
        BackgroundImageRenderer->SetEnabled(false);
        StartCoroutine(LoadBackgroundVideo(path));
    } else {
        BackgroundVideo->SetActive(false);
        BackgroundVideoRenderer->SetEnabled(false);
        BackgroundImageRenderer->SetEnabled(true);
        StartCoroutine(LoadBackgroundImage(path));
    }
}

// The engine player's load is queued for the media hub, which starts one player load at a time.
Routine Background::LoadBackgroundVideo(std::string path) {
    if (BackgroundVideo) BackgroundVideo->SetActive(true);
    // The later load reads the path from this member, so a second request made before that load
    // runs simply replaces the first.
    BackgroundVideoPath = path;
    if (SceneSingleton* s = State()) s->LoadBackgroundBuiltin = true;
    co_return;
}

Routine Background::LoadBackgroundImage(std::string path) {
    SceneSingleton* s = State();
    if (!s) co_return;
    BuildLayerObjects();
    Log("LoadBackground Path: " + path);
    // The quad stays hidden through the early returns below; SetBackgroundImageActive shows it
    // again after a successful read.
    BackgroundImage->SetActive(false);
    Log("BackgroundFile: " + s->BackgroundFile);
    Log(std::string("BackgroundOn: ") + (s->BackgroundOn ? "True" : "False"));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || s->BackgroundFile.empty() || !s->BackgroundOn) {
        // Drops the previous picture, so that it is neither kept by the material nor measured by
        // SetBackgroundImageFrame.
        if (BackgroundImageMaterial) BackgroundImageMaterial->SetTexture("_BaseMap", nullptr);
        co_return;
    }
    Log("Background Image Exists!");
    try {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto texture = Texture::Create(2, 2);
        texture->LoadImageData(bytes);
        // The texture reaches the material only after its bytes have loaded, so an exception never
        // leaves a half-read picture there.
        if (BackgroundImageMaterial) BackgroundImageMaterial->SetTexture("_BaseMap", texture);
    } catch (const std::exception& e) {
        Log("Background image could not be read - ", e.what());
        co_return;  // an unreadable picture shows nothing
    }
    // Has to follow the texture change, because the quad's proportions are read from the
    // material's texture.
    SetBackgroundFrame();
    SetBackgroundImageActive();
}

// Applies the current settings to the layer and can be called again after any change to them. The
// part for the file's kind works out the proportions first; position, scale and crops are then set
// alike on both quads.
void Background::SetBackgroundFrame() {
    SceneSingleton* s = State();
    if (!s || !BackgroundObject) return;
    if (BackgroundIsVideo()) {
        SetBackgroundVideoFrame();
    } else {
        SetBackgroundImageFrame();
    }
    // A texture of zero width gives an aspect of 0 and so an infinite height; such a value becomes
    // 1 before it reaches a transform.
    BackgroundWidth = NumberOr(BackgroundWidth, 1);
    BackgroundHeight = NumberOr(BackgroundHeight, 1);
    // The scales count in tens of scene units, so a BackgroundWidth of 1.6 covers 16 units.
    BackgroundSceneWidth = 10 * BackgroundWidth;
    BackgroundSceneHeight = 10 * BackgroundHeight;
    transform()->localPosition = {0, 0, 0};
    transform()->localScale = {1, 1, 1};

    // Positions are percentages of the view, and 0 top to bottom means the middle of its height.
    // With a view 20 wide and 10 high, settings of 25 and 0 give x = 5 and y = 5.
    const Vector3 p{s->BackgroundImagePositionLeftRight / 100 * s->sceneWidth,
                    s->BackgroundImagePositionTopBottom / 100 * s->sceneHeight + s->sceneHeight / 2, -0.15f};
    BackgroundImage->transform()->localPosition = p;
    BackgroundVideo->transform()->localPosition = p;
    BackgroundImage->transform()->localScale = {BackgroundWidth, 1, BackgroundHeight};
    MIDIControl* media = MIDIControl::Instance.Get();
    const bool flip = media && media->FlipVideo();
    // A negative height scale mirrors the video upright to upside down; only the video quad needs
    // it, and the size members stay positive.
    BackgroundVideo->transform()->localScale = {BackgroundWidth, 1,
                                                flip ? -BackgroundHeight : BackgroundHeight};

    // Both back ends are one player here, so the video takes the crops in their own places.
    for (const std::shared_ptr<Material>& m : {VideoMaterial(), BackgroundImageMaterial}) {
        if (!m) continue;
        // The crop settings are percentages and the material takes fractions, so 25 becomes 0.25.
        m->SetFloat("_CropLeft", s->BackgroundImageCropLeft / 100);
        m->SetFloat("_CropRight", s->BackgroundImageCropRight / 100);
        m->SetFloat("_CropTop", s->BackgroundImageCropTop / 100);
        m->SetFloat("_CropBottom", s->BackgroundImageCropBottom / 100);
        m->SetFloat("_Width", BackgroundWidth);
        m->SetFloat("_Height", BackgroundHeight);
    }
}

void Background::SetBackgroundVideoFrame() {
    SceneSingleton* s = State();
    if (!s || !BackgroundVideo) return;
    // Before the first successful load the opacity stays at the 0 that LoadBackground set, so no
    // empty quad appears.
    if (BackgroundLoaded && !s->BackgroundFile.empty()) SetBackgroundRendererOpacity();
    if (auto m = VideoMaterial()) SetAdjustments(*m, *s);
    BackgroundVideo->transform()->SetLocalEulerAngles({90 - s->BackgroundImageRotation, -90, 90});
    // Reset first, so a video whose size is not known yet is shown square and does not inherit the
    // proportions of the file before it.
    BackgroundMediaAspect = 1;
    if (std::shared_ptr<VideoPlayer> player = ActivePlayer(); player && player->hasMediaInfo()) {
        const float w = static_cast<float>(player->width());
        const float h = static_cast<float>(player->height());
        if (w > 0 && h > 0) BackgroundMediaAspect = w / h;
    }
    SizeFromAspect();
}

// The width follows the view and the height follows from the aspect. A view 16 wide, a scale of 50
// and an aspect of 16/9 give 16 * 0.5 / 10 = 0.8 and 9 * 0.5 / 10 = 0.45, which is 8 by 4.5 scene
// units.
void Background::SizeFromAspect() {
    SceneSingleton* s = State();
    if (!s) return;
    const float scale = s->BackgroundImageScale / 100;
    BackgroundWidth = s->sceneWidth * scale / 10;
    BackgroundHeight = s->sceneWidth / BackgroundMediaAspect * scale / 10;
}

void Background::SetBackgroundImageFrame() {
    SceneSingleton* s = State();
    if (!s) return;
    Log("BackgroundLoaded: " + std::string(BackgroundLoaded ? "True" : "False") +
        " File: " + s->BackgroundFile);
    if (BackgroundLoaded && !s->BackgroundFile.empty()) SetBackgroundRendererOpacity();
    if (BackgroundImageMaterial) SetAdjustments(*BackgroundImageMaterial, *s);
    if (!BackgroundImage) {
        Log("No BackgroundImage");
        return;
    }
    BackgroundImage->transform()->SetLocalEulerAngles({90 - s->BackgroundImageRotation, -90, 90});
    std::shared_ptr<Texture> t =
        BackgroundImageMaterial ? BackgroundImageMaterial->GetTexture("_BaseMap") : nullptr;
    // Without a usable texture the last size stays in force, and the division below is not reached
    // with a zero height.
    if (!t || t->height() <= 0) return;
    BackgroundMediaAspect = static_cast<float>(t->width()) / static_cast<float>(t->height());
    SizeFromAspect();
}

// Writes the opacity setting to both materials, 40 becoming an alpha of 0.4. It leaves
// BackgroundVideoOpacity alone, so that member holds only what was last set through
// SetBackgroundVideoOpacity.
void Background::SetBackgroundRendererOpacity() {
    SceneSingleton* s = State();
    if (!s) return;
    const Color c(1, 1, 1, s->BackgroundImageOpacity / 100);
    for (const std::shared_ptr<Material>& m : {BackgroundImageMaterial, VideoMaterial()})
        if (m) m->SetColor("_BaseColor", c);
}

void Background::SetBackgroundVideoOpacity(float alpha) {
    if (auto m = VideoMaterial()) m->SetColor("_BaseColor", Color(1, 1, 1, alpha));
    BackgroundVideoOpacity = alpha;
}

void Background::SetBackgroundImageActive() {
    SceneSingleton* s = State();
    if (!s || !BackgroundVideo || !BackgroundImage) return;
    // Both switches must be on for a quad to show, and the file's kind decides which one. The
    // layer around them is switched separately by ToggleBackground.
    const bool shown = s->BackgroundOn && s->BackgroundImageOn;
    const bool video = BackgroundIsVideo();
    BackgroundVideo->SetActive(shown && video);
    BackgroundImage->SetActive(shown && !video);
}

void Background::ToggleBackground() {
    SceneSingleton* s = State();
    if (!s || !BackgroundObject) return;
    // The layer holds the colour plane as well as the picture, so a missing picture file hides only
    // the picture's quads (the loader's work), not the colour.
    BackgroundObject->SetActive(s->BackgroundOn && !s->MIDIEditingOn);
}

float Background::GetBackgroundVideoLength() {
    std::shared_ptr<VideoPlayer> player = ActivePlayer();
    // One second stands in when there is no player or its length is not finite. A length of zero
    // passes through, so a caller that divides by the result must check it.
    float length = player ? static_cast<float>(player->length()) : 1.0f;
    return std::isfinite(length) ? length : 1.0f;
}

float Background::GetBackgroundVideoFramerate() {
    std::shared_ptr<VideoPlayer> player = ActivePlayer();
    float rate = player ? static_cast<float>(player->frameRate()) : 30.0f;
    return std::isfinite(rate) ? rate : 30.0f;
}

float Background::GetBackgroundVideoFrameLength() {
    const float rate = GetBackgroundVideoFramerate();
    // A rate of 25 gives 0.04 s; a rate of 0 falls back to a thirtieth of a second instead of
    // dividing by zero.
    return rate == 0 ? 0.033333335f : 1 / rate;
}

// Stores the choice in the running state and in the selected piece, saves, and then reloads. The
// name must be in the state before LoadBackground starts, because the loader takes it from there.
void Background::ChangeTrackBackgroundImageTo(const std::string& fileName) {
    SceneSingleton* s = State();
    if (!s) return;
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseModalScrollerWindow(true);
    s->BackgroundFile = fileName;
    // With no piece selected, or an index beyond the list, only the running state takes the new
    // name.
    if (s->selectedPieceIndex >= 0 && s->selectedPieceIndex < static_cast<int>(s->piecesList.size()))
        s->piecesList[size_t(s->selectedPieceIndex)].BackgroundImageFile = fileName;
    s->SavePiecesXML(true, false);
    if (!fileName.empty()) {
        // Choosing a file also turns the picture on, since it would otherwise load and stay
        // hidden; the settings controls are refreshed to match.
        s->BackgroundImageOn = true;
        if (UIManager* ui = UIManager::Instance.Get(); ui && ui->BackgroundSettings) ui->BackgroundSettings->SetControls();
    }
    StartCoroutine(LoadBackground());
}

void Background::UnassignBackgroundImage() {
    SceneSingleton* s = State();
    if (!s) return;
    UIManager* ui = UIManager::Instance.Get();
    // Noted before the chooser is closed, because the last step below depends on whether it was
    // open at the start.
    const bool chooserOpen = ui && ui->ModalWindowScrollSelection;
    if (chooserOpen) ui->CloseModalScrollerWindow(false);
    s->BackgroundFile = "";
    s->SavePiecesXML(true, false);
    StartCoroutine(LoadBackground());
    // The chooser hid the settings window; the window and the panel it was opened from come back
    // showing the file gone.
    if (chooserOpen)
        ui->ShowHidePreviousWindow(true);
    else if (ui && ui->DynamicSettingsPanelClass)
        ui->DynamicSettingsPanelClass->SetControls();
}

// Prepares the engine player, waits for its first frame, silences it and hands over to a seek that
// lines it up with the track. After each wait it checks for a newer load, which by then uses the
// same player and flags, and leaves without touching them.
Routine Background::LoadBackgroundVideoBuiltin() {
    SceneSingleton* s = State();
    if (!s) co_return;
    BuildLayerObjects();
    // The routine keeps its own reference; the waits below capture only plain values (a routine's
    // wait keeps its condition across frames).
    std::shared_ptr<VideoPlayer> keep = BackgroundPlayer;
    VideoPlayer* player = keep.get();
    const float stamp = static_cast<float>(Time::realtimeSinceStartup());
    s->BackgroundLoadRequest = stamp;
    player->Stop();
    // The new file has not shown its opening frame yet, so the next seek near the start must not
    // take the shortcut for a prepared video.
    videoPreparedForStart = false;
    player->SetUrl(BackgroundVideoPath);
    // Frees the seek gate from a seek on the previous video, so the one started below does not
    // have to wait for it.
    SeekingBuiltinBackgroundVideo = false;
    // Raised before Prepare because the error listener lowers it; set afterwards, it could
    // overwrite an error already reported.
    loadingBackgroundVideo = true;
    player->Prepare();
    Log("Preparing Background");
    co_await WaitUntil([this, player, stamp] {
        return player->isPrepared() || !loadingBackgroundVideo || LoadSuperseded(stamp);
    });
    if (LoadSuperseded(stamp)) co_return;
    if (!player->isPrepared()) {
        BackgroundVideo->SetActive(false);
        loadingBackgroundVideo = false;
        SetBackgroundFrame();
        SetBackgroundImageActive();
        co_return;
    }
    BackgroundVideo->SetActive(true);
    Log("Background Video Prepared");
    // Must be set before the seek and SetBackgroundFrame below: the seek passes over a video that
    // is not loaded, and the opacity is applied only to a loaded one.
    BackgroundLoaded = true;
    co_await WaitUntil([player, stamp] { return player->hasFrame() || LoadSuperseded(stamp); });
    if (LoadSuperseded(stamp)) co_return;
    for (int track = 0; track < player->audioTrackCount(); ++track) player->EnableAudioTrack(track, false);
    player->SetAudioOutputMode(VideoAudioOutputMode::None);
    Log("Play Background");
    // loadingBackgroundVideo is still true here and is lowered at the end of a seek that runs
    // through.
    StartCoroutine(SeekBackgroundVideoTime(0, false));
    SetBackgroundFrame();
    SetBackgroundImageActive();
}

// Moves the active player to the track's place and leaves it playing or paused to match the track.
// Past the opening frames it sets the time and waits for a picture; near the start it restarts the
// video instead. A video that is not shown goes straight to the end, where the seek counts as
// completed. A newer seek request makes this one leave early.
Routine Background::SeekBackgroundVideoTime(int videoSeekFrameBuffer, bool forcePlay) {
    SceneSingleton* s = State();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!s || !media) co_return;
    BuildLayerObjects();
    std::shared_ptr<VideoPlayer> keep = ActivePlayer();
    VideoPlayer* player = keep.get();
    const int localSeekRequest = media->seekRequest;
    auto changed = [localSeekRequest] { return SeekChanged(localSeekRequest); };
    auto quietLog = [](const std::string& line) {
        MIDIControl* m = MIDIControl::Instance.Get();
        if (m && !m->disableSeekLogging) Log(line);
    };

    Log("SeekBackgroundVideoTime");
    // Only one seek works on the player at a time. A later one waits here, and gives up if an even
    // newer request arrives or a video is still loading.
    if (SeekingBuiltinBackgroundVideo) {
        const double start = Time::realtimeSinceStartup();
        co_await WaitUntil([this, localSeekRequest, start] {
            return !SeekingBuiltinBackgroundVideo || SeekChanged(localSeekRequest) ||
                   loadingBackgroundVideo || TimedOut(start);
        });
        if (changed() || loadingBackgroundVideo) co_return;
    }
    backgroundVideoSeekCompleted = false;
    SeekingBuiltinBackgroundVideo = true;
    player->Pause();
    if (videoSeekFrameBuffer > 0) Log("videoSeekFrameBuffer: " + std::to_string(videoSeekFrameBuffer));

    const bool shown = s->BackgroundOn && s->BackgroundImageOn && BackgroundVideo &&
                       BackgroundVideo->activeInHierarchy() && BackgroundLoaded;
    if (shown) {
        co_await WaitUntil(
            [player, localSeekRequest] { return player->isPrepared() || SeekChanged(localSeekRequest); });
        if (changed()) {
            // Every early exit past the gate has to lower this flag, or the next seek would wait
            // at the gate until its time limit.
            SeekingBuiltinBackgroundVideo = false;
            co_return;
        }
        float length = GetBackgroundVideoLength();
        // A player that knows no length yet counts one second, so the remainder stays a number.
        if (!(length > 0)) length = 1;
        // A track longer than the video repeats it: 75 s into the track with a 30 s video gives 15
        // s. A negative track time keeps its sign and ends up in the restart branch.
        const float t = std::fmod(media->trackTime, length);
        Log("Video Time before frame = : " + std::to_string(t));
        // The waits below depend on these events. They are switched on and the flag cleared before
        // any playback, so a report from an earlier seek cannot end a wait.
        player->SetSendFrameReadyEvents(true);
        backgroundVideoFrameIsReady = false;
        // The value -1 means that no position was set and the start section further down is passed
        // over.
        float timeSet = -1;
        bool skipToEnd = false;
        // The frame is the same share of the frame count as the time is of the length: 15 s of 30
        // s with 900 frames gives 450. A count of zero gives frame 0 and so the restart branch.
        const double f = static_cast<double>(t) / length * static_cast<double>(player->frameCount());
        const int frame = std::isfinite(f) ? static_cast<int>(f) : 0;
        const float playerLength = static_cast<float>(player->length());

        if (frame > 3) {
            timeSet = t;
            quietLog("BackgroundPlayerTimeSet: " + std::to_string(t));
            if (t > 0 && t < playerLength) {
                player->Pause();
                quietLog("Setting Time to: " + std::to_string(t));
                // Cleared before SetTime, since the completion event may come at any moment after
                // it.
                actualBackgroundVideoSeekCompleted = false;
                player->SetTime(t);
                // One frame short of the target, so that the wait below, which needs a greater
                // number, ends on the target itself: for frame 450 it holds 449 and ends at 450.
                backgroundVideoSeekFrame = frame - 1;
                co_await WaitUntil([this, localSeekRequest] {
                    return actualBackgroundVideoSeekCompleted || SeekChanged(localSeekRequest);
                });
                // The player runs only until it delivers a picture from the new position and is
                // paused again below.
                player->Play();
                quietLog("Waiting on backgroundVideo seek 1");
                co_await WaitUntil([this, localSeekRequest] {
                    return backgroundVideoFrameIsReady || SeekChanged(localSeekRequest);
                });
                // A report of frame 0 means the picture still comes from the beginning, so for
                // times past one second the time is set once more and a later frame awaited.
                if (backgroundVideoFrame == 0) {
                    quietLog("SeekBackgroundVideoTime backgroundVideoFrame == 0 after time set: " +
                             std::to_string(t));
                    if (t > 1) {
                        player->Pause();
                        player->SetTime(t);
                        player->Play();
                        co_await WaitUntil([this, localSeekRequest] {
                            return backgroundVideoFrame >= 1 || SeekChanged(localSeekRequest);
                        });
                    }
                    Log("backgroundVideoFrame > 0 :" + std::to_string(backgroundVideoFrame));
                    timeSet = -1;
                }
                quietLog("Finished Waiting on backgroundVideo seek 1");
                player->Pause();
                // The player has left the beginning, so a later seek to the start has to restart
                // the video.
                videoPreparedForStart = false;
            } else {
                timeSet = -1;
                player->Pause();
                videoPreparedForStart = false;
            }
        } else if (forcePlay || !videoPreparedForStart || s->playing) {
            player->Stop();
            // Hides the quad during the restart; the opacity setting is put back once the first
            // frame has arrived.
            SetBackgroundVideoOpacity(0);
            player->Play();
            timeSet = 0;
            Log("Waiting on backgroundVideo seek 2");
            co_await WaitUntil([this, localSeekRequest] {
                return backgroundVideoFrameIsReady || SeekChanged(localSeekRequest);
            });
            Log("Finished Waiting on backgroundVideo seek 2");
            if (s->playing || forcePlay || s->isRenderingAudio) {
                // The player is already running from the beginning, so the start section below
                // must not start it a second time.
                skipToEnd = true;
            } else {
                player->Pause();
            }
            SetBackgroundVideoOpacity(s->BackgroundImageOpacity / 100);
            videoPreparedForStart = true;
        }

        player->SetSendFrameReadyEvents(false);
        if (changed()) {
            SeekingBuiltinBackgroundVideo = false;
            co_return;
        }
        // Evaluated again after the waits, because playback may have started or stopped in the
        // meantime.
        const bool running = s->playing || forcePlay || s->isRenderingAudio;
        if (timeSet != -1 && !skipToEnd && running) {
            player->SetPlaybackSpeed(1);
            player->SetSendFrameReadyEvents(true);
            if (frame > 10) {
                // Forgets the frame number from the positioning above, so only a frame delivered
                // after this Play can end the wait.
                backgroundVideoFrame = -1;
                player->Play();
                Log("waiting here - backgroundVideoSeekFrame: " + std::to_string(backgroundVideoSeekFrame));
                // Also ends on a newer seek or after the longest wait: a video that shows no further
                // frame would otherwise hold every later seek.
                const double start = Time::realtimeSinceStartup();
                co_await WaitUntil([this, localSeekRequest, start] {
                    return backgroundVideoSeekFrame < backgroundVideoFrame || SeekChanged(localSeekRequest) ||
                           TimedOut(start);
                });
                if (changed()) {
                    SeekingBuiltinBackgroundVideo = false;
                    co_return;
                }
                videoPreparedForStart = false;
            } else {
                // Only frames 4 to 10 come here: lower ones either set skipToEnd or leave timeSet
                // at -1. Any frame past the first is enough to go on.
                player->Play();
                const double start = Time::realtimeSinceStartup();
                co_await WaitUntil([this, start] {
                    return (backgroundVideoFrameIsReady && backgroundVideoFrame > 0) || TimedOut(start);
                });
                player->SetSendFrameReadyEvents(false);
                videoPreparedForStart = false;
            }
        }
    }
    // Reached both after a full seek and when the video is not shown, so whoever watches these
    // flags is not held up by a hidden background. An abandoned seek leaves
    // backgroundVideoSeekCompleted false for its successor to set.
    backgroundVideoSeekCompleted = true;
    SeekingBuiltinBackgroundVideo = false;
    player->SetSendFrameReadyEvents(false);
    loadingBackgroundVideo = false;
}

// The argument is ignored; the media control does the recolouring, and without one nothing
// happens.
void UIManager::UpdateBackgroundMode(bool /*unused*/) {
    if (MIDIControl* media = MIDIControl::Instance.Get()) media->ColorizeBackground();
}
