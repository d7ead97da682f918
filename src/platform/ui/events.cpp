/*
 * Turns pointer positions and button states into hover, press, drag, click, scroll and selection
 * calls on UI objects. Mouse input read in Update and simulated input from PointerMove,
 * PointerDown, PointerUp and Scroll both end in Process, which raycasts once, moves the hover,
 * then compares the new button states with held_ to choose Press, DragStep or Release. pointer_
 * holds the shared position and hovered object, while each button keeps its own press and drag
 * data in buttons_. Handlers may destroy objects while being called, so targets are kept in
 * handles across calls.
 */
#include "platform/ui/events.h"

#include <algorithm>

#include "platform/devices/input.h"
#include "platform/ui/graphic.h"

namespace {

Handle<EventSystem>& CurrentHandle() {
    static Handle<EventSystem> h;
    return h;
}

// Depth counts graphics in walk order and starts again for each canvas, so a graphic reached later
// gets a higher depth and RaycastAll puts it in front.
void CollectHits(GameObject* root, Vector2 screen, int sortingOrder, std::vector<RaycastResult>& out) {
    int depth = 0;
    WalkUITree(root, [&](const UINode& n) {
        // Nothing below a mask that does not hold the point can be hit.
        if (n.clip && !n.clip->Contains(screen)) return false;
        const auto& graphics = n.info->graphics;
        if (graphics.empty()) return true;
        // The point is brought into the node's own space, so a turned or scaled rectangle can be
        // tested with plain comparisons. Points on the edges count as inside.
        Vector3 p = n.world.Inverse().MultiplyPoint({screen.x, screen.y, 0});
        bool inside = p.x >= n.rect.x && p.x <= n.rect.xMax() && p.y >= n.rect.y && p.y <= n.rect.yMax();
        for (Graphic* g : graphics) {
            // Counted even for graphics that cannot be hit, so depth depends on the place in the
            // tree and not on the point.
            ++depth;
            if (inside && n.blocksRaycasts && g->raycastTarget && g->enabled())
                out.push_back({Handle<GameObject>(n.go), sortingOrder, depth, screen});
        }
        return true;
    });
}

// The result says whether the target has handlers for I, not whether all of them ran. A null
// target gives false.
template <class I, class Fn>
bool Execute(GameObject* target, Fn fn) {
    if (!target) return false;
    auto handlers = GetInterfaces<I>(target);
    Handle<GameObject> keep(target);
    for (I* h : handlers) {
        // A handler may destroy the target, which would leave the remaining handler pointers
        // dangling, so the handle is checked before each call.
        if (!keep) break;
        fn(h);
    }
    return !handlers.empty();
}

// The object up from `go` that handles I, sent the event; returns that object.
template <class I, class Fn>
GameObject* ExecuteHierarchy(GameObject* go, Fn fn) {
    GameObject* target = GetEventHandler<I>(go);
    Execute<I>(target, fn);
    return target;
}

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

}  // namespace

// ---- access -------------------------------------------------------------------------------------

EventSystem* EventSystem::Current() { return CurrentHandle().Get(); }

EventSystem* EventSystem::Get() {
    if (EventSystem* es = Current()) return es;
    Handle<GameObject> go = GameObject::Create("EventSystem");
    DontDestroyOnLoad(go.Get());
    auto es = go->AddComponent<EventSystem>();
    CurrentHandle() = es;
    return es.Get();
}

// The first system to wake stays current; a later one does not replace it.
void EventSystem::Awake() {
    if (!Current()) CurrentHandle() = Handle<EventSystem>(this);
}

void EventSystem::OnDestroy() {
    // Destroying a system that is not current leaves the current one in place.
    if (Current() == this) CurrentHandle().Reset();
}

Vector2 ScreenCenterOf(GameObject* go) {
    Rect r = GetRect(go)->WorldRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// ---- raycast ------------------------------------------------------------------------------------

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<RaycastResult> hits;
    for (Canvas* canvas : Canvas::RootCanvases()) {
        auto raycaster = canvas->GetComponent<GraphicRaycaster>();
        if (!raycaster || !raycaster->enabled()) continue;
        CollectHits(canvas->gameObject(), screen, canvas->sortingOrder, hits);
    }
    // Front-most hit first: order 1 with depth 2 comes before order 0 with depth 5. Full ties keep
    // the order in which they were collected.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return hits;
}

std::vector<RaycastResult> EventSystem::RaycastAtPointer() const {
    // Without a mouse to read, the last position given to Process is used.
    Vector2 at = readMouse && Input::MousePresent() ? Vector2(Input::MouseX(), Input::MouseY()) : pointer_.position;
    return RaycastAll(at);
}

bool EventSystem::IsAnyResultOnUILayer(const std::vector<RaycastResult>& results) {
    for (const RaycastResult& r : results)
        if (r.gameObject && r.gameObject->layer == kUILayer) return true;
    return false;
}

