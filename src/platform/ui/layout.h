#pragma once
// Automatic layout: elements say their minimum, preferred and flexible sizes; layout groups and
// fitters place and size their children from them. A rebuild computes the sizes bottom-up and
// places top-down, horizontally first, then vertically. Every root canvas rebuilds once per frame
// (Canvas::LateUpdate); LayoutRebuilder::ForceRebuildLayoutImmediate does it at once.

#include "platform/ui/rect.h"

// Something that has layout sizes. Values below 0 mean "not given".
class ILayoutElement {
public:
    ILayoutElement() { UIComponentCache::Changed(); }
    virtual ~ILayoutElement() { UIComponentCache::Changed(); }
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    // Among the elements of one object the highest priority that gives a value wins.
    virtual int layoutPriority() const { return 0; }
};

// Something that sets rectangles: its children's (groups) or its own (fitters, self controllers).
class ILayoutController {
public:
    ILayoutController() { UIComponentCache::Changed(); }
    virtual ~ILayoutController() { UIComponentCache::Changed(); }
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    virtual bool controlsSelf() const { return false; }
};

// Sizes given by hand, overriding what the object's content says.
class LayoutElement : public Component, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;
    int priority = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
};

namespace LayoutUtility {
float GetMinSize(const RectTransform* rt, int axis);
float GetPreferredSize(const RectTransform* rt, int axis);
float GetFlexibleSize(const RectTransform* rt, int axis);
inline float GetMinWidth(const RectTransform* rt) { return GetMinSize(rt, 0); }
inline float GetMinHeight(const RectTransform* rt) { return GetMinSize(rt, 1); }
inline float GetPreferredWidth(const RectTransform* rt) { return GetPreferredSize(rt, 0); }
inline float GetPreferredHeight(const RectTransform* rt) { return GetPreferredSize(rt, 1); }
inline float GetFlexibleWidth(const RectTransform* rt) { return GetFlexibleSize(rt, 0); }
inline float GetFlexibleHeight(const RectTransform* rt) { return GetFlexibleSize(rt, 1); }
bool IgnoresLayout(const GameObject* go);
}  // namespace LayoutUtility

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A row (horizontal) or column (vertical) of the active children that do not ignore layout.
class HorizontalOrVerticalLayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    bool reverseArrangement = false;

    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    std::vector<RectTransform*> Children() const;
    void ChildSizes(const RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);

    bool vertical_;
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Sizes its own rectangle to its content's minimum or preferred size.
class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool controlsSelf() const override { return true; }
};

// Keeps its own rectangle at a width-to-height ratio.
class AspectRatioFitter : public Component, public ILayoutController {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override {}
    bool controlsSelf() const override { return true; }
};

namespace LayoutRebuilder {
// Computes and applies the layout of `rt` and everything below it now.
void ForceRebuildLayoutImmediate(RectTransform* rt);
}  // namespace LayoutRebuilder
