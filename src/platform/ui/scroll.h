#pragma once
// Scrolling: ScrollRect moves a content rectangle behind a viewport (drag, wheel, scrollbars,
// normalised position), and ListView shows a long list through a few recycled cells that a
// delegate fills.

#include <map>
#include <string>
#include <unordered_map>

#include "platform/ui/slider.h"

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  // none: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 30;  // canvas units per wheel step
    UIEvent<Vector2> onValueChanged;  // the normalised position

    // Linked scrollbars follow the content and move it.
    void SetHorizontalScrollbar(Scrollbar* bar) { LinkBar(0, bar); }
    void SetVerticalScrollbar(Scrollbar* bar) { LinkBar(1, bar); }
    Scrollbar* horizontalScrollbar() const { return hBar_.Get(); }
    Scrollbar* verticalScrollbar() const { return vBar_.Get(); }

    // 0 = left edge / bottom, 1 = right edge / top of the content in view.
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    bool dragging() const { return dragging_; }
    // The content was moved or resized by its owner: scrollbars follow, onValueChanged is raised.
    void NotifyContentMoved() { Changed(); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;

    RectTransform* viewRect() const;

protected:
    // Moves the content by `delta` in its parent's units, kept inside the scroll range.
    void MoveContent(Vector2 delta);

private:
    void SetNormalized(int axis, float v);
    void LinkBar(int axis, Scrollbar* bar);
    float Normalized(int axis) const;
    float ParentScale(int axis) const;
    void ClampContent();
    void UpdateScrollbars();
    void Changed();

    Handle<Scrollbar> hBar_, vBar_;
    ListenerId hBarListener_ = 0, vBarListener_ = 0;
    bool dragging_ = false;
    Vector2 dragStartPointer_, dragStartContent_;
    Vector2 lastNormalized_{-1, -1};
};

class ListView;

// Base of the cells a list view shows.
class ListViewCell : public Component {
public:
    int dataIndex = -1;
    int cellIndex = -1;
    std::string cellIdentifier;  // the template it was made from
    // Called when the list view refreshes the visible cells without reloading.
    virtual void RefreshCellView() {}
};

// What a list view asks of its owner.
class ListViewDelegate {
public:
    virtual ~ListViewDelegate() = default;
    virtual int GetNumberOfCells(ListView& listView) = 0;
    virtual float GetCellViewSize(ListView& listView, int dataIndex) = 0;
    // A cell for the row: get one from listView.GetCellView(template) and fill it.
    virtual ListViewCell* GetCellView(ListView& listView, int dataIndex, int cellIndex) = 0;
};

class ListView : public Component {
public:
    Handle<ScrollRect> scrollRect;  // none: the ScrollRect on this object
    float spacing = 0;
    RectOffset padding;

    // The delegate must be a component implementing ListViewDelegate.
    template <class T>
    void SetDelegate(T* owner) {
        delegateOwner_ = Handle<Component>(owner);
        delegate_ = owner;
    }
    ListViewDelegate* Delegate() const { return delegateOwner_ ? delegate_ : nullptr; }

    // Asks the delegate for the rows again and scrolls to a fraction of the list (0 top, 1 end).
    void ReloadData(float scrollPositionFactor = 0);
    // A cell object made from the template at `templatePath`, or a recycled one of it.
    ListViewCell* GetCellView(const std::string& templatePath);
    // The visible cell that shows a row, or none.
    ListViewCell* GetCellViewAtDataIndex(int dataIndex) const;
    // Re-runs RefreshCellView on the visible cells.
    void RefreshActiveCellViews();
    void JumpToDataIndex(int dataIndex);

    int NumberOfCells() const { return static_cast<int>(sizes_.size()); }
    float ScrollPosition() const;  // canvas units from the top
    void SetScrollPosition(float position);
    float ScrollSize() const;  // how far the list can scroll
    std::vector<ListViewCell*> ActiveCells() const;
    int createdCellCount() const { return created_; }

    void Awake() override;
    void LateUpdate() override;

private:
    ScrollRect* Scroller() const;
    void Subscribe();
    void RefreshVisible();
    void Recycle(int dataIndex);
    float ViewportHeight() const;

    Handle<Component> delegateOwner_;
    ListViewDelegate* delegate_ = nullptr;
    std::vector<float> sizes_, offsets_;
    std::map<int, Handle<ListViewCell>> active_;
    std::unordered_map<std::string, std::vector<Handle<ListViewCell>>> pool_;
    int created_ = 0;
    bool refreshing_ = false;
    Handle<ScrollRect> subscribed_;
    float lastScroll_ = -1, lastViewport_ = -1;
};
