/*
 * Converts pointer positions along a track into values, and values back into anchors on fill and
 * handle rectangles. A press or drag turns the window point into a 0..1 position in the rectangle
 * the handle moves in, scales it where the control has a range and passes it on to the control's
 * Set, which stores it, redraws and raises the change event last. The press records a grab offset
 * or the chosen handle, and later drags rely on it. ProgressBar takes no pointer input and
 * advances by frame time.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace {
float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
float RectMin(Rect r, int axis) { return axis == 0 ? r.x : r.y; }
float RectSize(Rect r, int axis) { return axis == 0 ? r.width : r.height; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The rectangle a handle moves in: its parent, else the control itself.
RectTransform* MovementRect(const Component* control, const Handle<RectTransform>& handle) {
    if (RectTransform* h = handle.Get())
        if (RectTransform* p = h->parentRect()) return p;
    return GetRect(control->gameObject());
}
}  // namespace

// ---- track geometry -----------------------------------------------------------------------------

float TrackAxis::NormalizedAt(const RectTransform* trackRect, Vector2 screen, float grabOffset) const {
    // A track 200 long whose rect starts at -100, with the pointer at local 50 and no offset,
    // gives (50 + 100) / 200 = 0.75, or 0.25 when reversed. Points beyond the ends clamp, so a
    // drag may leave the track.
    int a = axis();
    Rect r = trackRect->rect();
    float size = RectSize(r, a);
    if (size <= 0) return 0;
    float t = Clamp01((Get(trackRect->ScreenToLocal(screen), a) - grabOffset - RectMin(r, a)) / size);
    return reversed() ? 1 - t : t;
}

void TrackAxis::PlaceFill(RectTransform* fill, float from, float to) const {
    int a = axis();
    // Mirrors the span: 0..0.3 becomes 0.7..1. The tuple copies both results before either
    // variable is overwritten.
    if (reversed()) std::tie(from, to) = std::make_tuple(1 - to, 1 - from);
    Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
    SetAxis(lo, a, from);
    SetAxis(hi, a, to);
    fill->SetAnchors(lo, hi);
}

void TrackAxis::PlaceHandle(RectTransform* handle, float at) const {
    int a = axis();
    if (reversed()) at = 1 - at;
    Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
    SetAxis(lo, a, at);
    SetAxis(hi, a, at);
    handle->SetAnchors(lo, hi);
}

// ---- slider -------------------------------------------------------------------------------------

float Slider::ClampValue(float v) const {
    // Sorted because std::clamp needs low <= high, while min may be above max, if only between two
    // setter calls. Rounding sends halves to the even number by default: 2.5 gives 2, 3.5 gives 4.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::nearbyint(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    // An unchanged value still needs redrawing, as the range may have moved: 5 in 0..10 sits at
    // 0.5, but at 0.25 once the maximum is 20.
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// Setting both limits can raise two events. From 0..1 with value 0, SetMinValue(5) clamps between
// 1 and 5 and gives 1; SetMaxValue(10) then gives 5.
void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool v) {
    whole_ = v;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float v) { SetValue(min_ + (max_ - min_) * Clamp01(v)); }

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (RectTransform* f = fillRect.Get()) track.PlaceFill(f, 0, n);
    if (RectTransform* h = handleRect.Get()) track.PlaceHandle(h, n);
}

RectTransform* Slider::TrackRect() const { return MovementRect(this, handleRect ? handleRect : fillRect); }

void Slider::UpdateDrag(Vector2 screen) {
    float n = track.NormalizedAt(TrackRect(), screen, grabOffset_);
    SetValue(min_ + (max_ - min_) * n);
}

// A press on the handle only records the offset and leaves the value alone; a press elsewhere
// jumps there. Grabbed at 46 with its centre at 40, the handle has offset 6, so dragging to 76
// centres it at 70.
void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != 0 || !IsInteractable()) return;
    dragged_ = false;
    grabOffset_ = 0;
    RectTransform* h = handleRect.Get();
    if (h && h->ContainsScreenPoint(e.position)) {
        // Keep the point of the handle that was grabbed under the pointer.
        RectTransform* t = TrackRect();
        Vector2 local = t->ScreenToLocal(e.position);
        Vector2 centre = t->ScreenToLocal(ScreenCenterOf(h->gameObject()));
        grabOffset_ = Get(local, track.axis()) - Get(centre, track.axis());
        return;
    }
    UpdateDrag(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    dragged_ = true;
    UpdateDrag(e.position);
}

void Slider::OnPointerUp(PointerEventData& e) {
    bool wasDown = isPointerDown();
    Selectable::OnPointerUp(e);
    if (e.button != 0 || !wasDown) return;
    // A listener may destroy the slider, so the handle is tested after each Invoke before a member
    // is touched again.
    Handle<Slider> self(this);
    onPointerUp.Invoke();
    if (self && dragged_) onEndDrag.Invoke();
    if (self) dragged_ = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// ---- range slider -------------------------------------------------------------------------------

float RangeSlider::Normalized(float v) const {
    if (maxValue == minValue) return 0;
    return Clamp01((v - minValue) / (maxValue - minValue));
}

void RangeSlider::Set(float low, float high, bool notify) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    low = std::clamp(low, lo, hi);
    // Clamping against the new low keeps the pair in order, with low winning: (0.8, 0.3) in 0..1
    // becomes (0.8, 0.8).
    high = std::clamp(high, low, hi);
    bool changed = low != low_ || high != high_;
    low_ = low;
    high_ = high;
    UpdateVisuals();
    if (notify && changed) onValueChanged.Invoke(low_, high_);
}

void RangeSlider::SetValues(float low, float high) { Set(low, high, true); }
void RangeSlider::SetValuesWithoutNotify(float low, float high) { Set(low, high, false); }

void RangeSlider::UpdateVisuals() {
    float a = Normalized(low_), b = Normalized(high_);
    if (RectTransform* f = fillRect.Get()) track.PlaceFill(f, a, b);
    if (RectTransform* h = lowHandleRect.Get()) track.PlaceHandle(h, a);
    if (RectTransform* h = highHandleRect.Get()) track.PlaceHandle(h, b);
}

void RangeSlider::MoveDragged(Vector2 screen) {
    float n = track.NormalizedAt(MovementRect(this, lowHandleRect), screen);
    float v = minValue + (maxValue - minValue) * n;
    // The other handle acts as a wall: with 0.2 and 0.6, dragging the low one to 0.9 stops it at
    // 0.6.
    if (dragging_ == 0)
        SetValues(std::min(v, high_), high_);
    else if (dragging_ == 1)
        SetValues(low_, std::max(v, low_));
}

void RangeSlider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != 0 || !IsInteractable()) return;
    float n = track.NormalizedAt(MovementRect(this, lowHandleRect), e.position);
    // The nearer handle is taken: with 0.2 and 0.8, a press at 0.4 is 0.2 from the low one and 0.4
    // from the high one, so low moves.
    float dLow = std::fabs(n - Normalized(low_)), dHigh = std::fabs(n - Normalized(high_));
    // On a tie (handles together) the side of the pointer decides.
    dragging_ = dLow < dHigh || (dLow == dHigh && n < Normalized(low_)) ? 0 : 1;
    MoveDragged(e.position);
}

void RangeSlider::OnDrag(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable() || dragging_ < 0) return;
    MoveDragged(e.position);
}

void RangeSlider::OnPointerUp(PointerEventData& e) {
    bool wasDown = dragging_ >= 0;
    Selectable::OnPointerUp(e);
    if (e.button != 0) return;
    // Cleared before the event, so listeners already see draggedHandle() as -1.
    dragging_ = -1;
    if (wasDown) onPointerUp.Invoke();
}

void RangeSlider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// ---- scrollbar ----------------------------------------------------------------------------------

void Scrollbar::Set(float v, bool notify) {
    v = Clamp01(v);
    // Five steps give quarters: 0.6 * 4 = 2.4 rounds to 2, so 0.5. With 0 or 1 steps the value is
    // continuous.
    if (numberOfSteps > 1) v = std::nearbyint(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (notify && changed) onValueChanged.Invoke(value_);
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::SetSize(float v) {
    size_ = Clamp01(v);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.Get();
    if (!h) return;
    // The value covers only the room the handle leaves free: size 0.2 at value 0.5 spans 0.4..0.6,
    // and at value 1 spans 0.8..1.
    float start = value_ * (1 - size_);
    int a = track.axis();
    float from = track.reversed() ? 1 - start - size_ : start;
    Vector2 lo = h->anchorMin(), hi = h->anchorMax();
    SetAxis(lo, a, from);
    SetAxis(hi, a, from + size_);
    h->SetAnchors(lo, hi);
}

void Scrollbar::DragTo(Vector2 screen) {
    RectTransform* t = MovementRect(this, handleRect);
    int a = track.axis();
    Rect r = t->rect();
    float length = RectSize(r, a), handle = length * size_;
    if (length - handle <= 0) return;
    // Inverse of UpdateVisuals, measured to the handle's near edge: on a length of 100 with a
    // handle of 20, a pointer 50 from the start gives (50 - 10) / 80 = 0.5.
    float p = Get(t->ScreenToLocal(screen), a) - grabOffset_ - RectMin(r, a) - handle * 0.5f;
    float v = Clamp01(p / (length - handle));
    SetValue(track.reversed() ? 1 - v : v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != 0 || !IsInteractable()) return;
    grabOffset_ = 0;
    RectTransform* h = handleRect.Get();
    if (h && h->ContainsScreenPoint(e.position)) {
        RectTransform* t = MovementRect(this, handleRect);
        grabOffset_ = Get(t->ScreenToLocal(e.position), track.axis()) -
                      Get(t->ScreenToLocal(ScreenCenterOf(h->gameObject())), track.axis());
        return;
    }
    DragTo(e.position);
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    DragTo(e.position);
}

// ---- progress bar -------------------------------------------------------------------------------

void ProgressBar::SetPercent(float percent) {
    // Unlike the other controls' setters, this raises the event on each call, even when the
    // percentage stays the same.
    percent_ = std::clamp(percent, 0.0f, 100.0f);
    if (UIImage* b = bar.Get()) b->fillAmount = percent_ / 100;
    onValueChanged.Invoke(percent_);
}

void ProgressBar::Update() {
    if (!isOn || speed == 0) return;
    Engine::NoteMotion();
    float p = percent_ + speed * Time::deltaTime();
    // A looping bar restarts at exactly 0 and drops the overshoot; otherwise SetPercent holds it
    // at 100.
    if (p >= 100 && loop) p = 0;
    SetPercent(p);
}
