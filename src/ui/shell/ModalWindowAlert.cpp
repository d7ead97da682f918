/*
 * Records the alert's checkbox, passes closing on to UIManager and binds captions and actions to
 * window buttons.
 */
#include "ui/shell/ModalWindowAlert.h"

#include "ui/shell/UIManager.h"

void ModalWindowAlert::ModalAlertSwitchTapped() {
    if (modalAlertCheckbox) CheckboxOn = modalAlertCheckbox->isOn();
}

void ModalWindowAlert::CloseModalAlertWindow() {
    if (UIManager::Instance) UIManager::Instance->CloseModalAlertWindow(true);
}

void BindWindowButton(const Handle<Button>& button, const Handle<Label>& text, const Handle<Label>& highlight,
                      const std::string& caption, std::function<void()> action) {
    for (const Handle<Label>& label : {text, highlight})
        if (Label* l = label.Get()) l->SetText(caption);
    if (Button* b = button.Get()) {
        // Earlier listeners are removed even when `action` is empty, so reusing a button never
        // stacks clicks.
        b->onClick.RemoveAllListeners();
        if (action) b->onClick.AddListener(std::move(action));
    }
}