// ---- selection ----------------------------------------------------------------------------------

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // A selection change asked for by OnDeselect or OnSelect is ignored while one is under way,
    // which prevents recursion. selected_ already names the new object when both handlers run.
    if (selecting_) return;
    if (selected_.Get() == go) return;
    selecting_ = true;
    GameObject* old = selected_.Get();
    selected_ = Handle<GameObject>(go);
    Execute<IDeselectHandler>(old, [](IDeselectHandler* h) { h->OnDeselect(); });
    Execute<ISelectHandler>(go, [](ISelectHandler* h) { h->OnSelect(); });
    selecting_ = false;
}

void EventSystem::UpdateSelected() {
    GameObject* go = selected_.Get();
    // An object that became inactive is deselected, with its OnDeselect call, instead of being
    // updated.
    if (go && !go->activeInHierarchy()) {
        SetSelectedGameObject(nullptr);
        return;
    }
    Execute<IUpdateSelectedHandler>(go, [](IUpdateSelectedHandler* h) { h->OnUpdateSelected(); });
}

// ---- pointer ------------------------------------------------------------------------------------

void EventSystem::HandleHover(GameObject* over) {
    GameObject* old = pointer_.pointerEnter.Get();
    if (old == over) return;
    // Exit the old chain up to the first common ancestor, then enter the new chain.
    GameObject* common = nullptr;
    // Moving from child A to child B of one panel makes the panel the common ancestor: A is
    // exited, B is entered and the panel hears nothing. With no common ancestor both whole chains
    // are notified.
    for (Transform* t = over ? over->transform() : nullptr; t && !common; t = t->parent())
        if (IsAncestorOrSelf(t->gameObject(), old)) common = t->gameObject();
    for (Transform* t = old ? old->transform() : nullptr; t && t->gameObject() != common; t = t->parent())
        Execute<IPointerExitHandler>(t->gameObject(), [this](IPointerExitHandler* h) { h->OnPointerExit(pointer_); });
    pointer_.pointerEnter = Handle<GameObject>(over);
    // Gathered from the inside out and walked backwards, so parents are entered before their
    // children; exits run from child to parent.
    std::vector<GameObject*> chain;
    for (Transform* t = over ? over->transform() : nullptr; t && t->gameObject() != common; t = t->parent())
        chain.push_back(t->gameObject());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        Execute<IPointerEnterHandler>(*it, [this](IPointerEnterHandler* h) { h->OnPointerEnter(pointer_); });
}

void EventSystem::Press(int button, GameObject* over) {
    // Starting from fresh data drops the drag and click state left by this button's previous
    // press.
    PointerEventData& e = buttons_[button];
    e = PointerEventData{};
    e.button = button;
    e.position = pointer_.position;
    e.pressPosition = pointer_.position;
    e.pointerEnter = Handle<GameObject>(over);
    e.eligibleForClick = true;
    e.rawPointerPress = Handle<GameObject>(over);

    // Clicking elsewhere takes the focus from the selected object.
    if (button == 0 && GetEventHandler<ISelectHandler>(over) != selected_.Get()) SetSelectedGameObject(nullptr);

    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(over, [&e](IPointerDownHandler* h) { h->OnPointerDown(e); });
    // An object that handles only clicks still becomes the pressed object, which Release needs for
    // a click.
    if (!press) press = GetEventHandler<IPointerClickHandler>(over);
    e.pointerPress = Handle<GameObject>(press);
    GameObject* drag = GetEventHandler<IDragHandler>(over);
    e.pointerDrag = Handle<GameObject>(drag);
    Execute<IInitializePotentialDragHandler>(drag, [&e](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(e); });
}

void EventSystem::DragStep(int button) {
    PointerEventData& e = buttons_[button];
    // The delta must be taken before the stored position is overwritten.
    e.delta = pointer_.position - e.position;
    e.position = pointer_.position;
    e.pointerEnter = pointer_.pointerEnter;
    GameObject* drag = e.pointerDrag.Get();
    // With nothing to drag, movement does not cancel the click, however far the pointer goes.
    if (!drag) return;
    if (!e.dragging) {
        Vector2 moved = e.position - e.pressPosition;
        // Distance is measured from the press point, not from the last step: with a threshold of
        // 10, steps of 4 along a line reach 4, 8 and 12, so the third begins the drag. Exactly 10
        // would begin it too.
        if (e.useDragThreshold && moved.Magnitude() < dragThreshold) return;
        Execute<IBeginDragHandler>(drag, [&e](IBeginDragHandler* h) { h->OnBeginDrag(e); });
        e.dragging = true;
        // A drag ends the chance of a click on another object.
        if (e.pointerPress.Get() != drag) {
            // The pressed object gets its pointer-up here; clearing pointerPress keeps Release
            // from sending a second one.
            Execute<IPointerUpHandler>(e.pointerPress.Get(), [&e](IPointerUpHandler* h) { h->OnPointerUp(e); });
            e.eligibleForClick = false;
            e.pointerPress.Reset();
        }
    }
    // Checked again because OnBeginDrag may have destroyed the object. The first OnDrag follows in
    // the same step as OnBeginDrag.
    if (e.dragging && e.pointerDrag) Execute<IDragHandler>(e.pointerDrag.Get(), [&e](IDragHandler* h) { h->OnDrag(e); });
}

