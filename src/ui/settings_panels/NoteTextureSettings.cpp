#include "ui/settings_panels/NoteTextureSettings.h"

#include "ui/shell/UIManager.h"

void NoteTextureSettings::ResetNoteTextureSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetNoteTextureSettings();
}

void NoteTextureSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseNoteTextureSettings();
}
