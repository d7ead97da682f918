#pragma once
// The bar on top of the editor panel: dragging it pulls the panel down or up.

#include "platform/ui/ui.h"

class MinimizeBar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    bool CanDrag(const PointerEventData& e) const;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // The panel follows the first movement.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    // The drag step with the pointer at window height y.
    void DragTo(float screenY);
};
