#pragma once
// A desktop settings panel built from its definition table when it first becomes active: the
// title, one collapsible group per group of the table and one row per entry, each row bound to its
// setting by variable name, stacked in a scrolling column.

#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "ui/settings_panels/dynamic/SettingsPanelDefinitions.h"

class DynamicUIGroupPanel;

class DynamicSettingsPanelClass : public Component {
  public:
    DefinitionTable Variables;
    Handle<GameObject> VerticalLayoutPanel;
    Handle<RectTransform> VerticalLayoutPanelRT;
    std::vector<Handle<GameObject>> ControlObjects;
    float PanelHeight = 0;
    Handle<ScrollRect> scrollRect;
    Handle<Label> SettingsTitleText;
    Handle<GameObject> MainPanel;

    void Start() override;
    void CreateControls();
    void CreateSlider(const std::string& displayName, DynamicUIGroupPanel& group, float min, float max,
                      const std::string& label, bool multiply100, bool wholeNumbers);
    void CreateSwitch(const std::string& displayName, DynamicUIGroupPanel& group, const std::string& label);
    void CreateSegmentedControl(const std::string& displayName, const std::vector<std::string>& titles,
                                const std::vector<std::string>& values, DynamicUIGroupPanel& group,
                                const std::string& label);
    void CreateNameButton(const std::string& displayName, DynamicUIGroupPanel& group, const std::string& label);
    void CreateColorPickerControl(const std::string& displayName, DynamicUIGroupPanel& group, const std::string& label);
    void CreatePresetButtonControl(const std::string& displayName, DynamicUIGroupPanel& group,
                                   const std::vector<std::string>& presetNames, const std::string& label);
    void CreateTextControl(const std::string& text, DynamicUIGroupPanel& group);
    void CreateLightingButton(const std::string& displayName, DynamicUIGroupPanel& group, const std::string& label);

    void UpdatePanelLayout();
    void SetControls();
    void PresetButtonAction(const std::string& variableName, const std::string& presetName);
    void CloseDynamicSettingsAction();
    // Opens the reset panel, which ticks this panel's category.
    void ResetSettingsAction();

  private:
    void CreateEntry(const DefinitionEntry& entry, DynamicUIGroupPanel& group);
    // The row object from its template, appended to the group and placed under its column.
    Handle<GameObject> MakeRow(const std::string& templateName, const std::string& objectName,
                               DynamicUIGroupPanel& group);
    bool built_ = false;
};
