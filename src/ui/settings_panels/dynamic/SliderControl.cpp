/*
 * Keeps slider and switch rows in step with the stored settings. SetControls carries a stored
 * value to the widgets without raising their change events, and the action methods carry user
 * input back to Preferences. A slider row has to run SetControls before its drags count when it
 * belongs to a panel.
 */
#include "ui/settings_panels/dynamic/SliderControl.h"

#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/dynamic/PanelSettingAccess.h"

float SliderControl::GetCurrentVariableValue() const { return PanelSettingAccess::GetFloat(VariableName).value_or(0); }

float SliderControl::ShownValue() const {
    const float stored = GetCurrentVariableValue();
    return Multiply100 ? stored * 100 : stored;
}

// Prefers InputFieldComponent and may return null, so callers test the result.
InputField* SliderControl::Field() const {
    if (InputFieldComponent) return InputFieldComponent.Get();
    return InputFieldBasic.Get();
}

void SliderControl::SetControls() {
    const float shown = ShownValue();
    if (SliderComponent) SliderComponent->SetValueWithoutNotify(shown);
    const int decimals = FieldDecimals >= 0 ? FieldDecimals : 3;
    if (InputField* f = Field())
        f->SetTextWithoutNotify(PanelNumberText::Format(shown * FieldScale, decimals));
    initialized = true;
}

// A row without a panel skips the initialisation check and writes at once. With Multiply100 a
// slider at 150 stores 1.5.
void SliderControl::SliderAction() {
    // The slider reports moves while its panel is still being built; those write nothing.
    if (!initialized && desktopSettingsPanel) return;
    if (!SliderComponent) return;
    const float s = SliderComponent->value();
    if (Preferences* prefs = Preferences::Instance.Get())
        prefs->NumericVariableUpdate(VariableName, Multiply100 ? s / 100 : s, true);
    const int decimals = FieldDecimals >= 0 ? FieldDecimals : Multiply100 || FieldScale != 1 ? 2 : 3;
    if (InputField* f = Field()) f->SetTextWithoutNotify(PanelNumberText::Format(s * FieldScale, decimals));
}

void SliderControl::InputFieldAction() {
    InputField* f = Field();
    if (!f) {
        if (SliderComponent) SliderComponent->SetValueWithoutNotify(ShownValue());
        return;
    }
    // The limits are scaled to the field's units: a range of 0 to 2 with FieldScale 100 accepts 0
    // to 200, and a typed 150 becomes 1.5. FieldScale must not be zero, as the next step divides
    // by it.
    std::optional<float> x = PanelNumberText::CheckTextInputMaxMin(*f, min * FieldScale, max * FieldScale);
    if (!x) return;
    const float value = *x / FieldScale;
    if (Preferences* prefs = Preferences::Instance.Get())
        prefs->NumericVariableUpdate(VariableName, Multiply100 ? value / 100 : value, false);
    // Reads the setting back, so the slider shows what was actually stored.
    if (SliderComponent) SliderComponent->SetValueWithoutNotify(ShownValue());
}

bool SwitchControl::GetCurrentVariableValue() const { return PanelSettingAccess::GetBool(VariableName).value_or(false); }

void SwitchControl::SetControls() {
    if (!SwitchComponent) return;
    SwitchComponent->SetIsOnWithoutNotify(GetCurrentVariableValue());
    SwitchComponent->AnimateSwitch(true);
}

void SwitchControl::SwitchAction() {
    // Read once before either write; reading again between them could see the new value and flip
    // it back.
    const bool v = GetCurrentVariableValue();
    PanelSettingAccess::StoreOutsideCatalogue(VariableName, Value(!v));
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->BoolVariableUpdate(VariableName, !v);
    SetControls();
}
