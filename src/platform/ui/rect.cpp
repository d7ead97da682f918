/*
 * Turns anchors, pivots and size deltas into rectangles and transform positions, and drives the
 * root canvases that hold them. Sizes are not stored: each rect() call works them out again up the
 * parent chain, while positions are written into localPosition by the Sync methods. Tree walks
 * start at RootNode and go down through ChildNode, passing along clip, alpha and raycast state.
 * Both lean on UIComponentCache, a shared per-object lookup that is emptied after components
 * change. A root canvas first sets its scale and size from the screen, then rebuilds layout, then
 * syncs the tree, because each step reads what the one before it wrote.
 */
#include "platform/ui/rect.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/ui/events.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/devices/window.h"

namespace {
struct ScreenOverride {
    bool on = false;
    int width = 0, height = 0;
    float dpi = 0;
};
ScreenOverride& Override() {
    static ScreenOverride o;
    return o;
}

// Handles in order of Awake. An entry can outlive its canvas, so readers check Get() for null.
std::vector<Handle<Canvas>>& CanvasRegistry() {
    static std::vector<Handle<Canvas>> list;
    return list;
}

// `t` is given per axis, so x and y can be blended by different amounts.
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// Syncs every rectangle of a tree top-down (the walk does it as it goes).
void SyncTree(Transform* t) {
    WalkUITree(t->gameObject(), [](const UINode&) { return true; });
}
}  // namespace

// ---- screen -------------------------------------------------------------------------------------

int UIScreen::width() {
    // Order of sources: the override, then the main window, then a fixed fallback that forms a
    // 1280 by 720 screen together with height().
    if (Override().on) return Override().width;
    if (Window* w = Window::Main()) return w->Width();
    return 1280;
}

int UIScreen::height() {
    if (Override().on) return Override().height;
    if (Window* w = Window::Main()) return w->Height();
    return 720;
}

// Returns 0 when the density is unknown, either because SDL video is not running or because the
// query failed. ComputeScaleFactor takes 0 as "use scale 1".
float UIScreen::dpi() {
    if (Override().on) return Override().dpi;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0) return 0;
    return ddpi;
}

void UIScreen::SetOverride(int width, int height, float dpi) { Override() = {true, width, height, dpi}; }
void UIScreen::ClearOverride() { Override() = {}; }

// ---- rect transform -----------------------------------------------------------------------------

// ---- component cache ----------------------------------------------------------------------------

namespace {
using InfoMap = std::unordered_map<const GameObject*, std::shared_ptr<const UIComponentCache::Info>>;
// Never destroyed: components may be destroyed during static destruction.
InfoMap& Infos() {
    static InfoMap* map = new InfoMap();
    return *map;
}
bool& InfosStale() {
    static bool stale = false;
    return stale;
}
// Unlike the stale flag, which the next Of() resets, this number only grows, so holders of their
// own cached pointers can compare it at any later time.
uint64_t& InfosGeneration() {
    static uint64_t generation = 1;
    return generation;
}
}  // namespace

// Sorts an object's components by type once, so that tree walks need no dynamic_cast per visit.
// The returned shared_ptr keeps its Info alive even if a later call empties the map, but the
// component pointers inside it do not keep the components alive.
std::shared_ptr<const UIComponentCache::Info> UIComponentCache::Of(const GameObject* go) {
    auto& map = Infos();
    // Emptied on the first look after a change, so tearing down a tree costs nothing per object.
    if (InfosStale()) {
        map.clear();
        InfosStale() = false;
    }
    if (auto it = map.find(go); it != map.end()) return it->second;
    auto info = std::make_shared<Info>();
    for (auto& h : go->GetComponents<Component>()) {
        Component* c = h.Get();
        // With several components of one of these three types the first one found wins, whereas
        // graphics, layout elements and controllers are all collected. One component may land in
        // several lists, as a layout group is both element and controller.
        if (auto* rt = dynamic_cast<RectTransform*>(c); rt && !info->rt) info->rt = rt;
        if (auto* g = dynamic_cast<CanvasGroup*>(c); g && !info->group) info->group = g;
        if (auto* m = dynamic_cast<RectMask2D*>(c); m && !info->mask) info->mask = m;
        if (auto* g = dynamic_cast<Graphic*>(c)) info->graphics.push_back(g);
        if (auto* e = dynamic_cast<ILayoutElement*>(c)) info->elements.push_back(e);
        if (auto* l = dynamic_cast<ILayoutController*>(c)) info->controllers.push_back(l);
    }
    map.emplace(go, info);
    return info;
}

