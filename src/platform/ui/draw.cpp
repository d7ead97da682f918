#include "platform/ui/draw.h"

#include <algorithm>
#include <cmath>

#include "platform/render/device.h"
#include "platform/render/material.h"
#include "platform/core/text.h"
#include "platform/ui/layout.h"
#include "platform/devices/window.h"

namespace {

int& DrawCalls() {
    static int n = 0;
    return n;
}

std::shared_ptr<Material> MakeMaterial(const char* shader) {
    auto m = Material::Create(Shader::Find(shader));
    m->name = std::string("UI ") + shader;
    m->SetRenderQueue(RenderQueue::Overlay);
    // The UI draws over whatever is there, in order, and leaves depth alone.
    m->state.blend = true;
    m->state.srcBlend = BlendFactor::SrcAlpha;
    m->state.dstBlend = BlendFactor::OneMinusSrcAlpha;
    m->state.zWrite = false;
    m->state.zTest = CompareFunction::Always;
    m->state.cull = CullMode::Off;
    return m;
}

// The one UI material; the face atlases are set on it before each canvas draws (they grow).
// Both are made again in a new context: the old one's shader programs are gone with it.
Material* UIMaterial() {
    static std::shared_ptr<Material> m;
    static const bool registered = (OnRenderContextLost([] { m.reset(); }), true);
    (void)registered;
    if (!m) m = MakeMaterial("UI/Default");
    m->SetTexture("_FontTex", Font::Get(FontStyle::Regular).atlas());
    m->SetTexture("_FontBoldTex", Font::Get(FontStyle::Bold).atlas());
    return m.get();
}

const std::shared_ptr<Texture> kNoTexture;

UIVertex Blend(const UIVertex (&q)[4], float tx, float ty) {
    auto mix = [](const UIVertex& a, const UIVertex& b, float t) {
        return UIVertex{a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
                        Color::Lerp(a.color, b.color, t)};
    };
    return mix(mix(q[0], q[3], tx), mix(q[1], q[2], tx), ty);
}

// Cuts an upright quad (window units, corners bottom-left, top-left, top-right, bottom-right) to a
// clip rectangle, so clipped graphics need no scissor and still draw with their neighbours.
// False when nothing of it is left.
bool ClipQuad(UIVertex (&q)[4], Rect clip) {
    float x0 = q[0].position.x, y0 = q[0].position.y, x1 = q[2].position.x, y1 = q[2].position.y;
    float w = x1 - x0, h = y1 - y0;
    float cx0 = std::max(x0, clip.x), cy0 = std::max(y0, clip.y);
    float cx1 = std::min(x1, clip.xMax()), cy1 = std::min(y1, clip.yMax());
    if (cx1 <= cx0 || cy1 <= cy0) return false;
    if (cx0 == x0 && cy0 == y0 && cx1 == x1 && cy1 == y1) return true;
    float tx0 = w > 0 ? (cx0 - x0) / w : 0, tx1 = w > 0 ? (cx1 - x0) / w : 1;
    float ty0 = h > 0 ? (cy0 - y0) / h : 0, ty1 = h > 0 ? (cy1 - y0) / h : 1;
    UIVertex out[4] = {Blend(q, tx0, ty0), Blend(q, tx0, ty1), Blend(q, tx1, ty1), Blend(q, tx1, ty0)};
    std::copy(std::begin(out), std::end(out), q);
    return true;
}

bool SameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

void Collect(GameObject* root, UIMeshBuilder& scratch, std::vector<UIRenderer::Batch>& out) {
    WalkUITree(root, [&](const UINode& n) {
        if (n.alpha <= 0) return false;
        if (n.clip && (n.clip->width <= 0 || n.clip->height <= 0)) return false;
        // Upright graphics (no rotation) are clipped on the CPU; turned ones by a scissor.
        const float* m = n.world.m;
        bool upright = m[1] == 0 && m[4] == 0 && m[0] > 0 && m[5] > 0;
        std::optional<Rect> scissor = upright ? std::nullopt : n.clip;
        for (Graphic* g : n.info->graphics) {
            if (!g->enabled()) continue;
            scratch.Clear();
            g->PopulateMesh(scratch, n.alpha);
            for (UIMeshBuilder::Quad& q : scratch.quads) {
                if (q.v[0].color.a <= 0 && q.v[1].color.a <= 0 && q.v[2].color.a <= 0 && q.v[3].color.a <= 0) continue;
                float shift = q.sdf ? (q.bold ? 4.0f : 2.0f) : 0.0f;
                for (UIVertex& v : q.v) {
                    Vector3 p = n.world.MultiplyPoint({v.position.x, v.position.y, 0});
                    v.position = {p.x, p.y};
                    v.uv.x += shift;
                }
                if (upright && n.clip && !ClipQuad(q.v, *n.clip)) continue;
                const std::shared_ptr<Texture>& tex = q.sdf ? kNoTexture : q.texture;
                if (out.empty() || out.back().texture != tex || !SameClip(out.back().clip, scissor))
                    out.push_back({tex, scissor, {}});
                out.back().vertices.insert(out.back().vertices.end(), std::begin(q.v), std::end(q.v));
            }
        }
        return true;
    });
}

}  // namespace

