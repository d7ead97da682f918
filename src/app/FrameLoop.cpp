#include "app/FrameLoop.h"

#include <algorithm>
#include <array>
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
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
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

bool IdleFrames::SkipsFrame(bool quiet, double now) {
    skippedLast_ = quiet && !skippedLast_ && Settled(now);
    return skippedLast_;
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
    // Live keys and clicked keys light and fade while they are held, and so do the file's keys
    // held on the pedal's hold. A file's key held by the pause stands as it is: only its sparks
    // move, and they note their own motion.
    const bool holdFades = s->SustainHoldOn && !s->pianoRollMode;
    auto changes = [&](const KeyNoteState& k) {
        return k.Velocity > 0 && (k.Live == 1 || k.MouseNote || k.EditorNote || holdFades);
    };
    return std::any_of(midi->MIDIOnOffArray.begin(), midi->MIDIOnOffArray.end(), changes) ||
           std::any_of(midi->NotesOnOffArray.begin(), midi->NotesOnOffArray.end(), changes);
}

namespace {

// The keys' two particle systems (main, streaklets), either empty.
std::array<ParticleSystem*, 2> SparkSystems() {
    const UIManager* ui = UIManager::Instance.Get();
    if (!ui) return {nullptr, nullptr};
    return {ui->emitterSystem.Get(), ui->streakletEmitterSystem.Get()};
}

// Their renderers, either empty.
std::array<const ParticleSystemRenderer*, 2> SparkRenderers() {
    std::array<const ParticleSystemRenderer*, 2> renderers{};
    const std::array<ParticleSystem*, 2> systems = SparkSystems();
    for (size_t i = 0; i < systems.size(); ++i)
        renderers[i] = systems[i] ? systems[i]->GetComponent<ParticleSystemRenderer>().Get() : nullptr;
    return renderers;
}

// Adds the materials `renderer` draws with.
void AddMaterials(const Renderer* renderer, std::vector<const Material*>& materials) {
    if (!renderer) return;
    for (const std::shared_ptr<Material>& m : renderer->sharedMaterials())
        if (m) materials.push_back(m.get());
}

// The materials the sparks draw with.
std::vector<const Material*> SparkMaterials() {
    std::vector<const Material*> materials;
    for (const ParticleSystemRenderer* r : SparkRenderers()) AddMaterials(r, materials);
    return materials;
}

}  // namespace

void BandMotion::Frame() {
    const unsigned long count = Engine::MotionCount();
    const KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    const VideoPlayer* player = keyboard ? keyboard->ShownSaberPlayer() : nullptr;
    const VideoPlayer* texture = keyboard ? keyboard->ShownNoteTexturePlayer() : nullptr;
    const uint64_t pictures = player ? player->presentedFrameCount() : 0;
    const uint64_t texturePictures = texture ? texture->presentedFrameCount() : 0;
    // A video notes motion once in a frame that shows its new picture; a particle system, once
    // in each of its steps.
    const bool band = player == player_ && pictures != pictures_;
    const bool notes = texture == texturePlayer_ && texturePictures != texturePictures_;
    const std::array<ParticleSystem*, 2> systems = SparkSystems();
    unsigned long sparkMotions = 0;
    bool sameSystems = true;
    for (size_t i = 0; i < systems.size(); ++i) {
        sparkMotions += systems[i] ? systems[i]->motionsNoted() : 0;
        sameSystems &= systems[i] == sparkSystems_[i];
        sparkSystems_[i] = systems[i];
    }
    const unsigned long sparks = sameSystems ? sparkMotions - sparkMotions_ : 0;
    if (player != player_ || texture != texturePlayer_ || !sameSystems ||
        count - motionCount_ > unsigned(band) + unsigned(notes) + sparks)
        onlyBand_ = false;
    bandMoved_ |= band;
    textureMoved_ |= notes;
    sparksMoved_ |= sparks > 0;
    sparkMotions_ = sparkMotions;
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

// The parts of `a` outside `b`: the rows below and above it, and beside it in its rows.
std::vector<Rect> Outside(const Rect& a, const Rect& b) {
    std::vector<Rect> out;
    auto add = [&](float x0, float y0, float x1, float y1) {
        if (x1 > x0 && y1 > y0) out.emplace_back(x0, y0, x1 - x0, y1 - y0);
    };
    const float y0 = std::max(a.y, b.y), y1 = std::min(a.yMax(), b.yMax());
    add(a.x, a.y, a.xMax(), std::min(b.y, a.yMax()));
    add(a.x, std::max(b.yMax(), a.y), a.xMax(), a.yMax());
    add(a.x, y0, std::min(b.x, a.xMax()), y1);
    add(std::max(b.xMax(), a.x), y0, a.xMax(), y1);
    return out;
}

// Rects that overlap joined into one, so no part of the window is drawn twice.
void JoinOverlapping(std::vector<Rect>& rects) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (Intersect(rects[i], rects[j])) {
                    rects[i] = RectUnion(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<long>(j));
                    joined = true;
                    break;
                }
    }
}

}  // namespace

bool BandMotion::SparksGlow() {
    for (const ParticleSystemRenderer* renderer : SparkRenderers()) {
        if (!renderer) continue;
        for (const Camera* camera : Camera::All())
            if (camera->isActiveAndEnabled() && !camera->targetTexture && camera->postProcessing &&
                renderer->VisibleTo(camera->cullingMask))
                return true;
    }
    return false;
}