void EventSystem::Release(int button, GameObject* over) {
    PointerEventData& e = buttons_[button];
    e.position = pointer_.position;
    e.pointerEnter = Handle<GameObject>(over);
    GameObject* press = e.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&e](IPointerUpHandler* h) { h->OnPointerUp(e); });
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
    // A click needs the release to resolve to the same object as the press. If the same object
    // handles both press and drag, it can still be clicked after a drag.
    if (press && press == clickHandler && e.eligibleForClick) {
        e.clickCount = 1;
        Execute<IPointerClickHandler>(press, [&e](IPointerClickHandler* h) { h->OnPointerClick(e); });
    }
    if (e.dragging && e.pointerDrag)
        Execute<IEndDragHandler>(e.pointerDrag.Get(), [&e](IEndDragHandler* h) { h->OnEndDrag(e); });
    e.dragging = false;
    e.pointerPress.Reset();
    e.rawPointerPress.Reset();
    e.pointerDrag.Reset();
    e.eligibleForClick = false;
}

void EventSystem::Process(Vector2 position, const bool held[3], Vector2 scroll) {
    // A handler may destroy this system, so the handle is tested before members are read again.
    Handle<EventSystem> self(this);
    pointer_.delta = position - pointer_.position;
    pointer_.position = position;
    auto hits = RaycastAll(position);
    GameObject* over = hits.empty() ? nullptr : hits.front().gameObject.Get();
    HandleHover(over);
    for (int b = 0; b < 3 && self; ++b) {
        if (held[b] && !held_[b]) {
            // Updated before Press, so a handler that calls back into Process does not press the
            // button a second time.
            held_[b] = true;
            Press(b, over);
        } else if (held[b] && held_[b]) {
            DragStep(b);
        } else if (!held[b] && held_[b]) {
            held_[b] = false;
            // Delivers the last movement first, so a move and release arriving together can still
            // begin a drag before it ends.
            DragStep(b);
            Release(b, over);
        }
    }
    if (self && (scroll.x != 0 || scroll.y != 0)) {
        // A copy, so the scroll amount does not stay in pointer_ for later events.
        PointerEventData e = pointer_;
        e.scrollDelta = scroll;
        ExecuteHierarchy<IScrollHandler>(over, [&e](IScrollHandler* h) { h->OnScroll(e); });
    }
}

void EventSystem::Update() {
    if (readMouse && Input::MousePresent()) {
        const Vector2 position{Input::MouseX(), Input::MouseY()};
        bool held[3], between[3];
        bool twice = false;
        for (int b = 0; b < 3; ++b) {
            held[b] = Input::GetMouseButton(b);
            between[b] = held_[b];
            // Pressed and released (or released and pressed) inside one frame: a quick click, or a
            // tap, still reaches the object under the pointer.
            if (Input::GetMouseButtonDown(b) && Input::GetMouseButtonUp(b)) {
                // The in-between state is the opposite of the previous one. For a tap, held_ is
                // false, between is true and held is false, so the two Process calls press and
                // then release.
                between[b] = !held_[b];
                twice = true;
            }
        }
        // Scroll is zero in this extra pass so that it is delivered only once.
        if (twice) Process(position, between, {0, 0});
        Process(position, held, {Input::ScrollX(), Input::ScrollY()});
    }
    UpdateSelected();
}

void EventSystem::PointerMove(Vector2 screen) { Process(screen, held_, {0, 0}); }

void EventSystem::PointerDown(Vector2 screen, int button) {
    // Process finds changes by comparing with held_, so the new state goes into a copy; writing
    // held_ directly would hide the press.
    bool held[3] = {held_[0], held_[1], held_[2]};
    held[button] = true;
    Process(screen, held, {0, 0});
}

void EventSystem::PointerUp(Vector2 screen, int button) {
    bool held[3] = {held_[0], held_[1], held_[2]};
    held[button] = false;
    Process(screen, held, {0, 0});
}

void EventSystem::Scroll(Vector2 screen, Vector2 delta) { Process(screen, held_, delta); }

// The click goes through the normal raycast at the object's centre, so anything in front there
// receives it instead.
void EventSystem::Click(GameObject* go, int button) {
    Canvas::ForceUpdateCanvases();
    Vector2 c = ScreenCenterOf(go);
    PointerDown(c, button);
    PointerUp(c, button);
}

void EventSystem::Drag(Vector2 from, Vector2 to, int steps) {
    PointerDown(from);
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps t is 0.25, 0.5, 0.75 and 1, so the last move lands on the end point.
        float t = static_cast<float>(i) / steps;
        PointerMove(from + (to - from) * t);
    }
    PointerUp(to);
}
