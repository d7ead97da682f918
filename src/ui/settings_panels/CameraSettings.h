#pragma once
// The live camera settings panel of the phone layout: the camera layer's framing and colour, its back end,
// frame rate and resolution.

#include "ui/settings_panels/FixedSettingsPanel.h"

class CameraSettings : public FixedSettingsPanel {
  public:
    // The tab bar's choice: the page of that index.
    void CameraSettingsControlAction(int index) { ShowPage(index); }
    // The reset button.
    void ResetCameraSettingsAction();
    void CloseAction() override;
};
