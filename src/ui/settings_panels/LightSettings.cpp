#include "ui/settings_panels/LightSettings.h"

#include "ui/shell/UIManager.h"

void LightSettings::ResetLightSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetLightSettings(false);
}

void LightSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseLightSettings();
}
