/*
 * Keeps three things in step: the save files found on disk, the record loaded from the selected
 * one, and the ticks that say which of its settings count. LoadSettingsSaveFiles fills two
 * parallel lists, LoadSettingsSave reads the record at selectedSettingsSaveIndex, and
 * UpdateSettingsOnList derives the offered names from it and refreshes the checkbox panel and the
 * buttons. Code that changes the file list, the index or CreatingNewSave has to run the later
 * steps of that chain afterwards. Writing, applying and deleting go through dialogs whose handlers
 * hold Handles and test them when pressed; overwriting and exporting start without a question from
 * this class.
 */
#include "ui/settings_saves/SaveUI.h"

#include <algorithm>
#include <filesystem>

#include "app/SceneSingleton.h"
#include "library/LibraryAlerts.h"
#include "platform/core/app_env.h"
#include "platform/core/log.h"
#include "platform/devices/dialogs.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/settings_saves/SettingsFileCopy.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

// Order and duplicates are kept. A display name such as "Note Size" comes out as "NoteSize", the
// form in which names are compared throughout this panel.
std::vector<std::string> WithoutSpaces(const NameList& names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const auto& n : names) out.push_back(Preferences::RemoveSpaces(n));
    return out;
}

// A button of the panel's button row answers only when it has something to act on.
void EnableButton(GameObject* row, const char* name, bool enabled) {
    // The button is looked up by its object name, so a missing row, child or Button component ends
    // here without effect. The names passed in have to match those given to the buttons when the
    // row is built.
    Transform* found = row ? row->transform()->Find(name) : nullptr;
    if (Button* b = found ? found->gameObject()->GetComponent<Button>().Get() : nullptr) b->SetInteractable(enabled);
}

}  // namespace

void SaveUI::Awake() {
    // The members carry the same names as their classes, so inside SaveUI the plain name means the
    // handle and the class itself needs the leading "::".
    SceneSingleton = ::SceneSingleton::Instance;
    UIManager = ::UIManager::Instance;
    MIDIControl = ::MIDIControl::Instance;
    // The scene's own Preferences take precedence; the global instance serves only when there is
    // no SceneSingleton.
    Preferences = SceneSingleton ? SceneSingleton->Preferences : ::Preferences::Instance;
    // The checkbox panel receives its references here, ahead of Start, which has it create its
    // controls.
    if (::SaveSettingsCheckboxPanel* panel = SaveSettingsCheckboxPanel.Get()) {
        panel->SceneSingleton = SceneSingleton;
        panel->Preferences = Preferences;
        panel->MIDIControl = MIDIControl;
        panel->SaveUI = Handle<SaveUI>(this);
    }
    CreateScrollerControllers();
}

void SaveUI::Start() {
    // The controls are created before UpdateSettingsOnList, which calls SetControls on the same
    // panel.
    if (SaveSettingsCheckboxPanel) SaveSettingsCheckboxPanel->CreateControls();
    LoadSettingsSaveFiles();
    // The selected index starts at 0, so the first save in sorted order is the one loaded.
    if (!settingsSaveFiles.empty()) LoadSettingsSave();
    // LoadSettingsSave already ends with this call; it is needed here for an empty folder, where
    // no save is loaded and the buttons still have to be disabled.
    UpdateSettingsOnList();
    ReloadScrollers();
    // The rows are reloaded now and once more after the coroutine resumes, and each pass ends by
    // selecting the current row again.
    StartCoroutine(ReloadScrollersAfterOneFrame());
}

void SaveUI::CreateScrollerControllers() {
    // Without a scroller object the controller handle stays empty, which is why the later users of
    // it test it first.
    if (!SettingsSaveScroller) return;
    SettingsSaveScrollerController = SettingsSaveScroller->AddComponent<TonelumeScrollerController>();
    SettingsSaveScrollerController->myScroller = SettingsSaveScroller->GetComponent<ListView>();
    SettingsSaveScrollerController->CellViewPrefab = TonelumeCellViewPreFab;
}

