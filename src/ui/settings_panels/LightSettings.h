#pragma once
// The light settings panel of the phone layout: the key lights, light rays, bright centre and their layering
// against the video.

#include "ui/settings_panels/FixedSettingsPanel.h"

class LightSettings : public FixedSettingsPanel {
  public:
    // The tab bar's choice: the page of that index.
    void LightSettingsControlAction(int index) { ShowPage(index); }
    // The reset button.
    void ResetLightSettingsAction();
    void CloseAction() override;
};
