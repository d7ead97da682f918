#pragma once
// The light settings panel of the phone layout: a main window (presets, the lights' layering against
// the video, artificial shadows, and a button per kind of light, lit while it is on) and a sub-window
// per kind (light glow, light rays, bright centre); close steps back from a sub-window first.

#include "ui/settings_panels/FixedSettingsPanel.h"

class LightSettings : public FixedSettingsPanel {
  public:
    static constexpr int kMainWindow = 0, k2DWindow = 1, k3DWindow = 2, kBrightCenterWindow = 3;
    Handle<Button> MainLightsButton, KeyboardShadowsButton, ClassicLightsButton;

    // Every value shown (two decimals) and the light buttons tinted; writes nothing.
    void SetControls() override;
    void LightSettings2DButtonAction();
    void LightSettings3DButtonAction() { ShowPage(k3DWindow); }
    void BrightCenterLightSettingsButtonAction() { ShowPage(kBrightCenterWindow); }
    // Back to the main window, with every value shown.
    void CloseSubWindow();
    // Segment 1 lights above the video, 0 below (another keeps it); the preferences saved, the lights
    // layered again and an undo state added for every segment.
    void LightsAboveVideoControlAction(int segment);
    // The reset button.
    void ResetLightSettingsAction();
    void CloseAction() override;
};

// The panel's template "UI/Light Settings Prefab".
Handle<GameObject> BuildLightSettingsPanel();
