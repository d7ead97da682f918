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
    void SetData(std::vector<ScrollerRowData>* rows);
    // Takes a list of its own.
    void SetData(std::vector<ScrollerRowData> rows);

    int GetNumberOfCells(ListView& listView) override;
    float GetCellViewSize(ListView& listView, int dataIndex) override;
    ListViewCell* GetCellView(ListView& listView, int dataIndex, int cellIndex) override;

    void SelectRow(int index);
    void Deselect();
    void OnCellSelected(TonelumeCellView* cell);

    // The delegate registered, the list reloaded at the top; a new empty list unless an owner gave
    // it rows before (a list on a page hidden at creation starts only when the page first shows).
    void Start() override;
    // The list asks for the rows again and scrolls to a fraction of them (0 top, 1 end).
    void Reload(float fraction);

  private:
    void Attach();
    std::shared_ptr<std::vector<ScrollerRowData>> owned_;
};
