/*
 * Closes the checkbox window, then shows the settings window again if it still counts as open.
 */
#include "ui/shell/ModalWindowCheckboxAlert.h"

#include "platform/ui/animation.h"
#include "ui/shell/UIManager.h"

void ModalWindowCheckboxAlert::CloseModalCheckboxWindow() {
    if (auto wm = GetComponent<WindowManager>()) wm->CloseWindow();
    UIManager* ui = UIManager::Instance.Get();
    if (ui && ui->SettingsPanelOpen && ui->SettingsPanel) ui->ShowSettingsPanel(false);
}
