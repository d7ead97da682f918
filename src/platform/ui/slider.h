#pragma once
// Value controls dragged along a track: Slider, the two-handle RangeSlider, Scrollbar, and the
// ProgressBar that only shows a value.

#include "platform/ui/selectable.h"

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// Shared track geometry: which axis the value runs along, and from which end.
struct TrackAxis {
    SliderDirection direction = SliderDirection::LeftToRight;
    int axis() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
    // The normalised position (0..1 from the start end) of a window point over a track rectangle.
    float NormalizedAt(const RectTransform* track, Vector2 screen, float grabOffset = 0) const;
    // Anchors a fill between `from` and `to` and a handle at `at` along the axis.
    void PlaceFill(RectTransform* fill, float from, float to) const;
    void PlaceHandle(RectTransform* handle, float at) const;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    TrackAxis track;

    UIEvent<float> onValueChanged;
    // The press on the slider ended (after a drag or a click on the track).
    UIEvent<> onPointerUp;
    // A drag of the slider ended.
    UIEvent<> onEndDrag;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // Changing the range or whole-number mode re-clamps the value and raises onValueChanged when
    // that changes it.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);

    float value() const { return value_; }
    void SetValue(float v);  // raises onValueChanged when the (clamped) value changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(Vector2 screen);
    RectTransform* TrackRect() const;

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    float grabOffset_ = 0;
    bool dragged_ = false;
};

// Two handles on one track, the low one never above the high one.
class RangeSlider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Handle<RectTransform> fillRect;
    Handle<RectTransform> lowHandleRect;
    Handle<RectTransform> highHandleRect;
    TrackAxis track;
    float minValue = 0, maxValue = 1;

    UIEvent<float, float> onValueChanged;  // low, high
    UIEvent<> onPointerUp;

    float lowValue() const { return low_; }
    float highValue() const { return high_; }
    void SetValues(float low, float high);  // raises onValueChanged when either changes
    void SetValuesWithoutNotify(float low, float high);
    void SetLowValueWithoutNotify(float v) { SetValuesWithoutNotify(v, high_); }
    void SetHighValueWithoutNotify(float v) { SetValuesWithoutNotify(low_, v); }
    int draggedHandle() const { return dragging_; }  // 0 low, 1 high, -1 none

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override;

private:
    void Set(float low, float high, bool notify);
    void MoveDragged(Vector2 screen);
    void UpdateVisuals();
    float Normalized(float v) const;

    float low_ = 0, high_ = 1;
    int dragging_ = -1;
};

class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Handle<RectTransform> handleRect;
    TrackAxis track{SliderDirection::BottomToTop};
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float size() const { return size_; }
    void SetSize(float v);
    int numberOfSteps = 0;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override { Selectable::OnEnable(); UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void DragTo(Vector2 screen);
    float value_ = 0, size_ = 0.2f;
    float grabOffset_ = 0;
};

// Shows a percentage as a filled bar; it can also advance on its own at `speed` percent per second.
class ProgressBar : public Component {
public:
    Handle<UIImage> bar;
    UIEvent<float> onValueChanged;  // the percentage shown changed (templates update a label)
    float speed = 0;
    bool isOn = false;  // advance on its own
    bool loop = false;

    float currentPercent() const { return percent_; }
    void SetPercent(float percent);
    void Update() override;

private:
    float percent_ = 0;
};
