#pragma once
// A segmented-control row: each segment carries a stored value of the bound setting (an
// enumeration, 32-bit integer, float, string or bool). Showing selects the segment whose value
// equals the setting without reporting it; a pick writes that segment's value as one change.

#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/ui/ui.h"

class DynamicSettingsPanelClass;
class SegmentedControl;

class DynamicSegmentedControl : public Component {
  public:
    Handle<Label> LabelText;
    Handle<::SegmentedControl> SegmentedControlComponent;
    std::string VariableName;
    Handle<DynamicSettingsPanelClass> desktopSettingsPanel;
    std::vector<Value> SegmentValues;
    std::vector<std::string> SegmentValuesString;

    Value GetCurrentVariableValue() const;
    void SetControls();
    void SegmentedControlAction();
};
