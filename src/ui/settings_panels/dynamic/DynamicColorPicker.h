#pragma once
// A colour-picker row: a picker, hue, saturation, lightness and alpha fields, and saturation and
// alpha sliders bound to one colour setting. Picker and slider moves are continuous changes; a typed
// value is one change with its undo snapshot. The saber colour shows no alpha control.

#include <string>

#include "platform/ui/ui.h"

class DynamicSettingsPanelClass;

class DynamicColorPicker : public Component {
  public:
    Handle<Label> LabelText;
    Handle<ColorPicker> ColorPickerComponent;
    Handle<InputField> HueInputField;
    Handle<InputField> SatInputField;
    Handle<InputField> LumInputField;
    Handle<InputField> AlpInputField;
    std::string VariableName;
    Handle<DynamicSettingsPanelClass> desktopSettingsPanel;
    Handle<Slider> SaturationSlider;
    Handle<Slider> AlphaSlider;
    Handle<GameObject> AlphaSliderPanel;
    Handle<GameObject> AlphaInputFieldPanel;

    Color GetCurrentVariableValue() const;
    void SetControls();
    void ColorPickerAction();
    void ColorSliderChanged();
    void HueInputFieldChanged();
    void SatInputFieldChanged();
    void LumInputFieldChanged();
    void AlpInputFieldChanged();

  private:
    bool HasAlpha() const { return VariableName != "SaberColor"; }
    void WriteTexts();
    void ShowSliders();
    void Typed(const Handle<InputField>& field, float max, HSLChannel channel, bool alpha);
    // The colour to store: the picker's, with the stored alpha where the row has no alpha control.
    Color ColorToStore() const;
    void StoreChange(bool continuous);
    // Set while the row itself moves the picker, so that its notification is not a second write.
    bool applying_ = false;
};
