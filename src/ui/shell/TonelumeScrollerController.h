#pragma once
// The controller of every list: answers its list view's questions, keeps one selected row and
// reports the user's choice to UIManager.ScrollerRowSelected with its own object's name.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll.h"
#include "ui/shell/ScrollerRowData.h"

class TonelumeCellView;

class TonelumeScrollerController : public Component, public ListViewDelegate {
  public:
    // The rows shown: an owner's list (rows shared with it), or none.
    std::vector<ScrollerRowData>* _data = nullptr;
    Handle<ListView> myScroller;
    // Resource path of the cell template.
    std::string CellViewPrefab;
    bool secondaryTextEnabled = false;
    float CustomCellSize = -1;
    int selectedIndex = -1;

    // Points the list at an owner's rows; the owner keeps them in place while they are shown.
    void SetData(std::vector<ScrollerRowData>* rows) { _data = rows; }
    // Takes a list of its own.
    void SetData(std::vector<ScrollerRowData> rows);

    int GetNumberOfCells(ListView& listView) override;
    float GetCellViewSize(ListView& listView, int dataIndex) override;
    ListViewCell* GetCellView(ListView& listView, int dataIndex, int cellIndex) override;

    void SelectRow(int index);
    void Deselect();
    void OnCellSelected(TonelumeCellView* cell);

    // A new empty list, the delegate registered, the list reloaded at the top.
    void Start() override;

  private:
    void Reload(float fraction);
    std::shared_ptr<std::vector<ScrollerRowData>> owned_;
};
