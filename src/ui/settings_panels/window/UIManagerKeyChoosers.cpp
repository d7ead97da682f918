// The piece's key, quality and accidentals: three list choosers and the change they confirm.

#include <string>

#include "app/SceneSingleton.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/UIManager.h"

namespace {

// Ties a title to two member pointers, so one opener serves all three choosers: field is read to
// find the row to preselect, and confirm is the method the Confirm button calls.
struct Chooser {
    const char* title;
    std::string SceneSingleton::*field;
    void (UIManager::*confirm)();
};

// Fills the shared scroller window for one chooser. The rows are moved into the UIManager first
// because the list refers to them after this call has returned, when a local vector would be gone.
void OpenChooser(UIManager& ui, std::vector<ScrollerRowData> rows, const Chooser& chooser) {
    ui.keyChooserRows = std::move(rows);
    ui.OpenModalScrollerWindow(ui.keyChooserRows, true, false, false, false, true, false, TextAnchor::MiddleCenter);
    ModalWindowScrollSelection* window = ui.ModalWindowScrollSelection.Get();
    if (!window) return;
    if (window->modalWindowScrollerTitle) window->modalWindowScrollerTitle->SetText(chooser.title);
    // Preselects the row whose name equals the live value: with rows C, D, E and the value D, row
    // 1. Without a match initialSelectedRow stays as it is, and with duplicate names the last one
    // wins.
    if (const SceneSingleton* s = SceneSingleton::Instance.Get())
        for (size_t i = 0; i < ui.keyChooserRows.size(); ++i)
            if (ui.keyChooserRows[i].Name == s->*chooser.field) window->initialSelectedRow = static_cast<int>(i);
    // The buttons hold a handle, not a raw pointer, so a press after the UIManager is gone does
    // nothing.
    Handle<UIManager> self(&ui);
    BindWindowButton(window->modalWindowScrollerCancelButton, window->modalWindowScrollerCancelButtonText,
                     window->modalWindowScrollerCancelButtonHighlightText, "Cancel", [self] {
                         if (self) self->CloseModalScrollerWindow(true);
                     });
    // Copied out so the button's lambda keeps its own member pointer and does not depend on the
    // chooser reference staying valid.
    auto confirm = chooser.confirm;
    BindWindowButton(window->modalWindowScrollerOkButton, window->modalWindowScrollerOkButtonText,
                     window->modalWindowScrollerOkButtonHighlightText, "Confirm", [self, confirm] {
                         if (UIManager* u = self.Get()) (u->*confirm)();
                     });
}

// The name of the chooser's selected row, or none.
std::optional<std::string> ChosenRow(UIManager& ui) {
    // Walks from the window to its list and returns none if any link is missing, which makes the
    // confirm methods do nothing.
    const ModalWindowScrollSelection* window = ui.ModalWindowScrollSelection.Get();
    const TonelumeScrollerController* list = window ? window->modalWindowScrollerController.Get() : nullptr;
    // The negative test must come before the cast to size_t, where -1 would turn into a huge
    // index.
    if (!list || !list->_data || list->selectedIndex < 0 || list->selectedIndex >= static_cast<int>(list->_data->size()))
        return std::nullopt;
    return (*list->_data)[static_cast<size_t>(list->selectedIndex)].Name;
}

// Stores one confirmed value in two places, chosen by the member pointers: the live field and the
// same field of the current piece. Both pointers have to name the same property.
void ApplyPieceValue(UIManager& ui, std::string SceneSingleton::*live, std::string TonelumePiece::*piece,
                     const std::string& value) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    const int index = s->selectedPieceIndex;
    // Without a current piece there is nothing to hold the value.
    if (index < 0 || index >= static_cast<int>(s->piecesList.size())) {
        // The chooser closes before the alert opens, and the return leaves both values, the saved
        // pieces and the undo history untouched.
        ui.CloseModalScrollerWindow(true);
        ui.NoPieceAlert();
        return;
    }
    // OpenChooser preselects from the live field while the list entry belongs to the piece, so
    // writing only one would let them drift apart. Both are set before the save and the redraw
    // below.
    s->*live = value;
    s->piecesList[static_cast<size_t>(index)].*piece = value;
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SavePiecesXML(true, false, false);
    ui.UpdateKey();
    ui.CloseModalScrollerWindow(true);
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->RedrawVisuals(false, false, false, true);
    s->AddUndoState();
}

// The field here must be the one the confirm method ends up writing, as KeyChooserConfirm reaches
// Key through ChangeKeyTo. Otherwise the window would preselect from one property and change
// another.
const Chooser kKey{"Choose Piece Key", &SceneSingleton::Key, &UIManager::KeyChooserConfirm};
const Chooser kQuality{"Choose Piece Quality", &SceneSingleton::KeyQuality, &UIManager::QualityChooserConfirm};
const Chooser kAccidentals{"Choose Piece Key", &SceneSingleton::AtonalAccidentals,
                           &UIManager::AccidentalsChooserConfirm};

}  // namespace

std::vector<ScrollerRowData> UIManager::GetKeyScrollerData() { return DynamicPanelOpeners::GetKeyScrollerData(); }
std::vector<ScrollerRowData> UIManager::GetQualityScrollerData() {
    return DynamicPanelOpeners::GetQualityScrollerData();
}
std::vector<ScrollerRowData> UIManager::GetAccidentalsScrollerData() {
    return DynamicPanelOpeners::GetAccidentalsScrollerData();
}

void UIManager::KeyButtonAction() { OpenChooser(*this, GetKeyScrollerData(), kKey); }
void UIManager::QualityButtonAction() { OpenChooser(*this, GetQualityScrollerData(), kQuality); }
void UIManager::AccidentalsButtonAction() { OpenChooser(*this, GetAccidentalsScrollerData(), kAccidentals); }

void UIManager::KeyChooserConfirm() {
    if (auto name = ChosenRow(*this)) ChangeKeyTo(*name);
}
void UIManager::QualityChooserConfirm() {
    if (auto name = ChosenRow(*this)) ChangeQualityTo(*name);
}
void UIManager::AccidentalsChooserConfirm() {
    if (auto name = ChosenRow(*this)) ChangeAccidentalsTo(*name);
}

// Takes the name as an argument instead of reading the list, so it works without a selected row.
void UIManager::ChangeKeyTo(const std::string& key) {
    ApplyPieceValue(*this, &SceneSingleton::Key, &TonelumePiece::Key, key);
}
void UIManager::ChangeQualityTo(const std::string& quality) {
    ApplyPieceValue(*this, &SceneSingleton::KeyQuality, &TonelumePiece::KeyQuality, quality);
}
void UIManager::ChangeAccidentalsTo(const std::string& accidentals) {
    ApplyPieceValue(*this, &SceneSingleton::AtonalAccidentals, &TonelumePiece::AtonalAccidentals, accidentals);
}
