/*
 * Runs the settings panel that lists save files and their pieces, and carries out its buttons. An
 * action first checks the selection kept in SceneSingleton; then it either changes the piece list
 * directly or opens an alert whose confirm button comes back through Call to a Confirm method,
 * which reads the input fields and hands over to UIManager. Direct changes to the piece list
 * follow a fixed order: change it in memory, write the file, read it back, select the piece.
 * Sharing on desktop runs in two halves, joined by the remembered save name.
 */
#include "library/SettingsPiece.h"

#include <algorithm>
#include <filesystem>

#include "app/SceneSingleton.h"
#include "library/LibraryAlerts.h"
#include "library/LibraryFiles.h"
#include "library/TonelumeSave.h"
#include "platform/core/app_env.h"
#include "platform/devices/dialogs.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

const char* const kSamplePieces = "Sample Pieces";

// Scene() and UI() dereference the singletons with no test, so call them only while both exist.
// Code that may run outside that time, such as Awake, OnDestroy and the button callbacks, asks
// Instance.Get() and checks the result.
SceneSingleton& Scene() { return *SceneSingleton::Instance; }
UIManager& UI() { return *UIManager::Instance; }

int PieceCount() { return static_cast<int>(Scene().piecesList.size()); }
int SaveCount() { return static_cast<int>(Scene().saveFilesList.size()); }

std::string SelectedSaveName() {
    const SceneSingleton& s = Scene();
    // No valid selection gives an empty name, which the duplicate and share actions take as the
    // signal to do nothing.
    if (s.selectedSaveIndex < 0 || s.selectedSaveIndex >= SaveCount()) return "";
    return s.saveFilesList[size_t(s.selectedSaveIndex)].Name;
}

// A save file's path: the sample save file lies in its own folder.
std::string SaveFilePath(const std::string& name) {
    const UIManager& ui = UI();
    // The parts are joined with nothing between them, so both folder paths must end in a
    // separator.
    return (name == kSamplePieces ? ui.sampleSaveFilesPath : ui.saveFilesPath) + name + ui.saveExtension;
}

// What a shared save file does not carry: its pieces' own MIDI, audio and video files, named.
std::string PieceFilesNotShared(const std::string& savePath) {
    // The result is a paragraph for the export alert, or an empty string when there is nothing to
    // tell. The save file is read from disk rather than from the loaded pieces. Names are kept
    // once each, in the order first met, so a recording used by three pieces is listed once.
    const MIDIControl* media = MIDIControl::Instance.Get();
    if (!media) return "";
    std::vector<std::string> names;
    try {
        for (const PieceRecord& record : TonelumeSave::Load(savePath).Pieces)
            for (const MIDIControl::LibraryFile& file : media->OwnFilesOf(record.ToPiece()))
                if (std::find(names.begin(), names.end(), file.name) == names.end()) names.push_back(file.name);
    } catch (const std::exception& e) {
        // A failure at one piece drops the whole note, including names already found, so that the
        // alert does not show a partial list as complete. The export itself goes on.
        Log("ShareSaveFile - its pieces could not be read: ", e.what());
        return "";
    }
    if (names.empty()) return "";
    constexpr size_t kListed = 6;  // what the alert has room for
    std::string list;
    for (size_t i = 0; i < names.size() && i < kListed; ++i) list += (i ? ", <b>" : "<b>") + names[i] + "</b>";
    // With eight names, six are listed and " and 2 more" follows.
    if (names.size() > kListed) list += " and " + std::to_string(names.size() - kListed) + " more";
    return "\r\nIt holds the pieces and their settings, not the pieces' own files: " + list +
           (names.size() == 1 ? " is" : " are") +
           " not in it. To take them along, share them from the Player tab, piece by piece.\r\n";
}

std::function<void()> CloseAlert() {
    // UIManager is looked up when the button is pressed, not when the alert is built, so the
    // callback does nothing if it has gone by then.
    return [] {
        if (UIManager* ui = UIManager::Instance.Get()) ui->CloseModalAlertWindow(true);
    };
}

std::function<void()> Call(Handle<SettingsPiece> self, void (SettingsPiece::*action)()) {
    // Wraps a member function as a button callback. The handle is captured by value and tested at
    // the press, so a panel destroyed while its alert is open is not called.
    return [self, action] {
        if (self) (self.Get()->*action)();
    };
}