// Only marks the cache, as it is called from constructors and destructors, where the object is not
// complete enough for dynamic_cast. The sorting waits for the next Of().
void UIComponentCache::Changed() {
    InfosStale() = true;
    ++InfosGeneration();
}

uint64_t UIComponentCache::Generation() { return InfosGeneration(); }

// ---- rect transform -----------------------------------------------------------------------------

RectTransform* GetRect(GameObject* go) {
    // Null in, null out. An object that has no RectTransform gets one here, so this call can
    // change the object.
    if (!go) return nullptr;
    if (RectTransform* rt = UIComponentCache::Of(go)->rt) return rt;
    return go->AddComponent<RectTransform>().Get();
}

// Looks at the direct parent only: a plain Transform in between gives null, even if a rectangle
// sits further up.
RectTransform* RectTransform::parentRect() const {
    Transform* p = gameObject()->transform()->parent();
    if (!p) return nullptr;
    uint64_t generation = UIComponentCache::Generation();
    // The parent pointer alone is not enough, since the same parent can gain or lose its
    // RectTransform. The generation catches that.
    if (p != parentSeen_ || generation != parentGeneration_) {
        parentSeen_ = p;
        parentRectSeen_ = UIComponentCache::Of(p->gameObject())->rt;
        parentGeneration_ = generation;
    }
    return parentRectSeen_;
}

// Zero without a parent rectangle, which makes anchors count for nothing and sizeDelta the full
// size.
Vector2 RectTransform::ParentSize() const {
    if (RectTransform* p = parentRect()) {
        Rect r = p->rect();
        return {r.width, r.height};
    }
    return {0, 0};
}

// The result is in the rectangle's own space, with the pivot at the origin. Parent width 400,
// anchors 0 to 1 and sizeDelta -20 give width 380; with pivot 0.5 it runs from -190 to 190.
Rect RectTransform::RectIn(Rect parentRect) const {
    Vector2 size = Mul({parentRect.width, parentRect.height}, anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

Rect RectTransform::rect() const {
    RectTransform* p = parentRect();
    return RectIn(p ? p->rect() : Rect());
}

// The point in the parent's space from which the anchored position is measured. For a parent from
// -200 to 200, anchors 0 and 1 and pivot 0.25 give a = 0.25, so x = -100.
Vector2 RectTransform::AnchorReference(Rect pr) const {
    Vector2 a = Lerp2(anchorMin_, anchorMax_, pivot_);
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Sync() const {
    RectTransform* p = parentRect();
    SyncIn(p ? p->rect() : Rect());
}

// Keeps anchored_ and localPosition in step in both directions. `parentRect` must be the parent's
// current rectangle, or an empty one if there is none.
void RectTransform::SyncIn(Rect parentRect) const {
    Transform* t = gameObject()->transform();
    Vector2 local{t->localPosition.x, t->localPosition.y};
    // Code may also move the object through localPosition. A difference from the last written
    // value is such a move and is added to anchored_: last written 50, now 58, anchored 10 becomes
    // 18. Before the first sync there is nothing to compare with, so localPosition is simply
    // overwritten.
    if (synced_ && !(local == lastLocal_)) anchored_ = anchored_ + (local - lastLocal_);
    Vector2 want = AnchorReference(parentRect) + anchored_;
    t->localPosition.x = want.x;
    t->localPosition.y = want.y;
    lastLocal_ = want;
    synced_ = true;
}

// World positions depend on the localPosition of every ancestor, so syncing this object alone
// would not do. The chain ends at the first parent without a RectTransform.
void RectTransform::SyncChain() const {
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Takes in a pending localPosition move first; otherwise the closing Sync would add that move
    // on top of `v`.
    Sync();
    anchored_ = v;
    Sync();
}

// The anchored position is kept, not the place on screen, so the object moves along with its
// anchor point. In a parent from -100 to 100, with both anchors going from 0 to 1, an anchored x
// of 10 goes from local -90 to 110.
void RectTransform::SetAnchorMin(Vector2 v) {
    Sync();
    anchorMin_ = v;
    Sync();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    anchorMax_ = v;
    Sync();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Sync();
}

// The pivot keeps its anchored position and the rectangle shifts around it. With width 100, going
// from pivot 0.5 to 0 changes the local range from -50..50 to 0..100. If the anchors are apart,
// the reference point shifts too.
void RectTransform::SetPivot(Vector2 v) {
    Sync();
    pivot_ = v;
    Sync();
}

// Needs no Sync: the object's own position does not depend on its size. Children anchored to it
// get their new positions at their next sync.
void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

// Distance of the lower left corner from the lower left anchor. Anchored 10, sizeDelta 100 and
// pivot 0.5 give -40, and offsetMax gives 60.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul(sizeDelta_, Vector2(1, 1) - pivot_);
}

// Moves the lower left corner and leaves the opposite one in place. From offsets -40 and 60 with
// pivot 0.5, setting -20 gives offset 20, sizeDelta 80 and anchored 20, so offsetMax is still 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    // offsetMin() above has already synced, so anchored_ is current when it is read below.
    sizeDelta_ = sizeDelta_ - offset;
    SetAnchoredPosition(anchored_ + Mul(offset, Vector2(1, 1) - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ = sizeDelta_ + offset;
    SetAnchoredPosition(anchored_ + Mul(offset, pivot_));
}

// Solves size = parent * anchor span + sizeDelta for sizeDelta. With parent width 400, anchors
// 0.25 to 0.75 and size 300, sizeDelta becomes 100. It holds for the parent's size at this moment;
// a later parent resize changes the result again if the anchors are apart.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parent = ParentSize();
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parent.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parent.y * (anchorMax_.y - anchorMin_.y);
}

// Puts both anchors of one axis on the chosen edge and leaves the other axis alone. Right edge,
// inset 10, size 100 and pivot 0.5 give x = -60, so the right side ends 10 inside the parent.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    // `pos` must include any pending localPosition move, because the untouched axis is written
    // back from it.
    Sync();
    Vector2 pos = anchored_;
    if (vertical) {
        anchorMin_.y = anchorMax_.y = anchor;
        sizeDelta_.y = size;
        pos.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
    } else {
        anchorMin_.x = anchorMax_.x = anchor;
        sizeDelta_.x = size;
        pos.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
    }
    anchored_ = pos;
    Sync();
}

// Margins are positive inwards, hence the minus signs for right and top. In a parent 400 wide,
// left 10 and right 20 give sizeDelta -30 and width 370.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    SetAnchors({0, 0}, {1, 1});
    SetOffsetMin({left, bottom});
    SetOffsetMax({-right, -top});
}

