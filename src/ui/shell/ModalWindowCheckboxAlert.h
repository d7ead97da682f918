/*
 * Gives access to the parts of the checkbox window and closes it; the checkbox states are not read
 * on closing.
 */
#pragma once
// The checkbox window (template "UI/Checkbox Alert Modal Window"): title, body, two checkboxes
// and four buttons, each button with its normal and highlighted label.

#include "platform/core/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"

class ModalWindowCheckboxAlert : public Component {
  public:
    Handle<Label> modalWindowCheckboxTitle;
    Handle<GameObject> modalWindowCheckboxText;
    Handle<Label> modalWindowCheckboxTextComponent;
    Handle<GameObject> modalWindowCheckbox1Panel;
    // The state lives in the toggle alone, with no copied flag like CheckboxOn in
    // ModalWindowAlert, so read it while the window still exists.
    Handle<Toggle> modalWindowCheckbox1;
    Handle<Label> modalWindowCheckbox1Text;
    Handle<GameObject> modalWindowCheckbox2Panel;
    Handle<Toggle> modalWindowCheckbox2;
    Handle<Label> modalWindowCheckbox2Text;
    Handle<Button> modalWindowCheckboxCancelButton;
    // Both labels of a button need the same caption; BindWindowButton sets the pair in one call.
    Handle<Label> modalWindowCheckboxCancelButtonText;
    Handle<Label> modalWindowCheckboxCancelButtonHighlightText;
    Handle<Button> modalWindowCheckboxButton2;
    Handle<Label> modalWindowCheckboxButton2Text;
    Handle<Label> modalWindowCheckboxButton2HighlightText;
    Handle<Button> modalWindowCheckboxButton3;
    Handle<Label> modalWindowCheckboxButton3Text;
    Handle<Label> modalWindowCheckboxButton3HighlightText;
    Handle<Button> modalWindowCheckboxOkButton;
    Handle<Label> modalWindowCheckboxOkButtonText;
    Handle<Label> modalWindowCheckboxOkButtonHighlightText;

    // Takes no account of which button was pressed, so a button's own work belongs in its click
    // action.
    void CloseModalCheckboxWindow();
};
