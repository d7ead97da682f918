/*
 * Flattens a canvas's object tree into batches of coloured quads and draws them over what the
 * target already holds. Collect walks the tree depth first, passing group alpha and mask clip
 * down, and appends world-space quads to the current batch or starts a new one. DrawOne turns the
 * batches into one draw list, runs it in an orthographic view measured in UIScreen units and
 * returns the draw calls spent. DrawCanvas and DrawCanvases keep that number in one shared
 * counter, which lastDrawCalls reads back.
 */
#include "platform/ui_draw.h"

#include "platform/render_device.h"
#include "platform/render_material.h"
#include "platform/ui_layout.h"
#include "platform/window.h"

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

// Built on the first call and then owned by the static pointer, so the raw pointer handed to a
// draw list stays valid between frames.
Material* SpriteMaterial() {
    static std::shared_ptr<Material> m = MakeMaterial("Tonelume/Sprite");
    return m.get();
}

Material* TextMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto t = MakeMaterial("Tonelume/Text");
        t->SetColor("_FaceColor", Color(1, 1, 1, 1));
        return t;
    }();
    return m.get();
}

bool SameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// alpha and clip are passed by value: a group or mask changes them for its own object and subtree
// and leaves its siblings untouched. scratch is shared by the whole walk to reuse its storage, so
// it must be cleared before each graphic.
void Collect(GameObject* go, float alpha, std::optional<Rect> clip, UIMeshBuilder& scratch,
             std::vector<UIRenderer::Batch>& out) {
    if (!go->activeSelf()) return;
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25, while a group that ignores its parents
    // restarts at its own 0.5.
    if (auto g = go->GetComponent<CanvasGroup>(); g && g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    if (alpha <= 0) return;
    if (auto mask = go->GetComponent<RectMask2D>(); mask && mask->enabled()) {
        Rect r = GetRect(go)->WorldRect();
        // Nested masks intersect, so an inner mask can't show more than the outer one allows. The
        // clip also applies to graphics on the mask's own object.
        clip = clip ? Intersect(*clip, r) : r;
        if (clip->width <= 0 || clip->height <= 0) return;
    }
    Matrix4x4 world = go->transform()->localToWorldMatrix();
    for (auto& h : go->GetComponents<Graphic>()) {
        Graphic* g = h.Get();
        if (!g || !g->enabled()) continue;
        scratch.Clear();
        g->PopulateMesh(scratch, alpha);
        for (UIMeshBuilder::Quad& q : scratch.quads) {
            // Dropped when all four corners are transparent; a gradient with one visible corner is
            // kept.
            if (q.v[0].color.a <= 0 && q.v[1].color.a <= 0 && q.v[2].color.a <= 0 && q.v[3].color.a <= 0) continue;
            // Just the last batch is a candidate for merging. Joining an earlier one would change
            // the paint order: textures A, B, A must stay three batches, or the third quad would
            // slip under the second.
            if (out.empty() || out.back().texture != q.texture || out.back().sdf != q.sdf || !SameClip(out.back().clip, clip))
                out.push_back({q.texture, q.sdf, clip, {}});
            // The vertex is copied and moved to world space here, which lets quads of different
            // objects share a batch drawn with an identity matrix.
            for (UIVertex v : q.v) {
                Vector3 p = world.MultiplyPoint({v.position.x, v.position.y, 0});
                v.position = {p.x, p.y};
                out.back().vertices.push_back(v);
            }
        }
    }
    // Children follow the object's own graphics and so paint over them; later siblings paint over
    // earlier ones.
    for (Transform* c : go->transform()->children()) Collect(c->gameObject(), alpha, clip, scratch, out);
}

}  // namespace

namespace UIRenderer {

int DrawOne(Canvas* canvas, RenderTexture* target, int width, int height);

std::vector<Batch> BuildBatches(Canvas* canvas) {
    std::vector<Batch> out;
    if (!canvas || !canvas->isActiveAndEnabled()) return out;
    UIMeshBuilder scratch;
    Collect(canvas->gameObject(), 1, std::nullopt, scratch, out);
    return out;
}

void DrawCanvas(Canvas* canvas, RenderTexture* target, int width, int height) {
    DrawCalls() = DrawOne(canvas, target, width, height);
}

int DrawOne(Canvas* canvas, RenderTexture* target, int width, int height) {
    Window* window = Window::Main();
    // If either size is missing, both are replaced: by the target's, else the window's drawable
    // size, else the UI screen's.
    if (width <= 0 || height <= 0) {
        width = target ? target->width() : window ? window->DrawableWidth() : UIScreen::width();
        height = target ? target->height() : window ? window->DrawableHeight() : UIScreen::height();
    }
    auto batches = BuildBatches(canvas);
    if (batches.empty()) return 0;
    const float sw = static_cast<float>(UIScreen::width()), sh = static_cast<float>(UIScreen::height());
    // Clip rectangles need target pixels while vertices stay in UI units. With a UI width of 800
    // and a target of 1600, px is 2, and a clip at x 100, width 50 becomes x 200, width 100.
    const float px = width / sw, py = height / sh;  // window units to target pixels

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
        // Two triangles per quad, relying on four consecutive vertices in order round its edge:
        // quad 1 gives 4, 5, 6 and 4, 6, 7.
        for (uint32_t q = 0; q < b.vertices.size() / 4; ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
        if (b.clip)
            list.SetClipRect(Rect(b.clip->x * px, b.clip->y * py, b.clip->width * px, b.clip->height * py));
        else
            list.ClearClipRect();
        // Without a texture, white leaves the vertex colour as it is.
        list.AddGeometry(positions, uvs, colors, indices, b.texture ? b.texture : Texture::White(), Matrix4x4::Identity(),
                         b.sdf ? TextMaterial() : SpriteMaterial());
    }
    RenderView view;
    view.projection = Matrix4x4::Ortho(0, sw, 0, sh, -100, 100);
    view.orthographic = true;
    view.target = target;
    view.width = width;
    view.height = height;
    view.clearColor = false;
    view.clearDepth = false;
    // The device's counter is running, so the difference gives this canvas's share.
    int before = GraphicsDevice::Stats().drawCalls;
    GraphicsDevice::Execute(view, list);
    return GraphicsDevice::Stats().drawCalls - before;
}

void DrawCanvases(RenderTexture* target, int width, int height) {
    DrawCalls() = 0;
    for (Canvas* c : Canvas::RootCanvases())
        if (c->renderMode != Canvas::RenderMode::WorldSpace) DrawCalls() += DrawOne(c, target, width, height);
}

int lastDrawCalls() { return DrawCalls(); }

}  // namespace UIRenderer