// Rebuilds both lists from the folder, row for row, so that one index is valid in either. The
// selected index is left alone: after a delete it may point past the end, and the caller has to
// correct it before loading.
void SaveUI::LoadSettingsSaveFiles() {
    Log("Load Settings Save Files");
    settingsSaveList.clear();
    settingsSaveFiles.clear();
    if (UIManager)
        for (const std::string& name :
             ListSettingsFiles(UIManager->settingsSaveDirectory, UIManager->settingsSaveExtension)) {
            ScrollerRowData row;
            row.Name = name;
            settingsSaveList.push_back(std::move(row));
            settingsSaveFiles.push_back(name);
        }
    if (TonelumeScrollerController* c = SettingsSaveScrollerController.Get()) {
        // The controller gets the address of the member list, which has to stay in place for as
        // long as the rows are shown.
        c->SetData(&settingsSaveList);
        if (c->myScroller) c->myScroller->ReloadData(0);
    }
}

// Gives -1 when the name is not listed. The loop does not stop at a match, so the last of several
// equal names would win.
int SaveUI::GetSaveIndex(const std::string& name) const {
    int index = -1;
    for (size_t i = 0; i < settingsSaveFiles.size(); ++i)
        if (settingsSaveFiles[i] == name) index = static_cast<int>(i);
    return index;
}

void SaveUI::LoadSettingsSave() {
    // The bound comes from settingsSaveFiles while the name is read from settingsSaveList; this
    // relies on LoadSettingsSaveFiles filling both together.
    if (UIManager && selectedSettingsSaveIndex >= 0 &&
        selectedSettingsSaveIndex < static_cast<int>(settingsSaveFiles.size())) {
        const std::string& name = settingsSaveList[static_cast<size_t>(selectedSettingsSaveIndex)].Name;
        // No separator is inserted, so settingsSavePath has to end with one. It also has to lead
        // to the folder that settingsSaveDirectory names, since the listing reads that one.
        const std::string path = UIManager->settingsSavePath + name + UIManager->settingsSaveExtension;
        Log(name);
        Log(path);
        std::error_code ec;
        // Emptied before the load, so that the unread fields of the previously selected save
        // cannot hide settings of this one.
        CurrentSaveUnreadFields.clear();
        // With the error_code form a failing check does not throw; it counts as a save that was
        // not found.
        if (fs::exists(path, ec)) {
            try {
                std::vector<std::string> faults;
                // The record is replaced, not changed in place, so a confirmation window still
                // holding the former one keeps its contents. If Load throws, the assignment never
                // happens and CurrentSave would go on holding the previous save, hence the reset
                // in the handler.
                CurrentSave = std::make_shared<TonelumeSettingsSave>(
                    TonelumeSettingsSave::Load(path, CurrentSaveUnreadFields, faults));
                for (const std::string& fault : faults) Log("Settings Save value not read: ", fault);
            } catch (const std::exception& e) {
                Log("Could not load Settings Save: ", e.what());
                // Apply must never act on another save than the one shown.
                CurrentSave.reset();
            }
        } else {
            Log("Save not found");
            CurrentSave.reset();
        }
    } else {
        // No save is selected (the last one was deleted): nothing is listed and nothing can be applied.
        CurrentSave.reset();
        CurrentSaveUnreadFields.clear();
    }
    // Runs after success, failure and an empty selection alike, so ticks and buttons never
    // describe an earlier save.
    UpdateSettingsOnList();
}

// Derives the offered names from one of three sources: the Preferences lists when a new save is
// composed, the save's own SavedVariables, or the Preferences lists again when the save names
// none. With neither a new save nor a loaded record the result is empty. The vector is refilled in
// place because the checkbox panel refers to it.
void SaveUI::UpdateSettingsInSave() {
    settingsInSave.clear();
    if (!Preferences) return;
    auto append = [this](const NameList& names) {
        for (const auto& n : WithoutSpaces(names)) settingsInSave.push_back(n);
    };
    if (CreatingNewSave) {
        // A new save is written without the piece's values, so of the piece's fields it offers only
        // those it fills from the live settings: the others would set the piece's files and colours
        // to a fresh piece's when applied.
        append(Preferences->SettingsToSave);
        append(Preferences->AppOnlySettings);
        for (const auto& n : Preferences->TonelumePieceVariables) {
            const std::string bare = Preferences::RemoveSpaces(n);
            // A piece field already brought in by one of the two lists above is skipped here, so
            // it does not get a second row.
            if (Preferences->IsFilledFromLiveState(bare) &&
                std::find(settingsInSave.begin(), settingsInSave.end(), bare) == settingsInSave.end())
                settingsInSave.push_back(bare);
        }
    } else if (CurrentSave) {
        if (!CurrentSave->SavedVariables.empty()) {
            // Saves may list display names; the ticks compare names without spaces. A save that lists
            // piece fields it holds no values for (written so before) shows and applies the others only.
            for (const auto& n : HeldVariables(*CurrentSave, CurrentSave->SavedVariables))
                settingsInSave.push_back(Preferences::RemoveSpaces(n));
        } else {
            // A save without a variable list is taken to hold the standard lists, and the piece
            // fields only if it was written with them.
            append(Preferences->SettingsToSave);
            append(Preferences->AppOnlySettings);
            if (CurrentSave->PieceVariablesIncluded) append(Preferences->TonelumePieceVariables);
        }
    }
    // SaveVersion may be among the listed names but is not offered as a setting to tick.
    auto version = std::find(settingsInSave.begin(), settingsInSave.end(), "SaveVersion");
    if (version != settingsInSave.end()) settingsInSave.erase(version);
    // While a new save is composed this filter is skipped: unread fields belong to the loaded file
    // and say nothing about the live values. The comparison is exact, so the unread names have to
    // be without spaces like the offered ones.
    if (CurrentSave && !CreatingNewSave)
        std::erase_if(settingsInSave, [this](const std::string& name) {
            return std::find(CurrentSaveUnreadFields.begin(), CurrentSaveUnreadFields.end(), name) !=
                   CurrentSaveUnreadFields.end();
        });
}

