#pragma once
// The object templates of the phone layout's fixed category panels and the parts they are made of.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

class SegmentedControl;

namespace FixedPanelParts {
Handle<Label> Title(Transform* root, const std::string& text);
// A tab bar of segments that reports the clicked segment to `clicked`.
Handle<SegmentedControl> Tabs(Transform* root, const std::string& name,
                              const std::vector<std::optional<std::string>>& titles,
                              std::function<void(int)> clicked);
// The area of one page, below the tab bar when there is one.
Handle<GameObject> Page(Transform* root, const std::string& name, bool belowTabs);
// The bottom row: Reset (when `reset` is set) and Close.
void Buttons(Transform* root, std::function<void()> reset, std::function<void()> close);
}  // namespace FixedPanelParts

// Registers the fixed panels' templates ("UI/Note Settings Prefab" and the others) once.
void RegisterFixedPanelTemplates();