void SetInput(const Handle<Label>& label, const Handle<Label>& placeholder, const Handle<InputField>& field,
              const std::string& labelText, const std::string& placeholderText, const std::string& start) {
    if (Label* l = label.Get()) l->SetText(labelText);
    if (Label* p = placeholder.Get()) p->SetText(placeholderText);
    // Setting the start text without notifying keeps the field's change listeners from taking it
    // for typing. Each of the three parts is tested on its own, so a missing one does not stop the
    // others.
    if (InputField* f = field.Get()) f->SetTextWithoutNotify(start);
}

std::string InputText(int n) {
    const ModalWindowAlert* w = UI().ModalWindowAlert.Get();
    if (!w) return "";
    // 1 means the first field and any other number the second. A missing window or field reads as
    // empty text, so callers cannot tell it from a field left blank.
    const InputField* field = (n == 1 ? w->modalWindowInputField1Component : w->modalWindowInputField2Component).Get();
    return field ? field->text() : "";
}

// Changes the pieces in memory, writes and re-reads the file, then selects `index`.
void RewritePiecesAndSelect(int index) {
    SceneSingleton& s = Scene();
    // The caller has already changed piecesList. The write must come before the read: loading
    // first would bring back the old pieces from the file and lose the change.
    s.SavePiecesXML(false, false);
    s.LoadPiecesInSaveFile(false);
    if (UIManager* ui = UIManager::Instance.Get()) ui->ReloadScrollers();
    s.StartCoroutine(s.ChangePieceTo(index, false));
}

}  // namespace

void SettingsPiece::Awake() {
    CreateScrollerControllers();
    if (UIManager* ui = UIManager::Instance.Get()) ui->SettingsPiece = Handle<SettingsPiece>(this);
}

void SettingsPiece::OnDestroy() {
    // The registration is cleared only if it still points to this panel, so a newer panel that has
    // registered in the meantime keeps its place.
    if (UIManager* ui = UIManager::Instance.Get(); ui && ui->SettingsPiece.Get() == this) ui->SettingsPiece.Reset();
}

// Relies on Awake having made the controllers and registered the panel, because SelectCurrentRows
// returns at once without that registration. The lists are filled now and once more at the end of
// the frame.
void SettingsPiece::Start() {
    ReloadScrollers();
    SelectCurrentRows();
    ReloadScrollersAfterOneFrame();
    if (AppEnv::IsMobilePlatform()) {
        if (Scrollbar* bar = SaveFileScrollbar.Get()) bar->gameObject()->SetActive(false);
        if (Scrollbar* bar = PieceScrollbar.Get()) bar->gameObject()->SetActive(false);
    }
}

void SettingsPiece::CreateScrollerControllers() {
    auto make = [this](const Handle<GameObject>& scroller, bool secondary) {
        // A missing scroller yields an empty handle, which the code that uses the controllers
        // tests for. Each call adds another controller component to the scroller, so this should
        // run once per panel.
        if (!scroller) return Handle<TonelumeScrollerController>();
        auto controller = scroller->AddComponent<TonelumeScrollerController>();
        controller->myScroller = scroller->GetComponent<ListView>();
        controller->CellViewPrefab = TonelumeCellViewPreFab;
        controller->secondaryTextEnabled = secondary;
        return controller;
    };
    SaveFileScrollerController = make(SaveFileScroller, false);
    PieceScrollerController = make(PieceScroller, false);
}

void SettingsPiece::ReloadScrollers() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    try {
        if (TonelumeScrollerController* saves = SaveFileScrollerController.Get()) {
            // The data is set before the row is selected, so that the index refers to the new
            // rows. The second list shows pieceNamesList, not piecesList, so it follows a change
            // to the pieces only once the names are rebuilt too. An exception in the first list
            // also skips the second; it is logged and goes no further.
            saves->SetData(&s->saveFilesList);
            saves->SelectRow(s->selectedSaveIndex);
        }
        if (TonelumeScrollerController* pieces = PieceScrollerController.Get()) {
            pieces->SetData(&s->pieceNamesList);
            pieces->SelectRow(s->selectedPieceIndex);
        }
    } catch (const std::exception& e) {
        Log("SettingsPiece ReloadScrollers - ", e.what());
    }
}

void SettingsPiece::ReloadScrollersAfterOneFrame() { StartCoroutine(ReloadAfterFrame()); }

