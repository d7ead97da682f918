/*
 * Drives the reset settings panel: it decides which settings start ticked, keeps one row per
 * setting, and writes default values back over the ticked ones. Awake must hand its handles to the
 * checkbox panel before Start has that panel build its controls. settingsScrollerList is the
 * shared state: the checkbox panel reads ticks from it, and taps come back here to change it,
 * after which SetControls refreshes the toggles. The reset itself goes through Preferences, then
 * takes a new snapshot into CurrentSave so that the rows can show the result.
 */
#include "ui/settings_saves/ResetSettings.h"

#include <algorithm>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/settings_saves/SaveSettingsCheckboxPanel.h"
#include "ui/settings_saves/SettingsValueText.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "ui/shell/UIManager.h"

namespace {

// Ignores spaces on both sides, so a display name from a row equals the spaceless variable name
// sent by a checkbox.
bool Matches(const std::string& a, const std::string& b) {
    return Preferences::RemoveSpaces(a) == Preferences::RemoveSpaces(b);
}

// Erases each occurrence of `what`, searching from the start again after each erase, so a match
// formed by joining the two remaining sides goes too. `what` must not be empty: find would keep
// returning 0 and the loop would not end.
std::string Replaced(std::string text, const std::string& what) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what))
        text.erase(at, what.size());
    return text;
}

}  // namespace

void ResetButton::ResetButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->OpenResetSettingsPanel();
}

void ResetSettings::Awake() {
    SceneSingleton = ::SceneSingleton::Instance;
    UIManager = ::UIManager::Instance;
    MIDIControl = ::MIDIControl::Instance;
    // Prefers the instance the scene state holds and falls back to the global one only when there
    // is no scene state.
    Preferences = SceneSingleton ? SceneSingleton->Preferences : ::Preferences::Instance;
    defaultSave = std::make_shared<const TonelumeSettingsSave>();
    if (::SaveSettingsCheckboxPanel* panel = SaveSettingsCheckboxPanel.Get()) {
        panel->SceneSingleton = SceneSingleton;
        panel->Preferences = Preferences;
        panel->MIDIControl = MIDIControl;
        // Marks this object as the panel's owner. CreateControls tests this handle to list the
        // full set of settings, so it must be set before Start.
        panel->ResetSettings = Handle<ResetSettings>(this);
    }
    if (Preferences) allSettings = Preferences->GetAllSettings(true);
}

// The order matters: the rows must exist before LoadSettingsSave ends in SetControls, and the
// category must be known before the list is built, because the first ticks come from it.
void ResetSettings::Start() {
    if (SaveSettingsCheckboxPanel) SaveSettingsCheckboxPanel->CreateControls();
    SelectVariablesForOpenPanel();
    LoadSettingsSave();
}

void ResetSettings::SelectVariablesForOpenPanel() {
    // With no category panel open the label stays empty, CategoryList finds nothing and the rows
    // keep their default tick.
    openPanelCategory.clear();
    const ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    if (ui->DynamicSettingsPanel) {
        // A panel named DynamicGlowSettings gives GlowSettings. A name that still contains Texture
        // is reduced to the one label TextureSettings.
        openPanelCategory = Replaced(ui->DynamicSettingsPanel->name, "Dynamic");
        if (openPanelCategory.find("Texture") != std::string::npos) openPanelCategory = "TextureSettings";
    }
    const std::pair<bool, const char*> panels[] = {
        {static_cast<bool>(ui->NoteSettings), "NoteSettings"},
        {static_cast<bool>(ui->KeyboardSettings), "KeyboardSettings"},
        {static_cast<bool>(ui->LightSettings), "LightSettings"},
        {static_cast<bool>(ui->ParticleSettings), "ParticleSettings"},
        {static_cast<bool>(ui->MIDISettingsClass), "MIDISettings"},
        {static_cast<bool>(ui->AudioSettingsClass), "AudioSettings"},
        {static_cast<bool>(ui->VideoSettings), "VideoSettings"},
        {static_cast<bool>(ui->CameraSettings), "CameraSettings"},
        {static_cast<bool>(ui->BackgroundSettings), "BackgroundSettings"},
        {static_cast<bool>(ui->SaberSettings), "SaberSettings"},
        {static_cast<bool>(ui->GlowSettings), "GlowSettings"},
        {static_cast<bool>(ui->NoteTextureSettings), "TextureSettings"},
    };
    // There is no break, so the last open entry in the table wins and also replaces a label taken
    // from the dynamic panel. With note and glow settings both open the result is GlowSettings.
    for (const auto& [open, label] : panels)
        if (open) openPanelCategory = label;
}

