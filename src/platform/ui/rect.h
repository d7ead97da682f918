#pragma once
// Rectangles of the UI: RectTransform (anchors, pivot, offsets) beside the object's Transform, the
// Canvas at the root of a UI tree with its scaler, group alpha, and the screen the canvases fill.
//
// Coordinates: a root canvas maps its units onto window pixels with the origin at the bottom-left
// and y upwards, the convention of input.h. A RectTransform's local space has its origin at its
// pivot; its rect is given in that space. The object's Transform.localPosition is kept equal to the
// anchor reference point plus the anchored position, so Transform's world queries give window
// pixels under a screen-space canvas.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/math.h"
#include "platform/core/scene.h"

// Objects of the UI live on this layer; the pointer-over-UI test looks for it.
constexpr int kUILayer = 5;

// The window the canvases fill: size in window pixels and dots per inch. Tests set an override.
class UIScreen {
public:
    static int width();
    static int height();
    static float dpi();  // 0 when the display does not say
    static void SetOverride(int width, int height, float dpi = 96);
    static void ClearOverride();
};

class Canvas;
class CanvasGroup;
class Graphic;
class ILayoutElement;
class ILayoutController;
class RectMask2D;
class RectTransform;

// The UI components of each object, found once and kept until a component of one of these kinds
// is made or destroyed anywhere (their constructors and destructors call Changed), so the
// per-frame walks do not search every object's components again.
namespace UIComponentCache {
struct Info {
    RectTransform* rt = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    std::vector<Graphic*> graphics;
    std::vector<ILayoutElement*> elements;
    std::vector<ILayoutController*> controllers;
};
std::shared_ptr<const Info> Of(const GameObject* go);
void Changed();
uint64_t Generation();  // counts the changes
}  // namespace UIComponentCache

class RectTransform : public Component {
public:
    RectTransform() { UIComponentCache::Changed(); }
    ~RectTransform() override { UIComponentCache::Changed(); }

    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);

    // Position of the pivot relative to the anchor reference point.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    // Size beyond the distance between the anchors.
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    // Lower-left corner relative to the lower-left anchor, upper-right to the upper-right anchor.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (origin at the pivot).
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Stretches to fill the parent with the given margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Corners in world space (window pixels under a screen-space canvas): bottom-left, top-left,
    // top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Axis-aligned bounds of the world corners.
    Rect WorldRect() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // A window point in this rectangle's local space (origin at the pivot).
    Vector2 ScreenToLocal(Vector2 screen) const;

    // The parent's RectTransform, or none.
    RectTransform* parentRect() const;
    Canvas* canvas() const;      // the nearest Canvas above or on this object
    Canvas* rootCanvas() const;  // the topmost one

    // Brings Transform.localPosition in line with the anchored position (it picks up direct
    // writes of localPosition first). The getters call it; the canvas pass calls it each frame.
    void Sync() const;
    // The same knowing the parent's rect already (top-down walks), and the rect it then has.
    void SyncIn(Rect parentRect) const;
    Rect RectIn(Rect parentRect) const;
    // Sync of this rectangle and every one above it, top-down.
    void SyncChain() const;
    // What a running layout rebuild knows of this rectangle (ui_layout.cpp), else none.
    mutable const void* layoutPassNode = nullptr;

private:
    // The parent's rectangle as last looked up, valid while parent and cache generation hold.
    mutable const Transform* parentSeen_ = nullptr;
    mutable RectTransform* parentRectSeen_ = nullptr;
    mutable uint64_t parentGeneration_ = 0;

public:

private:
    Vector2 ParentSize() const;
    Vector2 AnchorReference(Rect parentRect) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    mutable Vector2 anchored_{0, 0};
    mutable Vector2 lastLocal_{0, 0};
    mutable bool synced_ = false;
};

