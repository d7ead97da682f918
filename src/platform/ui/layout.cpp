/*
 * Computes and applies the sizes and positions of a tree of rectangles. A rebuild gathers the tree
 * once, then for each axis collects the wanted sizes from the leaves up and hands out the real
 * ones from the root down. The horizontal axis is finished first because heights, such as that of
 * wrapped text, can depend on widths. During a rebuild each gathered RectTransform points to its
 * node, and the size queries and groups read from there; outside one they look the components up.
 * A group's totals for an axis must be calculated before its children are placed on that axis.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <climits>
#include <deque>

namespace {

// What one rebuild knows of each active object, gathered once so the passes do not look the
// components up again for every question a group asks about a child.
struct LayoutNode {
    RectTransform* rt = nullptr;
    std::vector<ILayoutElement*> elements;
    std::vector<ILayoutController*> controllers;
    std::vector<LayoutNode*> children;
    // Set by an enabled LayoutElement. The parent's group then skips this object, but its own
    // subtree is still gathered and laid out.
    bool ignoreLayout = false;
};

struct LayoutSnapshot {
    // A deque, because growing it at the end leaves existing nodes where they are. Gather holds a
    // reference to its node while the recursion adds more, and the children lists and rectangles
    // keep pointers to them.
    std::deque<LayoutNode> nodes;
    // Takes the node pointers back off the rectangles before the nodes die. A pointer left behind
    // would dangle, and would also make the next rebuild believe that one was still running.
    ~LayoutSnapshot() {
        for (LayoutNode& n : nodes) n.rt->layoutPassNode = nullptr;
    }
};

// Adds rt and its active descendants to the snapshot and links each rectangle to its node.
// Disabled components are left out here, so the passes need not check again.
LayoutNode* Gather(LayoutSnapshot& snap, RectTransform* rt) {
    GameObject* go = rt->gameObject();
    LayoutNode& n = snap.nodes.emplace_back();
    n.rt = rt;
    auto info = UIComponentCache::Of(go);
    for (ILayoutElement* e : info->elements) {
        // The layout interfaces do not expose enabled(), hence the cross-cast; whatever implements
        // one must also be a Component, or this dereferences null.
        if (!dynamic_cast<Component*>(e)->enabled()) continue;
        n.elements.push_back(e);
        if (auto* le = dynamic_cast<LayoutElement*>(e); le && le->ignoreLayout) n.ignoreLayout = true;
    }
    for (ILayoutController* l : info->controllers)
        if (dynamic_cast<Component*>(l)->enabled()) n.controllers.push_back(l);
    rt->layoutPassNode = &n;
    for (Transform* t : go->transform()->children()) {
        GameObject* child = t->gameObject();
        // The object's own flag is enough: the walk starts at an object active in the hierarchy
        // and enters only active children.
        if (!child->activeSelf()) continue;
        // A child without a RectTransform ends the walk there, so rectangles below it take no part
        // in this rebuild.
        if (RectTransform* crt = UIComponentCache::Of(child)->rt) n.children.push_back(Gather(snap, crt));
    }
    return &n;
}

// Null outside a rebuild, and for rectangles that were not gathered; callers then fall back to
// looking components up.
const LayoutNode* NodeOf(const RectTransform* rt) {
    return rt ? static_cast<const LayoutNode*>(rt->layoutPassNode) : nullptr;
}

// Asks every layout element on the object for one property. The highest priority wins, and among
// equals the largest value: 80 and 100 at the same priority give 100. If none answers, the default
// stands.
template <class Getter>
float LayoutProperty(const RectTransform* rt, Getter get, float defaultValue) {
    float value = defaultValue;
    int maxPriority = INT_MIN;
    const LayoutNode* node = NodeOf(rt);
    for (ILayoutElement* e : node ? node->elements : GetInterfaces<ILayoutElement>(rt->gameObject())) {
        int prio = e->layoutPriority();
        if (prio < maxPriority) continue;
        float prop = get(e);
        // A negative value means no opinion. It is skipped before the priority is raised, so an
        // element at priority 1 answering -1 does not hide one at priority 0 answering 80.
        if (prop < 0) continue;
        if (prio > maxPriority) {
            value = prop;
            maxPriority = prio;
        } else if (prop > value) {
            value = prop;
        }
    }
    return value;
}

// Axis 0 is horizontal and 1 vertical throughout.
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float AxisScale(const RectTransform* rt, int axis) {
    Vector3 s = rt->gameObject()->transform()->localScale;
    return axis == 0 ? s.x : s.y;
}

// The position is the distance from the parent's left or top edge, so it grows downwards on the
// vertical axis although local y points up.
void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                         size);
}

// Children go first, because a group adds up what its children report.
void CalculateTree(const LayoutNode& n, int axis) {
    for (const LayoutNode* c : n.children) CalculateTree(*c, axis);
    for (ILayoutElement* e : n.elements) {
        if (axis == 0)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

// Parents go first, because a child arranges its own children within the size it has just been
// given. On one object, controllers that size the object itself run before the others, so a group
// beside a fitter sees the fitted size.
void ControlTree(const LayoutNode& n, int axis) {
    for (int pass = 0; pass < 2; ++pass) {
        for (ILayoutController* c : n.controllers) {
            if (c->controlsSelf() != (pass == 0)) continue;
            if (axis == 0)
                c->SetLayoutHorizontal();
            else
                c->SetLayoutVertical();
        }
    }
    for (const LayoutNode* c : n.children) ControlTree(*c, axis);
}

}  // namespace

// ---- utility ------------------------------------------------------------------------------------

namespace LayoutUtility {

float GetMinSize(const RectTransform* rt, int axis) {
    return axis == 0 ? LayoutProperty(rt, [](ILayoutElement* e) { return e->minWidth(); }, 0)
                     : LayoutProperty(rt, [](ILayoutElement* e) { return e->minHeight(); }, 0);
}

float GetPreferredSize(const RectTransform* rt, int axis) {
    float pref = axis == 0 ? LayoutProperty(rt, [](ILayoutElement* e) { return e->preferredWidth(); }, 0)
                           : LayoutProperty(rt, [](ILayoutElement* e) { return e->preferredHeight(); }, 0);
    // The preferred size never falls below the minimum: minimum 50 with preferred 30 gives 50.
    return std::max(GetMinSize(rt, axis), pref);
}

float GetFlexibleSize(const RectTransform* rt, int axis) {
    return axis == 0 ? LayoutProperty(rt, [](ILayoutElement* e) { return e->flexibleWidth(); }, 0)
                     : LayoutProperty(rt, [](ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}

bool IgnoresLayout(const GameObject* go) {
    for (auto& le : go->GetComponents<LayoutElement>())
        if (le->enabled() && le->ignoreLayout) return true;
    return false;
}

}  // namespace LayoutUtility

// ---- groups -------------------------------------------------------------------------------------

std::vector<RectTransform*> HorizontalOrVerticalLayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    // The node's list holds only active children that have a rectangle, so just the ignore flag is
    // left to test. The lookup below applies the same rules when no rebuild is running.
    if (const LayoutNode* node = NodeOf(gameObject()->GetComponent<RectTransform>().Get())) {
        for (const LayoutNode* c : node->children)
            if (!c->ignoreLayout) out.push_back(c->rt);
        if (reverseArrangement) std::reverse(out.begin(), out.end());
        return out;
    }
    for (Transform* c : gameObject()->transform()->children()) {
        GameObject* go = c->gameObject();
        if (!go->activeInHierarchy() || LayoutUtility::IgnoresLayout(go)) continue;
        if (auto rt = go->GetComponent<RectTransform>()) out.push_back(rt.Get());
    }
    if (reverseArrangement) std::reverse(out.begin(), out.end());
    return out;
}

// Without control the child keeps its sizeDelta as both minimum and preferred size. Forced
// expansion still gives it a flexible share of at least 1, so its slot can grow while the child
// itself does not.
void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform* child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (!control) {
        min = Axis(child->sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (expand) flexible = std::max(flexible, 1.0f);
}

float HorizontalOrVerticalLayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    // Column and row of the anchor as 0, 0.5 or 1, in the same numbering the label's alignment
    // uses.
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Width 200 with padding 10 + 10 and 80 required leaves 100 over; centred, the content starts at
// 10 + 50 = 60. When the content is too large the surplus is negative, and centred content
// overhangs both ends equally.
float HorizontalOrVerticalLayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    auto* rt = gameObject()->GetComponent<RectTransform>().Get();
    float required = requiredWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = axis == 0 ? rt->rect().width : rt->rect().height;
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True on the axis across the stacking direction: the width of a vertical group, the height of
    // a horizontal one.
    bool alongOtherAxis = vertical_ != (axis == 1);
    auto children = Children();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        if (useScale) {
            float s = AxisScale(child, axis);
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        // Across the stack the largest child decides; along it the sizes add up. In a vertical
        // group with padding 20 in each direction, spacing 5 and children preferring 30 and 50
        // both ways, the height is 20 + 30 + 5 + 50 = 105 and the width 50 + 20 = 70.
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop added a spacing after every child, one more than there are gaps.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // Keeps preferred at or above minimum, which the interpolation in SetChildrenAlongAxis divides
    // by.
    totalPreferred = std::max(totalMin, totalPreferred);
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// Reads the totals CalcAlongAxis stored for this axis, so it must run after that with the same
// children and settings.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    auto* rt = gameObject()->GetComponent<RectTransform>().Get();
    float size = axis == 0 ? rt->rect().width : rt->rect().height;
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    float alignment = AlignmentOnAxis(axis);
    bool alongOtherAxis = vertical_ != (axis == 1);
    auto children = Children();

    if (alongOtherAxis) {
        float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            ChildSizes(child, axis, min, preferred, flexible);
            float scale = useScale ? AxisScale(child, axis) : 1;
            // A flexible child fills the inner size, another stops at its preferred size, and
            // neither goes below its minimum even if it then overflows. With 200 inside, minimum
            // 50 and preferred 80, that is 200 or 80. The inner max keeps the upper bound from
            // dropping under the lower one, which std::clamp requires.
            float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
            float start = StartOffset(axis, required * scale);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                float own = Axis(child->sizeDelta(), axis);
                // An uncontrolled child keeps its size and is aligned within its slot: 60 in a
                // slot of 100, centred, moves in by 20.
                SetChildAlongAxis(child, axis, start + (required - own) * alignment * scale, own);
            }
        }
        return;
    }

    float pos = axis == 0 ? padding.left : padding.top;
    float multiplier = 0;
    // The stored totals include the padding. Spare room either shifts the whole row by the
    // alignment, when no child is flexible, or is shared by flexible weight: 60 over a total of 3
    // gives 20 per unit.
    float surplus = size - totalPreferred_[axis];
    if (surplus > 0) {
        if (totalFlexible_[axis] == 0)
            pos = StartOffset(axis, totalPreferred_[axis] - (axis == 0 ? padding.horizontal() : padding.vertical()));
        else if (totalFlexible_[axis] > 0)
            multiplier = surplus / totalFlexible_[axis];
    }
    float minMaxLerp = 0;
    // Between the two totals, children grow evenly from minimum to preferred: size 150 between 100
    // and 200 gives 0.5, so a child of 40 to 80 gets 60. Equal totals would divide by zero, so the
    // factor stays 0.
    if (totalMin_[axis] != totalPreferred_[axis])
        minMaxLerp = std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        float scale = useScale ? AxisScale(child, axis) : 1;
        float childSize = min + (preferred - min) * minMaxLerp + flexible * multiplier;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            float own = Axis(child->sizeDelta(), axis);
            SetChildAlongAxis(child, axis, pos + (childSize - own) * alignment, own);
        }
        // Advances by the slot, not by the child's own size, so uncontrolled children stay spaced
        // by what was reserved for them.
        pos += childSize * scale + spacing;
    }
}

// ---- fitters ------------------------------------------------------------------------------------

void ContentSizeFitter::SetLayoutHorizontal() {
    if (horizontalFit == FitMode::Unconstrained) return;
    RectTransform* rt = GetRect(gameObject());
    float v = horizontalFit == FitMode::MinSize ? LayoutUtility::GetMinWidth(rt) : LayoutUtility::GetPreferredWidth(rt);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, v);
}

// Runs after the widths are applied, so wrapped text reports its height for the final width.
void ContentSizeFitter::SetLayoutVertical() {
    if (verticalFit == FitMode::Unconstrained) return;
    RectTransform* rt = GetRect(gameObject());
    float v = verticalFit == FitMode::MinSize ? LayoutUtility::GetMinHeight(rt) : LayoutUtility::GetPreferredHeight(rt);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, v);
}

// The ratio is width over height, and a ratio of zero or less does nothing, which also avoids
// dividing by zero. Heights are set here too, in the horizontal pass.
void AspectRatioFitter::SetLayoutHorizontal() {
    if (aspectMode == AspectMode::None || aspectRatio <= 0) return;
    RectTransform* rt = GetRect(gameObject());
    Rect r = rt->rect();
    using A = RectTransform::Axis;
    switch (aspectMode) {
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(A::Vertical, r.width / aspectRatio);
            break;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(A::Horizontal, r.height * aspectRatio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            RectTransform* parent = rt->parentRect();
            if (!parent) break;
            Rect pr = parent->rect();
            float w = pr.width, h = pr.width / aspectRatio;
            bool fit = aspectMode == AspectMode::FitInParent;
            // Starts from the parent's full width and switches to its full height when that choice
            // is too tall to fit, or too short to cover. In a 200 by 100 parent, ratio 1 fits as
            // 100 by 100 and covers as 200 by 200; ratio 4 fits as 200 by 50 and covers as 400 by
            // 100.
            if ((h > pr.height) == fit) {
                h = pr.height;
                w = pr.height * aspectRatio;
            }
            rt->SetAnchors({0, 0}, {1, 1});
            rt->SetAnchoredPosition({0, 0});
            // With the anchors stretched over the parent, sizeDelta is the difference from the
            // parent's size: 100 wide in a 200-wide parent is stored as -100.
            rt->SetSizeDelta({w - pr.width, h - pr.height});
            break;
        }
        case AspectMode::None:
            break;
    }
}

// ---- rebuild ------------------------------------------------------------------------------------

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rt) {
    if (!rt || !rt->gameObject()->activeInHierarchy()) return;
    // A layout callback may ask for a rebuild itself; the node pointer marks a tree in progress,
    // so the nested call returns and the outer one carries on.
    if (rt->layoutPassNode) return;  // already inside a rebuild of this tree
    LayoutSnapshot snap;
    const LayoutNode* root = Gather(snap, rt);
    // Controllers only move and size rectangles, so the gathered tree stays true for the rebuild.
    CalculateTree(*root, 0);
    ControlTree(*root, 0);
    // Starts only once every width in the tree is in place, since the elements now report heights
    // that may follow from them.
    CalculateTree(*root, 1);
    ControlTree(*root, 1);
}
