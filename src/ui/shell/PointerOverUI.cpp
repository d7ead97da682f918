/*
 * Splits the pointer test into a raycast and a layer check, both done by EventSystem; with no
 * current event system the hit list is empty.
 */
#include "ui/shell/PointerOverUI.h"

bool PointerOverUI::IsPointerOverUI(Canvas* canvas) {
    return IsAnyResultOnUILayer(canvas, RaycastAtPointer(canvas));
}

std::vector<RaycastResult> PointerOverUI::RaycastAtPointer(Canvas* /*canvas*/) {
    EventSystem* es = EventSystem::Current();
    return es ? es->RaycastAtPointer() : std::vector<RaycastResult>{};
}

bool PointerOverUI::IsAnyResultOnUILayer(Canvas* /*canvas*/, const std::vector<RaycastResult>& results) {
    return EventSystem::IsAnyResultOnUILayer(results);
}
