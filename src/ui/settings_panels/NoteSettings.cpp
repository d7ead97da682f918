#include "ui/settings_panels/NoteSettings.h"

#include "ui/shell/UIManager.h"

void NoteSettings::ResetNoteSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetNoteSettings();
}

void NoteSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseNoteSettings();
}
