#include "ui/settings_panels/ParticleSettings.h"

#include "ui/shell/UIManager.h"

void ParticleSettings::ResetParticleSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetParticleSettings();
}

void ParticleSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseParticleSettings();
}