// Every offered name starts out ticked. Choosing another save or switching between listing and
// composing therefore drops any ticks the user had removed.
void SaveUI::UpdateSettingsOnList() {
    UpdateSettingsInSave();
    settingsOnList.clear();
    for (const auto& name : settingsInSave) settingsOnList.push_back({name, true});
    if (::SaveSettingsCheckboxPanel* panel = SaveSettingsCheckboxPanel.Get()) {
        // SetControls gets true here, where the list itself is new, and false in the tap handlers,
        // where only the ticks of the same list changed.
        panel->SetControls(true);
        panel->UpdatePanelLayout();
    }
    const bool selected = selectedSettingsSaveIndex >= 0 && selectedSettingsSaveIndex < static_cast<int>(settingsSaveList.size());
    for (const char* name : {"OverwriteButton", "DeleteButton", "ExportButton"}) EnableButton(MainButtons.Get(), name, selected);
    // Apply asks for more than a selected row: a file that could not be read can still be
    // overwritten, deleted or exported, but there is no record to apply.
    EnableButton(MainButtons.Get(), "ApplyButton", selected && CurrentSave && !settingsInSave.empty());
}

void SaveUI::ReloadScrollers() {
    TonelumeScrollerController* c = SettingsSaveScrollerController.Get();
    if (!c) return;
    c->SetData(&settingsSaveList);
    if (c->myScroller) c->myScroller->ReloadData(0);
    // The selection is set after the reload, so it refers to the rows that are now in the list.
    c->SelectRow(selectedSettingsSaveIndex);
}

Routine SaveUI::ReloadScrollersAfterOneFrame() {
    co_await EndOfFrame();
    ReloadScrollers();
}

// Shows the widgets for the mode in CreatingNewSave, so the flag has to be set before the call.
// While composing, the save list and the two value captions are hidden. The closing update is
// needed because the two modes offer different names.
void SaveUI::SetSaveInterface() {
    if (NewSaveButtons) NewSaveButtons->SetActive(CreatingNewSave);
    if (MainButtons) MainButtons->SetActive(!CreatingNewSave);
    if (SaveScrollerPanel) SaveScrollerPanel->SetActive(!CreatingNewSave);
    if (InSaveText) InSaveText->SetActive(!CreatingNewSave);
    if (CurrentText) CurrentText->SetActive(!CreatingNewSave);
    if (TitleComponent)
        TitleComponent->SetText(CreatingNewSave ? "Select New Save Settings" : "Save / Load Settings");
    UpdateSettingsOnList();
}

void SaveUI::SettingsSaveScrollerRowSelected(int row) {
    // A row index from outside the current list is ignored and the selection stays as it was.
    if (row < 0 || row >= static_cast<int>(settingsSaveList.size())) return;
    // The index is stored first because LoadSettingsSave takes no argument and reads it from the
    // member.
    selectedSettingsSaveIndex = row;
    LoadSettingsSave();
}

