#include "app/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "app/DrawFrame.h"
#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/core/file_activation.h"
#include "platform/core/main_queue.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "platform/media/video.h"
#include "platform/render/device.h"
#include "platform/render/scene.h"
#include "playback/MIDIControl.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {
long framesDrawn = 0, bandFramesDrawn = 0;
std::vector<RegionPart> partsDrawnAnew;
}  // namespace

long FramesDrawnByLoop() { return framesDrawn; }
long BandFramesDrawnByLoop() { return bandFramesDrawn; }
std::vector<RegionPart> PartsDrawnAnewByLoop() { return partsDrawnAnew; }

bool IdleFrames::ShouldDraw(bool busy, bool moved, double now) {
    if (busy) lastBusy_ = now;
    motionPending_ |= moved;
    const bool draw = !drawnOnce_ || now - lastBusy_ < kGraceSeconds ||
                      (motionPending_ && now - lastDraw_ >= kMotionInterval);
    if (draw) {
        drawnOnce_ = true;
        motionPending_ = false;
        lastDraw_ = now;
    }
    return draw;
}

bool IdleFrames::ShouldDrawWhileRendering(bool input, double now) {
    if (input) lastBusy_ = now;
    const bool draw = now - lastBusy_ < kGraceSeconds || now - lastDraw_ >= kRenderPreviewInterval;
    if (draw) lastDraw_ = now;
    return draw;
}

bool IdleFrames::Rendering() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    return s && s->sceneInitialized && (s->isRenderingVideo || s->isRenderingAudio);
}

bool IdleFrames::SceneBusy() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !s->sceneInitialized) return true;  // start-up shows its progress
    if (s->playing || s->isRecording || s->isCreatingVideo || s->isRenderingVideo || s->isRenderingAudio)
        return true;
    const MIDIControl* midi = MIDIControl::Instance.Get();
    if (!midi) return false;
    if (midi->seeking || midi->loading) return true;
    // Live keys and clicked keys light and fade while they are held.
    for (const KeyNoteState& k : midi->MIDIOnOffArray)
        if (k.Velocity > 0) return true;
    for (const KeyNoteState& k : midi->NotesOnOffArray)
        if (k.Velocity > 0) return true;
    return false;
}

void BandMotion::Frame() {
    const unsigned long count = Engine::MotionCount();
    const KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    const VideoPlayer* player = keyboard ? keyboard->ShownSaberPlayer() : nullptr;
    const VideoPlayer* texture = keyboard ? keyboard->ShownNoteTexturePlayer() : nullptr;
    const uint64_t pictures = player ? player->presentedFrameCount() : 0;
    const uint64_t texturePictures = texture ? texture->presentedFrameCount() : 0;
    // A video notes motion once in a frame that shows its new picture.
    const bool band = player == player_ && pictures != pictures_;
    const bool notes = texture == texturePlayer_ && texturePictures != texturePictures_;
    if (player != player_ || texture != texturePlayer_ || count - motionCount_ > unsigned(band) + unsigned(notes))
        onlyBand_ = false;
    bandMoved_ |= band;
    textureMoved_ |= notes;
    motionCount_ = count;
    player_ = player;
    texturePlayer_ = texture;
    pictures_ = pictures;
    texturePictures_ = texturePictures;
}