// Returns a pointer into the lists that Preferences owns, so it must not be kept beyond the life
// of that object. Labels are compared exactly, case included.
const std::vector<std::string>* ResetSettings::CategoryList() const {
    const ::Preferences* p = Preferences.Get();
    if (!p) return nullptr;
    const std::pair<const char*, const NameList*> table[] = {
        {"NoteSettings", &p->NoteSettingsVariables},
        {"NoteSettingsLighting", &p->NoteLightingVariables},
        {"KeyboardSettings", &p->KeyboardSettingsVariables},
        {"LightSettings", &p->LightSettingsVariables},
        {"ParticleSettings", &p->ParticleSettingsVariables},
        {"MIDISettings", &p->MIDISettingsVariables},
        {"AudioSettings", &p->AudioSettingsVariables},
        {"VideoSettings", &p->VideoSettingsVariables},
        {"CameraSettings", &p->CameraSettingsVariables},
        {"BackgroundSettings", &p->BackgroundSettingsVariables},
        {"SaberSettings", &p->SaberSettingsVariables},
        {"GlowSettings", &p->GlowSettingsVariables},
        {"TextureSettings", &p->TextureSettingsVariables},
        {"TextureSettingsImageLighting", &p->TextureLightingVariables},
    };
    for (const auto& [label, list] : table)
        if (openPanelCategory == label) return list;
    return nullptr;
}

// Takes a new snapshot of the live settings before the rows are built, since their value texts are
// read from it. Without Preferences the previous snapshot stays and the list is still rebuilt.
void ResetSettings::LoadSettingsSave() {
    if (Preferences)
        CurrentSave = std::make_shared<TonelumeSettingsSave>(Preferences->CreateSettingsSave(true, true));
    UpdateSettingsScrollerList();
}

// Rebuilds the rows with the ticked ones first, keeping the order of allSettings within both
// parts. For A, B, C, D with B and D ticked the result is B, D, A, C. Ticks the user changed are
// lost, because they are worked out again from the open category.
void ResetSettings::UpdateSettingsScrollerList() {
    settingsScrollerList.clear();
    const std::vector<std::string>* ticked = CategoryList();
    for (const std::string& name : allSettings) {
        ScrollerRowData row;
        row.Name = name;
        if (ticked)
            row.CheckboxOn = std::any_of(ticked->begin(), ticked->end(),
                                         [&](const std::string& t) { return Matches(t, name); });
        SetScrollerDataValue(row);
        if (!row.CheckboxOn) {
            settingsScrollerList.push_back(std::move(row));
            continue;
        }
        // When no unticked row has been added yet, find_if returns the end and the insert simply
        // appends.
        auto firstUnticked = std::find_if(settingsScrollerList.begin(), settingsScrollerList.end(),
                                          [](const ScrollerRowData& r) { return !r.CheckboxOn; });
        settingsScrollerList.insert(firstUnticked, std::move(row));
    }
    if (::SaveSettingsCheckboxPanel* panel = SaveSettingsCheckboxPanel.Get()) {
        // The panel reads its ticks from settingsScrollerList, so this comes after the list is
        // complete. The layout follows because SetControls may show or hide groups and rows, which
        // changes the heights.
        panel->SetControls(true);
        panel->UpdatePanelLayout();
    }
}

// Puts the snapshot's value in SecondaryText and the default in ThirdText. A name the record does
// not know, or a value without a text, leaves the existing text alone.
void ResetSettings::SetScrollerDataValue(ScrollerRowData& row) {
    const auto* field = TonelumeSettingsSave::Fields().Find(Preferences::RemoveSpaces(row.Name));
    if (!field) return;
    // Kinds without a text of their own (arrays of colour arrays among them) keep the row's text.
    if (field->kind == ValueKind::ColorRows) return;
    const std::string name = Preferences::RemoveSpaces(row.Name);
    const auto& record = TonelumeSettingsSave::Fields();
    if (CurrentSave)
        if (auto text = SettingsValueText::Text(name, SettingsValueText::ReaderOf(record, *CurrentSave)))
            row.SecondaryText = *text;
    if (defaultSave)
        if (auto text = SettingsValueText::Text(name, SettingsValueText::ReaderOf(record, *defaultSave)))
            row.ThirdText = *text;
}

// Refreshes the texts in place, so ticks and row order survive, unlike with
// UpdateSettingsScrollerList.
void ResetSettings::SetScrollerDataValues() {
    for (ScrollerRowData& row : settingsScrollerList) SetScrollerDataValue(row);
}

void ResetSettings::SettingsCheckboxTapped(const std::string& variableName, bool on) {
    // The checkbox panel clears this flag while it sets toggles from code, so those changes are
    // not taken for taps.
    if (!ToggleCallbacksOn) return;
    for (ScrollerRowData& row : settingsScrollerList)
        if (Matches(row.Name, variableName)) {
            row.CheckboxOn = on;
            break;
        }
    Log("Tapped");
    // Needed to bring the category checkbox in line with the new tick. No setting has changed, so
    // the value texts are left out.
    if (SaveSettingsCheckboxPanel) SaveSettingsCheckboxPanel->SetControls(false);
}

