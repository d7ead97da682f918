#include "ui/settings_panels/VideoSettings.h"

#include "ui/shell/UIManager.h"

void VideoSettings::ResetVideoSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetVideoSettings();
}

void VideoSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseVideoSettings();
}
