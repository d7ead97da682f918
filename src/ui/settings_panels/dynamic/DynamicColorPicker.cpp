/*
 * Keeps a colour picker, four number fields and two sliders in step with one colour setting named
 * by VariableName. A change from a field or slider goes into the picker first, the colour is then
 * read back from it by ColorToStore and sent to Preferences, and the remaining controls are
 * redrawn from the picker. The applying_ flag and the silent setters keep these updates from
 * starting one another.
 */
#include "ui/settings_panels/dynamic/DynamicColorPicker.h"

#include <cmath>

#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/dynamic/PanelSettingAccess.h"

namespace {
void Write(const Handle<InputField>& field, float value) {
    if (field) field->SetTextWithoutNotify(PanelNumberText::Format(value, 0));
}
// Without a Preferences instance the change is not stored, though the controls still show it.
void Store(const std::string& name, const Color& color, bool continuous) {
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->ColorVariableUpdate(name, color, continuous);
}
}  // namespace

Color DynamicColorPicker::GetCurrentVariableValue() const {
    // Opaque white stands in when the setting yields no colour.
    return PanelSettingAccess::GetColor(VariableName).value_or(Color(1, 1, 1, 1));
}

void DynamicColorPicker::WriteTexts() {
    ColorPicker* p = ColorPickerComponent.Get();
    if (!p) return;
    // Hue is shown as it is, while the other three are fractions shown as percent: a saturation of
    // 0.25 appears as 25.
    Write(HueInputField, p->H());
    Write(SatInputField, p->S() * 100);
    Write(LumInputField, p->L() * 100);
    Write(AlpInputField, p->Alpha() * 100);
}

// The sliders follow the picker, so that moving one of them never brings back a stale value of the other.
void DynamicColorPicker::ShowSliders() {
    ColorPicker* p = ColorPickerComponent.Get();
    if (!p) return;
    if (SaturationSlider) SaturationSlider->SetValueWithoutNotify(p->S());
    if (AlphaSlider) AlphaSlider->SetValueWithoutNotify(p->Alpha());
}

void DynamicColorPicker::SetControls() {
    if (!HasAlpha()) {
        if (AlphaInputFieldPanel) AlphaInputFieldPanel->SetActive(false);
        if (AlphaSliderPanel) AlphaSliderPanel->SetActive(false);
    }
    // Showing the stored colour is not a change of it: nothing is written back.
    if (ColorPickerComponent) ColorPickerComponent->SetCurrentColorWithoutNotify(GetCurrentVariableValue());
    ShowSliders();
    WriteTexts();
}

Color DynamicColorPicker::ColorToStore() const {
    Color c = ColorPickerComponent ? ColorPickerComponent->CurrentColor() : GetCurrentVariableValue();
    if (!HasAlpha()) c.a = GetCurrentVariableValue().a;
    return c;
}

void DynamicColorPicker::StoreChange(bool continuous) {
    Store(VariableName, ColorToStore(), continuous);
    ShowSliders();
    WriteTexts();
}

void DynamicColorPicker::ColorPickerAction() {
    if (applying_ || !ColorPickerComponent) return;
    StoreChange(true);
}

void DynamicColorPicker::ColorSliderChanged() {
    ColorPicker* p = ColorPickerComponent.Get();
    if (!p) return;
    applying_ = true;
    // Both sliders are applied whichever one moved, so the one at rest must already agree with the
    // picker.
    if (SaturationSlider) p->AssignColor(HSLChannel::S, SaturationSlider->normalizedValue());
    if (AlphaSlider && HasAlpha()) p->SetAlpha(AlphaSlider->normalizedValue());
    applying_ = false;
    Store(VariableName, ColorToStore(), true);
    WriteTexts();
}

// The limit is also the divisor that makes a fraction: hue 90 of 360 becomes 0.25, and alpha 40
// becomes 0.4. Text that is no number stores nothing.
void DynamicColorPicker::Typed(const Handle<InputField>& field, float max, HSLChannel channel, bool alpha) {
    ColorPicker* p = ColorPickerComponent.Get();
    if (!field || !p) return;
    std::optional<float> x = PanelNumberText::CheckTextInputMaxMin(*field, 0, max);
    if (!x) return;
    applying_ = true;
    if (alpha) p->SetAlpha(*x / 100);
    else p->AssignColor(channel, *x / max);
    applying_ = false;
    StoreChange(false);
}

void DynamicColorPicker::HueInputFieldChanged() { Typed(HueInputField, 360, HSLChannel::H, false); }
void DynamicColorPicker::SatInputFieldChanged() { Typed(SatInputField, 100, HSLChannel::S, false); }
void DynamicColorPicker::LumInputFieldChanged() { Typed(LumInputField, 100, HSLChannel::L, false); }
// The channel passed here has no effect, since the alpha branch never reads it.
void DynamicColorPicker::AlpInputFieldChanged() { Typed(AlpInputField, 100, HSLChannel::H, true); }
