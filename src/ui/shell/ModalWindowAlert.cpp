#include "ui/shell/ModalWindowAlert.h"

#include "ui/shell/UIManager.h"

void ModalWindowAlert::ModalAlertSwitchTapped() {
    if (modalAlertCheckbox) CheckboxOn = modalAlertCheckbox->isOn();
}

void ModalWindowAlert::CloseModalAlertWindow() {
    if (UIManager::Instance) UIManager::Instance->CloseModalAlertWindow(true);
}
