// Pieces and save files: renaming and deleting a piece, renaming and deleting a save file, the
// alert shown when an operation needs a piece, and the rows chosen in the save-file and piece lists.

#include <filesystem>

#include "app/SceneSingleton.h"
#include "library/LibraryAlerts.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

// An empty title changes nothing and only closes the window; an empty composer is accepted.
void UIManager::EditPieceName(const std::string& title, const std::string& composer) {
    Log("editing piece name ", title);
    SceneSingleton& s = *SceneSingleton::Instance;
    if (!title.empty()) {
        if (s.selectedPieceIndex >= 0 && s.selectedPieceIndex < static_cast<int>(s.piecesList.size())) {
            TonelumePiece& piece = s.piecesList[size_t(s.selectedPieceIndex)];
            piece.Title = title;
            piece.Composer = composer;
        }
        // The scene holds its own copy of the current title and composer beside the list entry, so
        // both are changed before anything is saved.
        s.Title = title;
        s.Composer = composer;
        // The save comes first because the list is then loaded again: loading before saving would
        // bring the former title back into the list.
        s.SavePiecesXML(true, false);
        s.LoadPiecesInSaveFile(false);
        ReloadScrollers();
        s.ParseCurrentPiece();
    }
    CloseModalAlertWindow(true);
}

void UIManager::DeletePiece() {
    SceneSingleton& s = *SceneSingleton::Instance;
    if (s.selectedPieceIndex >= 0 && s.selectedPieceIndex < static_cast<int>(s.piecesList.size()))
        s.piecesList.erase(s.piecesList.begin() + s.selectedPieceIndex);
    s.SavePiecesXML(false, false);
    s.LoadPiecesInSaveFile(false);
    ReloadScrollers();
    if (!s.saveFilesList.empty()) {
        int index = s.selectedPieceIndex;
        // After the erase the same index names the piece that followed. Only when the last one
        // went does it step back: with three pieces and index 2 deleted, the size is 2, so the
        // index becomes 1; with index 1 deleted it stays 1.
        if (index >= static_cast<int>(s.piecesList.size())) index = --s.selectedPieceIndex;
        StartCoroutine(s.ChangePieceTo(index, false));
    }
    CloseModalAlertWindow(true);
}

// Renames the file on disk first and touches the list only when that worked. A refused name or a
// failed rename ends in an alert and an early return; a selection outside the list returns without
// one.
void UIManager::EditSaveFileName(const std::string& name) {
    SceneSingleton& s = *SceneSingleton::Instance;
    if (s.selectedSaveIndex < 0 || s.selectedSaveIndex >= static_cast<int>(s.saveFilesList.size())) return;
    const std::string oldName = s.saveFilesList[size_t(s.selectedSaveIndex)].Name;
    const std::string clean = checkCharacters(name);
    const std::string newFile = clean + saveExtension;
    // With an error code, exists does not throw, and a check that fails counts as no such file.
    // The file's own present name counts as taken, so confirming it unchanged leads to the refusal
    // as well.
    std::error_code ec;
    // An empty name would make a hidden file that no list shows.
    if (clean.empty() || fs::exists(saveFilesPath + newFile, ec) || clean == "Sample Pieces" ||
        oldName == "Sample Pieces") {
        LibraryAlert refusal;
        refusal.text = "There is already a save file with that name.\nPlease choose a different name.";
        refusal.input1 = true;
        // The buttons run after this method has returned, so they hold a Handle and test it
        // instead of relying on this.
        refusal.cancel = {true, std::nullopt, [self = Handle<UIManager>(this)] {
                              if (self) self->CloseModalAlertWindow(true);
                          }};
        // OK calls this method again with the text typed into the alert, so the question repeats
        // for as long as names are refused. A field that is gone gives an empty name, which is
        // refused too.
        refusal.ok = {true, std::nullopt, [self = Handle<UIManager>(this)] {
                          if (!self || !self->ModalWindowAlert) return;
                          const InputField* field = self->ModalWindowAlert->modalWindowInputField1Component.Get();
                          self->EditSaveFileName(field ? field->text() : "");
                      }};
        ShowLibraryAlert(*this, refusal);
        return;
    }
    try {
        FinishFileAtomically(saveFilesPath + oldName + saveExtension, saveFilesPath + newFile);
    } catch (const FileError& e) {
        // The file, the list and the selection stay as they were.
        Log("Rename Save File Failed - ", e.what());
        LibraryAlert failure;
        failure.title = "Save File Not Renamed";
        // The name typed is left out: one the file system refuses may be too long to show.
        failure.text = "\nThe save file could not be renamed:\n" + FileFailureWords(e) + "\n\nIt keeps the name <b>" +
                       oldName + "</b>.\n";
        failure.ok = Shown("OK", [self = Handle<UIManager>(this)] {
            if (self) self->CloseModalAlertWindow(true);
        });
        ShowLibraryAlert(*this, failure);
        return;
    }
    // The list is read again by name; the renamed file stays the selected one.
    s.saveFilesList[size_t(s.selectedSaveIndex)].Name = clean;
    s.LoadSaveFiles();
    ReloadScrollers();
    CloseModalAlertWindow(true);
}

// Removes the selected file, reads the list again and selects a neighbour, or creates a new save
// file when none is left.
void UIManager::DeleteSaveFile() {
    SceneSingleton& s = *SceneSingleton::Instance;
    if (s.selectedSaveIndex >= 0 && s.selectedSaveIndex < static_cast<int>(s.saveFilesList.size())) {
        const std::string path = saveFilesPath + s.saveFilesList[size_t(s.selectedSaveIndex)].Name + saveExtension;
        std::error_code ec;
        fs::remove(path, ec);
        Log("Deleted save file ", path);
    }
    const int kept = s.selectedSaveIndex;
    s.saveFilesList.clear();  // the deleted file's name must not be looked for again
    s.selectedSaveIndex = kept;
    s.LoadSaveFiles();
    if (s.saveFilesList.empty()) {
        CreateSaveFile("New Save File");
    } else {
        // With four files and the last one deleted, index 3 meets a size of 3 and steps back to 2;
        // otherwise the index now names the file that followed.
        if (s.selectedSaveIndex >= static_cast<int>(s.saveFilesList.size())) --s.selectedSaveIndex;
        s.ChangeSaveFileTo(s.selectedSaveIndex, -1);
    }
    ReloadScrollers();
    CloseModalAlertWindow(true);
}

void UIManager::NoPieceAlert() {
    Handle<UIManager> self(this);
    LibraryAlert alert;
    alert.title = "Please Create a Piece";
    alert.text = "\nA piece needs to be selected to assign or save data.\n\n\nCreate a new piece?\n\n";
    alert.button2 = Shown("Back", [self] {
        if (self) self->CloseModalAlertWindow(true);
    });
    alert.ok = Shown("Create Piece", [self] {
        if (!self) return;
        self->NewPiece("New Piece", "", "", "", "", "");
        self->CloseModalAlertWindow(true);
    });
    ShowLibraryAlert(*this, alert);
}

void UIManager::SaveFileScrollerRowSelected(int row) {
    SceneSingleton& s = *SceneSingleton::Instance;
    if (row >= 0 && row < static_cast<int>(s.saveFilesList.size())) s.ChangeSaveFileTo(row, -1);
}

void UIManager::PieceScrollerRowSelected(int row) {
    SceneSingleton& s = *SceneSingleton::Instance;
    StartCoroutine(s.ChangePieceTo(row, false));
}
