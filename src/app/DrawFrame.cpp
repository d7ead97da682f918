#include "app/DrawFrame.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "app/SceneSingleton.h"
#include "platform/render/device.h"
#include "platform/render/post.h"
#include "platform/render/present.h"
#include "platform/render/scene.h"
#include "platform/ui/draw.h"
#include "platform/devices/window.h"

namespace {

// The last whole picture (where the window does not keep it itself), and the same before the
// moving materials' first draw.
struct KeptPictures {
    bool kept = false;
    int width = 0, height = 0;
    std::shared_ptr<RenderTexture> whole, before;
    // Where copies into the window wait to go in at once (see DrawFrameRegion).
    std::shared_ptr<RenderTexture> staged;
    // The window's back buffer holds the picture: it is shown in place, never swapped.
    bool inPlace = false;
    // Parts drawn anew over this picture, each with what it showed: a looping video shows the
    // same pictures again, and the same part is then copied, not drawn. A part whose kept
    // picture before the moving draws was made anew keeps `before` of it too.
    struct Part {
        Rect rect;
        std::vector<int64_t> shows;
        std::shared_ptr<RenderTexture> picture, before;
    };
    std::vector<Part> parts;
    long long partPixels = 0;
};

// What the kept parts may hold at most (176 MB): the band's and the notes' parts over the default
// videos' loops in a 1280x720 window, the notes' glow edge with them (about 160 MB, most of it the
// notes' parts and what lay before the moving draws there). Past it a part is drawn each time it
// comes round, and the notes' parts are the costliest to draw.
constexpr long long kKeptPartPixels = 44LL << 20;

// How ShowFrame shows the last picture drawn: swapped, or in place, all or `regions` of it.
struct Showing {
    bool inPlace = false;
    bool whole = true;
    std::vector<Rect> regions;
};
Showing showing;
long partsCopiedAgain = 0;

KeptPictures& Kept() {
    static KeptPictures kept;
    static const bool registered = (OnRenderContextLost([] { kept = {}; }), true);
    (void)registered;
    return kept;
}

// A texture that keeps pixels copied as they stand. The copies convert nothing, so it needs no
// sRGB encoding, and without it a software rasteriser copies into and out of it for less.
std::shared_ptr<RenderTexture> KeptTexture(int width, int height) {
    return RenderTexture::Create(width, height, 0, TextureFormat::RGBA8, false, true);
}

// `kept` at the window's size, made when missing.
RenderTexture& Sized(std::shared_ptr<RenderTexture>& kept, const Window& window) {
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    if (!kept || kept->width() != w || kept->height() != h) kept = KeptTexture(w, h);
    return *kept;
}

bool Fits(const std::shared_ptr<RenderTexture>& kept, const Window& window) {
    return kept && kept->width() == window.DrawableWidth() && kept->height() == window.DrawableHeight();
}

// How an opaque panel hides the window: all of it (the welcome), or a strip of its full height
// from its left or right edge (the settings window), beside which `shown` is the part seen.
enum class Cover { None, Whole, Side };
Cover WindowCover(const Window& window, const UIRenderer::CanvasBatches& ui, Rect& shown) {
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    const std::optional<Rect> cover = UIRenderer::OpaqueCover(ui, w, h);
    if (!cover || cover->y > 0 || cover->yMax() < h) return Cover::None;
    const bool left = cover->x <= 0, right = cover->xMax() >= w;
    if (left && right) return Cover::Whole;
    // Only whole columns hidden count.
    const float x0 = left ? std::floor(cover->xMax()) : 0;
    const float x1 = right ? std::ceil(cover->x) : static_cast<float>(w);
    if ((!left && !right) || x1 - x0 >= w) return Cover::None;
    shown = Rect(x0, 0, x1 - x0, static_cast<float>(h));
    return Cover::Side;
}

// Where the last picture drawn showed the scene beside an opaque side panel, at its window size.
struct ShownBeside {
    bool known = false;
    int width = 0, height = 0;
    Rect shown;
};
ShownBeside lastShownBeside;

void DrawPicture(Window& window, const Rect* region) {
    // While a video renders, the encoder's own draw of the main camera is the frame's one scene
    // draw, and the audio pass needs none: the window shows the render panel and its preview.
    const SceneSingleton* scene = SceneSingleton::Instance.Get();
    Camera* main = scene && (scene->isRenderingVideo || scene->isRenderingAudio) ? scene->mainCamera.Get() : nullptr;
    const bool skipMain = main && main->enabled();
    if (skipMain) main->SetEnabled(false);
    // Every enabled camera by depth, the overlay with its main camera; none of the window's where
    // an opaque panel hides the whole window (nor do the videos they show ask for pictures then).
    // The UI as it stands tells both and its print; its batches are let go before the scene is
    // drawn: held across the scene's draw, the same batches cost a software rasteriser twice
    // the time to draw after it.
    const int width = window.DrawableWidth(), height = window.DrawableHeight();
    Cover cover = Cover::None;
    Rect shown;
    UIRenderer::CanvasPrint print;
    {
        const UIRenderer::CanvasBatches ui = UIRenderer::BuildCanvases();
        cover = WindowCover(window, ui, shown);
        print = UIRenderer::Fingerprint(ui, width, height);
    }
    lastShownBeside = {cover == Cover::Side, width, height, shown};
    // A part drawn anew over the kept picture (the saber band) keeps the cameras' kept scene
    // picture and glow: only a whole picture is cut to the part beside the settings window.
    RenderPipeline::RenderFrame(window, region, cover == Cover::Whole,
                                cover == Cover::Side && !region ? &shown : nullptr);
    if (skipMain) main->SetEnabled(true);
    if (cover == Cover::Whole) {
        // The UI is all of the picture: drawn straight, as a copy of its kept picture over the
        // whole window would cost more.
        GraphicsDevice::SetRegion(region);
        UIRenderer::DrawCanvases(UIRenderer::BuildCanvases());
    } else {
        // The settings canvas and its windows over the finished scene, drawn anew only when changed.
        UIRenderer::DrawKeptCanvases(print, UIRenderer::BuildCanvases, width, height, region);
    }
    GraphicsDevice::SetRegion(nullptr);
}

}  // namespace

