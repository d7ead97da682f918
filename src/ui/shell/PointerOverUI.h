#pragma once
// Whether the pointer is over the user interface: a UI raycast at the pointer and a look for any
// hit on the "UI" layer.

#include <vector>

#include "platform/ui/events.h"

class PointerOverUI {
  public:
    // The canvas is not part of the test: every canvas's UI counts.
    static bool IsPointerOverUI(Canvas* canvas);
    static std::vector<RaycastResult> RaycastAtPointer(Canvas* canvas);
    static bool IsAnyResultOnUILayer(Canvas* canvas, const std::vector<RaycastResult>& results);
};
