/*
 * Forwards the button's parent settings name and variable name to the panel opener.
 */
#include "ui/settings_panels/dynamic/SimpleRows.h"

#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"

void LightingButtonControl::ButtonAction() {
    DynamicPanelOpeners::OpenDynamicLightingSettings(ParentSettingsName, VariableName);
}
