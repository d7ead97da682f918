// Writing settings files: the preferences file, settings saves and presets.

#include <filesystem>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/settings_saves/SaveUI.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "ui/shell/UIManager.h"

namespace {

constexpr const char* kPreferencesName = "tonelumepreferences";
constexpr size_t kLongestFileName = 255;  // bytes, extension included

}  // namespace

// Decides whether a typed name can serve as one file name inside a folder; it does not look at the
// disk.
bool Preferences::IsUsableFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The extension takes 11 bytes, which leaves 244 for the name. Bytes are counted, not
    // characters, so accented or non-Latin letters in UTF-8 use up the limit faster.
    if (name.size() + std::string_view(".tlsettings").size() > kLongestFileName) return false;
    // The explicit length 3 keeps the zero byte in the search set; without it the literal would
    // end there, and a name with an embedded zero would pass.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// Picks the folder and file name, checks the name, then writes either the given record or a fresh
// snapshot. A missing UI or an unusable name throws SettingsFileError, while an unset folder or a
// taken name returns without writing.
void Preferences::SaveSettingsXML(const std::string& name, bool preferences, bool pieceIncluded,
                                  bool overwrite, const StringArray* savedVariables,
                                  TonelumeSettingsSave* save, bool notePreset, bool particlePreset) {
    ::UIManager* ui = UIManager.Get();
    if (!ui) throw SettingsFileError("The library folders are not set up; settings cannot be saved.");

    const std::string& extension = ui->settingsSaveExtension;
    // A pointer, because the flags below aim it at another folder. Later flags win: particlePreset
    // over notePreset, and either over preferences, in which case the file name goes back to the
    // caller's.
    const std::string* folder = &ui->settingsSavePath;
    std::string fileName = name;
    if (preferences) {
        folder = &ui->preferencesPath;
        fileName = kPreferencesName;
    }
    if (notePreset) {
        folder = &ui->PresetNotePath;
        fileName = name;
    }
    if (particlePreset) {
        folder = &ui->PresetParticlePath;
        fileName = name;
    }
    // Before start-up has set the library folders there is no place to write to (not the working folder).
    if (folder->empty()) {
        Log("Settings not saved - the settings folders are not set up yet");
        return;
    }
    const std::string path = *folder + fileName + extension;

    // A typed name becomes a file name: it must stay a plain name inside its folder.
    if ((!preferences || notePreset || particlePreset) && !IsUsableFileName(name)) {
        std::string message =
            "\"" + name +
            "\" cannot be used as a settings name: a name must not be empty, \".\" or \"..\", "
            "and must not hold / or \\.";
        Log("Settings not saved - ", message);
        throw SettingsFileError(message);
    }

    std::error_code ec;
    // The error_code overload does not throw; if the lookup fails it yields false and the write is
    // attempted. Preferences replace their file whatever the overwrite flag says.
    if (std::filesystem::exists(path, ec) && !preferences && !overwrite) {
        // A taken name goes back to the save panel's name dialog.
        if (::SaveUI* saves = ui->SaveUI.Get()) saves->SaveSettings(true, false, name);
        return;
    }

    TonelumeSettingsSave snapshot;
    // Points at the caller's record when one is given, so the SavedVariables and preset flags set
    // below change that record too. Otherwise it points at the local snapshot.
    TonelumeSettingsSave* record = save;
    if (!record) {
        snapshot = CreateSettingsSave(pieceIncluded, preferences);
        record = &snapshot;
    }
    if (savedVariables) record->SavedVariables = *savedVariables;
    if (notePreset) record->IsNotePreset = true;
    if (particlePreset) record->IsParticlePreset = true;

    record->Save(path);
    // Reached only if Save did not throw. The frequent preferences writes must not disturb the
    // gallery or the save panel.
    if (!preferences) ShowWrittenSettingsFile(*ui, name);
}

void Preferences::ShowWrittenSettingsFile(::UIManager& ui, const std::string& name) {
    if (::PresetGallery* gallery = ui.PresetGallery.Get()) {
        // The list is read again first, because the new file has no index until then. The range
        // test below covers a name that was not found.
        gallery->LoadSaveFiles();
        const int index = gallery->GetSaveIndex(name);
        if (index >= 0 && index < static_cast<int>(gallery->settingsSaveList.size())) {
            gallery->selectedSettingsSaveIndex = index;
            if (gallery->SettingsSaveScrollerController) gallery->SettingsSaveScrollerController->SelectRow(index);
            if (InputField* field = gallery->NameField(index)) {
                // The name field is made interactable before it is activated, so the user can edit
                // the name at once.
                field->SetInteractable(true);
                field->ActivateInputField();
            }
        }
    }
    if (::SaveUI* saves = ui.SaveUI.Get()) {
        saves->LoadSettingsSaveFiles();
        const int index = saves->GetSaveIndex(name);
        if (index >= 0 && index < static_cast<int>(saves->settingsSaveFiles.size())) {
            saves->selectedSettingsSaveIndex = index;
            if (saves->SettingsSaveScrollerController) saves->SettingsSaveScrollerController->SelectRow(index);
            saves->LoadSettingsSave();
        }
        // Closes the window and ends the new-save mode even when the name was not found in the
        // list.
        ui.CloseModalAlertWindow(true);
        if (saves->CreatingNewSave) {
            // The flag is cleared before SetSaveInterface, so the interface is set up for the
            // state after saving.
            saves->CreatingNewSave = false;
            saves->SetSaveInterface();
        }
    }
}

// Writes the preferences file and keeps failures from reaching the caller, which lets
// UpdateSceneForVariable carry on. An unset folder does not throw and so is only logged, not
// reported here.
void Preferences::SaveSettings() {
    try {
        SaveSettingsXML("", true, false, false);
    } catch (const std::exception& e) {
        // Without a SceneSingleton the error is dropped, since there is nothing to report it
        // through.
        if (SceneSingleton) SceneSingleton->ReportWriteFailure(e);
    }
}
