#pragma once
// The live camera settings panel of the phone layout: the camera layer's framing, crops and colour
// in three pages; its back end, frame rate and resolution; the camera switched on and off.

#include "ui/settings_panels/FixedSettingsPanel.h"

class CameraSettings : public FixedSettingsPanel {
  public:
    Handle<SegmentedControl> CameraFrameworkControl, CameraFramerateControl, CameraResolutionControl;
    Handle<Button> ToggleCameraButton;

    // Every value shown (two decimals), the three choices selected from their settings, the
    // distortion row only for the "AVPro" back end and the camera button's picture; writes nothing.
    void SetControls() override;
    // 0 transform, 1 crop, 2 colour; another index shows none.
    void CameraSettingsControlAction(int index) { ShowPage(index >= 0 && index <= 2 ? index : -1); }
    // 0 "Builtin", 1 "DeviceCamera", 2 "AVPro"; saved, and the camera restarted while it is on.
    void CameraFrameworkControlAction(int index);
    // 0 15, 1 30, 2 60 frames per second; saved, and the camera restarted while it is on.
    void CameraFramerateControlAction(int index);
    // 0 "480p", 1 "720p", 2 "1080p", 3 "4K"; saved, and the camera restarted while it is on.
    void CameraResolutionControlAction(int index);
    void ToggleCameraButtonAction();
    // The reset button.
    void ResetCameraSettingsAction();
    void TabAction(int index) override { CameraSettingsControlAction(index); }
    void CloseAction() override;
};

// The panel's template "UI/Camera Settings Prefab".
Handle<GameObject> BuildCameraSettingsPanel();