namespace UIRenderer {

int DrawOne(const std::vector<Batch>& batches, RenderTexture* target, int width, int height);

std::vector<Batch> BuildBatches(Canvas* canvas) {
    std::vector<Batch> out;
    if (!canvas || !canvas->isActiveAndEnabled()) return out;
    UIMeshBuilder scratch;
    Collect(canvas->gameObject(), scratch, out);
    return out;
}

void DrawCanvas(Canvas* canvas, RenderTexture* target, int width, int height) {
    DrawCalls() = DrawOne(BuildBatches(canvas), target, width, height);
}

int DrawOne(const std::vector<Batch>& batches, RenderTexture* target, int width, int height) {
    Window* window = Window::Main();
    if (width <= 0 || height <= 0) {
        width = target ? target->width() : window ? window->DrawableWidth() : UIScreen::width();
        height = target ? target->height() : window ? window->DrawableHeight() : UIScreen::height();
    }
    if (batches.empty()) return 0;
    const float sw = static_cast<float>(UIScreen::width()), sh = static_cast<float>(UIScreen::height());
    const float px = width / sw, py = height / sh;  // window units to target pixels

    Material* material = UIMaterial();
    DrawList list;
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    for (const Batch& b : batches) {
        positions.clear();
        uvs.clear();
        colors.clear();
        indices.clear();
        for (const UIVertex& v : b.vertices) {
            positions.push_back({v.position.x, v.position.y, 0});
            uvs.push_back(v.uv);
            colors.push_back(v.color);
        }
        for (uint32_t q = 0; q < b.vertices.size() / 4; ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
        if (b.clip)
            list.SetClipRect(Rect(b.clip->x * px, b.clip->y * py, b.clip->width * px, b.clip->height * py));
        else
            list.ClearClipRect();
        list.AddGeometry(positions, uvs, colors, indices, b.texture ? b.texture : Texture::White(), Matrix4x4::Identity(),
                         material);
    }
    RenderView view;
    view.projection = Matrix4x4::Ortho(0, sw, 0, sh, -100, 100);
    view.orthographic = true;
    view.target = target;
    view.width = width;
    view.height = height;
    view.clearColor = false;
    view.clearDepth = false;
    int before = GraphicsDevice::Stats().drawCalls;
    // The UI's colours are screen colours, and blend as such: no decode and encode at each blend.
    GraphicsDevice::SetScreenSpaceBlending(true);
    GraphicsDevice::Execute(view, list);
    GraphicsDevice::SetScreenSpaceBlending(false);
    return GraphicsDevice::Stats().drawCalls - before;
}

CanvasBatches BuildCanvases() {
    CanvasBatches built;
    for (Canvas* c : Canvas::RootCanvases())
        if (c->renderMode != Canvas::RenderMode::WorldSpace) built.canvases.emplace_back(c, BuildBatches(c));
    return built;
}

void DrawCanvases(RenderTexture* target, int width, int height) { DrawCanvases(BuildCanvases(), target, width, height); }

void DrawCanvases(const CanvasBatches& built, RenderTexture* target, int width, int height) {
    DrawCalls() = 0;
    for (const auto& canvas : built.canvases) DrawCalls() += DrawOne(canvas.second, target, width, height);
}

std::optional<Rect> OpaqueCover(const CanvasBatches& built, int width, int height) {
    std::optional<Rect> best;
    const float px = width / static_cast<float>(UIScreen::width()), py = height / static_cast<float>(UIScreen::height());
    for (const auto& canvas : built.canvases) {
        for (const Batch& b : canvas.second) {
            // A scissor's quads are turned ones; a texture may be see-through.
            if (b.texture || b.clip) continue;
            for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
                const UIVertex* q = &b.vertices[i];
                bool opaque = true;
                for (int k = 0; k < 4; ++k) opaque &= q[k].color.a >= 1 && q[k].uv.x < 1.5f;  // text glyphs
                // Corners bottom-left, top-left, top-right, bottom-right, upright.
                const bool upright = q[0].position.x == q[1].position.x && q[2].position.x == q[3].position.x &&
                                     q[0].position.y == q[3].position.y && q[1].position.y == q[2].position.y;
                if (!opaque || !upright) continue;
                const float x0 = std::min(q[0].position.x, q[2].position.x), x1 = std::max(q[0].position.x, q[2].position.x);
                const float y0 = std::min(q[0].position.y, q[2].position.y), y1 = std::max(q[0].position.y, q[2].position.y);
                const Rect r(x0 * px, y0 * py, (x1 - x0) * px, (y1 - y0) * py);
                if (!best || r.width * r.height > best->width * best->height) best = r;
            }
        }
    }
    return best;
}

namespace {

// FNV-1a over the bytes of what a picture is made from.
struct Print {
    uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Add(const Texture* t) {
        Add(reinterpret_cast<uintptr_t>(t));
        if (t) Add(t->glId()), Add(t->contentVersion());
    }
};

struct KeptCanvases {
    std::shared_ptr<RenderTexture> picture;  // the canvases over transparent black, alpha as coverage
    UIRenderer::CanvasPrint print;
    bool current = false;
    std::vector<Rect> covered;  // target pixels the canvases draw on
    std::optional<Rect> opaque; // whole pixels of the picture that are opaque
};

KeptCanvases& Kept() {
    static KeptCanvases kept;
    static const bool registered = (OnRenderContextLost([] { kept = {}; }), true);
    (void)registered;
    return kept;
}

// The kept picture over the target: its colours carry their coverage already.
Material* KeptMaterial() {
    static std::shared_ptr<Material> m;
    static const bool registered = (OnRenderContextLost([] { m.reset(); }), true);
    (void)registered;
    if (!m) {
        m = MakeMaterial("Hidden/Blit");
        m->name = "UI kept canvases";
        m->state.srcBlend = BlendFactor::One;
    }
    return m.get();
}

// The parts of the target the batches touch, in whole tiles of 32 pixels: runs of tiles along
// a row, joined with the same run of the row below. The kept picture is copied only there.
std::vector<Rect> Covered(const UIRenderer::CanvasBatches& built, int width, int height) {
    constexpr int kTile = 32;
    const int cols = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    std::vector<char> touched(static_cast<size_t>(cols) * rows, 0);
    const float px = width / static_cast<float>(UIScreen::width()), py = height / static_cast<float>(UIScreen::height());
    for (const auto& canvas : built.canvases)
        for (const UIRenderer::Batch& b : canvas.second)
            for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
                float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
                for (int k = 0; k < 4; ++k) {
                    const Vector2 p = b.vertices[i + k].position;
                    x0 = std::min(x0, p.x * px), x1 = std::max(x1, p.x * px);
                    y0 = std::min(y0, p.y * py), y1 = std::max(y1, p.y * py);
                }
                // A pixel beyond each side for the filtering at its edges.
                const int c0 = std::max(0, static_cast<int>(std::floor((x0 - 1) / kTile)));
                const int c1 = std::min(cols - 1, static_cast<int>(std::floor((x1 + 1) / kTile)));
                const int r0 = std::max(0, static_cast<int>(std::floor((y0 - 1) / kTile)));
                const int r1 = std::min(rows - 1, static_cast<int>(std::floor((y1 + 1) / kTile)));
                for (int r = r0; r <= r1; ++r)
                    for (int c = c0; c <= c1; ++c) touched[static_cast<size_t>(r) * cols + c] = 1;
            }
    std::vector<Rect> out;
    std::vector<size_t> open, next;  // rects reaching the row above
    for (int r = 0; r < rows; ++r) {
        next.clear();
        for (int c = 0; c < cols;) {
            if (!touched[static_cast<size_t>(r) * cols + c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < cols && touched[static_cast<size_t>(r) * cols + end]) ++end;
            const float x = static_cast<float>(c * kTile), w = static_cast<float>(std::min(end * kTile, width)) - x;
            const float y = static_cast<float>(r * kTile), h = static_cast<float>(std::min((r + 1) * kTile, height)) - y;
            size_t joined = out.size();
            for (size_t k : open)
                if (out[k].x == x && out[k].width == w) joined = k;
            if (joined < out.size())
                out[joined].height = y + h - out[joined].y;
            else
                out.emplace_back(x, y, w, h);
            next.push_back(joined < out.size() ? joined : out.size() - 1);
            c = end;
        }
        open.swap(next);
    }
    return out;
}

}  // namespace

CanvasPrint Fingerprint(const CanvasBatches& built, int width, int height) {
    CanvasPrint out;
    Print whole;
    whole.Add(width), whole.Add(height), whole.Add(UIScreen::width()), whole.Add(UIScreen::height());
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) whole.Add(Font::Get(style).atlas().get());
    const float px = width / static_cast<float>(UIScreen::width()), py = height / static_cast<float>(UIScreen::height());
    for (const auto& [canvas, batches] : built.canvases) {
        whole.Add(canvas), whole.Add(batches.size());
        for (const Batch& b : batches) {
            Print run;
            run.Add(b.texture.get());
            run.Add(b.clip.has_value());
            if (b.clip) run.Add(*b.clip);
            whole.Add(run.value), whole.Add(b.vertices.size());
            if (b.texture) out.reads.push_back({b.texture, b.texture->contentVersion(), out.quads.size(), b.vertices.size() / 4});
            for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
                Print quad = run;
                quad.Bytes(&b.vertices[i], 4 * sizeof(UIVertex));
                float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
                for (int k = 0; k < 4; ++k) {
                    const Vector2 p = b.vertices[i + k].position;
                    x0 = std::min(x0, p.x * px), x1 = std::max(x1, p.x * px);
                    y0 = std::min(y0, p.y * py), y1 = std::max(y1, p.y * py);
                }
                // Whole pixels, one more each side for the filtering at its edges.
                x0 = std::floor(x0) - 1, y0 = std::floor(y0) - 1, x1 = std::ceil(x1) + 1, y1 = std::ceil(y1) + 1;
                out.quads.emplace_back(quad.value, Rect(x0, y0, x1 - x0, y1 - y0));
            }
        }
    }
    out.whole = whole.value;
    return out;
}

