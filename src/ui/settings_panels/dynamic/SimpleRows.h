#pragma once
// The rows that show no setting: a line of text, a row of preset buttons, and the "Adjust
// Lighting" button that opens the lighting panel of its category panel.

#include <string>

#include "platform/ui/ui.h"

class DynamicSettingsPanelClass;

class TextControl : public Component {
  public:
    Handle<Label> Text;
    std::string VariableName;
    Handle<DynamicSettingsPanelClass> desktopSettingsPanel;
};

class PresetButtonControl : public Component {
  public:
    Handle<Label> LabelText;
    std::string VariableName;
    Handle<DynamicSettingsPanelClass> desktopSettingsPanel;
    Handle<GameObject> HorizontalLayoutPanel;
};

class LightingButtonControl : public Component {
  public:
    Handle<Label> LabelText;
    Handle<Button> ButtonComponent;
    Handle<Label> ButtonText;
    std::string VariableName;
    Handle<DynamicSettingsPanelClass> desktopSettingsPanel;
    std::string ParentSettingsName;

    void ButtonAction();
};
