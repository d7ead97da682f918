#pragma once
// Small layout helpers shared by the template builders of the shell, the settings panels, the
// tabs and the library.

#include <string>

#include "platform/ui/ui.h"

// A layout element with a preferred height and, when given, a flexible and a minimum height.
Handle<LayoutElement> Sized(GameObject* go, float preferredHeight, float flexibleHeight = -1, float minHeight = -1);
// A vertical layout that sizes its children's heights by their elements.
Handle<VerticalLayoutGroup> Column(GameObject* go, float spacing, RectOffset padding = {});
// A horizontal layout of children at their own widths, centred on the row's height.
Handle<HorizontalLayoutGroup> Across(GameObject* go, float spacing, RectOffset padding = {});
// The scroll view's content anchored along its top edge, growing down, as wide as the view.
RectTransform* TopContent(const ScrollViewParts& scroll);
// The scroll view's content as a vertical column named "VerticalLayoutPanel" that grows down
// from the top, with heights its children set themselves; vertical scrolling only.
RectTransform* ScrollColumn(const ScrollViewParts& scroll, float spacing);
// A listener that holds the component through its handle (a destroyed one does nothing) and calls
// one of its handlers, whatever the event passes.
template <class C, class F>
auto Call(const Handle<C>& c, F f) {
    return [c, f](auto&&...) {
        if (c) ((*c).*f)();
    };
}
// Registers a builder unless the path already has one.
void RegisterIfMissing(const std::string& path, TemplateBuilder builder);
// An empty UI object sized as by Sized.
Handle<GameObject> Container(Transform* parent, const std::string& name, float preferredHeight,
                             float flexibleHeight = -1);
