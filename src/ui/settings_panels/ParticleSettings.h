#pragma once
// The particle settings panel of the phone layout: the particle effects' switches and values.

#include "ui/settings_panels/FixedSettingsPanel.h"

class ParticleSettings : public FixedSettingsPanel {
  public:
    // The tab bar's choice: the page of that index.
    void ParticleSettingsControlAction(int index) { ShowPage(index); }
    // The reset button.
    void ResetParticleSettingsAction();
    void CloseAction() override;
};
