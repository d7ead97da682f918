#pragma once
// What controls show as drawn: the rows of a list whose cells lie in its view and whose name text
// left ink in the frame, a label's text drawn, and the segment a segmented control's highlight
// stands over.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/image.h"
#include "platform/ui/scroll.h"
#include "platform/ui/ui.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/TonelumeCellView.h"

// Whether the label's rectangle in the frame holds ink over the row's own background: text drawn,
// not only a label that holds it.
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

// The label's text when the frame shows it drawn; "" when it is hidden or left no ink.
inline std::string DrawnLabelText(Label* label, const Image& frame) {
    if (!label || !label->gameObject()->activeInHierarchy() || !label->enabled()) return "";
    Canvas::ForceUpdateCanvases();
    return TextDrawnIn(frame, GetRect(label->gameObject())->WorldRect()) ? label->text : "";
}

// Which segment the control's highlight stands over, as laid out: the segment whose rectangle
// holds the highlight's centre; -1 for none (or no highlight shown).
inline int HighlightedSegment(SegmentedControl& control) {
    Canvas::ForceUpdateCanvases();
    if (!control.segmentHighlight || !control.segmentHighlight->activeInHierarchy()) return -1;
    const Rect h = GetRect(control.segmentHighlight.Get())->WorldRect();
    const float centre = h.x + h.width / 2;
    for (size_t i = 0; i < control.segments.size(); ++i) {
        const Rect r = GetRect(control.segments[i]->gameObject())->WorldRect();
        if (centre >= r.x && centre <= r.xMax()) return static_cast<int>(i);
    }
    return -1;
}