// Has two separate paths. Without overwrite it only opens the name dialog, and the file is written
// later by that dialog's Save handler. With overwrite it writes at once under the name of the
// selected row, and the name argument plays no part beyond the log.
void SaveUI::SaveSettings(bool nameExists, bool overwrite, std::string name) {
    // The button handlers pass an empty name, so this is the text the dialog's input field starts
    // with.
    if (name.empty()) name = "Tonelume Settings";
    Log("savename: ", name);
    if (!overwrite) {
        NewSaveDialog(name, nameExists, false);
        return;
    }
    if (selectedSettingsSaveIndex < 0 ||
        selectedSettingsSaveIndex >= static_cast<int>(settingsSaveList.size()) || !Preferences)
        return;
    // A copy and not a reference, so the name stays valid even if the list is refilled during the
    // write.
    const std::string rowName = settingsSaveList[static_cast<size_t>(selectedSettingsSaveIndex)].Name;
    const StringArray saved = GetSavedVariables();
    try {
        // The ticked names go along as the variable list, so a setting unticked before overwriting
        // is not among them. A failure is logged and leaves the panel usable.
        Preferences->SaveSettingsXML(rowName, false, true, true, &saved, nullptr, false, false);
    } catch (const std::exception& e) {
        Log("Overwrite Settings Save Failed - ", e.what());
    }
}

// Sets up the shared alert window as a name prompt and returns at once. The Save handler calls
// this method again when the typed name is refused, so everything the window shows has to be set
// on each call.
void SaveUI::NewSaveDialog(const std::string& name, bool nameExists, bool overwrite) {
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    ui->OpenModalAlertWindow(nameExists, true, false, true, false, false, true, 18, false, false,
                             std::nullopt, false);
    ModalWindowAlert* w = ui->ModalWindowAlert.Get();
    if (!w) return;
    if (w->modalWindowTitle) w->modalWindowTitle->SetText("Save Settings");
    if (nameExists && w->modalWindowTextComponent)
        w->modalWindowTextComponent->SetText(
            "There is already a save file with that name. \n\nPlease choose a different name.");
    if (w->modalWindowInputField1Placeholder) w->modalWindowInputField1Placeholder->SetText("");
    if (w->modalWindowInputField1Component) w->modalWindowInputField1Component->SetText(name);
    if (w->modalWindowInputField1Label) w->modalWindowInputField1Label->SetText("Save Name");
    // The window's handlers run after this method has returned, when the panel or the manager may
    // be gone; handles can be tested at that moment, raw pointers could not.
    Handle<::UIManager> uiHandle = UIManager;
    Handle<SaveUI> self(this);
    BindWindowButton(w->modalWindowCancelButton, w->modalWindowCancelButtonText,
                     w->modalWindowCancelButtonHighlightText, "Cancel", [uiHandle] {
                         if (uiHandle) uiHandle->CloseModalAlertWindow(true);
                     });
    BindWindowButton(w->modalWindowOkButton, w->modalWindowOkButtonText, w->modalWindowOkButtonHighlightText,
                     "Save", [self, uiHandle, overwrite] {
                         if (!self || !uiHandle || !self->Preferences) return;
                         ModalWindowAlert* alert = uiHandle->ModalWindowAlert.Get();
                         // The name is read from the field when Save is pressed. A missing window
                         // or field gives an empty string, which is refused like an empty entry.
                         const std::string typed = alert && alert->modalWindowInputField1Component
                                                       ? alert->modalWindowInputField1Component->text()
                                                       : std::string();
                         // A name that cannot be a plain file name in the saves folder asks again.
                         if (!::Preferences::IsUsableFileName(typed) ||
                             typed.find_first_not_of(' ') == std::string::npos) {
                             self->NewSaveDialog(typed, false, overwrite);
                             if (ModalWindowAlert* again = uiHandle->ModalWindowAlert.Get())
                                 if (again->modalWindowTextComponent) {
                                     // NewSaveDialog writes a message only for nameExists, which
                                     // is false here, so the text is switched on and filled after
                                     // it returns. The refused name stays in the field for
                                     // correction.
                                     again->modalWindowText->SetActive(true);
                                     again->modalWindowTextComponent->SetText(
                                         "A save name must not be empty and must not hold / or \\.");
                                 }
                             return;
                         }
                         // The ticks are collected at the moment of saving, not when the dialog
                         // was opened.
                         const StringArray saved = self->GetSavedVariables();
                         try {
                             self->Preferences->SaveSettingsXML(typed, false, false, overwrite, &saved,
                                                                nullptr, false, false);
                         } catch (const std::exception& e) {
                             Log("Save Settings Failed - ", e.what());
                         }
                     });
}

