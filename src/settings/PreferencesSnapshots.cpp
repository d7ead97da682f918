// Whole sets of settings: snapshots of the live state, their comparison, and applying a record back.

#include <algorithm>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "render/CreateVideo.h"
#include "settings/MIDIControlSettings.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/shell/UIManager.h"

namespace {

// True for both "PitchColorsSaved" and "ColorSaveTimes", so scheme arrays need no list of their
// own here.
bool ContainsSave(std::string_view name) {
    return name.find("Save") != std::string_view::npos;
}

// Copies the state object's field into the record's field of the same name (enumerations as names).
void CopyLiveToRecord(const ::SceneSingleton& state, TonelumeSettingsSave& record, const std::string& name) {
    const auto* live = SceneSingleton::Fields().Find(name);
    const auto* field = TonelumeSettingsSave::Fields().Find(name);
    // A name missing on either side leaves the record's default in place.
    if (live && field) field->set(record, live->get(state));
}

}  // namespace

// Fills the record in layers, each overwriting the one before: live settings, then preferences if
// asked, then the selected piece. A name that is both live and in the piece therefore ends with
// the piece's value.
TonelumeSettingsSave Preferences::CreateSettingsSave(bool pieceIncluded, bool preferences) {
    TonelumeSettingsSave record;
    record.PieceVariablesIncluded = pieceIncluded;
    const ::SceneSingleton* state = SceneSingleton.Get();
    if (!state) return record;

    for (const auto& display : SettingsToSave) {
        std::string name = RemoveSpaces(display);
        // Kept out here so that only a preferences snapshot carries it.
        if (name != "EditorColorMode") CopyLiveToRecord(*state, record, name);
    }
    for (const auto& name : LiveFilledPieceFields()) CopyLiveToRecord(*state, record, name);

    if (preferences) {
        for (const auto& display : AppOnlySettings) CopyLiveToRecord(*state, record, RemoveSpaces(display));
        CopyLiveToRecord(*state, record, "BackgroundChangesColor");
        for (const auto& name : PreferencesFileSettings) CopyLiveToRecord(*state, record, name);
        // The Create Video panel shows the render's aspect for its time; the view's own aspect is kept.
        if (const ::UIManager* ui = UIManager.Get(); ui && ui->CreateVideo)
            record.AspectRatio = ui->CreateVideo->AspectBeforeRender;
    }

    const int index = state->selectedPieceIndex;
    // With no valid selection, such as index -1, the live values stand although the record is
    // still marked as including a piece.
    if (pieceIncluded && index >= 0 && index < static_cast<int>(state->piecesList.size())) {
        const TonelumePiece piece = state->piecesList[static_cast<size_t>(index)].Clone();
        for (const auto& name : TonelumePieceVariables) {
            const auto* field = TonelumeSettingsSave::Fields().Find(name);
            const auto* source = TonelumePiece::Fields().Find(name);
            if (!field || !source) continue;
            bool live = SceneSingleton::Fields().Has(name) || MIDIControlSettings::Fields().Has(name);
            // Piece fields that are neither live settings nor scheme arrays are left out of the
            // record.
            if (!live && !ContainsSave(name)) continue;
            // A refused value is logged and the loop goes on, so one bad field does not lose the
            // rest.
            if (!field->set(record, source->get(piece))) Log("Unhandled type: ", source->typeName);
        }
    }
    return record;
}

// Returns unspaced field names, in the order of GetAllSettings. ApplySaveSettings accepts them as
// they are, since stripping spaces again changes nothing.
NameList Preferences::CompareSettingsSaves(const TonelumeSettingsSave& first,
                                           const TonelumeSettingsSave& second) {
    NameList differing;
    for (const auto& display : GetAllSettings(true)) {
        std::string name = RemoveSpaces(display);
        const auto* field = TonelumeSettingsSave::Fields().Find(name);
        if (!field) continue;
        if (!SceneSingleton::Fields().Has(name) && !ContainsSave(name)) continue;
        if (!ValuesDiffer(field->get(first), field->get(second))) continue;
        // Two spellings of one setting reduce to the same name, which is reported once.
        if (std::find(differing.begin(), differing.end(), name) == differing.end()) differing.push_back(name);
    }
    return differing;
}

// The order matters: fields are applied first, then the schemes are rebuilt, and only then are
// files written, so that they hold the new state.
void Preferences::ApplySaveSettings(const TonelumeSettingsSave& save, const NameList& names,
                                    bool rebuildColorSaves, bool noSave, bool reloadPreferences,
                                    bool skipTitleComposer) {
    for (const auto& display : names) {
        std::string name = RemoveSpaces(display);
        if (skipTitleComposer && (name == "Title" || name == "Composer")) continue;
        ApplySaveSetting(name, save);
    }

    ::SceneSingleton* state = SceneSingleton.Get();
    // Searches the names as given, without stripping spaces, so only the exact spelling
    // "PitchColorsSaved" counts.
    const bool rebuild =
        rebuildColorSaves && std::find(names.begin(), names.end(), "PitchColorsSaved") != names.end();
    if (rebuild && state) {
        state->RebuildColorSaves(save);
        // Runs after the rebuild and before the scheme change, so both work on the new schemes.
        if (::MIDIControl* media = MIDIControl.Get()) media->CheckColorSaveTime();
        state->ChangeColorSave();
    }

    ::UIManager* ui = UIManager.Get();
    // Files are written only while one of these three panels exists; otherwise the change stays in
    // the live state.
    const bool panelOpen = ui && (ui->SaveUI || ui->PresetGallery || ui->ResetSettings);
    if (!noSave && panelOpen) {
        SaveSettingsXML("", true, false, false);
        if (state) {
            state->SavePiecesXML(true, rebuildColorSaves);
            state->AddUndoState();
            if (reloadPreferences) {
                state->LoadPreferences(true, true);
                // Selects the same save file and piece again after the preferences were reloaded.
                state->ChangeSaveFileTo(state->selectedSaveIndex, state->selectedPieceIndex);
            }
        }
    }
    // Runs even when nothing was saved, because the applied values have changed what the controls
    // show.
    if (ui) ui->UpdateUIControls();
}