void DrawFrame(Window& window) {
    DrawPicture(window, nullptr);
    showing = {};
}

void DrawFrameAndKeep(Window& window, const std::vector<const Material*>& moving) {
    KeptPictures& kept = Kept();
    bool captured = false;
    if (!moving.empty())
        GraphicsDevice::SetSplit(moving, false, [&] {
            RenderPipeline::CopyWindowPicture(window, Sized(kept.before, window), false);
            captured = true;
        });
    DrawPicture(window, nullptr);
    GraphicsDevice::SetSplit({}, false);
    if (!captured) kept.before.reset();
    // A display's buffer after a swap holds no known picture: a copy of it is kept, unless it is
    // shown in place.
    kept.inPlace = !window.KeepsPictureAcrossSwaps() && ShowsInPlace(window);
    if (!window.KeepsPictureAcrossSwaps() && !kept.inPlace)
        RenderPipeline::CopyWindowPicture(window, Sized(kept.whole, window), false);
    else
        kept.whole.reset();
    showing = {kept.inPlace, true, {}};
    kept.parts.clear();
    kept.partPixels = 0;
    kept.kept = true;
    kept.width = window.DrawableWidth();
    kept.height = window.DrawableHeight();
}

namespace {

// The kept part drawn at `region` showing `shows`, if any.
const KeptPictures::Part* KeptPart(const KeptPictures& kept, const Rect& region, const std::vector<int64_t>& shows) {
    for (const KeptPictures::Part& p : kept.parts)
        if (p.rect == region && p.shows == shows) return &p;
    return nullptr;
}

// Keeps what the window holds at `region` (and the kept picture before the moving draws, with
// `before`: where they drew there, it was made anew), where there is room.
void KeepPart(KeptPictures& kept, Window& window, const Rect& region, const std::vector<int64_t>& shows, bool before) {
    const int w = static_cast<int>(std::ceil(region.width)), h = static_cast<int>(std::ceil(region.height));
    before = before && Fits(kept.before, window);
    const long long pixels = static_cast<long long>(w) * h * (before ? 2 : 1);
    if (kept.partPixels + pixels > kKeptPartPixels) return;
    KeptPictures::Part part{region, shows, KeptTexture(w, h), nullptr};
    window.MakeCurrent();
    GraphicsDevice::CopyWindowPart(*part.picture, false, region);
    if (before) {
        part.before = KeptTexture(w, h);
        GraphicsDevice::CopyWindowPart(*part.before, false, region, kept.before.get());
    }
    kept.partPixels += pixels;
    kept.parts.push_back(std::move(part));
}

}  // namespace

