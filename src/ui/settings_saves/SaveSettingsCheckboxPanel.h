#pragma once
// The scrolling list of settings grouped by category, with a checkbox per setting and per category
// and two value texts per setting. It mirrors the ticks its owner keeps (the save and load panel or
// the reset panel) and forwards taps to that owner.

#include <string>
#include <vector>

#include "platform/ui/ui.h"

class SceneSingleton;
class Preferences;
class MIDIControl;
class SaveUI;
class ResetSettings;
class SaveSettingsCheckboxPanel;

// One tick of the save and load panel: a variable name (no spaces) and whether it is included.
struct SettingsSaveListEntry {
    std::string VariableName;
    bool Included = true;
};

// One setting row: its checkbox, its display name and two value texts.
class SaveSettingsCheckbox : public Component {
  public:
    Handle<Toggle> Checkbox;
    Handle<Label> VariableText;
    Handle<Label> SaveValueText;
    Handle<Label> CurrentValueText;
    void CheckboxTapped();
};

// One category: a heading row (category checkbox, name, minimise button) and its setting rows.
class SaveSettingsCheckboxGroup : public Component {
  public:
    std::string SettingsCategory;
    std::vector<std::string> SettingsVariables;
    // The heading row first: it stays visible while the group is minimised.
    std::vector<Handle<GameObject>> ControlObjects;
    Handle<GameObject> VerticalLayoutPanel;
    Handle<Toggle> CategoryCheckbox;
    Handle<Label> CategoryText;
    Handle<GameObject> MinimizeButton;
    Handle<::SaveSettingsCheckboxPanel> SaveSettingsCheckboxPanel;
    bool isMinimized = true;
    float PanelHeight = 0;

    void UpdatePanelLayout();
    void MinimizeButtonAction();
    void CategoryCheckboxTapped();
};

class SaveSettingsCheckboxPanel : public Component {
  public:
    Handle<::SceneSingleton> SceneSingleton;
    Handle<::Preferences> Preferences;
    Handle<::MIDIControl> MIDIControl;
    Handle<::SaveUI> SaveUI;
    Handle<::ResetSettings> ResetSettings;
    // The names listed: the save and load panel's own list object, or the reset panel's full list.
    std::vector<std::string>* Variables = nullptr;
    std::vector<Handle<GameObject>> ControlObjects;
    Handle<GameObject> VerticalLayoutPanel;
    Handle<RectTransform> VerticalLayoutPanelRT;
    Handle<ScrollRect> scrollRect;
    std::string CheckboxGroupPanelPrefab = "UI/Settings Checkbox Group Panel";
    std::string CheckboxControlPrefab = "UI/Settings Checkbox Control";
    float PanelHeight = 0;
    float OldPanelHeight = 0;
    float OldScrollPosition = 1;

    // Takes the owners that are open already.
    void Awake() override;
    void CreateControls();
    void CreateCheckboxControl(const std::string& settingName, SaveSettingsCheckboxGroup& group);
    // Ticks from the owner's list; with `updateValueTexts` also both value texts.
    void SetControls(bool updateValueTexts);
    void UpdatePanelLayout();

  private:
    bool Listed(const std::string& name) const;
    void WriteValueTexts(SaveSettingsCheckbox& row, const std::string& name);
    std::vector<std::string> ownVariables_;
};
