#pragma once
// The pieces tab: the save files in one list, the pieces of the selected save file in another, and
// the buttons that create, rename, delete, duplicate, share and select them. It lives on the tab's
// panel while the tab is open; UIManager.SettingsPiece names it meanwhile.

#include <string>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "ui/shell/TonelumeScrollerController.h"

class SettingsPiece : public Component {
  public:
    // Set in the tab's template. The lists' object names pick their row handlers.
    Handle<GameObject> SaveFileScroller;
    Handle<GameObject> PieceScroller;
    Handle<Scrollbar> SaveFileScrollbar;
    Handle<Scrollbar> PieceScrollbar;
    std::string TonelumeCellViewPreFab = "UI/TonelumeCellView";
    // Added at creation.
    Handle<TonelumeScrollerController> SaveFileScrollerController;
    Handle<TonelumeScrollerController> PieceScrollerController;
    // The save file waiting for the desktop save dialog of ShareSaveFileAction.
    std::string saveFileToShare;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CreateScrollerControllers();
    void ReloadScrollers();
    void ReloadScrollersAfterOneFrame();
    void SelectCurrentRows();

    // The tab's buttons.
    void PieceUpButton();
    void PieceDownButton();
    void DuplicatePieceAction();
    void CopyPieceAction();
    void PastePieceAction();
    void NewPieceAction();
    void EditPieceAction();
    void DeletePieceAction();
    void NewSaveFileAction(bool nameTaken);
    void NewSaveFileActionFromButton() { NewSaveFileAction(false); }
    void EditSaveFileAction();
    void DeleteSaveFileAction();
    void DuplicateSaveFileAction();
    void ShareSaveFileAction();
    // Continuation of the desktop save dialog opened by ShareSaveFileAction ("" when cancelled).
    void ShareSaveFileAfterSave(const std::string& savePath);

    // The dialogs' confirm actions, reading the window's inputs when pressed.
    void ConfirmNewPiece();
    void ConfirmEditPieceName();
    void ConfirmDeletePiece();
    void ConfirmCreateSaveFile();
    void ConfirmEditSaveFileName();
    void ConfirmDeleteSaveFile();

    // The rename dialog, or its refusal for the sample save file; the settings-saves panel offers
    // the same dialog.
    static void OpenEditSaveFileDialog();

  private:
    Routine ReloadAfterFrame();
};

