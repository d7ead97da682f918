/*
 * Passes clicks on the small panel buttons to the scene or the UI hub and enters undo and redo
 * holders in the hub's lists. An undo button registers in Awake and asks for a state update in
 * Start, so it is listed before that update. A missing singleton turns a click into nothing.
 */
#include "ui/shell/PanelButtons.h"

#include <vector>

#include "app/SceneSingleton.h"
#include "settings/Preferences.h"
#include "ui/shell/UIManager.h"

void MinimizeButton::MinimizeButtonAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->MinimizeVisualOn = !s->MinimizeVisualOn;
    s->SetAspect(false, false, false);
    if (::Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
}

void UndoButton::Awake() {
    UIManager* ui = UIManager::Instance.Get();
    Transform* parent = transform()->parent();
    if (!ui || !parent) return;
    GameObject* holder = parent->gameObject();
    // The parent's name picks the list; any other name leaves the button unregistered.
    std::vector<Handle<GameObject>>* list = holder->name == "UndoButton"   ? &ui->UndoButtons
                                            : holder->name == "RedoButton" ? &ui->RedoButtons
                                                                           : nullptr;
    if (!list) return;
    list->emplace_back(holder);
    // Going backwards keeps unvisited indexes valid: erasing entry 1 of 3 moves only entry 2,
    // already checked.
    for (int i = static_cast<int>(list->size()) - 1; i >= 0; --i)
        if (!(*list)[static_cast<std::size_t>(i)]) list->erase(list->begin() + i);
}

void UndoButton::Start() {
    if (SceneSingleton* s = SceneSingleton::Instance.Get()) s->UpdateUndoState();
}

void UndoButton::UndoButtonAction() {
    if (SceneSingleton* s = SceneSingleton::Instance.Get()) s->UndoButtonAction();
}

void UndoButton::RedoButtonAction() {
    if (SceneSingleton* s = SceneSingleton::Instance.Get()) s->RedoButtonAction();
}

void BackButtonDesktop::BackButtonClicked() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->BackButtonDesktopAction();
}