Routine SettingsPiece::ReloadAfterFrame() {
    co_await EndOfFrame();
    ReloadScrollers();
}

// Selects the row of the current save file only; the piece row is set in ReloadScrollers. The
// checks keep an index that matches no save file away from the controller.
void SettingsPiece::SelectCurrentRows() {
    const SceneSingleton& s = Scene();
    if (s.saveFilesList.empty() || s.selectedSaveIndex >= SaveCount() || s.selectedSaveIndex == -1) return;
    if (!UI().SettingsPiece) return;
    if (TonelumeScrollerController* saves = SaveFileScrollerController.Get()) saves->SelectRow(s.selectedSaveIndex);
}

namespace {

// Moves the current piece one place by `step`, when that place exists.
void MoveCurrentPiece(int step) {
    SceneSingleton& s = Scene();
    const int index = s.selectedPieceIndex;
    const int target = index + step;
    // Both places are checked against the full count before anything is taken out, so the first
    // piece cannot go up nor the last one down.
    if (index < 0 || index >= PieceCount() || target < 0 || target >= PieceCount()) return;
    TonelumePiece piece = std::move(s.piecesList[size_t(index)]);
    s.piecesList.erase(s.piecesList.begin() + index);
    // `target` needs no correction after the erase. Moving B down in A B C D gives index 1 and
    // target 2; the erase leaves A C D, and inserting at 2 gives A C B D. Moving C down has target
    // 3, which is then the end of the shortened list and still a valid place to insert.
    s.piecesList.insert(s.piecesList.begin() + target, std::move(piece));
    s.SavePiecesXML(false, false);
    s.LoadPiecesInSaveFile(false);
    s.StartCoroutine(s.ChangePieceTo(target, false));
}

}  // namespace

void SettingsPiece::PieceUpButton() { MoveCurrentPiece(-1); }
void SettingsPiece::PieceDownButton() { MoveCurrentPiece(1); }

void SettingsPiece::DuplicatePieceAction() {
    SceneSingleton& s = Scene();
    if (s.piecesList.empty() || s.selectedPieceIndex < 0 || s.selectedPieceIndex >= PieceCount()) return;
    // The copy is complete before push_back, which may move the list's storage and invalidate
    // references into it. The new title comes from the scene's current Title, not from the stored
    // piece: "Waltz" gives "Waltz 2".
    TonelumePiece copy = s.piecesList[size_t(s.selectedPieceIndex)].Clone();
    copy.Title = s.Title + " 2";
    s.piecesList.push_back(std::move(copy));
    // PieceCount() is taken after the append, so with four pieces before, the fifth is selected at
    // index 4.
    RewritePiecesAndSelect(PieceCount() - 1);
}

void SettingsPiece::CopyPieceAction() {
    const SceneSingleton& s = Scene();
    if (s.piecesList.empty() || s.selectedPieceIndex < 0 || s.selectedPieceIndex >= PieceCount()) return;
    // UIManager holds a separate piece object, not an index, so pasting still works after the
    // original was moved or deleted or another save file was loaded.
    UI().pieceToCopy = std::make_shared<TonelumePiece>(s.piecesList[size_t(s.selectedPieceIndex)]);
}

void SettingsPiece::PastePieceAction() {
    const std::shared_ptr<TonelumePiece> remembered = UI().pieceToCopy;
    if (!remembered) return;
    // The remembered piece is copied in and stays remembered, so it can be pasted again. Its title
    // is left as it was.
    Scene().piecesList.push_back(*remembered);
    RewritePiecesAndSelect(PieceCount() - 1);
}

void SettingsPiece::NewPieceAction() {
    if (Scene().selectedSaveIndex >= SaveCount()) return;
    LibraryAlert dialog;
    dialog.title = "New Piece";
    dialog.input1 = dialog.input2 = true;
    dialog.cancel = Shown("Cancel", CloseAlert());
    dialog.ok = Shown("Create", Call(Handle<SettingsPiece>(this), &SettingsPiece::ConfirmNewPiece));
    // The input fields are filled after the alert is shown, because ShowLibraryAlert is what
    // returns the window they belong to. If it returns none, there is nothing to fill.
    if (ModalWindowAlert* w = ShowLibraryAlert(UI(), dialog)) {
        SetInput(w->modalWindowInputField1Label, w->modalWindowInputField1Placeholder,
                 w->modalWindowInputField1Component, "New Piece", "", "New Piece");
        SetInput(w->modalWindowInputField2Label, w->modalWindowInputField2Placeholder,
                 w->modalWindowInputField2Component, "Composer", "Composer", "");
    }
}