namespace {
Rect Union(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const float x0 = std::min(a->x, b.x), y0 = std::min(a->y, b.y);
    return Rect(x0, y0, std::max(a->xMax(), b.xMax()) - x0, std::max(a->yMax(), b.yMax()) - y0);
}
std::optional<Rect> Within(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return std::nullopt;
    const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
// The part of `area` the print's quads draw into (their whole pixels, without the filtering's
// pixel beyond each side: nothing is drawn outside a quad); none when they miss it.
std::optional<Rect> QuadsWithin(const CanvasPrint& print, const Rect& area) {
    std::optional<Rect> drawn;
    for (const auto& quad : print.quads) {
        const Rect& r = quad.second;
        if (const std::optional<Rect> in = Within(Rect(r.x + 1, r.y + 1, r.width - 2, r.height - 2), area))
            drawn = Union(drawn, *in);
    }
    return drawn;
}
// The parts of `r` outside `inner` (which lies within it): the strips below and above it, and
// beside it between them.
std::vector<Rect> Around(const Rect& r, const Rect& inner) {
    std::vector<Rect> out;
    if (inner.y > r.y) out.emplace_back(r.x, r.y, r.width, inner.y - r.y);
    if (inner.yMax() < r.yMax()) out.emplace_back(r.x, inner.yMax(), r.width, r.yMax() - inner.yMax());
    if (inner.x > r.x) out.emplace_back(r.x, inner.y, inner.x - r.x, inner.height);
    if (inner.xMax() < r.xMax()) out.emplace_back(inner.xMax(), inner.y, r.xMax() - inner.xMax(), inner.height);
    return out;
}
}  // namespace

void DrawKeptCanvases(const CanvasPrint& print, const std::function<CanvasBatches()>& build, int width, int height,
                      const Rect* region) {
    KeptCanvases& kept = Kept();
    if (!kept.picture || kept.picture->width() != width || kept.picture->height() != height) {
        kept.picture = RenderTexture::Create(width, height, 0, TextureFormat::RGBA8, false, true);
        kept.current = false;
    }
    const Rect all(0, 0, static_cast<float>(width), static_cast<float>(height));
    // Where the kept picture is out of date: the quads that differ, where they were and are.
    std::optional<Rect> stale;
    if (!kept.current || kept.print.whole != print.whole || kept.print.quads.size() != print.quads.size()) {
        stale = all;
    } else {
        for (size_t i = 0; i < print.quads.size(); ++i)
            if (kept.print.quads[i].first != print.quads[i].first)
                stale = Union(Union(stale, kept.print.quads[i].second), print.quads[i].second);
    }
    // What was drawn into since the print was taken (during the scene's draw).
    for (const CanvasPrint::Read& read : print.reads)
        if (const std::shared_ptr<Texture> t = read.texture.lock(); t && t->contentVersion() != read.version)
            for (size_t i = read.firstQuad; i < read.firstQuad + read.quadCount && i < print.quads.size(); ++i)
                stale = Union(stale, print.quads[i].second);
    if (stale) stale = Within(stale, all);
    if (stale) {
        const CanvasBatches built = build();
        GraphicsDevice::SetRegion(&*stale);
        RenderView clear;
        clear.target = kept.picture.get();
        clear.width = width;
        clear.height = height;
        clear.clearColor = true;
        clear.background = Color(0, 0, 0, 0);
        clear.clearDepth = false;
        DrawList none;
        GraphicsDevice::Execute(clear, none);
        DrawCanvases(built, kept.picture.get(), width, height);
        GraphicsDevice::SetRegion(nullptr);
        kept.covered = Covered(built, width, height);
        kept.opaque = OpaqueCover(built, width, height);
        if (kept.opaque) {
            const float x0 = std::ceil(kept.opaque->x), y0 = std::ceil(kept.opaque->y);
            kept.opaque = Within(Rect(x0, y0, std::floor(kept.opaque->xMax()) - x0, std::floor(kept.opaque->yMax()) - y0), all);
        }
        kept.print = print;
        // A frame resumed after its split leaves every target untouched: made again next time.
        kept.current = kept.covered.empty() || lastDrawCalls() > 0;
    }
    GraphicsDevice::SetScreenSpaceBlending(true);
    for (const Rect& part : kept.covered) {
        std::optional<Rect> shown = region ? Within(part, *region) : std::optional<Rect>(part);
        // Within a region the covered tiles reach past the quads: only where a quad lies does
        // the kept picture hold anything, and a copy that adds nothing still costs its pass.
        if (shown && region) shown = QuadsWithin(print, *shown);
        if (!shown) continue;
        // Where the picture is opaque it is copied as it is, which costs a fraction of a blend.
        const std::optional<Rect> opaque = Within(kept.opaque, *shown);
        if (opaque) GraphicsDevice::CopyWindowPicture(*kept.picture, true, &*opaque);
        for (const Rect& rest : opaque ? Around(*shown, *opaque) : std::vector<Rect>{*shown}) {
            GraphicsDevice::SetRegion(&rest);
            GraphicsDevice::Blit(kept.picture.get(), nullptr, KeptMaterial(), width, height);
            --GraphicsDevice::Stats().postPasses;  // the UI, not a pass of the scene's
        }
    }
    GraphicsDevice::SetScreenSpaceBlending(false);
    GraphicsDevice::SetRegion(region);
}

void ForgetKeptCanvases() { Kept().current = false; }

int lastDrawCalls() { return DrawCalls(); }

}  // namespace UIRenderer
