/*
 * Scrolls a content rectangle by rewriting its anchored position, and shows a long list through
 * cells reused from pools. Drag, wheel and scrollbar input end in Changed, which updates the bars
 * and raises onValueChanged when the normalised position differs from the last one raised.
 * ListView subscribes to that event and answers with RefreshVisible, which compares the scroll
 * offset with the row offsets and recycles or requests cells. ReloadData has to run before rows
 * can appear, since it is what fills those offsets. The LateUpdate methods pick up moves and
 * resizes made elsewhere.
 */
#include "platform/ui/scroll.h"

#include <algorithm>
#include <cmath>

namespace {
float& AxisRef(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float Min(Rect r, int a) { return a == 0 ? r.x : r.y; }
float Size(Rect r, int a) { return a == 0 ? r.width : r.height; }
}  // namespace

// ---- scroll rect --------------------------------------------------------------------------------

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetRect(gameObject());
}

// World units per unit of the content's parent on one axis. Callers divide by it, so a zero scale
// is replaced by 1.
float ScrollRect::ParentScale(int axis) const {
    RectTransform* c = content.Get();
    Transform* p = c ? c->transform()->parent() : nullptr;
    if (!p) return 1;
    Vector3 s = p->lossyScale();
    float v = axis == 0 ? s.x : s.y;
    return v != 0 ? v : 1;
}

// Measured on world bounds, so view and content may have different parents. With the view starting
// at 0 and 200 long, and the content starting at -300 and 800 long, 600 are hidden and the result
// is 300 / 600 = 0.5. The result is not clamped: content pulled past an end gives a value below 0
// or above 1, which ClampContent relies on.
float ScrollRect::Normalized(int axis) const {
    RectTransform* c = content.Get();
    if (!c) return 0;
    Rect view = viewRect()->WorldRect(), ct = c->WorldRect();
    float hidden = Size(ct, axis) - Size(view, axis);
    if (hidden <= 0) return axis == 0 ? 0.0f : 1.0f;  // all in view, held at the left or the top
    return (Min(view, axis) - Min(ct, axis)) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }

// The inverse of Normalized: finds where the content's lower edge has to be and shifts the content
// by the difference. With the view at 0 and 600 hidden, v = 0.25 puts that edge at -150.
void ScrollRect::SetNormalized(int axis, float v) {
    RectTransform* c = content.Get();
    if (!c) return;
    v = std::clamp(v, 0.0f, 1.0f);
    Rect view = viewRect()->WorldRect(), ct = c->WorldRect();
    float hidden = Size(ct, axis) - Size(view, axis);
    // With no hidden part the content stays at the start (left or top).
    float wantMin = hidden > 0 ? Min(view, axis) - v * hidden
                               : (axis == 0 ? view.x : view.yMax() - ct.height);
    Vector2 pos = c->anchoredPosition();
    // The difference is in world units and the anchored position in the parent's units, hence the
    // division.
    AxisRef(pos, axis) += (wantMin - Min(ct, axis)) / ParentScale(axis);
    c->SetAnchoredPosition(pos);
    Changed();
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalized(0, v.x);
    SetNormalized(1, v.y);
}

void ScrollRect::ClampContent() {
    RectTransform* c = content.Get();
    if (!c) return;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        float n = Normalized(axis);
        // Read again for each axis, because SetNormalized on the first one may have moved the
        // content and run listeners.
        Rect view = viewRect()->WorldRect(), ct = c->WorldRect();
        bool fits = Size(ct, axis) <= Size(view, axis);
        // Content that fits is put back at the left or top on each call; otherwise only a position
        // outside 0 to 1 is corrected.
        if (fits || n < 0 || n > 1) SetNormalized(axis, fits ? (axis == 0 ? 0.0f : 1.0f) : std::clamp(n, 0.0f, 1.0f));
    }
}

void ScrollRect::MoveContent(Vector2 delta) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
    ClampContent();
    Changed();
}

void ScrollRect::Changed() {
    UpdateScrollbars();
    Vector2 n = normalizedPosition();
    if (n == lastNormalized_) return;
    // Stored before the event is raised, so a listener that leads back here at the same position
    // does not raise it again.
    lastNormalized_ = n;
    onValueChanged.Invoke(n);
}

void ScrollRect::UpdateScrollbars() {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect view = viewRect()->WorldRect(), ct = c->WorldRect();
    if (Scrollbar* h = hBar_.Get()) {
        // The handle shows the visible share: a view of 200 over content of 800 gives 0.25.
        h->SetSize(ct.width > 0 ? std::clamp(view.width / ct.width, 0.0f, 1.0f) : 1);
        // Set without notifying, because the listener from LinkBar would call SetNormalized and
        // come back here through Changed.
        h->SetValueWithoutNotify(Normalized(0));
    }
    if (Scrollbar* v = vBar_.Get()) {
        v->SetSize(ct.height > 0 ? std::clamp(view.height / ct.height, 0.0f, 1.0f) : 1);
        v->SetValueWithoutNotify(Normalized(1));
    }
}