namespace {

// `r` grown by `edge` and cut to the window.
std::optional<Rect> WithEdge(const Rect& r, int width, int height, float edge = BandMotion::kEdge) {
    const float x0 = std::max(0.0f, std::floor(r.x - edge));
    const float y0 = std::max(0.0f, std::floor(r.y - edge));
    const float x1 = std::min(static_cast<float>(width), std::ceil(r.xMax() + edge));
    const float y1 = std::min(static_cast<float>(height), std::ceil(r.yMax() + edge));
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Empty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

bool Intersect(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}


// Where the band's current picture is lit, in the window (empty when it is black all over).
std::optional<Rect> LitRect() {
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    return keyboard ? keyboard->SaberScreenRect(keyboard->SaberLitUV()) : std::nullopt;
}

}  // namespace

void BandMotion::Drawn(bool whole) {
    onlyBand_ = true;
    bandMoved_ = textureMoved_ = false;
    lit_ = LitRect();
    // Where the notes read the note texture: the pictures drawn anew leave them where they were.
    const std::vector<Rect> readers = GraphicsDevice::TakeReaders();
    TrackNoteTexture();
    if (!whole) return;
    notes_ = Rect(0, 0, 0, 0);
    for (const Rect& r : readers) notes_ = RectUnion(*notes_, r);
}

namespace {

// The parts drawn anew over the kept picture, the band's two draws as one there: over the kept
// picture under it, the rounding between them is all that tells the two apart.
bool DrawnInParts(Window& window, const std::vector<RegionPart>& parts) {
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    const bool one = keyboard && keyboard->DrawSaberInOneDraw(true);
    const long copied = PartsCopiedAgain();
    const bool drawn = DrawFrameRegion(window, parts, BandMotion::Materials());
    if (one) keyboard->DrawSaberInOneDraw(false);
    // A part copied shows the videos' pictures as much as one drawn: their next pictures ask frames.
    if (PartsCopiedAgain() != copied && keyboard) {
        if (VideoPlayer* player = keyboard->ShownSaberPlayer())
            if (const std::shared_ptr<Texture> picture = player->texture()) picture->MarkSampled();
        const bool notes = std::any_of(parts.begin(), parts.end(), [](const RegionPart& p) { return p.beneath; });
        if (notes && keyboard->noteTextureRenderTexture) keyboard->noteTextureRenderTexture->MarkSampled();
    }
    return drawn;
}

}  // namespace

void BandMotion::TrackNoteTexture() {
    const KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    GraphicsDevice::TrackReaders(keyboard ? keyboard->noteTextureRenderTexture.get() : nullptr);
}

std::optional<std::vector<RegionPart>> BandMotion::DrawnAnew(int width, int height) const {
    const std::optional<Rect> band = Region(width, height);
    std::vector<RegionPart> parts;
    // What the parts show: the videos loop, and a part drawn with the same frames over the same
    // kept picture is the same part. The band's parts show the saber's frame, and where the notes
    // lie under the band, the note texture's in the kept picture they are drawn over. The notes
    // away from the band show the note texture's: the glow made anew near them reads the band
    // only in its widest, faintest levels, and as the band drawn anew keeps the glow of the last
    // whole picture, they keep the band's far glow of when they were drawn.
    const KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    const VideoPlayer* saber = keyboard ? keyboard->ShownSaberPlayer() : nullptr;
    const VideoPlayer* texture = keyboard ? keyboard->ShownNoteTexturePlayer() : nullptr;
    const int64_t saberFrame = saber ? saber->frame() : -1, textureFrame = texture ? texture->frame() : -1;
    std::optional<Rect> notes =
        notes_ && !Empty(*notes_) ? WithEdge(*notes_, width, height, kNotesGlow) : std::nullopt;
    const bool notesUnderBand = !notes_ || (notes && band && Intersect(*notes, *band));
    if (band && bandMoved_) {
        const std::optional<Rect> lit = LitRect();
        Rect anew = *band;
        if (lit && lit_) {
            // The lit parts, now and before, within the band.
            const Rect both = RectUnion(*lit, *lit_);
            const std::optional<Rect> grown = Empty(both) ? std::nullopt : WithEdge(both, width, height);
            const float x0 = grown ? std::max(band->x, grown->x) : 0, y0 = grown ? std::max(band->y, grown->y) : 0;
            const float x1 = grown ? std::min(band->xMax(), grown->xMax()) : 0;
            const float y1 = grown ? std::min(band->yMax(), grown->yMax()) : 0;
            anew = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }
        if (!Empty(anew))
            parts.push_back({anew, false, notesUnderBand ? std::vector<int64_t>{saberFrame, textureFrame}
                                                         : std::vector<int64_t>{saberFrame}});
    }
    if (textureMoved_) {
        if (!notes_) return std::nullopt;  // where the notes lie is not known
        if (notes && notesUnderBand) {
            // Notes under the band: drawn anew with all of it, the saber's draw and what lies beneath.
            parts.clear();
            notes = RectUnion(*notes, *band);
            parts.push_back({*notes, true, {saberFrame, textureFrame}});
        } else if (notes) {
            parts.push_back({*notes, true, {textureFrame}});
        }
    }
    return parts;
}

std::optional<Rect> BandMotion::Region(int width, int height) {
    const KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    std::optional<Rect> quad = keyboard ? keyboard->SaberScreenRect() : std::nullopt;
    return quad ? WithEdge(*quad, width, height) : std::nullopt;
}

std::vector<const Material*> BandMotion::Materials() {
    std::vector<const Material*> materials;
    const KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    if (const Renderer* r = keyboard ? keyboard->keyboardSaberRenderer.Get() : nullptr)
        for (const std::shared_ptr<Material>& m : r->sharedMaterials())
            if (m) materials.push_back(m.get());
    return materials;
}

void RunFrameLoop(Window& window, long frameLimit, std::vector<std::string> openedFiles,
                  const std::function<bool()>& stop) {
    IdleFrames idle;
    BandMotion band;
    bool input = false, userInput = false, drawn = false, whole = true;
    BandMotion::TrackNoteTexture();
    // The hook runs after the frame's updates, so their motion counts for this very frame.
    Engine::SetDrawHook([&] {
        const double now = Time::realtimeSinceStartup();
        band.Frame();
        whole = true;
        if (IdleFrames::Rendering()) {
            Engine::TakeMotion();  // the render's own steps, not the window's
            drawn = idle.ShouldDrawWhileRendering(userInput, now);
            if (drawn) {
                ForgetKeptFrame();
                DrawFrame(window);
            }
        } else {
            drawn = idle.ShouldDraw(input | IdleFrames::SceneBusy(), Engine::TakeMotion(), now);
            if (drawn && !idle.Settled(now)) {
                // Input or a running scene: whole pictures, none kept.
                ForgetKeptFrame();
                DrawFrame(window);
            } else if (drawn) {
                // Motion alone: where only the saber band (and the note texture) moved since the
                // kept picture, the band (and the notes) are drawn anew over it; else a whole
                // picture, kept for the next when only they moved since the last.
                const std::optional<std::vector<RegionPart>> region =
                    band.OnlyBand() ? band.DrawnAnew(window.DrawableWidth(), window.DrawableHeight())
                                    : std::nullopt;
                if (region && DrawnInParts(window, *region)) {
                    ++bandFramesDrawn;
                    partsDrawnAnew = *region;
                    whole = false;
                } else if (region) {
                    DrawFrameAndKeep(window, BandMotion::Materials());
                } else {
                    ForgetKeptFrame();
                    DrawFrame(window);
                }
            }
        }
        if (drawn) {
            band.Drawn(whole);
            ++framesDrawn;
        }
    });

    int refresh = Window::GetScreen().refreshRate;
    int swapInterval = -2;  // not applied yet
    for (long frame = 0; frameLimit == 0 || frame < frameLimit; ++frame) {
        const WindowEvents events = window.PollEvents();
        if (events.quit || Engine::quitRequested() || (stop && stop())) break;
        // Work posted from other threads (loads, dialogs) may change what is shown.
        userInput = events.activity;
        input = userInput || MainQueue::PendingCount() > 0;
        drawn = false;
        Engine::RunFrame();
        if (!openedFiles.empty() && SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized) {
            for (const std::string& file : openedFiles) FileActivation::Activate(file);
            openedFiles.clear();
        }
        if (int wanted = Time::vSyncCount() > 0 ? 1 : 0; wanted != swapInterval) {
            window.SetSwapInterval(wanted);
            swapInterval = wanted;
        }
        // An undrawn frame keeps the last picture on screen.
        if (drawn) ShowFrame(window);
        Engine::PaceFrame(refresh > 0 ? refresh : 60);
    }
    Engine::SetDrawHook({});
    GraphicsDevice::TrackReaders(nullptr);
}