// Order is lower left, upper left, upper right, lower right. PixelAdjustRect relies on entries 0
// and 2 being opposite corners.
std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    SyncChain();
    Rect r = rect();
    const Transform* t = gameObject()->transform();
    return {t->TransformPoint({r.x, r.y, 0}), t->TransformPoint({r.x, r.yMax(), 0}),
            t->TransformPoint({r.xMax(), r.yMax(), 0}), t->TransformPoint({r.xMax(), r.y, 0})};
}

Rect RectTransform::WorldRect() const {
    auto c = GetWorldCorners();
    // All four corners are compared, since under rotation any of them can be the outermost. The
    // result is the upright box around the rectangle.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    SyncChain();
    Vector3 p = gameObject()->transform()->InverseTransformPoint({screen.x, screen.y, 0});
    return {p.x, p.y};
}

// Tests in local space, so rotated and scaled rectangles work. Points exactly on an edge count as
// inside.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 p = ScreenToLocal(screen);
    Rect r = rect();
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

Rect PixelAdjustRect(const RectTransform* rt, const Canvas* canvas) {
    Rect r = rt->rect();
    const Canvas* c = canvas ? canvas : rt->rootCanvas();
    // Outside world space a world unit is a screen pixel, so rounding world corners gives whole
    // pixels. In world space that does not hold and the rectangle stays as it is.
    if (!c || c->renderMode == Canvas::RenderMode::WorldSpace) return r;
    auto corners = rt->GetWorldCorners();
    // A rectangle from 10.4 to 20.6 on screen is snapped to 10 to 21 and then brought back into
    // local units.
    Vector2 lo = rt->ScreenToLocal({std::round(corners[0].x), std::round(corners[0].y)});
    Vector2 hi = rt->ScreenToLocal({std::round(corners[2].x), std::round(corners[2].y)});
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

Canvas* RectTransform::canvas() const {
    for (Transform* t = gameObject()->transform(); t; t = t->parent())
        if (auto c = t->gameObject()->GetComponent<Canvas>()) return c.Get();
    return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // Keeps overwriting `found` on the way up, so the topmost canvas remains, while canvas() stops
    // at the nearest.
    for (Transform* t = gameObject()->transform(); t; t = t->parent())
        if (auto c = t->gameObject()->GetComponent<Canvas>()) found = c.Get();
    return found;
}

// ---- walking ------------------------------------------------------------------------------------

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not overlap give size 0 instead of a negative one: 0..10 and 20..30 give
    // x 20, width 0.
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

Rect WorldBounds(const Matrix4x4& world, Rect r) {
    Vector3 c[4] = {world.MultiplyPoint({r.x, r.y, 0}), world.MultiplyPoint({r.x, r.yMax(), 0}),
                    world.MultiplyPoint({r.xMax(), r.yMax(), 0}), world.MultiplyPoint({r.xMax(), r.y, 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

namespace {
// Applies what an object itself adds to its node: its group and its mask.
void ApplyOwn(UINode& n, const UIComponentCache::Info& info) {
    // n must already hold the inherited values, and its world matrix and rectangle for the mask. A
    // group that ignores its parents replaces the inherited values; otherwise alpha multiplies,
    // and either flag stays true only if both sides allow it.
    if (CanvasGroup* g = info.group; g && g->enabled()) {
        n.alpha = g->ignoreParentGroups ? g->alpha : n.alpha * g->alpha;
        n.blocksRaycasts = (g->ignoreParentGroups || n.blocksRaycasts) && g->blocksRaycasts;
        n.interactable = (g->ignoreParentGroups || n.interactable) && g->interactable;
    }
    if (RectMask2D* m = info.mask; m && m->enabled()) {
        // Clips are kept as upright world-space boxes, so nested masks can simply be intersected.
        // A rotated mask clips to its bounding box.
        Rect r = WorldBounds(n.world, n.rect);
        n.clip = n.clip ? Intersect(*n.clip, r) : r;
    }
}
}  // namespace

UINode RootNode(GameObject* root) {
    UINode n;
    n.go = root;
    auto info = UIComponentCache::Of(root);
    n.info = info;
    n.rt = info->rt;
    if (n.rt) {
        n.rt->SyncChain();
        n.rect = n.rt->rect();
    }
    n.world = root->transform()->localToWorldMatrix();
    // Groups and masks above the root still count.
    for (Transform* t = root->transform()->parent(); t; t = t->parent()) {
        UINode above;
        above.go = t->gameObject();
        auto aboveInfo = UIComponentCache::Of(above.go);
        if (aboveInfo->rt) above.rect = aboveInfo->rt->rect();
        above.world = t->localToWorldMatrix();
        ApplyOwn(above, *aboveInfo);
        n.alpha *= above.alpha;
        n.blocksRaycasts = n.blocksRaycasts && above.blocksRaycasts;
        n.interactable = n.interactable && above.interactable;
        if (above.clip) n.clip = n.clip ? Intersect(*n.clip, *above.clip) : above.clip;
    }
    // Comes after the loop so that a root group that ignores its parents can replace what was
    // gathered from above.
    ApplyOwn(n, *info);
    return n;
}

bool ChildNode(const UINode& parent, GameObject* child, UINode& out) {
    // An inactive child leaves `out` untouched.
    if (!child->activeSelf()) return false;
    out.go = child;
    auto info = UIComponentCache::Of(child);
    out.info = info;
    out.rt = info->rt;
    out.clip = parent.clip;
    out.alpha = parent.alpha;
    out.blocksRaycasts = parent.blocksRaycasts;
    out.interactable = parent.interactable;
    Transform* t = child->transform();
    if (out.rt) {
        // Must come before the world matrix below, which reads the localPosition written here.
        out.rt->SyncIn(parent.rect);
        out.rect = out.rt->RectIn(parent.rect);
    } else {
        // Children of a plain Transform then anchor to an empty rectangle, just as they do through
        // parentRect().
        out.rect = Rect();
    }
    out.world = parent.world * Matrix4x4::TRS(t->localPosition, t->localRotation, t->localScale);
    ApplyOwn(out, *info);
    return true;
}

// ---- canvas group -------------------------------------------------------------------------------

namespace {
// Walks the enabled groups from `go` upwards until one ignores its parents; `visit` returns false
// to stop early.
template <class Visit>
void ForEachGroup(const GameObject* go, Visit visit) {
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        CanvasGroup* g = UIComponentCache::Of(t->gameObject())->group;
        // A disabled group is passed over entirely, so its ignoreParentGroups does not stop the
        // walk either.
        if (!g || !g->enabled()) continue;
        // The group that ignores its parents is itself visited before the walk ends.
        if (!visit(*g) || g->ignoreParentGroups) return;
    }
}
}  // namespace

float EffectiveGroupAlpha(const GameObject* go) {
    float alpha = 1;
    ForEachGroup(go, [&alpha](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool GroupsAllowInteraction(const GameObject* go) {
    bool allow = true;
    // The lambda both stores and returns the flag, so the walk stops at the first group that
    // forbids interaction. Without groups the answer is true.
    ForEachGroup(go, [&allow](const CanvasGroup& g) { return allow = g.interactable; });
    return allow;
}

bool GroupsBlockRaycasts(const GameObject* go) {
    bool block = true;
    ForEachGroup(go, [&block](const CanvasGroup& g) { return block = g.blocksRaycasts; });
    return block;
}

// ---- canvas -------------------------------------------------------------------------------------

void Canvas::Awake() {
    GetRect(gameObject());
    CanvasRegistry().emplace_back(this);
    EventSystem::Get();  // a canvas is useless without pointer routing
}

void Canvas::OnDestroy() {
    auto& list = CanvasRegistry();
    // Also clears out handles whose canvas is already gone.
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Handle<Canvas>& h) { return !h || h.Get() == this; }),
               list.end());
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = gameObject()->transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::UpdateRootPlacement() {
    if (!isRootCanvas()) return;
    // Runs first because it sets the scaleFactor read below. A world-space canvas gets its scale
    // factor too, but keeps its own placement.
    if (auto scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) scaler->Apply();
    if (renderMode == RenderMode::WorldSpace) return;
    float w = static_cast<float>(UIScreen::width());
    float h = static_cast<float>(UIScreen::height());
    float s = scaleFactor > 0 ? scaleFactor : 1;
    RectTransform* rt = GetRect(gameObject());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    // The size is in canvas units and localScale brings it back to pixels. A 1920 by 1080 screen
    // at scale 1.5 gives 1280 by 720 units centred at 960, 540, which covers the screen exactly
    // when no parent transform interferes.
    rt->SetSizeDelta({w / s, h / s});
    rt->SetAnchoredPosition({w * 0.5f, h * 0.5f});
    transform()->localScale = {s, s, 1};
    transform()->localRotation = Quaternion::Identity();
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (auto& h : CanvasRegistry())
        if (Canvas* c = h.Get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Lowest sortingOrder comes first. The stable sort keeps canvases of equal order in registry
    // order.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvases()) {
        c->UpdateRootPlacement();
        RectTransform* rt = GetRect(c->gameObject());
        LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
        // Layout may have changed sizes after positions were written, so the whole tree is synced
        // once more.
        SyncTree(c->transform());
    }
}

void Canvas::LateUpdate() {
    // A nested canvas does nothing here, as the rebuild and sync of its root cover everything
    // below.
    if (!isRootCanvas()) return;
    UpdateRootPlacement();
    LayoutRebuilder::ForceRebuildLayoutImmediate(GetRect(gameObject()));
    SyncTree(transform());
}

// ---- scaler -------------------------------------------------------------------------------------

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor;
        case ScaleMode::ConstantPhysicalSize:
            return dpi > 0 && physicalUnitDpi > 0 ? dpi / physicalUnitDpi : 1;
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    // Guards the divisions and the logarithms that follow.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return 1;
    float rw = screenWidth / referenceResolution.x;
    float rh = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending in log space makes doubling and halving cancel out. With rw 2, rh 0.5 and
            // match 0.5 the scale is 1, where a plain average would give 1.25.
            float lw = std::log2(rw), lh = std::log2(rh);
            float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            return std::pow(2.0f, lw + (lh - lw) * m);
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio leaves the canvas at least as large as the reference on both axes;
            // Shrink's larger ratio leaves it at most as large. With reference 800 by 600 and
            // screen 1600 by 600, Expand gives 1600 by 600 units and Shrink 800 by 300.
            return std::min(rw, rh);
        case ScreenMatchMode::Shrink:
            return std::max(rw, rh);
    }
    return 1;
}

void CanvasScaler::Apply() {
    auto canvas = GetComponent<Canvas>();
    if (!canvas) return;
    // Overwrites the canvas's own value on each call, so a scale set by hand on the canvas does
    // not last while an enabled scaler is present.
    canvas->scaleFactor = ComputeScaleFactor(static_cast<float>(UIScreen::width()),
                                             static_cast<float>(UIScreen::height()), UIScreen::dpi());
    canvas->referencePixelsPerUnit = referencePixelsPerUnit;
}

void CanvasScaler::OnDisable() {
    // UpdateRootPlacement skips a disabled scaler, so without this reset the last computed scale
    // would stay in force.
    if (auto canvas = GetComponent<Canvas>()) canvas->scaleFactor = 1;
}