std::vector<Rect> BandMotion::SparksNow(int width, int height) {
    std::vector<Rect> rects;
    const float edge = SparksGlow() ? kSparksGlow : kEdge;
    for (const ParticleSystemRenderer* renderer : SparkRenderers()) {
        const std::optional<Bounds> box = renderer ? renderer->DrawnBounds() : std::nullopt;
        if (!box) continue;
        const Matrix4x4 world = renderer->transform()->localToWorldMatrix();
        // Every camera of the window that draws the system.
        for (const Camera* camera : Camera::All()) {
            if (!camera->isActiveAndEnabled() || camera->targetTexture || !renderer->VisibleTo(camera->cullingMask))
                continue;
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (int c = 0; c < 8; ++c) {
                const Vector3 p = camera->WorldToScreenPoint(world.MultiplyPoint(box->Corner(c)));
                if (!camera->orthographic && p.z <= 0) {
                    // Behind the eye: it may reach anywhere.
                    x0 = y0 = -1e30f, x1 = y1 = 1e30f;
                    break;
                }
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            if (const std::optional<Rect> r = WithEdge(Rect(x0, y0, x1 - x0, y1 - y0), width, height, edge))
                rects.push_back(*r);
        }
    }
    JoinOverlapping(rects);
    return rects;
}

void BandMotion::Drawn(bool whole, int width, int height) {
    onlyBand_ = true;
    bandMoved_ = textureMoved_ = sparksMoved_ = false;
    // The sparks' area since the last whole picture: the parts kept since differ from what they
    // show now only there.
    std::vector<Rect> now = SparksNow(width, height);
    if (!whole && sparkArea_) now.insert(now.end(), sparkArea_->begin(), sparkArea_->end());
    JoinOverlapping(now);
    sparkArea_ = std::move(now);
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
        notes_ && !Empty(*notes_) ? WithEdge(*notes_, width, height, NotesGlow(height)) : std::nullopt;
    // Where the notes lie under the band, its parts show both videos' frames; beside them, the
    // saber's alone, so they are drawn again only once its own loop comes round.
    const std::optional<Rect> under =
        notes && band && Intersect(*notes, *band) ? std::optional(RectIntersection(*band, *notes)) : std::nullopt;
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
        if (!Empty(anew) && !notes_) {
            // Where the notes lie is not known: they may lie under all of it.
            parts.push_back({anew, false, {saberFrame, textureFrame}, {}});
        } else if (!Empty(anew) && under) {
            // The notes' columns: here, or with what lies beneath below when the texture moved.
            const Rect over = RectIntersection(anew, *notes);
            if (!textureMoved_ && !Empty(over)) parts.push_back({over, false, {saberFrame, textureFrame}, {}});
            for (const Rect& r : Outside(anew, *notes)) parts.push_back({r, false, {saberFrame}, {}});
        } else if (!Empty(anew)) {
            parts.push_back({anew, false, {saberFrame}, {}});
        }
    }
    if (textureMoved_) {
        if (!notes_) return std::nullopt;  // where the notes lie is not known
        if (under) {
            // Notes under the band: drawn anew there with the saber's draw and what lies beneath;
            // the notes beside it a part of their own, which shows the note texture alone.
            parts.push_back({*under, true, {saberFrame, textureFrame}, {}});
            for (const Rect& r : Outside(*notes, *band)) parts.push_back({r, true, {textureFrame}, {}});
        } else if (notes) {
            parts.push_back({*notes, true, {textureFrame}, {}});
        }
    }
    if (sparksMoved_ || (sparkArea_ && !sparkArea_->empty())) {
        if (!sparkArea_) return std::nullopt;  // where the last picture's sparks lie is not known
        std::vector<Rect> rects = SparksNow(width, height);
        // Sparks gone: a whole picture, so the parts kept with them in it go.
        if (rects.empty() && !sparkArea_->empty()) return std::nullopt;
        // All of their area since the last whole picture, each time anew and after the parts
        // copied over it. Sparks that glow are drawn with what lies beneath them, their glow made
        // anew near them; else over the kept picture before the moving draws, theirs among them.
        rects.insert(rects.end(), sparkArea_->begin(), sparkArea_->end());
        JoinOverlapping(rects);
        const bool glow = SparksGlow();
        // The parts before draw the sparks only for them to be drawn over: they leave them out.
        if (!glow) {
            const std::vector<const Material*> sparks = SparkMaterials();
            for (RegionPart& part : parts) part.leftOut = sparks;
        }
        for (const Rect& r : rects) parts.push_back({r, glow, {}, {}});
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
    AddMaterials(keyboard ? keyboard->keyboardSaberRenderer.Get() : nullptr, materials);
    // Sparks drawn straight into the window move by themselves as the band does.
    if (!SparksGlow())
        for (const ParticleSystemRenderer* r : SparkRenderers()) AddMaterials(r, materials);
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
                // Motion alone: where only the saber band (the note texture, the sparks) moved
                // since the kept picture, the band (the notes, the sparks) are drawn anew over it;
                // else a whole picture, kept for the next when only they moved since the last.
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
            band.Drawn(whole, window.DrawableWidth(), window.DrawableHeight());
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
        const bool quiet = !input && !Time::manualClock() && !IdleFrames::Rendering() && !IdleFrames::SceneBusy();
        if (idle.SkipsFrame(quiet, Time::realtimeSinceStartup())) {
            Engine::PaceFrame(refresh > 0 ? refresh : 60);
            continue;
        }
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
