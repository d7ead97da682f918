/*
 * Refreshes the saber panel, stores a chosen video and passes reset and close on. A refresh ends
 * by showing or hiding the colour row, and a confirmed video is kept in the scene singleton, saved
 * with the preferences and loaded by a keyboard animation coroutine.
 */
#include "ui/settings_panels/SaberSettings.h"

#include "app/SceneSingleton.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

void SaberSettings::SetControls() {
    FixedSettingsPanel::SetControls();
    SaberCustomColorSwitchAction();
}

void SaberSettings::SaberCustomColorSwitchAction() {
    if (const SceneSingleton* s = SceneSingleton::Instance.Get()) ShowRow("SaberColor", s->CustomSaberColorOn);
}

void SaberSettings::SaberVideoConfirmAction(const std::string& name) {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseModalScrollerWindow(true);
    SceneSingleton* s = SceneSingleton::Instance.Get();
    // The chooser has been told to close by now, so an empty name or an absent scene keeps the old
    // video and saves nothing.
    if (!s || name.empty()) return;
    s->SaberVideoFile = name;
    SavePreferencesLogged();
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get())
        keyboard->StartCoroutine(keyboard->LoadSaberVideo());
    if (NameButtonControl* file = FindRow<NameButtonControl>("SaberVideoFile")) file->SetControls();
}

void SaberSettings::ResetSaberSettingsAction() {
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) keyboard->ResetSaberSettings();
}

void SaberSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseSaberSettings();
}
