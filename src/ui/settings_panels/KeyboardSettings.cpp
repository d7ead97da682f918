/*
 * Adapts the keyboard panel's rows to the phone layout and carries out its label, preset, reset
 * and close actions. UsePhoneScales needs the rows to exist already, since it looks them up by
 * variable name and changes them in place. The actions write to the shared SceneSingleton, then
 * have the keyboard object apply the change; reset and presets end by showing the values again
 * through SetControls.
 */
#include "ui/settings_panels/KeyboardSettings.h"

#include "app/SceneSingleton.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {
const char* const kValueRows[] = {"KeyboardScale", "KeyboardPosition", "KeyboardHorizontalOffset",
                                  "KeyboardBaseOpacity", "NotePositionDistortion"};
}

// Clearing Multiply100 also marks a row as converted, so a second call skips it rather than
// dividing its range again. A range of 0 to 200 becomes 0 to 2.
void KeyboardSettings::UsePhoneScales() {
    for (const char* name : kValueRows) {
        SliderControl* row = FindRow<SliderControl>(name);
        if (!row || !row->Multiply100) continue;
        row->Multiply100 = false;
        row->min /= 100;
        row->max /= 100;
        // The new range may move the slider; that move is no edit of the setting.
        const bool initialized = row->initialized;
        // Held false while the limits change and then put back; a row that was not initialized
        // before is not refreshed here either.
        row->initialized = false;
        if (row->SliderComponent) {
            row->SliderComponent->SetMinValue(row->min);
            row->SliderComponent->SetMaxValue(row->max);
        }
        row->initialized = initialized;
        if (initialized) row->SetControls();
    }
    if (SliderControl* offset = FindRow<SliderControl>("KeyboardHorizontalOffset")) offset->FieldScale = 100;
    Handle<KeyboardSettings> self(this);
    OnSegments("KeyLabelsMode", [self](int segment) {
        if (self) self->KeyLabelsModeControlAction(segment);
    });
}

void KeyboardSettings::Start() {
    FixedSettingsPanel::Start();
    if (UIManager* ui = UIManager::Instance.Get()) ui->UpdateKey();
}

void KeyboardSettings::KeyLabelsModeControlAction(int segment) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    static const KeyLabelMode kModes[] = {KeyLabelMode::Octaves, KeyLabelMode::WhiteKeys, KeyLabelMode::Solfege,
                                          KeyLabelMode::All};
    if (segment >= 0 && segment < 4) s->KeyLabelsMode = kModes[segment];
    SavePreferencesLogged();
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) keyboard->UpdateKeyLabels();
    s->AddUndoState();
}

void KeyboardSettings::SetControls() {
    FixedSettingsPanel::SetControls();
    for (const char* name : kValueRows) ShowValue(name, 2);
}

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
    // Placement waits for keyboardReady, while the base colour below needs just the keyboard
    // object. KeyLabelsMode is not reset, so labels switched on again keep their mode.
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
