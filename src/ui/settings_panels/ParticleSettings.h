#pragma once
// The particle settings panel of the phone layout: four element switches and the effects' values in
// a simple view, and an advanced view of five option groups into which three rows of the simple view
// move; the CPU/GPU processing mode; reset and close (which leaves the advanced view first).

#include <string>

#include "ui/settings_panels/FixedSettingsPanel.h"

class SliderControl;
class SwitchControl;

class ParticleSettings : public FixedSettingsPanel {
  public:
    Handle<GameObject> ParticleSettingsPanel, ParticleElementTogglePanel;
    Handle<GameObject> ParticleTurbulenceSliderPanel, ParticleCountSliderPanel, ParticleOpacitySliderPanel;
    Handle<GameObject> ParticleLifetimeSliderPanel;
    Handle<GameObject> AdvancedTurbulencePanel, AdvancedCountPanel, AdvancedBlendingPanel, AdvancedStreakletPanel,
        AdvancedRaysPanel;
    Handle<SegmentedControl> ParticleSettingsAdvancedOptionsControl, ToggleVFXEmittersControl;
    Handle<GameObject> ParticleSettingsAdvancedOptionsControlPanel, OpenAdvancedOptionsButton;
    Handle<GameObject> ParticleSettingsTopSpacer, ParticleSettingsElementSpacer;
    bool AdvancedOptionsOpen = false;
    std::string AdvancedOptionOpen = "Turbulence";

    void Start() override;
    // The four switches, then the 25 sliders and their fields (2 decimals, brightness 3); stores nothing.
    void SetControls() override;
    void ToggleSimpleParticleUI();
    void ShowAdvancedOptions();
    // 0 "Turbulence", 1 "Count", 2 "Blending", 3 "Streaklet", 4 "Rays"; another index keeps the group.
    void AdvancedOptionsControlAction(int index);
    // 1 the GPU effect emitters (with their alert), 0 the CPU particle systems.
    void ToggleVFXEmittersAction(int index);
    // The tab bar's choice: the page of that index.
    void ParticleSettingsControlAction(int index) { ShowPage(index); }
    // The reset button.
    void ResetParticleSettingsAction();
    // From the advanced view back to the simple one; from the simple view the panel closes.
    void CloseAction() override;

  private:
    void RefreshSwitches();
};

// The panel's template "UI/Particle Settings Prefab".
Handle<GameObject> BuildParticleSettingsPanel();
