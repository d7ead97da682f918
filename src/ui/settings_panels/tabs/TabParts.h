#pragma once
// The rows the tab templates are made of: a scrolled column, titled sections, labelled rows with a
// switch, a slider and its number field, a segmented control or buttons. Each part is named after
// the field it fills, so the tabs find them and tests click them by name.

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/ui/ui.h"
#include "ui/shell/TemplateParts.h"

class SegmentedControl;

namespace TabParts {

// A handler bound through a handle, so a destroyed tab does nothing.
template <class C>
std::function<void()> Bind(Handle<C> owner, void (C::*handler)()) {
    return Call(owner, handler);
}

// The tab's root (tagged as a tab panel, filling the tab area) and its scrolled column.
Handle<GameObject> TabRoot(const std::string& name, Transform*& column);
void Fixed(GameObject* go, float width, float height);
Handle<Label> Title(Transform* column, const std::string& name, const std::string& text);
// A row with a label at its left; the control goes after the label.
Handle<GameObject> LabelledRow(Transform* column, const std::string& name, const std::string& label,
                               float height = 34);
Handle<GameObject> Row(Transform* column, const std::string& name, float height = 34);
Handle<Switch> SwitchIn(Transform* row, const std::string& name, std::function<void()> action);
Handle<Button> ButtonIn(Transform* row, const std::string& name, const std::string& text,
                        std::function<void()> action, float width = -1);
Handle<Slider> SliderIn(Transform* row, const std::string& name, float min, float max, bool wholeNumbers);
Handle<InputField> NumberFieldIn(Transform* row, const std::string& name, float width = 64);
// A segmented control whose clicks report by `name` unless a row component takes them.
Handle<SegmentedControl> SegmentsIn(Transform* row, const std::string& name, std::initializer_list<const char*> titles,
                                    float width = -1);

}  // namespace TabParts