// Sets each row whose name is in the given list, wherever it stands, and leaves the others as they
// were.
void ResetSettings::CategoryCheckboxTapped(const std::vector<std::string>& variableNames, bool on) {
    if (!ToggleCallbacksOn) return;
    Log("CategoryCheckboxTapped");
    for (ScrollerRowData& row : settingsScrollerList)
        if (std::any_of(variableNames.begin(), variableNames.end(),
                        [&](const std::string& n) { return Matches(n, row.Name); }))
            row.CheckboxOn = on;
    if (SaveSettingsCheckboxPanel) SaveSettingsCheckboxPanel->SetControls(false);
}

// Reaches rows in minimised groups too, since it works on the list and not on the visible toggles.
void ResetSettings::SelectAllSettingsAction() {
    for (ScrollerRowData& row : settingsScrollerList) row.CheckboxOn = true;
    if (SaveSettingsCheckboxPanel) SaveSettingsCheckboxPanel->SetControls(false);
}

void ResetSettings::SelectNoneSettingsAction() {
    Log("SelectNoneSettingsAction");
    for (ScrollerRowData& row : settingsScrollerList) row.CheckboxOn = false;
    if (SaveSettingsCheckboxPanel) SaveSettingsCheckboxPanel->SetControls(false);
}

// Applies the defaults to the ticked settings, refreshes the panel, stores the settings and
// pieces, then updates the rest of the interface and adds an undo state.
void ResetSettings::ResetButtonAction() {
    ::Preferences* prefs = Preferences.Get();
    ::SceneSingleton* state = SceneSingleton.Get();
    if (!prefs || !state) return;
    NameList names;
    for (const ScrollerRowData& row : settingsScrollerList)
        if (row.CheckboxOn) names.push_back(::Preferences::RemoveSpaces(row.Name));
    const TonelumeSettingsSave defaults;
    try {
        prefs->ApplySaveSettings(defaults, names, true, false, true, true);
        // The snapshot must be taken after the defaults are applied, or the rows would show the
        // values from before the reset.
        CurrentSave = std::make_shared<TonelumeSettingsSave>(prefs->CreateSettingsSave(true, true));
        SetScrollerDataValues();
        // The value texts are written again, so the rows show the settings as the reset left them.
        if (SaveSettingsCheckboxPanel) SaveSettingsCheckboxPanel->SetControls(true);
        prefs->SaveSettingsXML("", true, false, false, nullptr, nullptr, false, false);
        state->SavePiecesXML(true, false);
    } catch (const std::exception& e) {
        // An exception from any step above ends the action here, so the save file change, the
        // control update and the undo state are skipped.
        Log("Reset Settings Failed - ", e.what());
        return;
    }
    state->ChangeSaveFileTo(state->selectedSaveIndex, state->selectedPieceIndex);
    if (UIManager) UIManager->UpdateUIControls();
    // Comes last, once the reset has been applied and stored.
    state->AddUndoState();
}

void ResetSettings::CloseResetSettingsPanel() {
    if (UIManager) UIManager->CloseResetSettingsPanel();
}

// An index outside allSettings is ignored. A valid one takes a new snapshot and rebuilds the list,
// which also returns the ticks to those of the open category.
void ResetSettings::SettingsSaveScrollerRowSelected(int row) {
    if (row < 0 || row >= static_cast<int>(allSettings.size())) return;
    selectedSettingsSaveIndex = row;
    LoadSettingsSave();
}

// Must run before ReloadScrollers, which does nothing while there is no controller.
void ResetSettings::CreateScrollerControllers() {
    if (!SettingsScroller) return;
    SettingsScrollerController = SettingsScroller->AddComponent<TonelumeScrollerController>();
    SettingsScrollerController->CustomCellSize = 37.0f;
    SettingsScrollerController->myScroller = SettingsScroller->GetComponent<ListView>();
    SettingsScrollerController->CellViewPrefab = TonelumeCellViewSaveSettingsPreFab;
    SettingsScrollerController->secondaryTextEnabled = false;
}

void ResetSettings::ReloadScrollers() {
    TonelumeScrollerController* c = SettingsScrollerController.Get();
    if (!c) return;
    // The controller receives its data before the list view reloads, so the reload works from the
    // current rows.
    c->SetData(&settingsScrollerList);
    c->secondaryTextEnabled = true;
    if (c->myScroller) c->myScroller->ReloadData(0);
}

Routine ResetSettings::ReloadScrollersAfterOneFrame() {
    co_await EndOfFrame();
    ReloadScrollers();
}

// Names are kept as the rows hold them, spaces included, whereas ResetButtonAction strips the
// spaces from the names it collects.
void ResetSettings::UpdateSelectedSettingsToApply() {
    SelectedSettingsToApply.clear();
    for (const ScrollerRowData& row : settingsScrollerList)
        if (row.CheckboxOn) SelectedSettingsToApply.push_back(row.Name);
}
