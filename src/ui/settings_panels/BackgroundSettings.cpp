#include "ui/settings_panels/BackgroundSettings.h"

#include "ui/shell/UIManager.h"

void BackgroundSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseBackgroundSettings();
}