// Used both for listing a save and for applying it, so the two agree on what the record can
// supply. For a record without piece values, an ordinary field stays, a piece field filled from
// the live state stays, and any other piece field is dropped. Without Preferences nothing can be
// classified and every name passes.
std::vector<std::string> SaveUI::HeldVariables(const TonelumeSettingsSave& save,
                                               const std::vector<std::string>& names) const {
    std::vector<std::string> held;
    for (const auto& n : names)
        if (save.PieceVariablesIncluded || !Preferences || !Preferences->IsPieceVariable(n) ||
            Preferences->IsFilledFromLiveState(n))
            held.push_back(n);
    return held;
}

std::vector<std::string> SaveUI::GetSavedVariables() const {
    std::vector<std::string> names;
    for (const auto& e : settingsOnList)
        if (e.Included) names.push_back(e.VariableName);
    return names;
}

// Takes a snapshot of the ticks into the member. It has to run right before ApplySaveSettings is
// given that member, or an older selection would be applied.
void SaveUI::UpdateSelectedSettingsToApply() {
    SelectedSettingsToApply.clear();
    for (const auto& e : settingsOnList)
        if (e.Included) SelectedSettingsToApply.push_back(e.VariableName);
}

// Opens a confirmation list and applies nothing by itself; the work happens in the Apply handler.
// That handler captures the record and the filtered names, so it applies exactly what was listed,
// even if another save is loaded in the meantime.
void SaveUI::ApplySaveSettings(std::shared_ptr<TonelumeSettingsSave> settingsSave,
                               const std::vector<std::string>& SettingsToApply) {
    ::UIManager* ui = UIManager.Get();
    if (!ui || !settingsSave) return;
    const std::vector<std::string> names = HeldVariables(*settingsSave, SettingsToApply);
    // With nothing left to apply, no window is opened.
    if (names.empty()) return;
    applyRows_.clear();
    for (const auto& name : names) {
        ScrollerRowData row;
        // The spaced form is for reading only. Preferences later receives the unspaced names.
        row.Name = SettingsDisplayName(name);
        applyRows_.push_back(std::move(row));
    }
    ui->OpenModalScrollerWindow(applyRows_, true, false, false, false, true, true, TextAnchor::MiddleCenter);
    ModalWindowScrollSelection* w = ui->ModalWindowScrollSelection.Get();
    if (!w) return;
    if (w->modalWindowScrollerTitle) w->modalWindowScrollerTitle->SetText("Apply Settings");
    if (w->modalWindowScrollerText)
        w->modalWindowScrollerText->SetText("Please confirm you would like to apply the following settings:");
    Handle<::UIManager> uiHandle = UIManager;
    Handle<SaveUI> self(this);
    BindWindowButton(w->modalWindowScrollerCancelButton, w->modalWindowScrollerCancelButtonText,
                     w->modalWindowScrollerCancelButtonHighlightText, "Cancel", [uiHandle] {
                         if (uiHandle) uiHandle->CloseModalScrollerWindow(false);
                     });
    BindWindowButton(
        w->modalWindowScrollerOkButton, w->modalWindowScrollerOkButtonText,
        w->modalWindowScrollerOkButtonHighlightText, "Apply", [uiHandle, self, settingsSave, names] {
            // The list window is closed before applying, so it goes away even when applying throws
            // or the panel no longer exists.
            if (uiHandle) uiHandle->CloseModalScrollerWindow(false);
            if (!self || !self->Preferences) return;
            try {
                self->Preferences->ApplySaveSettings(*settingsSave, names, true, false, true, true);
            } catch (const std::exception& e) {
                Log("Apply Settings Failed - ", e.what());
            }
        });
}

