/*
 * Handles the alert's taps: the switch tap stores the state that a later Ok tap checks before
 * running the action.
 */
#include "ui/shell/SpecialAlert.h"

#include "ui/shell/UIManager.h"

void SpecialAlert::SpecialAlertSwitchTapped() {
    if (SpecialAlertSwitch) SwitchOn = SpecialAlertSwitch->isOn();
}

void SpecialAlert::OkButtonTapped() {
    if (okAction && SwitchOn) okAction();
}

void SpecialAlert::CloseSpecialAlertWindow() {
    if (UIManager::Instance) UIManager::Instance->CloseSpecialAlertWindow();
}
