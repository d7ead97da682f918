/*
 * Shows a stored name on a row's button and runs the list chooser opened from it. ButtonAction
 * picks the list and the window's buttons by VariableName, opens the window, preselects the stored
 * name and ties the buttons to one NameButtonChooserClosure. When a button is clicked, that
 * closure reads the current selection or the row's variable name and deletes, imports, unassigns
 * or confirms. A confirmed name goes to the button text and the setting stores, unless the row
 * brings its own Confirm callback.
 */
#include "ui/settings_panels/dynamic/NameButtonControl.h"

#include "library/LibraryFiles.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/settings_panels/dynamic/PanelSettingAccess.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/Background.h"

namespace {

struct ChooserKind {
    std::vector<ScrollerRowData>* fileRows = nullptr;  // none: a key list
    std::string deleteKind;                             // "": no Delete File
    bool unassign = false;
    bool isFile = true;
};

// Maps a variable name to its list and to the buttons the chooser offers. The file lists are
// pointers into the live MIDIControl, so they are null when it does not exist. A name not listed
// here gets the file buttons but no list and no delete kind, which leaves the chooser empty and
// makes DeleteFileAction return early.
ChooserKind KindFor(const std::string& name) {
    MIDIControl* media = MIDIControl::Instance.Get();
    auto files = [media](std::vector<ScrollerRowData> MIDIControl::*list) { return media ? &(media->*list) : nullptr; };
    if (name == "MIDISound") return {files(&MIDIControl::soundfontFiles), "Soundfont", false, true};
    if (name == "SaberVideoFile") return {files(&MIDIControl::saberVideoFiles), "SaberVideo", false, true};
    if (name == "NoteTextureFile") return {files(&MIDIControl::noteTextureFiles), "NoteTexture", false, true};
    if (name == "BackgroundFile") return {files(&MIDIControl::backgroundFiles), "Background", true, true};
    if (name == "VideoFile") return {files(&MIDIControl::videoFiles), "Video", true, true};
    if (name == "Key" || name == "KeyQuality" || name == "AtonalAccidentals") return {nullptr, "", false, false};
    return {nullptr, "", false, true};
}

void Wire(const Handle<Button>& button, const Handle<Label>& text, const Handle<Label>& highlight,
          const std::string& caption, std::function<void()> action) {
    if (text) text->text = caption;
    if (highlight) highlight->text = caption;
    if (!button) return;
    // Earlier listeners are dropped first, so one click runs just the action wired last.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

}  // namespace

std::string NameButtonControl::GetCurrentVariableValue() const {
    return PanelSettingAccess::GetString(VariableName).value_or("");
}

void NameButtonControl::SetControls() {
    if (!ButtonText) return;
    const std::string value = GetCurrentVariableValue();
    ButtonText->text = value.empty() ? EmptyText : value;
}

void NameButtonControl::ButtonAction() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    const ChooserKind kind = KindFor(VariableName);
    // The button listeners made below each hold a share of this closure, so it and its ownRows
    // outlive this call.
    auto closure = std::make_shared<NameButtonChooserClosure>();
    closure->Row = Handle<NameButtonControl>(this);
    std::vector<ScrollerRowData>* rows = kind.fileRows;
    if (!rows) {
        if (VariableName == "Key") closure->ownRows = std::make_shared<std::vector<ScrollerRowData>>(DynamicPanelOpeners::GetKeyScrollerData());
        else if (VariableName == "KeyQuality") closure->ownRows = std::make_shared<std::vector<ScrollerRowData>>(DynamicPanelOpeners::GetQualityScrollerData());
        else if (VariableName == "AtonalAccidentals") closure->ownRows = std::make_shared<std::vector<ScrollerRowData>>(DynamicPanelOpeners::GetAccidentalsScrollerData());
        else closure->ownRows = std::make_shared<std::vector<ScrollerRowData>>();
        // Points into the vector the closure owns, so the rows stay valid for as long as the
        // closure does.
        rows = closure->ownRows.get();
    }
    ui->OpenModalScrollerWindow(*rows, true, kind.isFile, kind.isFile, kind.unassign, true, false,
                                TextAnchor::MiddleCenter);
    ModalWindowScrollSelection* window = ui->ModalWindowScrollSelection.Get();
    if (!window) return;
    closure->ModalScroller = Handle<ModalWindowScrollSelection>(window);
    // Replaces the closure of the previous opening; that one lives on just while a listener still
    // holds it.
    chooser = closure;
    window->NameButtonText = ButtonText;
    if (window->modalWindowScrollerTitle && !ChooserTitle.empty()) window->modalWindowScrollerTitle->text = ChooserTitle;
    else if (window->modalWindowScrollerTitle && LabelText) window->modalWindowScrollerTitle->text = LabelText->text;
    // Both sides of the comparison pass through this. With a stored "Piano" and a row "piano", the
    // row is preselected when PreselectIgnoringCase is set, and otherwise no row matches.
    auto comparable = [this](const std::string& name) {
        return PreselectIgnoringCase ? LowerAscii(name) : name;
    };
    const std::string current = comparable(GetCurrentVariableValue());
    // -1 stands for no match. The loop does not stop at a hit, so among rows with equal names the
    // last one is preselected.
    window->initialSelectedRow = -1;
    for (size_t i = 0; i < rows->size(); ++i)
        if (comparable((*rows)[i].Name) == current) window->initialSelectedRow = static_cast<int>(i);

