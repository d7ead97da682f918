#pragma once
// What a list shows as drawn: the names of the rows whose cells lie in the list's view and whose
// name text left ink in the frame, in the list's order.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/image.h"
#include "platform/ui/scroll.h"
#include "platform/ui/ui.h"
#include "support/shown_objects.h"
#include "ui/shell/TonelumeCellView.h"

// Whether the label's rectangle in the frame holds ink: text drawn, not only a label that holds it.
inline bool TextDrawnIn(const Image& frame, const Rect& r) { return InkIn(frame, r) >= 12; }

// The drawn rows' cells of the list, top first.
inline std::vector<TonelumeCellView*> DrawnCells(ListView& list, const Image& frame) {
    Canvas::ForceUpdateCanvases();
    ScrollRect* scroll = list.scrollRect ? list.scrollRect.Get() : list.GetComponent<ScrollRect>().Get();
    const Rect view = scroll && scroll->viewRect() ? scroll->viewRect()->WorldRect() : GetRect(&list)->WorldRect();
    std::vector<TonelumeCellView*> cells;
    for (ListViewCell* c : list.ActiveCells()) {
        auto* cell = dynamic_cast<TonelumeCellView*>(c);
        if (!cell || !cell->gameObject()->activeInHierarchy() || !cell->nameText) continue;
        const Rect r = GetRect(cell->gameObject())->WorldRect();
        if (r.yMax() <= view.y || r.y >= view.yMax()) continue;
        if (cell->nameText->text.empty() || !TextDrawnIn(frame, GetRect(cell->nameText->gameObject())->WorldRect())) continue;
        cells.push_back(cell);
    }
    std::sort(cells.begin(), cells.end(), [](TonelumeCellView* a, TonelumeCellView* b) { return a->dataIndex < b->dataIndex; });
    return cells;
}

inline std::vector<std::string> DrawnRowNames(ListView& list, const Image& frame) {
    std::vector<std::string> names;
    for (TonelumeCellView* cell : DrawnCells(list, frame)) names.push_back(cell->nameText->text);
    return names;
}
