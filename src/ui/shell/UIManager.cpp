#include "ui/shell/UIManager.h"

void UIManager::Awake() {
    TakeSingleton(Instance, this);
    SetLibraryFolders();
}
