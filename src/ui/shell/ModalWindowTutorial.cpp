#include "ui/shell/ModalWindowTutorial.h"

#include "platform/ui/animation.h"
#include "ui/shell/UIManager.h"

void ModalWindowTutorial::Start() {
    if (modalWindowTutorialScrollView) modalWindowTutorialScrollView->SetNormalizedPosition({0, 1});
}

void ModalWindowTutorial::CloseModalTutorialWindow() {
    if (auto wm = GetComponent<WindowManager>()) wm->CloseWindow();
    UIManager* ui = UIManager::Instance.Get();
    // Over the help window (the changelog) the settings window waits for the help's close.
    if (ui && ui->SettingsPanelOpen && ui->SettingsPanel && !ui->HelpParentPanel) ui->ShowSettingsPanel(false);
}
