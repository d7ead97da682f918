// The settings undo history: full snapshots, an index on the one shown, undo and redo by applying a
// snapshot change by change through the dispatcher.

#include <algorithm>

#include "app/SceneSingleton.h"
#include "platform/devices/input.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/shell/UIManager.h"

void SceneSingleton::AddUndoState() {
    ::Preferences* prefs = Preferences.Get();
    // A restore never records a step, also not through a manager it calls (the key choosers record
    // steps of their own), so undo never loses the redo tail.
    if (!prefs || restoringUndoState_) return;
    TonelumeSettingsSave snapshot = prefs->CreateSettingsSave(true, true);
    const int count = static_cast<int>(undoHistory.size());
    bool add = true;
    if (count > 0 && undoHistoryIndex < count) {
        add = !prefs->CompareSettingsSaves(snapshot, undoHistory[static_cast<size_t>(undoHistoryIndex)])
                   .empty();
    }
    if (add) {
        if (undoHistoryIndex < count - 1) undoHistory.resize(static_cast<size_t>(undoHistoryIndex) + 1);
        undoHistory.push_back(std::move(snapshot));
        undoHistoryIndex = static_cast<int>(undoHistory.size()) - 1;
    }
    UpdateUndoState();
}

void SceneSingleton::SliderEndDragAction() {
    AddUndoState();
}

void SceneSingleton::UndoButtonAction() {
    Log("UndoButtonAction");
    if (undoHistoryIndex > 0) {
        --undoHistoryIndex;
        LoadUndoState();
        UpdateUndoState();
    }
}

void SceneSingleton::RedoButtonAction() {
    Log("RedoButtonAction");
    if (undoHistoryIndex < static_cast<int>(undoHistory.size()) - 1) {
        ++undoHistoryIndex;
        LoadUndoState();
        UpdateUndoState();
    }
}

void SceneSingleton::LoadUndoState() {
    ::Preferences* prefs = Preferences.Get();
    if (!prefs || undoHistoryIndex < 0 || undoHistoryIndex >= static_cast<int>(undoHistory.size())) return;
    // A copy: applying and dispatching may add to the history in the meantime.
    const TonelumeSettingsSave target = undoHistory[static_cast<size_t>(undoHistoryIndex)];
    const TonelumeSettingsSave current = prefs->CreateSettingsSave(true, true);
    const NameList differing = prefs->CompareSettingsSaves(target, current);
    if (differing.empty()) return;

    const bool samePiece = target.Title == current.Title;
    const NameList names = prefs->GetAllSettings(samePiece);
    restoringUndoState_ = true;
    prefs->ApplySaveSettings(target, names, true, true, false, false);

    // Only names that were applied are shown again: another piece's file names and colours were not
    // restored, and dispatching them would act on the current piece (load its video, for one).
    NameList applied;
    for (const auto& n : names) applied.push_back(::Preferences::RemoveSpaces(n));
    bool schemesChanged = false;
    for (const auto& name : differing) {
        if (name.find("Save") != std::string::npos) {
            schemesChanged = true;
            continue;
        }
        if (std::find(applied.begin(), applied.end(), name) == applied.end()) continue;
        prefs->UpdateSceneForVariable(name, false, true, true);
    }
    restoringUndoState_ = false;
    if (schemesChanged) {
        if (::MIDIControl* media = MIDIControl.Get()) media->CheckColorSaveTime();
    }
}

void SceneSingleton::UpdateUndoState() {
    const int count = static_cast<int>(undoHistory.size());
    const bool undo = count > 0 && undoHistoryIndex > 0;
    const bool redo = count > 0 && undoHistoryIndex < count - 1;
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    for (const auto& button : ui->RedoButtons) {
        if (GameObject* go = button.Get()) go->SetActive(redo);
    }
    for (const auto& button : ui->UndoButtons) {
        if (GameObject* go = button.Get()) go->SetActive(undo);
    }
}

void SceneSingleton::CheckUndoShortcuts() {
    // Linux takes the desktop rule with Control as the modifier.
    if (isCreatingVideo || Input::GetKey(KeyCode::C)) return;
    const bool modifier = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    if (!modifier) return;
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if (Input::GetKeyDown(KeyCode::Z) && !shift) {
        UndoButtonAction();
    } else if (Input::GetKeyDown(KeyCode::Y) || (shift && Input::GetKeyDown(KeyCode::Z))) {
        RedoButtonAction();
    }
}
