// The settings window's openers of the desktop panels built from their definition tables; the
// panels live under the window's desktop panel when the window has one.

#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"

namespace {
Transform* DesktopParent(UIManager& ui) {
    if (SettingsPanelClass* window = ui.SettingsPanelClass.Get())
        if (GameObject* panel = window->DesktopParentPanel.Get()) return panel->transform();
    return nullptr;
}
}  // namespace

void UIManager::NoteSettingsButtonAction() {
    DynamicPanelOpeners::CreateNoteSettingsDynamic(DesktopParent(*this));
}

void UIManager::CreateTextureSettingsDynamic() {
    DynamicPanelOpeners::CreateTextureSettingsDynamic(DesktopParent(*this));
}

void UIManager::CheckRedrawDynamicSettings() {
    DynamicPanelOpeners::CheckRedrawDynamicSettings();
}