void ScrollRect::LinkBar(int axis, Scrollbar* bar) {
    Handle<Scrollbar>& slot = axis == 0 ? hBar_ : vBar_;
    ListenerId& listener = axis == 0 ? hBarListener_ : vBarListener_;
    // The old bar must lose its listener first, or it would go on moving this content. A null bar
    // just unlinks.
    if (Scrollbar* old = slot.Get()) old->onValueChanged.RemoveListener(listener);
    slot = Handle<Scrollbar>(bar);
    if (bar) {
        // The bar may outlive this scroll view, so the listener holds a handle and tests it
        // instead of capturing this.
        Handle<ScrollRect> self(this);
        listener = bar->onValueChanged.AddListener([self, axis](float v) {
            if (self) self->SetNormalized(axis, v);
        });
    }
    UpdateScrollbars();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != 0 || !content) return;
    dragging_ = true;
    dragStartPointer_ = e.pressPosition;  // the content follows the pointer from the press on
    dragStartContent_ = content->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    // The target is computed from the start of the drag, not from the last event, so a pointer
    // that ran past the end of the range has to come back before the content moves again. At a
    // parent scale of 2, 30 pixels of pointer travel are 15 units.
    Vector2 moved = e.position - dragStartPointer_;
    Vector2 target{dragStartContent_.x + moved.x / ParentScale(0), dragStartContent_.y + moved.y / ParentScale(1)};
    MoveContent(target - content->anchoredPosition());
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    Vector2 d = e.scrollDelta;
    d.y = -d.y;  // the wheel away from the user shows what is above
    // A view that scrolls on one axis takes the larger wheel component, so a sideways wheel also
    // moves a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0;
    }
    MoveContent(d * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    // Corrects the position after the content or viewport was resized. During a drag MoveContent
    // does the clamping.
    if (!dragging_) ClampContent();
    Changed();
}

// ---- list view ----------------------------------------------------------------------------------

void ListView::Awake() {
    if (!scrollRect) scrollRect = GetComponent<ScrollRect>();
}

ScrollRect* ListView::Scroller() const {
    if (ScrollRect* s = scrollRect.Get()) return s;
    return GetComponent<ScrollRect>().Get();
}

float ListView::ViewportHeight() const {
    ScrollRect* s = Scroller();
    return s ? s->viewRect()->rect().height : 0;
}

float ListView::ScrollSize() const {
    ScrollRect* s = Scroller();
    if (!s || !s->content) return 0;
    return std::max(0.0f, s->content->rect().height - ViewportHeight());
}

// ReloadData ties the content's pivot and anchors to the top of its parent, so the anchored y
// grows from 0 as the list scrolls down.
float ListView::ScrollPosition() const {
    ScrollRect* s = Scroller();
    if (!s || !s->content) return 0;
    return s->content->anchoredPosition().y;
}

void ListView::SetScrollPosition(float position) {
    ScrollRect* s = Scroller();
    if (!s || !s->content) return;
    position = std::clamp(position, 0.0f, ScrollSize());
    s->content->SetAnchoredPosition({s->content->anchoredPosition().x, position});
    // Called directly because Changed raises no event when the normalised position is unchanged,
    // as after a reload at the same place. It also puts the cells in place before other listeners
    // run.
    RefreshVisible();
    s->NotifyContentMoved();
}

void ListView::Subscribe() {
    ScrollRect* s = Scroller();
    // Remembers the scroll view already subscribed to, so repeated reloads do not add further
    // listeners.
    if (!s || subscribed_.Get() == s) return;
    subscribed_ = Handle<ScrollRect>(s);
    Handle<ListView> self(this);
    s->onValueChanged.AddListener([self](Vector2) {
        if (self) self->RefreshVisible();
    });
}

void ListView::ReloadData(float scrollPositionFactor) {
    Subscribe();
    ScrollRect* s = Scroller();
    ListViewDelegate* d = Delegate();
    for (auto it = active_.begin(); it != active_.end();) {
        int index = it->first;
        // Advanced first, because Recycle erases the entry and invalidates its iterator.
        ++it;
        Recycle(index);
    }
    sizes_.clear();
    offsets_.clear();
    int n = d ? std::max(0, d->GetNumberOfCells(*this)) : 0;
    sizes_.reserve(n);
    offsets_.reserve(n);
    float y = padding.top;
    for (int i = 0; i < n; ++i) {
        float size = d->GetCellViewSize(*this, i);
        offsets_.push_back(y);
        sizes_.push_back(size);
        // Spacing goes between rows, not after the last. With top padding 10, spacing 5 and two
        // rows of 40, the offsets are 10 and 55, and y ends at 95 before the bottom padding.
        y += size + (i + 1 < n ? spacing : 0);
    }
    y += padding.bottom;
    if (s && s->content) {
        RectTransform* c = s->content.Get();
        // Content hangs from the top of the viewport and spans its width.
        c->SetPivot({0.5f, 1});
        c->SetAnchors({0, 1}, {1, 1});
        c->SetSizeDelta({0, y});
    }
    lastScroll_ = -1;
    // Has to follow the resizing above, since ScrollSize reads the content's height.
    SetScrollPosition(ScrollSize() * std::clamp(scrollPositionFactor, 0.0f, 1.0f));
}

