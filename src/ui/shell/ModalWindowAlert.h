#pragma once
// The shared alert window (template "UI/Alert Modal Window"): title, body, up to two input fields,
// a checkbox and five buttons. UIManager.OpenModalAlertWindow shows the parts a caller asks for;
// the caller writes the texts and binds the buttons. Every button has two labels, one for its
// normal and one for its highlighted look; callers give both the same text.

#include <functional>
#include <string>

#include "platform/core/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"

class ModalWindowAlert : public Component {
  public:
    Handle<Label> modalWindowTitle;
    Handle<UIImage> modalWindowSeparator;
    Handle<GameObject> modalWindowInputFields;
    Handle<GameObject> modalWindowInputSpacer1;
    Handle<GameObject> modalWindowInputSpacer2;
    Handle<GameObject> modalWindowInputField1;
    Handle<Label> modalWindowInputField1Label;
    Handle<Label> modalWindowInputField1Placeholder;
    Handle<InputField> modalWindowInputField1Component;
    Handle<GameObject> modalWindowInputField2;
    Handle<Label> modalWindowInputField2Label;
    Handle<Label> modalWindowInputField2Placeholder;
    Handle<InputField> modalWindowInputField2Component;
    Handle<GameObject> modalWindowText;
    Handle<Label> modalWindowTextComponent;
    Handle<Button> modalWindowCancelButton;
    Handle<Label> modalWindowCancelButtonText;
    Handle<Label> modalWindowCancelButtonHighlightText;
    Handle<Button> modalWindowButton2;
    Handle<Label> modalWindowButton2Text;
    Handle<Label> modalWindowButton2HighlightText;
    Handle<Button> modalWindowButton3;
    Handle<Label> modalWindowButton3Text;
    Handle<Label> modalWindowButton3HighlightText;
    Handle<Button> modalWindowButton4;
    Handle<Label> modalWindowButton4Text;
    Handle<Label> modalWindowButton4HighlightText;
    Handle<Button> modalWindowOkButton;
    Handle<Label> modalWindowOkButtonText;
    Handle<Label> modalWindowOkButtonHighlightText;
    Handle<GameObject> modalWindowButtons;
    Handle<Toggle> modalAlertCheckbox;
    Handle<Label> modalAlertCheckboxText;
    Handle<GameObject> modalAlertCheckboxPanel;
    bool CheckboxOn = true;
    // The dimmed layer over the screen behind the window: it takes the clicks while the alert is
    // open, and lets them through once it is closing.
    Handle<UIImage> backdrop;

    // Bound to the checkbox's change in the template.
    void ModalAlertSwitchTapped();
    void CloseModalAlertWindow();
};

// A window button's two labels get `caption`; `action` (when set) replaces every earlier click
// action. Serves the buttons of every shared window.
void BindWindowButton(const Handle<Button>& button, const Handle<Label>& text, const Handle<Label>& highlight,
                      const std::string& caption, std::function<void()> action);
