/*
 * Turns UI rectangles into textured quads and answers whether a window point hits them. A
 * graphic's PopulateMesh takes its local rectangle and tinted colour and appends quads to the
 * UIMeshBuilder it is given, so nothing is drawn here. UIImage refines this in stages: NativeSize
 * feeds DrawRect, which fits the picture into the rectangle, SpriteUV picks the matching part of
 * the texture, and the image type decides how the quad is split or cut. Hit tests work in window
 * pixels instead, and ClipRectOf supplies the mask area in that same space.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/render/sprite.h"

// ---- mesh builder -------------------------------------------------------------------------------

void UIMeshBuilder::AddQuad(const std::shared_ptr<Texture>& texture, Rect pos, Rect uv, Color color) {
    Quad q;
    q.texture = texture;
    q.v[0] = {{pos.x, pos.y}, {uv.x, uv.y}, color};
    q.v[1] = {{pos.x, pos.yMax()}, {uv.x, uv.yMax()}, color};
    q.v[2] = {{pos.xMax(), pos.yMax()}, {uv.xMax(), uv.yMax()}, color};
    q.v[3] = {{pos.xMax(), pos.y}, {uv.xMax(), uv.y}, color};
    quads.push_back(std::move(q));
}

void UIMeshBuilder::AddQuad(const std::shared_ptr<Texture>& texture, const UIVertex (&v)[4]) {
    Quad q;
    q.texture = texture;
    std::copy(std::begin(v), std::end(v), q.v);
    quads.push_back(std::move(q));
}

// ---- clipping -----------------------------------------------------------------------------------

std::optional<Rect> ClipRectOf(const GameObject* go) {
    // The walk starts at the object itself, so a mask also clips graphics on its own object. No
    // enabled mask gives an empty optional, meaning unclipped, which differs from masks whose
    // intersection has no area.
    std::optional<Rect> clip;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        GameObject* o = t->gameObject();
        auto mask = o->GetComponent<RectMask2D>();
        if (!mask || !mask->enabled()) continue;
        Rect r = GetRect(o)->WorldRect();
        clip = clip ? Intersect(*clip, r) : r;
    }
    return clip;
}

// ---- graphic ------------------------------------------------------------------------------------

void Graphic::Awake() { GetRect(gameObject()); }

RectTransform* Graphic::rectTransform() const { return GetRect(gameObject()); }

void Graphic::PopulateMesh(UIMeshBuilder& out, float alpha) const {
    Color c = drawColor();
    c.a *= alpha;
    out.AddQuad(nullptr, rectTransform()->rect(), Rect(0, 0, 1, 1), c);
}

// All conditions must hold, and the flag tests come before the walks up the hierarchy. The last
// test makes the part of a graphic cut away by a mask ignore the pointer as well.
bool Graphic::Raycast(Vector2 screen) const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    GameObject* go = gameObject();
    if (!GroupsBlockRaycasts(go)) return false;
    if (!rectTransform()->ContainsScreenPoint(screen)) return false;
    if (auto clip = ClipRectOf(go); clip && !clip->Contains(screen)) return false;
    return true;
}

// ---- image --------------------------------------------------------------------------------------

Vector2 UIImage::NativeSize() const {
    // The sprite wins over the plain texture. With neither, the size is zero, which DrawRect takes
    // as having no aspect to keep.
    if (sprite) {
        Rect r = sprite->rect();
        // Canvas units: a sprite of the canvas's reference pixels per unit shows at its pixel size.
        return {r.width, r.height};
    }
    if (texture) return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return {0, 0};
}

float UIImage::preferredWidth() const { return NativeSize().x; }
float UIImage::preferredHeight() const { return NativeSize().y; }

// The anchors are brought together first, so that the size delta is the whole size rather than an
// addition to the span between them.
void UIImage::SetNativeSize() {
    Vector2 n = NativeSize();
    RectTransform* rt = rectTransform();
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(n);
}

// Texture coordinates are the sprite's pixel rectangle divided by the texture size: a 16x16 sprite
// at x 32, y 0 of a 64x64 texture gives (0.5, 0, 0.25, 0.25).
Rect UIImage::SpriteUV() const {
    if (!sprite || !sprite->texture()) return Rect(0, 0, 1, 1);
    const auto& tex = sprite->texture();
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    Rect r = sprite->rect();
    return Rect(r.x / tw, r.y / th, r.width / tw, r.height / th);
}

Rect UIImage::DrawRect() const {
    Rect r = rectTransform()->rect();
    Vector2 n = NativeSize();
    // A zero size on either side would divide by zero below, so the full rectangle is used.
    if (!preserveAspect || n.x <= 0 || n.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteRatio = n.x / n.y, rectRatio = r.width / r.height;
    // The wider picture keeps the full width and is centred vertically: 200x100 in a 100x100
    // rectangle gives height 50, moved up by 25.
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        return Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
    }
    float w = r.height * spriteRatio;
    return Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
}

void UIImage::PopulateMesh(UIMeshBuilder& out, float alpha) const {
    Color c = drawColor();
    c.a *= alpha;
    std::shared_ptr<Texture> tex = sprite ? sprite->texture() : texture;
    Rect pos = DrawRect();
    Rect uv = SpriteUV();

    if (type == Type::Sliced && sprite) {
        Vector4 b = sprite->border();  // left, bottom, right, top in texture pixels
        if (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0) {
            // The floor keeps the division finite. A larger multiplier draws thinner borders: 12
            // pixels at 2 become 6 units.
            float ppu = std::max(0.0001f, pixelsPerUnitMultiplier);
            float bl = b.x / ppu, bb = b.y / ppu, br = b.z / ppu, bt = b.w / ppu;
            // Shrink the borders together when the rectangle is smaller than they are.
            float sx = bl + br > pos.width && bl + br > 0 ? pos.width / (bl + br) : 1;
            float sy = bb + bt > pos.height && bb + bt > 0 ? pos.height / (bb + bt) : 1;
            // Borders of 30 and 30 in a width of 40 scale by 2/3 to 20 each, leaving the middle
            // column no width. Each axis has its own factor.
            bl *= sx, br *= sx, bb *= sy, bt *= sy;
            float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
            float xs[4] = {pos.x, pos.x + bl, pos.xMax() - br, pos.xMax()};
            float ys[4] = {pos.y, pos.y + bb, pos.yMax() - bt, pos.yMax()};
            // The texture cuts use the unscaled borders, so a shrunken corner still shows its
            // whole source area.
            float us[4] = {uv.x, uv.x + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
            float vs[4] = {uv.y, uv.y + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    if (i == 1 && j == 1 && !fillCenter) continue;
                    // Zero borders and fully shrunken middles leave cells without area, which are
                    // skipped.
                    if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                    out.AddQuad(tex, Rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]),
                                Rect(us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]), c);
                }
            return;
        }
    }

    if (type == Type::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        // Cut one axis of the quad and its texture coordinates to the filled part.
        auto cut = [&](float& p, float& size, float& u, float& usize) {
            // Position and texture are cut by the same share, so the picture is uncovered rather
            // than squeezed. A size of 100 at fill 0.25 with origin 1 starts 75 further on and is
            // 25 long.
            float keep = size * f, ukeep = usize * f;
            if (fillOrigin == 1) {
                p += size - keep;
                u += usize - ukeep;
            }
            size = keep;
            usize = ukeep;
        };
        if (fillMethod == FillMethod::Horizontal)
            cut(pos.x, pos.width, uv.x, uv.width);
        else
            cut(pos.y, pos.height, uv.y, uv.height);
    }
    // Simple and filled images end here, as does a sliced one without a sprite or borders.
    out.AddQuad(tex, pos, uv, c);
}
