#pragma once
// The save and load settings panel: lists the settings saves, shows which settings the selected
// save holds, composes new saves from ticked settings, overwrites, applies, deletes, exports and
// imports them.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/ui/ui.h"
#include "ui/settings_saves/SaveSettingsCheckboxPanel.h"
#include "ui/shell/ScrollerRowData.h"

class SceneSingleton;
class Preferences;
class UIManager;
class MIDIControl;
class TonelumeScrollerController;
class TonelumeSettingsSave;

class SaveUI : public Component {
  public:
    Handle<::Preferences> Preferences;
    std::vector<ScrollerRowData> settingsSaveList;
    std::vector<std::string> settingsSaveFiles;
    Handle<GameObject> SaveScrollerPanel;
    std::vector<SettingsSaveListEntry> settingsOnList;
    // The checkbox panel's Variables point at this list: it is only cleared and refilled.
    std::vector<std::string> settingsInSave;
    Handle<GameObject> SettingsSaveScroller;
    Handle<GameObject> SettingsSaveScrollbar;
    Handle<TonelumeScrollerController> SettingsSaveScrollerController;
    int selectedSettingsSaveIndex = 0;
    std::shared_ptr<TonelumeSettingsSave> CurrentSave;
    // The fields of CurrentSave whose values in the file could not be read: they keep their
    // defaults there, and are neither offered nor applied.
    std::vector<std::string> CurrentSaveUnreadFields;
    std::string TonelumeCellViewPreFab = "UI/TonelumeCellView";
    Handle<::SceneSingleton> SceneSingleton;
    Handle<::UIManager> UIManager;
    Handle<::MIDIControl> MIDIControl;
    Handle<::SaveSettingsCheckboxPanel> SaveSettingsCheckboxPanel;
    Handle<GameObject> MainButtons;
    Handle<GameObject> NewSaveButtons;
    std::vector<std::string> SelectedSettingsToApply;
    Handle<Label> TitleComponent;
    Handle<GameObject> InSaveText;
    Handle<GameObject> CurrentText;
    bool CreatingNewSave = false;
    bool ToggleCallbacksOn = true;
    std::string exportFileName;

    // Creation: the managers, the checkbox panel's references, the list controller.
    void Awake() override;
    void Start() override;

    void CreateScrollerControllers();
    void LoadSettingsSaveFiles();
    int GetSaveIndex(const std::string& name) const;
    void LoadSettingsSave();
    void UpdateSettingsInSave();
    // The names of `names` whose values the record holds: piece fields only when it was written with
    // the piece's values.
    std::vector<std::string> HeldVariables(const TonelumeSettingsSave& save,
                                           const std::vector<std::string>& names) const;
    void UpdateSettingsOnList();
    void ReloadScrollers();
    Routine ReloadScrollersAfterOneFrame();
    void SetSaveInterface();
    void SettingsSaveScrollerRowSelected(int row);
    void SaveSettings(bool nameExists, bool overwrite, std::string name);
    void NewSaveDialog(const std::string& name, bool nameExists, bool overwrite);
    std::vector<std::string> GetSavedVariables() const;
    void UpdateSelectedSettingsToApply();
    void ApplySaveSettings(std::shared_ptr<TonelumeSettingsSave> settingsSave,
                           const std::vector<std::string>& SettingsToApply);
    void DeleteSettingsSaveFile();
    void ExportSettingsSaveFile();
    void ExportSettingsSaveFileAfterSave(const std::string& savePath);
    void HandleImportedSave(const std::string& name);
    void ApplyImportedSaveAction();
    void SettingsCheckboxTapped(const std::string& variableName, bool on);
    void CategoryCheckboxTapped(const std::vector<std::string>& variableNames, bool on);

    // The template's buttons.
    void NewSaveButtonAction();
    void CancelNewSaveAction();
    void SaveButtonAction();
    void OverwriteButtonAction();
    void ApplyButtonAction();
    void DeleteButtonAction();
    void ExportButtonAction();
    void ImportButtonAction();
    void SelectAllSettingsAction();
    void SelectNoneSettingsAction();
    void CloseSaveUIPanel();

  private:
    // The rows of the confirmation list; they stay in place while the list window shows them.
    std::vector<ScrollerRowData> applyRows_;
};