    // Turns a closure method into a click listener. It captures the shared pointer by value, which
    // keeps the closure alive until the listener is removed.
    auto call = [closure](void (NameButtonChooserClosure::*action)()) {
        return [closure, action] { ((*closure).*action)(); };
    };
    Wire(window->modalWindowScrollerCancelButton, window->modalWindowScrollerCancelButtonText,
         window->modalWindowScrollerCancelButtonHighlightText, "Cancel", [] {
             // The manager is looked up again at click time rather than captured, since it may be
             // gone by then.
             if (UIManager* u = UIManager::Instance.Get()) u->CloseModalScrollerWindow(true);
         });
    if (kind.isFile) {
        Wire(window->modalWindowScrollerButton2, window->modalWindowScrollerButton2Text,
             window->modalWindowScrollerButton2HighlightText, "Delete File", call(&NameButtonChooserClosure::DeleteFileAction));
        Wire(window->modalWindowScrollerButton3, window->modalWindowScrollerButton3Text,
             window->modalWindowScrollerButton3HighlightText, "Import File", call(&NameButtonChooserClosure::ImportFileAction));
    }
    if (kind.unassign)
        Wire(window->modalWindowScrollerButton4, window->modalWindowScrollerButton4Text,
             window->modalWindowScrollerButton4HighlightText, "Unassign File",
             call(&NameButtonChooserClosure::UnassignFileAction));
    Wire(window->modalWindowScrollerOkButton, window->modalWindowScrollerOkButtonText,
         window->modalWindowScrollerOkButtonHighlightText, "Confirm", call(&NameButtonChooserClosure::ConfirmAction));
}

// Reads the controller's row list and index at the moment of the call. The index is checked
// against the list's present size, so -1, or an index left over from a longer list, gives ""
// instead of reading out of bounds.
std::string NameButtonChooserClosure::SelectedName() const {
    ModalWindowScrollSelection* window = ModalScroller.Get();
    if (!window || !window->modalWindowScrollerController) return "";
    const auto& controller = *window->modalWindowScrollerController;
    const std::vector<ScrollerRowData>* rows = controller._data;
    const int index = controller.selectedIndex;
    if (!rows || index < 0 || index >= static_cast<int>(rows->size())) return "";
    return (*rows)[index].Name;
}

void NameButtonChooserClosure::DeleteFileAction() {
    NameButtonControl* row = Row.Get();
    UIManager* ui = UIManager::Instance.Get();
    if (!row || !ui) return;
    // The kind is worked out again from the row's variable, so the closure stores none. For
    // "MIDISound" it is "Soundfont", and DeleteFileAlert receives that with the selected name.
    const std::string kind = KindFor(row->VariableName).deleteKind;
    const std::string name = SelectedName();
    if (kind.empty() || name.empty()) return;
    ui->DeleteFileAlert(kind, name);
}

void NameButtonChooserClosure::ImportFileAction() {
    NameButtonControl* row = Row.Get();
    UIManager* ui = UIManager::Instance.Get();
    if (!row || !ui) return;
    // The importer assigns the file and writes its name on the window's NameButtonText.
    const std::string& name = row->VariableName;
    if (name == "MIDISound")
        ui->AddSoundfontFile();
    else if (name == "SaberVideoFile")
        ui->ImportSaberVideoAction();
    else if (name == "NoteTextureFile")
        ui->ImportNoteTextureAction();
    else if (name == "BackgroundFile")
        ui->ImportBackgroundAction();
    else if (name == "VideoFile")
        ui->ImportVideoAction();
}

// Acts on the assignment of the row's variable and ignores the chooser's selection. Only
// BackgroundFile and VideoFile have anything to release here.
void NameButtonChooserClosure::UnassignFileAction() {
    NameButtonControl* row = Row.Get();
    if (!row) return;
    if (row->VariableName == "BackgroundFile") {
        if (Background* b = Background::Instance.Get()) b->UnassignBackgroundImage();
    } else if (row->VariableName == "VideoFile") {
        if (UIManager* ui = UIManager::Instance.Get()) ui->UnassignVideo();
    }
    // SetControls reads the setting again, so the button falls back to EmptyText once the stored
    // name is empty. The handle is tested anew after the calls above.
    if (Row) Row->SetControls();
}

void NameButtonChooserClosure::ConfirmAction() {
    // The selection is read before the window goes.
    const std::string name = SelectedName();
    NameButtonControl* row = Row.Get();
    // A row with its own callback takes over completely: it is called even with an empty name, and
    // neither closing the window nor storing the name happens here.
    if (row && row->Confirm) {
        row->Confirm(name);
        return;
    }
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseModalScrollerWindow(true);
    // Confirming with nothing selected closes the window and leaves the setting as it was.
    if (!row || name.empty()) return;
    if (row->ButtonText) row->ButtonText->text = name;
    // StoreOutsideCatalogue writes names such as BackgroundFile straight into the state object and
    // does nothing for a catalogue setting. It comes first, so the live value is in place when
    // Preferences is told of the change.
    PanelSettingAccess::StoreOutsideCatalogue(row->VariableName, Value(name));
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->StringVariableUpdate(row->VariableName, name);
}
