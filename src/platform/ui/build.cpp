/*
 * Creates UI objects and canvases and sets their rectangles.
 */
#include "platform/ui/build.h"

#include "platform/ui/events.h"

Handle<GameObject> CreateUIObject(const std::string& name, Transform* parent) {
    Handle<GameObject> go = GameObject::Create(name, parent);
    go->layer = kUILayer;
    // Called for its effect on the object; the result is not needed.
    GetRect(go.Get());
    return go;
}

Handle<GameObject> CreateCanvas(const std::string& name, int sortingOrder) {
    Handle<GameObject> go = CreateUIObject(name);
    auto canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    go->AddComponent<CanvasScaler>();
    go->AddComponent<GraphicRaycaster>();
    EventSystem::Get();
    canvas->UpdateRootPlacement();
    return go;
}

void Place(RectTransform* rt, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax,
           Vector2 pivot) {
    rt->SetPivot(pivot);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
}

// With both anchors at one point the size delta is the full size. Anchor (0.5, 0), size (120, 32)
// and position (0, 12) give a centred box 12 above the parent's bottom edge.
void PlaceFixed(RectTransform* rt, Vector2 anchor, Vector2 size, Vector2 position) {
    rt->SetPivot(anchor);
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
}