bool DrawFrameRegion(Window& window, const std::vector<RegionPart>& parts, const std::vector<const Material*>& moving) {
    KeptPictures& kept = Kept();
    const bool keeps = window.KeepsPictureAcrossSwaps() || kept.inPlace;
    if (!kept.kept || kept.width != window.DrawableWidth() || kept.height != window.DrawableHeight() ||
        (!keeps && !Fits(kept.whole, window)))
        return false;
    // The kept copy goes in first, and what is drawn anew goes back into it.
    if (!keeps) RenderPipeline::CopyWindowPicture(window, *kept.whole, true);
    showing = {kept.inPlace, false, {}};
    // Each part where it shows, and the part kept of it when it was drawn showing the same (by
    // its place: parts kept on the way add to them).
    struct Planned {
        const RegionPart* part;
        Rect region;
        std::optional<size_t> again;
    };
    std::vector<Planned> plan;
    for (const RegionPart& part : parts) {
        // Behind an opaque side panel nothing drawn anew shows: a part is cut to beside it. A
        // change of the panel asks a whole picture, so the last one's stands.
        const ShownBeside& beside = lastShownBeside;
        const bool cut = beside.known && beside.width == window.DrawableWidth() && beside.height == window.DrawableHeight();
        const Rect region = cut ? RectIntersection(part.rect, beside.shown) : part.rect;
        if (region.width <= 0 || region.height <= 0) continue;
        const KeptPictures::Part* again = part.shows.empty() ? nullptr : KeptPart(kept, region, part.shows);
        plan.push_back({&part, region, again ? std::optional(size_t(again - kept.parts.data())) : std::nullopt});
    }
    auto area = [](const Rect& r) { return double(r.width) * r.height; };
    // Where the window keeps its picture, what is copied into it goes into `staged` first and
    // from there into the window at once, with the draws that follow: on a software rasteriser
    // each copy into the window is a pass of all its threads.
    std::vector<Rect> staged;
    auto putStaged = [&] {
        if (staged.empty()) return;
        window.MakeCurrent();
        GraphicsDevice::CopyToWindow(*kept.staged, staged);
        staged.clear();
    };
    for (size_t i = 0; i < plan.size();) {
        const Planned& first = plan[i];
        if (first.again) {
            const KeptPictures::Part& again = kept.parts[*first.again];
            showing.regions.push_back(first.region);
            window.MakeCurrent();
            if (keeps) {
                GraphicsDevice::CopyWindowPart(*again.picture, true, first.region, &Sized(kept.staged, window));
                staged.push_back(first.region);
            } else {
                GraphicsDevice::CopyWindowPart(*again.picture, true, first.region);
            }
            if (again.before) GraphicsDevice::CopyWindowPart(*again.before, true, first.region, kept.before.get());
            ++partsCopiedAgain;
            if (!keeps) RenderPipeline::CopyWindowPicture(window, *kept.whole, false, &first.region);
            ++i;
            continue;
        }
        // The parts drawn anew next to it alike, that with it fill a rectangle, are drawn with it
        // at once: each drawing of a part passes over the glow's levels once more.
        size_t end = i + 1;
        Rect region = first.region;
        double covered = area(region);
        for (; end < plan.size(); ++end) {
            const Planned& next = plan[end];
            if (next.again || next.part->beneath != first.part->beneath || next.part->leftOut != first.part->leftOut)
                break;
            const Rect joined = RectUnion(region, next.region);
            bool apart = true;
            for (size_t k = i; k < end && apart; ++k) apart = area(RectIntersection(plan[k].region, next.region)) <= 0;
            if (!apart || area(joined) > covered + area(next.region) + 0.5) break;
            region = joined;
            covered += area(next.region);
        }
        const RegionPart& part = *first.part;
        // Over the kept picture before the moving draws, that picture goes in with the copies.
        const bool overBefore = !part.beneath && !moving.empty() && Fits(kept.before, window);
        if (overBefore && keeps) {
            window.MakeCurrent();
            GraphicsDevice::CopyWindowPicture(*kept.before, true, &region, &Sized(kept.staged, window));
            staged.push_back(region);
        }
        putStaged();
        GraphicsDevice::SetLeftOut(part.leftOut);
        bool drawn = false, before = false;
        // What lies beneath the moving draws glows: its glow is made anew.
        if (part.beneath) PostProcess::RemakeGlowNearRegion();
        if (part.beneath && !moving.empty() && Fits(kept.before, window)) {
            GraphicsDevice::SetSplit(moving, false, [&] {
                RenderPipeline::CopyWindowPicture(window, *kept.before, false, &region);
                before = true;
            });
            DrawPicture(window, &region);
            GraphicsDevice::SetSplit({}, false);
            drawn = true;
        } else if (overBefore) {
            // What stands still as it was before the moving draws, then those draws and what follows.
            if (!keeps) RenderPipeline::CopyWindowPicture(window, *kept.before, true, &region);
            GraphicsDevice::SetSplit(moving, true);
            DrawPicture(window, &region);
            drawn = GraphicsDevice::SplitReached();
            GraphicsDevice::SetSplit({}, false);
        }
        if (!drawn) DrawPicture(window, &region);
        GraphicsDevice::SetLeftOut({});
        for (; i < end; ++i) {
            const Planned& p = plan[i];
            showing.regions.push_back(p.region);
            if (!p.part->shows.empty()) KeepPart(kept, window, p.region, p.part->shows, before);
            if (!keeps) RenderPipeline::CopyWindowPicture(window, *kept.whole, false, &p.region);
        }
    }
    putStaged();
    return true;
}

long PartsCopiedAgain() { return partsCopiedAgain; }

void ShowFrame(Window& window) {
    bool shown = showing.inPlace;
    if (shown && showing.whole) shown = ShowInPlace(window, nullptr);
    else
        for (const Rect& region : showing.regions) shown = shown && ShowInPlace(window, &region);
    if (!shown) {
        // A swap leaves the back buffer with no known picture.
        if (Kept().inPlace) Kept() = {};
        window.Swap();
    }
}

void ForgetKeptFrame() {
    Kept() = {};
    showing = {};
}
