#pragma once
// Building blocks for UI object templates: plain UI objects, canvases, and the themed controls
// (ui_theme.h builds on these). Builders registered with RegisterTemplate use them.

#include <string>

#include "platform/ui/rect.h"

// A new object on the UI layer with a RectTransform, under `parent` (none: top level).
Handle<GameObject> CreateUIObject(const std::string& name, Transform* parent = nullptr);
inline Handle<GameObject> CreateUIObject(const std::string& name, GameObject* parent) {
    return CreateUIObject(name, parent ? parent->transform() : nullptr);
}

// A screen-overlay canvas with a scaler (constant pixel size, scale 1) and a graphic raycaster.
Handle<GameObject> CreateCanvas(const std::string& name, int sortingOrder = 0);

// Anchors and offsets in one call: anchors (minX, minY)..(maxX, maxY), offsets from them.
void Place(RectTransform* rt, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin = {0, 0},
           Vector2 offsetMax = {0, 0}, Vector2 pivot = {0.5f, 0.5f});
// A fixed size at an anchor point with the pivot at the same point, moved by `position`.
void PlaceFixed(RectTransform* rt, Vector2 anchor, Vector2 size, Vector2 position = {0, 0});
