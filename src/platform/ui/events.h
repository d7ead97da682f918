#pragma once
// Pointer and keyboard routing of the UI. The event system casts a ray from the pointer against
// the graphics of every canvas that has a GraphicRaycaster (top canvas and top-most graphic first),
// and sends enter, exit, down, up, click, drag and scroll events to the first object up the
// hierarchy that handles them. The selected object (keyboard focus) gets OnUpdateSelected each
// frame and Select/Deselect when focus moves.
//
// Each frame the event system's Update reads the mouse from Input (once the mouse has been seen).
// Tests drive the same road with synthetic events: PointerDown/PointerMove/PointerUp/Scroll at a
// window point, or Click/Drag on an object.

#include <optional>
#include <vector>

#include "platform/ui/rect.h"

struct PointerEventData {
    Vector2 position;       // window pixels, bottom-left origin
    Vector2 delta;          // since the previous event
    Vector2 pressPosition;  // where the press began
    Vector2 scrollDelta;    // wheel: y > 0 away from the user
    int button = 0;         // 0 primary, 1 secondary, 2 middle
    int clickCount = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    Handle<GameObject> pointerEnter;     // object under the pointer
    Handle<GameObject> pointerPress;     // object that took the press
    Handle<GameObject> rawPointerPress;  // object hit by the press, handler or not
    Handle<GameObject> pointerDrag;      // object that takes the drag
    bool used = false;
    void Use() { used = true; }
};

struct RaycastResult {
    Handle<GameObject> gameObject;
    int sortingOrder = 0;
    int depth = 0;  // drawing order within its canvas; higher is on top
    Vector2 screenPosition;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
// The selected object's per-frame keyboard work.
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected() = 0;
};

// Marks a canvas whose graphics the pointer can hit.
class GraphicRaycaster : public Component {
public:
    bool ignoreReversedGraphics = true;
};

// The nearest object from `go` upwards (itself first) with an enabled component implementing I.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (!GetInterfaces<I>(t->gameObject()).empty()) return t->gameObject();
    return nullptr;
}

class EventSystem : public Component {
public:
    // The event system of the scene, made (kept across scene loads) when there is none.
    static EventSystem* Get();
    static EventSystem* Current();  // none when there is none

    float dragThreshold = 10;  // window pixels before a press becomes a drag
    bool readMouse = true;     // Update reads Input's mouse

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* go);

    // Every UI hit under a window point, top-most first.
    std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
    // The hits under the pointer: the mouse once it has been seen, else the last synthetic point.
    std::vector<RaycastResult> RaycastAtPointer() const;
    // Whether any of them is an object on the "UI" layer: the pointer is over the UI.
    static bool IsAnyResultOnUILayer(const std::vector<RaycastResult>& results);
    // The pointer was over a UI object at the last pointer event.
    bool IsPointerOverGameObject() const { return static_cast<bool>(pointer_.pointerEnter); }
    Vector2 pointerPosition() const { return pointer_.position; }
    bool pointerHeld(int button = 0) const { return held_[button]; }
    const PointerEventData& pointerData() const { return pointer_; }

    // Synthetic pointer, processed at once.
    void PointerMove(Vector2 screen);
    void PointerDown(Vector2 screen, int button = 0);
    void PointerUp(Vector2 screen, int button = 0);
    void Scroll(Vector2 screen, Vector2 delta);
    // Press and release at the centre of an object's rectangle (after an immediate canvas pass).
    void Click(GameObject* go, int button = 0);
    // Press at `from`, move in `steps` steps to `to`, release there.
    void Drag(Vector2 from, Vector2 to, int steps = 4);
    // Runs the keyboard work of the selected object (Update does this each frame).
    void UpdateSelected();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Process(Vector2 position, const bool held[3], Vector2 scroll);
    void HandleHover(GameObject* over);
    void Press(int button, GameObject* over);
    void Release(int button, GameObject* over);
    void DragStep(int button);

    PointerEventData pointer_;
    PointerEventData buttons_[3];
    bool held_[3] = {false, false, false};
    Handle<GameObject> selected_;
    bool selecting_ = false;
};

// Centre of an object's rectangle in window pixels.
Vector2 ScreenCenterOf(GameObject* go);
