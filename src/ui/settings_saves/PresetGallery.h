#pragma once
// The preset gallery: note and particle presets, the user's and the packaged samples, applied by
// selecting their row; revert to the settings live at opening, save under the first free name,
// rename in place, delete, export and import.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/ui/ui.h"
#include "ui/shell/ScrollerRowData.h"

class SceneSingleton;
class Preferences;
class UIManager;
class KeyboardAnimation;
class SegmentedControl;
class TonelumeScrollerController;
class TonelumeSettingsSave;

class PresetGallery : public Component {
  public:
    std::vector<ScrollerRowData> settingsSaveList;
    std::vector<std::string> settingsSaveFiles;
    int selectedSettingsSaveIndex = -1;
    std::shared_ptr<TonelumeSettingsSave> CurrentSave;
    std::shared_ptr<TonelumeSettingsSave> revertSave;
    std::vector<std::string> NotePresetVariables;
    std::vector<std::string> ParticlePresetVariables;
    double rowSelectedTime = 0;
    std::string exportFileName;
    Handle<SegmentedControl> PresetCategoryControl;
    Handle<GameObject> SettingsSaveScroller;
    Handle<TonelumeScrollerController> SettingsSaveScrollerController;
    std::string TonelumeCellViewPreFab = "UI/TonelumeCellViewInput";
    Handle<::SceneSingleton> SceneSingleton;
    Handle<::UIManager> UIManager;
    Handle<::Preferences> Preferences;
    Handle<::KeyboardAnimation> KeyboardAnimation;

    void Awake() override;
    void Start() override;

    void SetControls();
    void LoadSaveFiles();
    void ReloadScrollers();
    Routine ReloadScrollersAfterOneFrame();
    void PresetCategoryControlAction(int segment);
    void PresetScrollerRowSelected(int row);
    void PresetNameEdited(int row);
    void DisableNameFields();
    void LoadPresetSave();
    void ApplySave();
    void RevertButtonAction();
    void SaveButtonAction();
    void DeleteButtonAction();
    void ExportButtonAction();
    void ImportButtonAction();
    void CloseButtonAction();
    void DeletePreset(const std::string& name);
    void ExportSettingsSaveFile();
    void ExportSettingsPresetFileAfterSave(const std::string& path);
    void SelectRowWithName(const std::string& name);
    int GetSaveIndex(const std::string& name) const;
    bool IsSamplePreset(const std::string& name) const;
    std::string GetPresetPath() const;
    std::string GetPresetDirectory() const;
    std::string GetPresetSamplePath() const;
    std::string GetPresetSampleDirectory() const;
    // The name field of the cell shown for a row, none when the row is out of view.
    InputField* NameField(int row) const;

  private:
    bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(settingsSaveFiles.size()); }
    std::string Category() const;
    // A new file name that no user or sample preset has.
    bool NameTaken(const std::string& name) const;
};