// Does the deletion once the alert has been confirmed. The order matters: remove the file, list
// the folder again, correct the index, and only then load the save it points to.
void SaveUI::DeleteSettingsSaveFile() {
    ::UIManager* ui = UIManager.Get();
    if (!ui || selectedSettingsSaveIndex < 0 ||
        selectedSettingsSaveIndex >= static_cast<int>(settingsSaveFiles.size()))
        return;
    const std::string path = ui->settingsSavePath +
                             settingsSaveFiles[static_cast<size_t>(selectedSettingsSaveIndex)] +
                             ui->settingsSaveExtension;
    std::error_code ec;
    // A file that is already gone is no error for remove: ec stays clear and the list is refreshed
    // all the same. A real failure returns before the list, the index or the alert is touched.
    fs::remove(path, ec);
    if (ec) {
        Log("Delete Settings Save File Failed - ", ec.message());
        return;
    }
    Log("Deleted settings save file - selected index: ", selectedSettingsSaveIndex);
    Log(path);
    LoadSettingsSaveFiles();
    // With three saves and index 2 deleted, two remain and the index drops to 1. Deleting index 1
    // of three leaves it at 1, now the following save. When the last save goes, the index stays 0
    // and LoadSettingsSave finds it out of range and clears the record.
    if (selectedSettingsSaveIndex > 0 &&
        selectedSettingsSaveIndex >= static_cast<int>(settingsSaveList.size()))
        --selectedSettingsSaveIndex;
    LoadSettingsSave();
    Log("selected index after delete: ", selectedSettingsSaveIndex);
    ui->CloseModalAlertWindow(true);
}

// On mobile the file is handed straight to the share sheet. Elsewhere the export has two halves:
// this one opens a save dialog, and ExportSettingsSaveFileAfterSave copies the file once a path is
// known.
void SaveUI::ExportSettingsSaveFile() {
    ::UIManager* ui = UIManager.Get();
    if (!ui || settingsSaveFiles.empty() || selectedSettingsSaveIndex < 0 ||
        selectedSettingsSaveIndex >= static_cast<int>(settingsSaveFiles.size()))
        return;
    const std::string name = settingsSaveFiles[static_cast<size_t>(selectedSettingsSaveIndex)];
    if (AppEnv::IsMobilePlatform()) {
        MobilePickers::Share({ui->settingsSavePath + name + ui->settingsSaveExtension});
        return;
    }
    // The dialog is asynchronous, so the name is kept in a member; the second half uses it and
    // does not depend on the selection at that time. Both members are set before the dialog opens.
    exportFileName = name;
    ui->SaveFileAsyncFunction = "ExportSettingsSaveFile";
    FileDialogs::SaveFilePanelAsync("Save File", "", name, "tlsettings");
}

void SaveUI::ExportSettingsSaveFileAfterSave(const std::string& savePath) {
    ::UIManager* ui = UIManager.Get();
    // An empty path ends the export without a message.
    if (!ui || savePath.empty()) return;
    if (!CopySettingsFile(ui->settingsSavePath + exportFileName + ui->settingsSaveExtension, savePath))
        return;
    Log("Exported Settings Save File to: ", savePath);
    ShowSettingsExportedAlert(*ui, exportFileName);
}

// Reports on an import by looking at CurrentSave and CurrentSaveUnreadFields, so the imported file
// has to be the selected and loaded save before this is called. The name argument serves only for
// the texts.
void SaveUI::HandleImportedSave(const std::string& name) {
    Log("HandleImportedSave");
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    Handle<::UIManager> uiHandle = UIManager;
    Handle<SaveUI> self(this);
    LibraryAlert alert;
    if (!CurrentSave) {
        alert.title = "Could Not Import File";
        alert.text = "<b>" + name + "</b>\r\n\r\n could not be read as a settings file.";
        alert.ok = Shown("Ok", [uiHandle] {
            if (uiHandle) uiHandle->CloseModalAlertWindow(true);
        });
        ShowLibraryAlert(*ui, alert);
        return;
    }
    alert.title = "Settings File Imported";
    alert.text = "Successfully Imported Settings File:\r\n\r\n" + name +
                 "\r\n\r\nDo you want to apply the settings from this file to the app?";
    if (!CurrentSaveUnreadFields.empty()) {
        std::string names;
        // The separator goes in front of every field but the first, so two fields A and B read "A,
        // B".
        for (const std::string& field : CurrentSaveUnreadFields) names += (names.empty() ? "" : ", ") + field;
        *alert.text += "\r\n\r\nThese values could not be read and are left out: <b>" + names + "</b>";
    }
    alert.button2 = Shown("Don't Apply", [uiHandle] {
        if (uiHandle) uiHandle->CloseModalAlertWindow(true);
    });
    alert.ok = Shown("Apply", [self] {
        if (self) self->ApplyImportedSaveAction();
    });
    ShowLibraryAlert(*ui, alert);
}

