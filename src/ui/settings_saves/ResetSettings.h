#pragma once
// The reset settings panel: every setting with its live and default value, the settings of the
// category panel open beneath ticked first; the reset returns the ticked settings to the defaults
// of a new settings record.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/ui/ui.h"
#include "ui/shell/ScrollerRowData.h"

class SceneSingleton;
class Preferences;
class UIManager;
class MIDIControl;
class TonelumeScrollerController;
class TonelumeSettingsSave;
class SaveSettingsCheckboxPanel;

// A button of a category panel that opens the reset settings panel.
class ResetButton : public Component {
  public:
    void ResetButtonAction();
};

class ResetSettings : public Component {
  public:
    Handle<::Preferences> Preferences;
    std::vector<ScrollerRowData> settingsScrollerList;
    Handle<GameObject> SettingsScroller;
    Handle<GameObject> SettingsScrollbar;
    Handle<TonelumeScrollerController> SettingsScrollerController;
    int selectedSettingsSaveIndex = 0;
    std::shared_ptr<TonelumeSettingsSave> CurrentSave;
    std::string TonelumeCellViewPreFab = "UI/TonelumeCellView";
    std::string TonelumeCellViewSaveSettingsPreFab = "UI/TonelumeCellViewCheckbox";
    Handle<::SceneSingleton> SceneSingleton;
    Handle<::UIManager> UIManager;
    Handle<::MIDIControl> MIDIControl;
    Handle<::SaveSettingsCheckboxPanel> SaveSettingsCheckboxPanel;
    std::string openPanelCategory;
    std::shared_ptr<const TonelumeSettingsSave> defaultSave;
    std::vector<std::string> allSettings;
    std::vector<std::string> SelectedSettingsToApply;
    bool ToggleCallbacksOn = true;

    void Awake() override;
    void Start() override;

    void SelectVariablesForOpenPanel();
    void LoadSettingsSave();
    void UpdateSettingsScrollerList();
    void SetScrollerDataValue(ScrollerRowData& row);
    void SetScrollerDataValues();
    void SettingsCheckboxTapped(const std::string& variableName, bool on);
    void CategoryCheckboxTapped(const std::vector<std::string>& variableNames, bool on);
    void SelectAllSettingsAction();
    void SelectNoneSettingsAction();
    void ResetButtonAction();
    void CloseResetSettingsPanel();
    void SettingsSaveScrollerRowSelected(int row);
    void CreateScrollerControllers();
    void ReloadScrollers();
    Routine ReloadScrollersAfterOneFrame();
    void UpdateSelectedSettingsToApply();

  private:
    // The list of the category label, none for a label without one.
    const std::vector<std::string>* CategoryList() const;
};