ListViewCell* ListView::GetCellView(const std::string& templatePath) {
    ScrollRect* s = Scroller();
    Transform* parent = s && s->content ? s->content->transform() : transform();
    auto& pool = pool_[templatePath];
    while (!pool.empty()) {
        Handle<ListViewCell> cell = pool.back();
        pool.pop_back();
        // The pooled object may have been destroyed meanwhile; such handles are dropped and the
        // next one is tried.
        if (!cell) continue;
        cell->gameObject()->SetActive(true);
        return cell.Get();
    }
    Handle<GameObject> go = Instantiate(templatePath, parent);
    auto cell = go->GetComponent<ListViewCell>();
    if (!cell) cell = go->AddComponent<ListViewCell>();
    // Recycle uses this as the pool key, so it has to stay the template path.
    cell->cellIdentifier = templatePath;
    ++created_;
    return cell.Get();
}

void ListView::Recycle(int dataIndex) {
    auto it = active_.find(dataIndex);
    if (it == active_.end()) return;
    Handle<ListViewCell> cell = it->second;
    active_.erase(it);
    if (!cell) return;
    cell->gameObject()->SetActive(false);
    cell->dataIndex = -1;
    pool_[cell->cellIdentifier].push_back(cell);
}

void ListView::RefreshVisible() {
    ListViewDelegate* d = Delegate();
    ScrollRect* s = Scroller();
    // The flag turns away nested calls, such as a delegate scrolling the list while it supplies a
    // cell.
    if (refreshing_ || !s || !s->content) return;
    refreshing_ = true;
    float top = ScrollPosition(), bottom = top + ViewportHeight();
    lastScroll_ = top;
    lastViewport_ = ViewportHeight();
    int n = NumberOfCells();
    // First row whose bottom is below the top of the view, and the first row starting below its bottom.
    int first = static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), top) - offsets_.begin()) - 1;
    // The search gives -1 when the view starts above the first row. With offsets 0, 45, 90, 135,
    // rows of 40 and a view from 42 to 100, the search gives row 0, the loop below skips it as it
    // ends at 40, and last becomes 3: rows 1 and 2 are shown.
    first = std::max(0, first);
    while (first < n && offsets_[first] + sizes_[first] <= top) ++first;
    int last = static_cast<int>(std::lower_bound(offsets_.begin(), offsets_.end(), bottom) - offsets_.begin());
    std::vector<int> gone;
    for (auto& [index, cell] : active_)
        if (index < first || index >= last || !cell) gone.push_back(index);
    // Runs after the loop over active_, which Recycle changes, and before new rows are requested,
    // so that they can reuse these cells.
    for (int index : gone) Recycle(index);
    for (int i = first; i < last && d; ++i) {
        if (active_.count(i)) continue;
        ListViewCell* cell = d->GetCellView(*this, i, static_cast<int>(active_.size()));
        // A row without a cell stays out of active_, so the next refresh asks for it again.
        if (!cell) continue;
        cell->dataIndex = i;
        RectTransform* rt = GetRect(cell->gameObject());
        if (rt->transform()->parent() != s->content->transform()) rt->transform()->SetParent(s->content->transform(), false);
        rt->SetPivot({0.5f, 1});
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetOffsetMin({padding.left, 0});
        rt->SetOffsetMax({-padding.right, 0});
        // The offsets above fix the side margins but leave the height at 0, so the height and then
        // the y position are set after them.
        rt->SetSizeDelta({rt->sizeDelta().x, sizes_[i]});
        rt->SetAnchoredPosition({rt->anchoredPosition().x, -offsets_[i]});
        active_[i] = Handle<ListViewCell>(cell);
    }
    refreshing_ = false;
}

ListViewCell* ListView::GetCellViewAtDataIndex(int dataIndex) const {
    auto it = active_.find(dataIndex);
    return it == active_.end() ? nullptr : it->second.Get();
}

// In ascending row order, since active_ is an ordered map.
std::vector<ListViewCell*> ListView::ActiveCells() const {
    std::vector<ListViewCell*> out;
    for (auto& [index, cell] : active_)
        if (cell) out.push_back(cell.Get());
    return out;
}

void ListView::RefreshActiveCellViews() {
    for (ListViewCell* c : ActiveCells()) c->RefreshCellView();
}

// Brings the row's top to the top of the view; rows near the end stop short of it because the
// position is clamped.
void ListView::JumpToDataIndex(int dataIndex) {
    if (dataIndex < 0 || dataIndex >= NumberOfCells()) return;
    SetScrollPosition(offsets_[dataIndex]);
}

void ListView::LateUpdate() {
    // The scroll view moved the content (drag, wheel, scrollbar) or the view changed size.
    if (ScrollPosition() != lastScroll_ || ViewportHeight() != lastViewport_) RefreshVisible();
}
