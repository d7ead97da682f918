#include "platform/ui/draw.h"

#include <algorithm>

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
Material* UIMaterial() {
    static std::shared_ptr<Material> m = MakeMaterial("UI/Default");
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

int lastDrawCalls() { return DrawCalls(); }

}  // namespace UIRenderer
