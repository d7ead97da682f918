#include "ui/settings_panels/CameraSettings.h"

#include "ui/shell/UIManager.h"

void CameraSettings::ResetCameraSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetCameraSettings();
}

void CameraSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseCameraSettings();
}
