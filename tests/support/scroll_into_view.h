#pragma once
// A list scrolled until an object of it stands inside the list's view, as a user scrolls before
// tapping it; an object outside any list is left as it is.

#include <algorithm>
#include <functional>
#include <string>

#include "platform/ui/ui.h"
#include "support/shown_objects.h"

inline void ScrollIntoView(GameObject& go) {
    ScrollRect* scroll = nullptr;
    for (Transform* t = go.transform()->parent(); t && !scroll; t = t->parent())
        if (auto s = t->gameObject()->GetComponent<ScrollRect>()) scroll = s.Get();
    if (!scroll) return;
    for (float position : {1.0f, 0.75f, 0.5f, 0.25f, 0.0f}) {
        scroll->SetVerticalNormalizedPosition(position);
        Canvas::ForceUpdateCanvases();
        const Rect view = GetRect(scroll->viewport.Get())->WorldRect();
        const Rect mine = GetRect(&go)->WorldRect();
        if (mine.y >= view.y && mine.yMax() <= view.yMax()) return;
    }
    // A long list: the object's distance from the content's top brought to the middle of the view.
    if (!scroll->content) return;
    const Rect content = GetRect(scroll->content.Get())->WorldRect();
    const Rect view = GetRect(scroll->viewport.Get())->WorldRect();
    const Rect mine = GetRect(&go)->WorldRect();
    const float range = content.height - view.height;
    if (range <= 0) return;
    const float fromTop = content.yMax() - mine.yMax();
    const float offset = std::clamp(fromTop - (view.height - mine.height) / 2, 0.0f, range);
    scroll->SetVerticalNormalizedPosition(1 - offset / range);
    Canvas::ForceUpdateCanvases();
}

// The first shown object of that name or path (see FindShown), scrolled into its list's view.
inline GameObject* ShownInView(const std::string& path) {
    GameObject* found = FindShown(path);
    if (found) ScrollIntoView(*found);
    return found;
}

// The shown button or row whose label reads `text`.
inline GameObject* ShownWithText(const std::string& text) {
    GameObject* found = nullptr;
    std::function<void(Transform*)> visit = [&](Transform* t) {
        if (found || !t->gameObject()->activeInHierarchy()) return;
        if (auto label = t->gameObject()->GetComponent<Label>(); label && label->text == text) {
            Transform* target = t;
            for (Transform* p = t; p; p = p->parent())
                if (p->gameObject()->GetComponent<Selectable>() || p->gameObject()->name == "TonelumeCellView") {
                    target = p;
                    break;
                }
            found = target->gameObject();
            return;
        }
        for (Transform* child : t->children()) visit(child);
    };
    for (const Handle<GameObject>& root : RootObjects())
        if (root) visit(root->transform());
    if (found) ScrollIntoView(*found);
    return found;
}