void SettingsPiece::EditPieceAction() {
    const SceneSingleton& s = Scene();
    if (s.selectedPieceIndex >= PieceCount()) return;
    LibraryAlert dialog;
    dialog.title = "Edit Piece Name";
    dialog.input1 = dialog.input2 = true;
    dialog.cancel = Shown("Cancel", CloseAlert());
    dialog.ok = Shown("Confirm", Call(Handle<SettingsPiece>(this), &SettingsPiece::ConfirmEditPieceName));
    if (ModalWindowAlert* w = ShowLibraryAlert(UI(), dialog)) {
        SetInput(w->modalWindowInputField1Label, w->modalWindowInputField1Placeholder,
                 w->modalWindowInputField1Component, "New Piece Name", "", s.Title);
        SetInput(w->modalWindowInputField2Label, w->modalWindowInputField2Placeholder,
                 w->modalWindowInputField2Component, "New Composer", "", s.Composer);
    }
}

void SettingsPiece::DeletePieceAction() {
    Log("Delete Piece Action");
    const SceneSingleton& s = Scene();
    if (s.piecesList.empty() || s.selectedPieceIndex < 0 || s.selectedPieceIndex >= PieceCount()) return;
    // The name shown comes from the list the user sees. If that list is shorter than piecesList,
    // the piece's own title is used instead of reading past the end.
    const std::string name = s.selectedPieceIndex < static_cast<int>(s.pieceNamesList.size())
                                 ? s.pieceNamesList[size_t(s.selectedPieceIndex)].Name
                                 : s.piecesList[size_t(s.selectedPieceIndex)].Title;
    LibraryAlert dialog;
    dialog.title = "Delete Piece";
    dialog.text = "Are you sure you want to delete this piece?\r\n\r\n" + name;
    dialog.cancel = Shown("Cancel", CloseAlert());
    dialog.ok = Shown("Delete", Call(Handle<SettingsPiece>(this), &SettingsPiece::ConfirmDeletePiece));
    ShowLibraryAlert(UI(), dialog);
}

// With `nameTaken` set, the same dialog opens with an explanation, so the user can try another
// name.
void SettingsPiece::NewSaveFileAction(bool nameTaken) {
    LibraryAlert dialog;
    dialog.title = "New Save File";
    if (nameTaken) dialog.text = "There is already a save file with that name. \n\nPlease choose a different name.";
    dialog.input1 = true;
    dialog.cancel = Shown("Cancel", CloseAlert());
    dialog.ok = Shown("Create", Call(Handle<SettingsPiece>(this), &SettingsPiece::ConfirmCreateSaveFile));
    if (ModalWindowAlert* w = ShowLibraryAlert(UI(), dialog))
        SetInput(w->modalWindowInputField1Label, w->modalWindowInputField1Placeholder,
                 w->modalWindowInputField1Component, "Save Name", "", "New Save File");
}

void SettingsPiece::EditSaveFileAction() {
    if (Scene().selectedSaveIndex >= SaveCount()) return;
    OpenEditSaveFileDialog();
}

void SettingsPiece::OpenEditSaveFileDialog() {
    const std::string name = SelectedSaveName();
    LibraryAlert dialog;
    // The sample save file gets an alert with a closing button only, so no path from here leads to
    // renaming it.
    if (name == kSamplePieces) {
        dialog.text = "Cannot edit the Sample Pieces save file name.";
        dialog.ok = {true, std::nullopt, CloseAlert()};
        ShowLibraryAlert(UI(), dialog);
        return;
    }
    dialog.title = "Edit Save Name";
    dialog.input1 = true;
    dialog.cancel = Shown("Cancel", CloseAlert());
    // Captures nothing from the panel, unlike the callbacks made by Call, so it still works if the
    // panel is gone when the button is pressed.
    dialog.ok = Shown("Confirm", [] {
        if (UIManager* ui = UIManager::Instance.Get()) ui->EditSaveFileName(InputText(1));
    });
    if (ModalWindowAlert* w = ShowLibraryAlert(UI(), dialog))
        SetInput(w->modalWindowInputField1Label, w->modalWindowInputField1Placeholder,
                 w->modalWindowInputField1Component, "New Save Name", "", name);
}

