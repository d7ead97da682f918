#pragma once
// The object templates of the phone layout's fixed category panels and the parts they are made of.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

class SegmentedControl;

namespace FixedPanelParts {
// The height the reset and close buttons take at the foot of a panel.
inline constexpr float kButtonsHeight = 62;
Handle<Label> Title(Transform* root, const std::string& text);
// A tab bar of segments that reports the clicked segment to `clicked`.
Handle<SegmentedControl> Tabs(Transform* root, const std::string& name,
                              const std::vector<std::optional<std::string>>& titles,
                              std::function<void(int)> clicked);
// A bar of segments titled `titles`, named `name`, sized by its parent's layout.
Handle<SegmentedControl> Segments(Transform* parent, const std::string& name, const std::vector<std::string>& titles,
                                  std::function<void(int)> clicked);
// A label on the left and a segmented control on the right, filling `parent`.
Handle<SegmentedControl> LabelledSegments(Transform* parent, const std::string& label, const std::string& name,
                                          const std::vector<std::string>& titles, std::function<void(int)> clicked);
// `strip` as a column of lines sharing its height; returns the column.
Transform* StripColumn(const Handle<GameObject>& strip);
// One line of such a column: its children side by side.
Transform* StripLine(Transform* column, const std::string& name);
// A button on a line, `width` wide (0: it shares the free width).
Handle<Button> StripButton(Transform* line, const std::string& name, const std::string& text, float width,
                           std::function<void()> clicked);
// A button drawn as its sprite.
Handle<Button> IconButton(Transform* line, const std::string& name, const std::string& sprite,
                          std::function<void()> clicked);
// A track position slider between the time played and the time left, named after `suffix`.
struct TrackTimeStrip {
    Handle<Slider> slider;
    Handle<Label> played, left;
};
TrackTimeStrip TimeStrip(Transform* line, const std::string& suffix, std::function<void()> moved);
// A line of a label, a slider and its number field, handled by the panel itself.
struct ValueLine {
    Handle<Slider> slider;
    Handle<InputField> field;
};
ValueLine SliderAndField(Transform* column, const std::string& name, const std::string& label, float min, float max,
                         std::function<void()> moved, std::function<void()> typed);
// A slider row and a switch row bound to the setting `variable`, as the category panels' rows are.
Handle<GameObject> SliderRow(Transform* parent, const std::string& variable, const std::string& label, float min,
                             float max);
Handle<GameObject> SwitchRow(Transform* parent, const std::string& variable, const std::string& label);
// A scrolling area where a page would be, without a tab bar; returns its column, which grows with
// what it holds.
Transform* ScrollingPage(Transform* root, const std::string& name);
// The area of one page, below the tab bar when there is one.
Handle<GameObject> Page(Transform* root, const std::string& name, bool belowTabs);
// The bottom row: Reset (when `reset` is set) and Close.
void Buttons(Transform* root, std::function<void()> reset, std::function<void()> close);
}  // namespace FixedPanelParts

// Registers the fixed panels' templates ("UI/Note Settings Prefab" and the others) once.
void RegisterFixedPanelTemplates();
