#pragma once
// A scroll view that does not follow drags: its content moves by the wheel or its scrollbar only.

#include "platform/ui/scroll.h"

class ScrollRectNoDrag : public ScrollRect {
  public:
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override {}
};
