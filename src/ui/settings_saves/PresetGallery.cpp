/*
 * Lists the presets of one category, note or particle, with the user's files before the samples,
 * and applies, renames, saves, deletes, exports and reverts them. The category kept in
 * SceneSingleton decides which folders and which setting names are used. Choosing a row stores its
 * index, loads its file into CurrentSave and applies it to the live settings. The two lists of
 * names are rebuilt together, so one row index fits both, but a rebuild leaves the stored index
 * for the caller to correct. Awake must run before Start, which relies on the handles it fills.
 * Samples can be applied but not renamed, deleted or exported.
 */
#include "ui/settings_saves/PresetGallery.h"

#include <algorithm>
#include <filesystem>

#include "app/SceneSingleton.h"
#include "library/LibraryAlerts.h"
#include "library/LibraryFiles.h"
#include "platform/core/app_env.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/devices/dialogs.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_saves/SettingsFileCopy.h"
#include "ui/shell/TonelumeCellView.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace fs = std::filesystem;

namespace {

// The error_code form reports trouble instead of throwing, so a path that cannot be examined
// counts as missing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

void Append(std::vector<std::string>& to, const NameList& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// Fills the handles and works out which settings each kind of preset covers. The :: prefixes pick
// the types, because the members carry the same names.
void PresetGallery::Awake() {
    SceneSingleton = ::SceneSingleton::Instance;
    UIManager = ::UIManager::Instance;
    KeyboardAnimation = ::KeyboardAnimation::Instance;
    // Prefers the Preferences held by SceneSingleton and uses the global instance only when there
    // is no SceneSingleton.
    Preferences = SceneSingleton ? SceneSingleton->Preferences : ::Preferences::Instance;
    if (const ::Preferences* p = Preferences.Get()) {
        // Emptied first, so that a repeated call does not list the names twice.
        NotePresetVariables.clear();
        Append(NotePresetVariables, p->NoteSettingsVariables);
        Append(NotePresetVariables, p->TextureSettingsVariables);
        Append(NotePresetVariables, p->GlowSettingsVariables);
        // Direction and speed are taken out of the note list. As that list serves both saving and
        // applying, a note preset neither records these two settings nor changes them.
        for (const char* name : {"Animation Direction", "Animation Speed"}) {
            auto it = std::find(NotePresetVariables.begin(), NotePresetVariables.end(), name);
            if (it != NotePresetVariables.end()) NotePresetVariables.erase(it);
        }
        ParticlePresetVariables = p->ParticleSettingsVariables;
    }
    if (SettingsSaveScroller) {
        // The controller is added to the scroller object here, so its list view and cell prefab
        // must be wired up before LoadSaveFiles hands it rows.
        SettingsSaveScrollerController = SettingsSaveScroller->AddComponent<TonelumeScrollerController>();
        SettingsSaveScrollerController->myScroller = SettingsSaveScroller->GetComponent<ListView>();
        SettingsSaveScrollerController->CellViewPrefab = TonelumeCellViewPreFab;
    }
}

void PresetGallery::Start() {
    // Captured before any preset can be applied, so RevertButtonAction can return to the settings
    // in force when the gallery started.
    if (Preferences)
        revertSave = std::make_shared<TonelumeSettingsSave>(Preferences->CreateSettingsSave(true, false));
    SetControls();
    LoadSaveFiles();
    ReloadScrollers();
    StartCoroutine(ReloadScrollersAfterOneFrame());
}

// Falls back to "note" without a SceneSingleton, so the folder lookups still have a category to
// work with.
std::string PresetGallery::Category() const {
    return SceneSingleton ? SceneSingleton->PresetCategory : std::string("note");
}

// An empty string means there is no folder, and callers that change files test for it first. File
// names are appended directly, so the stored path must end with a separator.
std::string PresetGallery::GetPresetPath() const {
    if (!UIManager) return "";
    if (Category() == "note") return UIManager->PresetNotePath;
    if (Category() == "particle") return UIManager->PresetParticlePath;
    return "";
}

std::string PresetGallery::GetPresetDirectory() const {
    if (!UIManager) return "";
    if (Category() == "note") return UIManager->PresetNoteDirectory;
    if (Category() == "particle") return UIManager->PresetParticleDirectory;
    return "";
}

std::string PresetGallery::GetPresetSamplePath() const {
    if (!UIManager) return "";
    if (Category() == "note") return UIManager->PresetNoteSamplePath;
    if (Category() == "particle") return UIManager->PresetParticleSamplePath;
    return "";
}

// The directory forms are used for listing files, the path forms for building the name of a single
// file.
std::string PresetGallery::GetPresetSampleDirectory() const {
    if (!UIManager) return "";
    if (Category() == "note") return UIManager->PresetNoteSampleDirectory;
    if (Category() == "particle") return UIManager->PresetParticleSampleDirectory;
    return "";
}

// Segment 0 is note and 1 is particle, the same mapping as in PresetCategoryControlAction. Any
// other category leaves the control as it is.
void PresetGallery::SetControls() {
    SegmentedControl* control = PresetCategoryControl.Get();
    if (!control) return;
    if (Category() == "note")
        control->SegmentClicked(0, true, false);
    else if (Category() == "particle")
        control->SegmentClicked(1, true, false);
}

// Rebuilds both lists from the folders. It does not touch selectedSettingsSaveIndex, so callers
// must reset it or find the row again, since the old number may now point to another preset.
void PresetGallery::LoadSaveFiles() {
    Log("Load Settings Save Files");
    settingsSaveList.clear();
    settingsSaveFiles.clear();
    const std::string extension = UIManager ? UIManager->settingsSaveExtension : ".tlsettings";
    // Appends to both lists at once, which keeps their indexes equal; the export code checks an
    // index as a row and then uses it in settingsSaveFiles.
    auto add = [this](const std::string& name) {
        ScrollerRowData row;
        row.Name = name;
        row.SecondaryText = name;
        settingsSaveList.push_back(std::move(row));
        settingsSaveFiles.push_back(name);
    };
    for (const std::string& name : ListSettingsFiles(GetPresetDirectory(), extension)) add(name);
    std::vector<std::string> samples = ListSettingsFiles(GetPresetSampleDirectory(), extension);
    auto first = std::find(samples.begin(), samples.end(), "Default");
    // Moves "Default" to the front and keeps the order of the others: Blue, Default, Neon becomes
    // Default, Blue, Neon.
    if (first != samples.end()) std::rotate(samples.begin(), first, first + 1);
    for (const std::string& name : samples) add(name);
    if (TonelumeScrollerController* c = SettingsSaveScrollerController.Get()) {
        // The controller gets the address of the member, not a temporary list, so the rows stay
        // valid after this method returns.
        c->SetData(&settingsSaveList);
        if (c->myScroller) c->myScroller->ReloadData(0);
    }
}

// Shows the rows already in memory again, without reading the folders, and restores the selection,
// which a reload to the top does not do by itself.
void PresetGallery::ReloadScrollers() {
    TonelumeScrollerController* c = SettingsSaveScrollerController.Get();
    if (!c) return;
    c->SetData(&settingsSaveList);
    if (c->myScroller) c->myScroller->ReloadData(0);
    c->SelectRow(selectedSettingsSaveIndex);
}

// Repeats the reload and the selection once the current frame has ended; Start has already done
// both directly.
Routine PresetGallery::ReloadScrollersAfterOneFrame() {
    co_await EndOfFrame();
    ReloadScrollers();
}

void PresetGallery::PresetCategoryControlAction(int segment) {
    if (!SceneSingleton) return;
    if (segment == 0) {
        SceneSingleton->PresetCategory = "note";
        LoadSaveFiles();
    } else if (segment == 1) {
        SceneSingleton->PresetCategory = "particle";
        LoadSaveFiles();
    }
    // Row numbers belong to the previous category's list, so the selection is dropped rather than
    // carried over to an unrelated preset.
    selectedSettingsSaveIndex = -1;
}

// Returns null when the list view gives no cell for the row or one of another type. Callers take
// that as no field to work with.
InputField* PresetGallery::NameField(int row) const {
    const TonelumeScrollerController* c = SettingsSaveScrollerController.Get();
    if (!c || !c->myScroller) return nullptr;
    auto* cell = dynamic_cast<TonelumeCellView*>(c->myScroller->GetCellViewAtDataIndex(row));
    return cell ? cell->InputField.Get() : nullptr;
}

// The first click on a row selects and applies it; a later click on the same row opens its name
// for editing.
void PresetGallery::PresetScrollerRowSelected(int row) {
    if (row < 0 || row >= static_cast<int>(settingsSaveList.size())) return;
    InputField* field = NameField(row);
    if (!field) return;
    if (row != selectedSettingsSaveIndex) {
        selectedSettingsSaveIndex = row;
        // Locks the name fields, including one left open on the row selected before.
        DisableNameFields();
        rowSelectedTime = Time::realtimeSinceStartup();
        LoadPresetSave();
        return;
    }
    // A quick second click is ignored: after a selection at 10.0 seconds, a click at 10.3 does
    // nothing and one at 10.6 starts editing. Sample names stay locked at any time.
    if (Time::realtimeSinceStartup() - rowSelectedTime > 0.5 &&
        !IsSamplePreset(settingsSaveList[static_cast<size_t>(row)].Name)) {
        field->SetInteractable(true);
        field->ActivateInputField();
    }
}

void PresetGallery::DisableNameFields() {
    for (int i = 0; i < static_cast<int>(settingsSaveList.size()); ++i)
        if (InputField* field = NameField(i)) field->SetInteractable(false);
}

// Looks in both the user and the sample folder, because a name must be unique across the two.
bool PresetGallery::NameTaken(const std::string& name) const {
    const std::string extension = UIManager ? UIManager->settingsSaveExtension : ".tlsettings";
    return Exists(GetPresetPath() + name + extension) || Exists(GetPresetSamplePath() + name + extension);
}

// Renames the file behind a row after its text was edited. A sample, an unusable name or a name
// still taken after the time stamp puts the old text back.
void PresetGallery::PresetNameEdited(int row) {
    if (!UIManager || row < 0 || row >= static_cast<int>(settingsSaveList.size())) return;
    InputField* field = NameField(row);
    if (!field) return;
    const std::string oldName = settingsSaveList[static_cast<size_t>(row)].Name;
    if (IsSamplePreset(oldName)) {
        field->SetTextWithoutNotify(oldName);
        return;
    }
    const std::string typed = field->text();
    // An unchanged name has to stop here: its own row and file would make it look taken, and it
    // would gain a time stamp.
    if (typed == oldName) return;
    // A name that cannot be a plain file name in the presets folder keeps the old name.
    if (GetPresetPath().empty() || !::Preferences::IsUsableFileName(typed) ||
        typed.find_first_not_of(' ') == std::string::npos) {
        field->SetTextWithoutNotify(oldName);
        return;
    }
    std::string newName = typed;
    const bool listed = std::any_of(settingsSaveList.begin(), settingsSaveList.end(),
                                    [&](const ScrollerRowData& r) { return r.Name == typed; });
    // A taken name gets a time stamp, so "Glow" becomes "Glow", a space and the stamp. The list is
    // checked as well as the folders.
    if (listed || NameTaken(newName)) {
        newName = typed + " " + LibraryTimeStamp();
        // Renaming never replaces another preset's file.
        if (NameTaken(newName)) {
            field->SetTextWithoutNotify(oldName);
            return;
        }
        field->SetTextWithoutNotify(newName);
    }
    const std::string extension = UIManager->settingsSaveExtension;
    try {
        // A FileError is logged and ends the rename before the list is rebuilt, so the row keeps
        // its old name in memory.
        FinishFileAtomically(GetPresetPath() + oldName + extension, GetPresetPath() + newName + extension);
    } catch (const FileError& e) {
        Log("Rename Preset Failed - ", e.what());
        return;
    }
    LoadSaveFiles();
    // The rebuilt list may place the preset elsewhere, so its row is found again by the new name.
    SelectRowWithName(newName);
}

void PresetGallery::LoadPresetSave() {
    if (IsRow(selectedSettingsSaveIndex) && UIManager) {
        const std::string name = settingsSaveList[static_cast<size_t>(selectedSettingsSaveIndex)].Name;
        Log("LoadPresetSave: ", name);
        const std::string extension = UIManager->settingsSaveExtension;
        const std::string sample = GetPresetSamplePath() + name + extension;
        const std::string user = GetPresetPath() + name + extension;
        // Samples are looked up first, so a sample wins over a user file of the same name.
        if (!GetPresetSamplePath().empty() && Exists(sample)) {
            try {
                CurrentSave = std::make_shared<TonelumeSettingsSave>(TonelumeSettingsSave::Load(sample));
            } catch (const std::exception& e) {
                Log("Could not load Sample Settings Save: ", e.what());
            }
        } else if (!GetPresetPath().empty() && Exists(user)) {
            try {
                CurrentSave = std::make_shared<TonelumeSettingsSave>(TonelumeSettingsSave::Load(user));
            } catch (const std::exception& e) {
                Log("Could not load Settings Save: ", e.what());
            }
        } else {
            Log("Save not found");
        }
    }
    ApplySave();
}

// Copies CurrentSave into the live settings, then refreshes the visuals that depend on them. The
// undo state and both saves come last, so an exception on the way skips them.
void PresetGallery::ApplySave() {
    ::Preferences* prefs = Preferences.Get();
    ::SceneSingleton* state = SceneSingleton.Get();
    if (!CurrentSave || !prefs || !state) return;
    try {
        if (Category() == "note") {
            // The name list limits the preset to the settings of its category; the particle branch
            // does the same with its own list.
            prefs->ApplySaveSettings(*CurrentSave, NotePresetVariables, false, true, false, false);
            if (NoteAnimation* notes = NoteAnimation::Instance.Get())
                StartCoroutine(notes->UpdateNoteDimensions(true, false));
            if (UIManager) UIManager->SetNoteGlow();
            state->SetBloom(0.45f);
            if (KeyboardAnimation) StartCoroutine(KeyboardAnimation->LoadNoteTexture(false));
        } else if (Category() == "particle") {
            // The settings go in before the particle calls below, which then work with the new
            // values.
            prefs->ApplySaveSettings(*CurrentSave, ParticlePresetVariables, false, true, false, false);
            if (ParticleAnimation* particles = ParticleAnimation::Instance.Get()) {
                particles->SetParticleTurbulence();
                particles->SetEmitterProperties();
                StartCoroutine(particles->ClearParticles());
            }
        }
        state->AddUndoState();
        prefs->SavePiecesXML(true, false, true);
        prefs->SaveSettings();
    } catch (const std::exception& e) {
        Log("Apply Preset Failed - ", e.what());
    }
}

// Goes back to the settings captured in Start for both categories, whichever one is showing. It
// uses the full name lists, so it can also restore the animation direction and speed that note
// presets leave alone.
void PresetGallery::RevertButtonAction() {
    ::Preferences* prefs = Preferences.Get();
    if (!prefs || !revertSave) return;
    Log("REVERT");
    std::vector<std::string> names;
    Append(names, prefs->NoteSettingsVariables);
    Append(names, prefs->GlowSettingsVariables);
    Append(names, prefs->TextureSettingsVariables);
    Append(names, prefs->ParticleSettingsVariables);
    try {
        prefs->ApplySaveSettings(*revertSave, names, true, false, true, false);
    } catch (const std::exception& e) {
        Log("Revert Presets Failed - ", e.what());
    }
    // After a revert the live settings no longer belong to a chosen row, so the highlight and the
    // stored index are both cleared.
    if (SettingsSaveScrollerController) SettingsSaveScrollerController->Deselect();
    selectedSettingsSaveIndex = -1;
    if (SceneSingleton) SceneSingleton->AddUndoState();
}

void PresetGallery::SaveButtonAction() {
    Log("SaveButtonAction");
    ::Preferences* prefs = Preferences.Get();
    if (!prefs) return;
    const bool note = Category() == "note";
    // Rules out other categories, so from here on a false note means particle.
    if (!note && Category() != "particle") return;
    if (note) Log("Making note save");
    const std::string base = note ? "Note Preset" : "Particle Preset";
    // The first name free in the user folder and among the samples, so a sample never shadows it.
    std::string name = base;
    // Numbers start at 1 and the first gap is used: with "Note Preset" and "Note Preset 1" taken,
    // the new name is "Note Preset 2".
    for (int i = 1; NameTaken(name); ++i) name = base + " " + std::to_string(i);
    const StringArray& names = note ? NotePresetVariables : ParticlePresetVariables;
    try {
        prefs->SaveSettingsXML(name, false, true, true, &names, nullptr, note, !note);
    } catch (const std::exception& e) {
        Log("Save Preset Failed - ", e.what());
    }
}

// Asks for confirmation before anything is removed, and does nothing for a sample or without a
// selected row.
void PresetGallery::DeleteButtonAction() {
    ::UIManager* ui = UIManager.Get();
    if (!ui || !IsRow(selectedSettingsSaveIndex)) return;
    // Copied rather than referenced, because the list may be rebuilt before the user answers. The
    // Delete button works on this name, not on whatever row is selected by then.
    const std::string name = settingsSaveList[static_cast<size_t>(selectedSettingsSaveIndex)].Name;
    if (IsSamplePreset(name)) return;
    Handle<::UIManager> uiHandle = UIManager;
    Handle<PresetGallery> self(this);
    LibraryAlert alert;
    alert.title = "Delete Preset";
    alert.text = "Are you sure you want to delete this Preset File?\r\n\r\n" + name;
    alert.cancel = Shown("Cancel", [uiHandle] {
        if (uiHandle) uiHandle->CloseModalAlertWindow(true);
    });
    alert.ok = Shown("Delete", [self, uiHandle, name] {
        if (!self) return;
        self->DeletePreset(name);
        if (uiHandle) uiHandle->CloseModalAlertWindow(true);
        // DeletePreset rebuilds the list without changing the index, which would otherwise point
        // to the following preset or past the end.
        self->selectedSettingsSaveIndex = -1;
    });
    ShowLibraryAlert(*ui, alert);
}

// Deletes from the user folder only. If the file is missing or cannot be removed, the method ends
// without rebuilding the list.
void PresetGallery::DeletePreset(const std::string& name) {
    if (!UIManager || GetPresetPath().empty()) return;
    const std::string path = GetPresetPath() + name + UIManager->settingsSaveExtension;
    if (!Exists(path)) return;
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        Log("Delete Preset Failed - ", ec.message());
        return;
    }
    LoadSaveFiles();
}

void PresetGallery::ExportButtonAction() {
    if (!IsRow(selectedSettingsSaveIndex)) return;
    if (IsSamplePreset(settingsSaveList[static_cast<size_t>(selectedSettingsSaveIndex)].Name)) return;
    ExportSettingsSaveFile();
}

// Sends the selected preset to the share sheet on mobile, or opens a save dialog elsewhere. It
// does not test for samples itself; ExportButtonAction does that first.
void PresetGallery::ExportSettingsSaveFile() {
    ::UIManager* ui = UIManager.Get();
    if (!ui || settingsSaveFiles.empty() || !IsRow(selectedSettingsSaveIndex)) return;
    const std::string name = settingsSaveFiles[static_cast<size_t>(selectedSettingsSaveIndex)];
    if (AppEnv::IsMobilePlatform()) {
        MobilePickers::Share({GetPresetPath() + name + ui->settingsSaveExtension});
        return;
    }
    // The dialog is asynchronous, so the name is kept in a member until
    // ExportSettingsPresetFileAfterSave receives the target path. The selection may have changed
    // by then.
    exportFileName = name;
    ui->SaveFileAsyncFunction = "ExportSettingsPresetFile";
    FileDialogs::SaveFilePanelAsync("Save File", "", name, "tlsettings");
}

void PresetGallery::ExportSettingsPresetFileAfterSave(const std::string& path) {
    ::UIManager* ui = UIManager.Get();
    // An empty path means no target, and nothing is copied.
    if (!ui || path.empty() || GetPresetPath().empty()) return;
    // The success message below appears only after the copy has worked.
    if (!CopySettingsFile(GetPresetPath() + exportFileName + ui->settingsSaveExtension, path)) return;
    Log("Exported Settings Save File to: ", path);
    ShowSettingsExportedAlert(*ui, exportFileName);
}

void PresetGallery::ImportButtonAction() {
    Log("ImportButtonAction");
    if (::UIManager* ui = UIManager.Get())
        ui->AddFiles(true, true, true, true, true, true, true, false, false, false, false, false, false,
                     false, false, false, "");
}

void PresetGallery::CloseButtonAction() {
    if (UIManager) UIManager->ClosePresetGallery();
}

// Without a match the selection stays as it was. The search runs to the end, so among equal names
// the last row wins, which is the sample, as samples are listed after user files.
void PresetGallery::SelectRowWithName(const std::string& name) {
    for (int i = 0; i < static_cast<int>(settingsSaveList.size()); ++i)
        if (settingsSaveList[static_cast<size_t>(i)].Name == name) {
            if (SettingsSaveScrollerController) SettingsSaveScrollerController->SelectRow(i);
            selectedSettingsSaveIndex = i;
        }
}

// Returns -1 when the name is not listed, and the last index when it occurs twice.
int PresetGallery::GetSaveIndex(const std::string& name) const {
    int index = -1;
    for (size_t i = 0; i < settingsSaveFiles.size(); ++i)
        if (settingsSaveFiles[i] == name) index = static_cast<int>(i);
    return index;
}

// Decided by whether a file of that name is in the sample folder, not by the row's position, so a
// user file sharing a sample's name also counts as a sample.
bool PresetGallery::IsSamplePreset(const std::string& name) const {
    if (!UIManager || GetPresetSamplePath().empty()) return false;
    return Exists(GetPresetSamplePath() + name + UIManager->settingsSaveExtension);
}
