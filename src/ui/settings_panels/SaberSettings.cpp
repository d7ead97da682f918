#include "ui/settings_panels/SaberSettings.h"

#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

void SaberSettings::ResetSaberSettingsAction() {
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) keyboard->ResetSaberSettings();
}

void SaberSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseSaberSettings();
}
