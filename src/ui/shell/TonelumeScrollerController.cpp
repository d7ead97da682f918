/*
 * Feeds a list view from a vector of rows and stores the selection as a flag in those rows. The
 * list asks back for the row count, the cell height and one filled cell at a time, and a pressed
 * cell returns through its callback to OnCellSelected. The vector is either borrowed from an owner
 * or held here; one pointer serves both cases, so it must stay valid while the list can ask.
 */
#include "ui/shell/TonelumeScrollerController.h"

#include "ui/shell/TonelumeCellView.h"
#include "ui/shell/UIManager.h"

void TonelumeScrollerController::SetData(std::vector<ScrollerRowData>* rows) {
    _data = rows;
    Attach();
}

void TonelumeScrollerController::SetData(std::vector<ScrollerRowData> rows) {
    owned_ = std::make_shared<std::vector<ScrollerRowData>>(std::move(rows));
    _data = owned_.get();
    Attach();
}

void TonelumeScrollerController::Attach() {
    // Repeated calls change nothing, and a list handle filled in after SetData is still picked up
    // by Start or Reload.
    if (ListView* list = myScroller.Get(); list && list->Delegate() != this) list->SetDelegate(this);
}

void TonelumeScrollerController::Start() {
    if (!_data) SetData(std::vector<ScrollerRowData>{});
    Attach();
    Reload(0);
}

int TonelumeScrollerController::GetNumberOfCells(ListView&) {
    return _data ? static_cast<int>(_data->size()) : 0;
}

float TonelumeScrollerController::GetCellViewSize(ListView&, int) {
    if (CustomCellSize > 0) return CustomCellSize;
    return secondaryTextEnabled ? 67.0f : 55.0f;
}

ListViewCell* TonelumeScrollerController::GetCellView(ListView& listView, int dataIndex, int) {
    auto* cell = dynamic_cast<TonelumeCellView*>(listView.GetCellView(CellViewPrefab));
    if (!cell) return nullptr;
    // The callback holds a handle and tests it, so a press that comes after the controller is gone
    // does nothing.
    Handle<TonelumeScrollerController> self(this);
    cell->selectedDelegate = [self](TonelumeCellView* pressed) {
        if (self) self->OnCellSelected(pressed);
    };
    cell->SetData(dataIndex, &(*_data)[static_cast<std::size_t>(dataIndex)], secondaryTextEnabled);
    return cell;
}

void TonelumeScrollerController::Reload(float fraction) {
    Attach();
    if (ListView* list = myScroller.Get()) list->ReloadData(fraction);
}

void TonelumeScrollerController::SelectRow(int index) {
    selectedIndex = index;
    if (!_data) return;
    for (std::size_t i = 0; i < _data->size(); ++i) {
        ScrollerRowData& row = (*_data)[i];
        const bool chosen = static_cast<int>(i) == index;
        if (chosen != row.Selected()) row.SetSelected(chosen);
    }
    const int count = static_cast<int>(_data->size());
    // The last row maps to 1: with 5 rows, index 2 gives 2 / 4 = 0.5. A single row takes 0, which
    // avoids dividing by zero.
    Reload(count > 1 ? static_cast<float>(selectedIndex) / static_cast<float>(count - 1) : 0.0f);
}

void TonelumeScrollerController::Deselect() {
    selectedIndex = -1;
    if (!_data) return;
    for (ScrollerRowData& row : *_data)
        if (row.Selected()) row.SetSelected(false);
    Reload(0);
}

void TonelumeScrollerController::OnCellSelected(TonelumeCellView* cell) {
    if (!cell) return;
    const int k = cell->DataIndex();
    if (_data) {
        for (std::size_t i = 0; i < _data->size(); ++i) {
            ScrollerRowData& row = (*_data)[i];
            row.SetSelected(static_cast<int>(i) == k);
            if (row.Selected()) selectedIndex = static_cast<int>(i);
        }
    }
    if (UIManager* ui = UIManager::Instance.Get()) ui->ScrollerRowSelected(k, gameObject()->name);
}
