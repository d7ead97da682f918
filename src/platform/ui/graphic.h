#pragma once
// What the UI draws: Graphic (a coloured, ray-castable rectangle), UIImage (sprite, tint, sliced,
// filled, aspect kept) and RectMask2D (clips drawing and hits to its rectangle).
//
// Graphics describe themselves as textured quads in their local space (UIMeshBuilder); the
// canvas drawing pass (ui_draw.h) turns them into one batched draw per canvas. Nothing here
// needs a GL context.

#include <memory>
#include <vector>

#include "platform/ui/events.h"
#include "platform/ui/layout.h"

class Sprite;
class Texture;

struct UIVertex {
    Vector2 position;  // local space of the graphic until the drawing pass maps it to the window
    Vector2 uv;
    Color color;
};

// Quads of one graphic, each with its texture (none: plain colour).
class UIMeshBuilder {
public:
    struct Quad {
        std::shared_ptr<Texture> texture;
        UIVertex v[4];  // bottom-left, top-left, top-right, bottom-right
        bool sdf = false;   // the texture holds a text distance field
        bool bold = false;  // of the bold face
    };
    void AddQuad(const std::shared_ptr<Texture>& texture, Rect pos, Rect uv, Color color);
    void AddQuad(const std::shared_ptr<Texture>& texture, const UIVertex (&v)[4]);
    void Clear() { quads.clear(); }
    std::vector<Quad> quads;
};

class Graphic : public Component {
public:
    Graphic() { UIComponentCache::Changed(); }
    ~Graphic() override { UIComponentCache::Changed(); }
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Local-space quads; the colour is already multiplied by the group alpha when `alpha` is given.
    virtual void PopulateMesh(UIMeshBuilder& out, float alpha) const;
    // True when the window point hits this graphic (masks and groups included).
    virtual bool Raycast(Vector2 screen) const;

    // Shown colour with an extra tint (selectables cross-fade their target graphic's tint).
    Color tint{1, 1, 1, 1};
    void CrossFadeColor(Color target) { tint = target; }
    Color drawColor() const { return color * tint; }

    void Awake() override;
};

class UIImage : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
    float fillAmount = 1;
    bool fillCenter = true;
    float pixelsPerUnitMultiplier = 1;
    // A texture drawn whole when there is no sprite (run-time previews, colour boxes).
    std::shared_ptr<Texture> texture;

    void PopulateMesh(UIMeshBuilder& out, float alpha) const override;
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }

private:
    Vector2 NativeSize() const;
    Rect DrawRect() const;
    Rect SpriteUV() const;
};

// The clip of an object: the intersection of its RectMask2D ancestors in window pixels, if any.
std::optional<Rect> ClipRectOf(const GameObject* go);