void SaveUI::ApplyImportedSaveAction() {
    UpdateSelectedSettingsToApply();
    ::UIManager* ui = UIManager.Get();
    // The confirmation list opens first: closing the import alert then leaves it in front.
    if (CurrentSave) ApplySaveSettings(CurrentSave, SelectedSettingsToApply);
    // The alert is closed even when there was no record to apply.
    if (ui) ui->CloseModalAlertWindow(true);
}

void SaveUI::SettingsCheckboxTapped(const std::string& variableName, bool on) {
    // While the flag is off, toggles can change without writing back into the ticks.
    if (!ToggleCallbacksOn) return;
    Log("SettingsCheckboxTapped");
    for (auto& e : settingsOnList)
        if (e.VariableName == variableName) {
            e.Included = on;
            // Only the first entry with this name is changed.
            break;
        }
    if (SaveSettingsCheckboxPanel) SaveSettingsCheckboxPanel->SetControls(false);
}

void SaveUI::CategoryCheckboxTapped(const std::vector<std::string>& variableNames, bool on) {
    if (!ToggleCallbacksOn) return;
    Log("CategoryCheckboxTapped");
    // The category may pass display names, so spaces are removed before comparing. There is no
    // early exit, because one tap covers many entries.
    for (auto& e : settingsOnList)
        for (const auto& n : variableNames)
            if (::Preferences::RemoveSpaces(n) == e.VariableName) e.Included = on;
    if (SaveSettingsCheckboxPanel) SaveSettingsCheckboxPanel->SetControls(false);
}

void SaveUI::NewSaveButtonAction() {
    CreatingNewSave = true;
    SetSaveInterface();
}

void SaveUI::CancelNewSaveAction() {
    CreatingNewSave = false;
    SetSaveInterface();
}

void SaveUI::SaveButtonAction() {
    SaveSettings(false, false, "");
}

void SaveUI::OverwriteButtonAction() {
    // An empty name is enough here, as overwriting takes its name from the selected row.
    if (!settingsSaveList.empty()) SaveSettings(false, true, "");
}

void SaveUI::ApplyButtonAction() {
    // The snapshot comes first, since the check below and the call both read it.
    UpdateSelectedSettingsToApply();
    if (CurrentSave && !SelectedSettingsToApply.empty())
        ApplySaveSettings(CurrentSave, SelectedSettingsToApply);
}

void SaveUI::DeleteButtonAction() {
    ::UIManager* ui = UIManager.Get();
    if (!ui || settingsSaveList.empty() || selectedSettingsSaveIndex < 0 ||
        selectedSettingsSaveIndex >= static_cast<int>(settingsSaveList.size()))
        return;
    Handle<::UIManager> uiHandle = UIManager;
    Handle<SaveUI> self(this);
    LibraryAlert alert;
    alert.title = "Delete Settings Save File";
    alert.text = "Are you sure you want to delete this Save File?\r\n\r\n" +
                 settingsSaveList[static_cast<size_t>(selectedSettingsSaveIndex)].Name;
    alert.cancel = Shown("Cancel", [uiHandle] {
        if (uiHandle) uiHandle->CloseModalAlertWindow(true);
    });
    alert.ok = Shown("Delete", [self] {
        if (self) self->DeleteSettingsSaveFile();
    });
    ShowLibraryAlert(*ui, alert);
}

void SaveUI::ExportButtonAction() {
    ExportSettingsSaveFile();
}

void SaveUI::ImportButtonAction() {
    if (::UIManager* ui = UIManager.Get()) ui->AddFilesButtonAction();
}

void SaveUI::SelectAllSettingsAction() {
    // Writes the ticks directly, so ToggleCallbacksOn has no say here; the panel is then told to
    // follow.
    for (auto& e : settingsOnList) e.Included = true;
    if (SaveSettingsCheckboxPanel) SaveSettingsCheckboxPanel->SetControls(false);
}

void SaveUI::SelectNoneSettingsAction() {
    Log("SelectNoneSettingsAction");
    for (auto& e : settingsOnList) e.Included = false;
    if (SaveSettingsCheckboxPanel) SaveSettingsCheckboxPanel->SetControls(false);
}

void SaveUI::CloseSaveUIPanel() {
    // While a new save is being composed, closing only goes back to the list, just as Cancel does.
    // A further call closes the panel.
    if (CreatingNewSave) {
        CreatingNewSave = false;
        SetSaveInterface();
        return;
    }
    if (::UIManager* ui = UIManager.Get()) ui->CloseSaveUIPanel();
}
