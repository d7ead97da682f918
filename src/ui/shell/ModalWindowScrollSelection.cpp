/*
 * Connects the caller's rows to a list controller, made in Awake and filled in Start. The rows are
 * reached through a pointer, so they must outlive the window's use of them.
 */
#include "ui/shell/ModalWindowScrollSelection.h"

#include "platform/core/log.h"
#include "ui/shell/UIManager.h"

void ModalWindowScrollSelection::Awake() {
    // Clears any earlier choice, so a caller sets the starting row after Awake and before Start.
    initialSelectedRow = -1;
    Log("Creating Scroller Controllers");
    if (!modalWindowScroller) return;
    modalWindowScrollerController = modalWindowScroller->AddComponent<TonelumeScrollerController>();
    modalWindowScrollerController->myScroller = modalWindowScroller->GetComponent<ListView>();
    modalWindowScrollerController->CellViewPrefab = TonelumeCellViewPreFab;
}

void ModalWindowScrollSelection::Start() {
    InitialReloadScroller();
    StartCoroutine(ReloadScrollerAfterOneFrame());
}

void ModalWindowScrollSelection::InitialReloadScroller() {
    TonelumeScrollerController* controller = modalWindowScrollerController.Get();
    if (!controller) return;
    controller->SetData(initialData);
    if (controller->myScroller) controller->myScroller->ReloadData(0);
    controller->Deselect();
    const int count = initialData ? static_cast<int>(initialData->size()) : 0;
    // With 3 rows only 0 to 2 are selected; -1, 3 or a null list leaves nothing selected.
    if (initialSelectedRow >= 0 && initialSelectedRow < count) controller->SelectRow(initialSelectedRow);
}

Routine ModalWindowScrollSelection::ReloadScrollerAfterOneFrame() {
    return ReloadScrollerRoutine();
}

Routine ModalWindowScrollSelection::ReloadScrollerRoutine() {
    // Repeats the whole fill at the end of the frame, resetting the selection to the starting row.
    co_await EndOfFrame();
    InitialReloadScroller();
}

void ModalWindowScrollSelection::CloseModalScrollerWindow() {
    if (UIManager::Instance) UIManager::Instance->CloseModalScrollerWindow(true);
}
