#pragma once
// Small layout helpers shared by the shell's template builders.

#include <string>

#include "platform/ui/ui.h"

// A layout element with a preferred height and, when given, a flexible and a minimum height.
Handle<LayoutElement> Sized(GameObject* go, float preferredHeight, float flexibleHeight = -1, float minHeight = -1);
// A vertical layout that sizes its children's heights by their elements.
Handle<VerticalLayoutGroup> Column(GameObject* go, float spacing, RectOffset padding = {});
// The scroll view's content as a vertical column named "VerticalLayoutPanel" that grows down
// from the top, with heights its children set themselves; vertical scrolling only.
RectTransform* ScrollColumn(const ScrollViewParts& scroll, float spacing);
// Registers a builder unless the path already has one.
void RegisterIfMissing(const std::string& path, TemplateBuilder builder);
// An empty UI object sized as by Sized.
Handle<GameObject> Container(Transform* parent, const std::string& name, float preferredHeight,
                             float flexibleHeight = -1);
