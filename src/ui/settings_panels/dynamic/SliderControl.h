#pragma once
// A slider row: a slider and a number field bound to one float setting by its variable name. A drag
// writes continuous changes (no undo snapshot until the drag ends); a typed value, clamped to the
// row's range, is one change with its snapshot.

#include <string>

#include "platform/ui/ui.h"

class DynamicSettingsPanelClass;

class SliderControl : public Component {
  public:
    Handle<Label> LabelText;
    Handle<Slider> SliderComponent;
    Handle<InputField> InputFieldComponent;
    Handle<InputField> InputFieldBasic;
    std::string VariableName;
    Handle<DynamicSettingsPanelClass> desktopSettingsPanel;
    bool Multiply100 = false;
    // The number field shows the slider's value times this (the slider and the setting keep theirs).
    float FieldScale = 1;
    // The decimals the number field shows; below 0 the row's own (three, two while scaled).
    int FieldDecimals = -1;
    float min = 0;
    float max = 2;
    bool initialized = false;

    float GetCurrentVariableValue() const;
    void SetControls();
    void SliderAction();
    void InputFieldAction();

    // The slider's value for the stored setting; the field shows it times FieldScale.
    float ShownValue() const;
    InputField* Field() const;
};

// A switch row bound to one bool setting: a tap stores the opposite of the stored value.
class SwitchControl : public Component {
  public:
    Handle<Label> LabelText;
    Handle<Switch> SwitchComponent;
    std::string VariableName;
    Handle<DynamicSettingsPanelClass> desktopSettingsPanel;

    bool GetCurrentVariableValue() const;
    void SetControls();
    void SwitchAction();
};