// Components of an object that implement an interface (handler and layout interfaces are not
// scene objects, so they are found through the components that carry them). Enabled ones only
// unless asked.
template <class I>
std::vector<I*> GetInterfaces(const GameObject* go, bool includeDisabled = false) {
    std::vector<I*> out;
    for (auto& h : go->GetComponents<Component>()) {
        Component* c = h.Get();
        if (!c || (!includeDisabled && !c->enabled())) continue;
        if (auto* i = dynamic_cast<I*>(c)) out.push_back(i);
    }
    return out;
}

// A rectangle's own rect with its corners moved to whole pixels of the screen it is drawn on
// (`canvas` none: the rectangle's root canvas), in its local units.
Rect PixelAdjustRect(const RectTransform* rt, const Canvas* canvas = nullptr);

// The rectangle of an object, added when missing (UI objects always have one).
RectTransform* GetRect(GameObject* go);
inline RectTransform* GetRect(Component* c) { return GetRect(c->gameObject()); }

// Clips the graphics below it (and hits on them) to its rectangle.
class RectMask2D : public Component {
public:
    RectMask2D() { UIComponentCache::Changed(); }
    ~RectMask2D() override { UIComponentCache::Changed(); }
};

// One object of a UI tree as a top-down walk sees it.
struct UINode {
    GameObject* go = nullptr;
    RectTransform* rt = nullptr;  // none: the object has no rectangle (its rect is empty)
    Rect rect;                    // local space
    Matrix4x4 world;              // local to window units
    std::optional<Rect> clip;     // masks above and on it, window units
    float alpha = 1;              // group alpha
    bool blocksRaycasts = true;
    bool interactable = true;
    std::shared_ptr<const UIComponentCache::Info> info;  // the object's UI components
};

// The node of a child from its parent's node; false when the child is inactive.
bool ChildNode(const UINode& parent, GameObject* child, UINode& out);
UINode RootNode(GameObject* root);
Rect Intersect(Rect a, Rect b);
// Axis-aligned bounds of a local rectangle under a matrix.
Rect WorldBounds(const Matrix4x4& world, Rect local);

// Walks the active objects under `root` (itself first) top-down; `visit(node)` returns false to
// skip the node's children.
template <class Visit>
void WalkUITree(const UINode& node, Visit& visit) {
    if (!visit(node)) return;
    for (Transform* c : node.go->transform()->children()) {
        UINode child;
        if (ChildNode(node, c->gameObject(), child)) WalkUITree(child, visit);
    }
}
template <class Visit>
void WalkUITree(GameObject* root, Visit visit) {
    if (!root || !root->activeInHierarchy()) return;
    WalkUITree(RootNode(root), visit);
}

// Group alpha and interaction of a subtree.
class CanvasGroup : public Component {
public:
    CanvasGroup() { UIComponentCache::Changed(); }
    ~CanvasGroup() override { UIComponentCache::Changed(); }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Product of the group alphas above and on an object; whether its groups let it interact or be hit.
float EffectiveGroupAlpha(const GameObject* go);
bool GroupsAllowInteraction(const GameObject* go);
bool GroupsBlockRaycasts(const GameObject* go);

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Higher orders draw later (on top) and are hit first.
    int sortingOrder = 0;
    // Units per canvas unit on the screen; set by a CanvasScaler when there is one.
    float scaleFactor = 1;
    float referencePixelsPerUnit = 100;

    bool isRootCanvas() const;
    // Places a root canvas over the screen: size, position and scale from the screen and the scaler.
    void UpdateRootPlacement();

    // Every live root canvas, ordered by sortingOrder then creation (drawing order).
    static std::vector<Canvas*> RootCanvases();
    // The per-frame canvas pass at once for every root canvas: scaler, placement and layout.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // constant pixel size
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 width, 1 height
    float referencePixelsPerUnit = 100;
    float physicalUnitDpi = 96;  // constant physical size: canvas units are 1/physicalUnitDpi inch

    // The scale this scaler gives for a screen of the given size and dpi.
    float ComputeScaleFactor(float screenWidth, float screenHeight, float dpi) const;
    // Applies the scale to the canvas on this object now.
    void Apply();

    void OnEnable() override { Apply(); }
    void OnDisable() override;  // the canvas goes back to scale 1
};
