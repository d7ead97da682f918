/*
 * Component that holds handles to the alert's widgets and the small state its tap handlers share.
 * The switch handler writes SwitchOn and the Ok handler reads it. Closing is a handler of its own
 * that goes through the UI manager, so OkButtonTapped by itself leaves the window open.
 */
#pragma once
// The special alert (template "UI/SpecialAlertPanel"): title, body, a switch and four buttons.
// Its Ok runs `okAction` only while the switch is on.

#include <functional>

#include "platform/core/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"

class SpecialAlert : public Component {
  public:
    Handle<Label> SpecialAlertTitle;
    Handle<GameObject> SpecialAlertText;
    Handle<Label> SpecialAlertTextComponent;
    Handle<Button> SpecialAlertCancelButton;
    Handle<Label> SpecialAlertCancelButtonText;
    Handle<Label> SpecialAlertCancelButtonHighlightText;
    Handle<Button> SpecialAlertButton2;
    Handle<Label> SpecialAlertButton2Text;
    Handle<Label> SpecialAlertButton2HighlightText;
    Handle<Button> SpecialAlertButton3;
    Handle<Label> SpecialAlertButton3Text;
    Handle<Label> SpecialAlertButton3HighlightText;
    Handle<Button> SpecialAlertOkButton;
    Handle<Label> SpecialAlertOkButtonText;
    Handle<Label> SpecialAlertOkButtonHighlightText;
    Handle<GameObject> SpecialAlertButtons;
    Handle<Switch> SpecialAlertSwitch;
    Handle<Label> SpecialAlertSwitchText;
    Handle<GameObject> SwitchPanel;
    // A copy refreshed by SpecialAlertSwitchTapped; it starts true, so Ok works before the switch
    // is ever tapped.
    bool SwitchOn = true;
    std::function<void()> okAction;

    void SpecialAlertSwitchTapped();
    void OkButtonTapped();
    void CloseSpecialAlertWindow();
};
