// Whole-palette colour changes: balancing the pitch colours.

#include "app/SceneSingleton.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteColorMath.h"

void UIManager::BalanceColors() {
    ::SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || s->piecesList.empty()) return;
    for (Color& c : s->PitchColors) c = notecolor::BalanceColor(c);
}
