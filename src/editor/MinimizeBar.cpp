/*
 * Turns a drag of the bar into a panel position between 0 and 1, with a flag on NoteOperations
 * raised from press to release.
 */
#include "editor/MinimizeBar.h"

#include <algorithm>

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "ui/shell/UIManager.h"

bool MinimizeBar::CanDrag(const PointerEventData& e) const {
    return gameObject()->activeInHierarchy() && IsInteractable() && e.button == 0;
}

void MinimizeBar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!CanDrag(e)) return;
    if (NoteOperations* ops = NoteOperations::Instance.Get()) ops->isDraggingMinimizeBar = true;
}

void MinimizeBar::OnDrag(PointerEventData& e) {
    if (!CanDrag(e)) return;
    DragTo(e.position.y);
}

void MinimizeBar::DragTo(float y) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    UIManager* ui = UIManager::Instance.Get();
    if (!s || !ui) return;
    if (NoteOperations* ops = NoteOperations::Instance.Get()) ops->isDraggingMinimizeBar = true;
    // Converts window height to canvas units: at a scale of 2, a y of 300 becomes 150.
    if (ui->SettingsCanvas)
        if (Handle<CanvasScaler> scaler = ui->SettingsCanvas->GetComponent<CanvasScaler>();
            scaler && scaler->enabled() && scaler->scaleFactor > 0)
            y /= scaler->scaleFactor;
    const float h = ui->EditorInterfacePixelHeight;
    // With h at 200, a y of 150 gives 0.75; a height of zero gives 1 and avoids the division.
    s->EditorInterfacePosition = h > 0 ? std::clamp(y / h, 0.0f, 1.0f) : 1.0f;
    ui->UpdateMIDIEditorInterfacePosition();
}

void MinimizeBar::OnPointerUp(PointerEventData& e) {
    Selectable::OnPointerUp(e);
    // One undo state is added at release, not one per drag step.
    if (SceneSingleton* s = SceneSingleton::Instance.Get()) s->AddUndoState();
    if (NoteOperations* ops = NoteOperations::Instance.Get()) ops->isDraggingMinimizeBar = false;
}
