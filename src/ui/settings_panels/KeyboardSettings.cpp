#include "ui/settings_panels/KeyboardSettings.h"

#include "app/SceneSingleton.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

void KeyboardSettings::ResetKeyboardSettings() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->KeyboardPosition = 0.33f;
    s->KeyboardHorizontalOffset = 0;
    s->KeyboardScale = 1;
    s->KeyboardOpacity = 1;
    s->KeyboardBaseOpacity = 0.7f;
    s->KeyboardBrightness = 1;
    s->KeyboardSustainHoldOn = false;
    s->KeyLabelsOn = false;
    SavePreferencesLogged();
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    if (keyboard && s->keyboardReady) keyboard->SetKeyboardPositionAndScale();
    SetControls();
    if (keyboard) keyboard->SetKeyboardBaseColor();
}

void KeyboardSettings::KeyboardPresetButtonAction(int keys) {
    DynamicPanelOpeners::KeyboardPresetButtonAction(keys);
    SetControls();
}

void KeyboardSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseKeyboardSettings();
}