void SettingsPiece::DeleteSaveFileAction() {
    const SceneSingleton& s = Scene();
    if (s.saveFilesList.empty() || s.selectedSaveIndex < 0 || s.selectedSaveIndex >= SaveCount()) return;
    const std::string name = SelectedSaveName();
    LibraryAlert dialog;
    if (name == kSamplePieces) {
        dialog.title = "Cannot Delete Sample Save File";
        dialog.text =
            "The Sample Save file cannot be deleted.\n\nIf you don't want to see the Sample Files in the app, \nuse "
            "the Sample Files toggle switch in Advanced Settings.";
        dialog.ok = Shown("Ok", CloseAlert());
        ShowLibraryAlert(UI(), dialog);
        return;
    }
    dialog.title = "Delete Save File";
    dialog.text = "Are you sure you want to delete this Save File?\r\n\r\n" + name;
    dialog.cancel = Shown("Cancel", CloseAlert());
    dialog.ok = Shown("Delete", Call(Handle<SettingsPiece>(this), &SettingsPiece::ConfirmDeleteSaveFile));
    ShowLibraryAlert(UI(), dialog);
}

void SettingsPiece::DuplicateSaveFileAction() {
    const std::string name = SelectedSaveName();
    if (name.empty()) return;
    UIManager& ui = UI();
    // The first pass always stamps the name, since the original's own file is there.
    std::string target;
    try {
        // The target lies in the ordinary save folder even when the source is the sample save
        // file, which is read from its own folder.
        target = ui.saveFilesPath +
                 CopyFileNew(SaveFilePath(name), name, ui.saveExtension, {ui.saveFilesPath, ui.sampleSaveFilesPath});
    } catch (const std::exception& e) {
        Log("DuplicateSaveFileAction Failed - ", e.what());
        return;
    }
    Log("Saved duplicate save file ", target);
    // The save list must be loaded again before the scrollers, which show that list. After a
    // failed copy neither is touched.
    Scene().LoadSaveFiles();
    ui.ReloadScrollers();
}

void SettingsPiece::ShareSaveFileAction() {
    const std::string name = SelectedSaveName();
    if (name.empty()) return;
    if (AppEnv::IsDesktopPlatform()) {
        // The desktop dialog answers later, so the name is kept here for ShareSaveFileAfterSave;
        // the selection may have changed by then. Both it and the follow-up's name are set before
        // the dialog opens. On mobile the file is shared directly and neither is needed.
        saveFileToShare = name;
        UI().SaveFileAsyncFunction = "ShareSaveFile";
        FileDialogs::SaveFilePanelAsync("", "", name, "tonelume");
    } else {
        MobilePickers::Share({SaveFilePath(name)});
    }
}

void SettingsPiece::ShareSaveFileAfterSave(const std::string& savePath) {
    // An empty path means there is no place to write to, so nothing is copied and no alert
    // appears.
    if (savePath.empty()) return;
    const std::string source = SaveFilePath(saveFileToShare);
    // The note about files left out is an argument, so it is worked out from the source before the
    // copy starts.
    if (!UI().CopyAndTellExported(source, savePath, "Save File Exported", PieceFilesNotShared(source))) {
        Log("ShareSaveFile Failed - ", savePath);
        return;
    }
    Log("Exported Save File to: ", savePath);
}

// The Confirm methods take no parameters, to fit the member pointer Call expects. They read the
// fields at the press, before UIManager is called, so the text is already taken when it acts on
// the alert.
void SettingsPiece::ConfirmNewPiece() { UI().NewPiece(InputText(1), InputText(2), "", "", "", ""); }
void SettingsPiece::ConfirmEditPieceName() { UI().EditPieceName(InputText(1), InputText(2)); }
void SettingsPiece::ConfirmDeletePiece() { UI().DeletePiece(); }
void SettingsPiece::ConfirmCreateSaveFile() { UI().CreateSaveFile(InputText(1)); }
void SettingsPiece::ConfirmEditSaveFileName() { UI().EditSaveFileName(InputText(1)); }
void SettingsPiece::ConfirmDeleteSaveFile() { UI().DeleteSaveFile(); }
