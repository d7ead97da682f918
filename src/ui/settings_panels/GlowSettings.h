#pragma once
// The glow settings panel of the phone layout: the glow around the falling notes and the bloom.

#include "ui/settings_panels/FixedSettingsPanel.h"

class GlowSettings : public FixedSettingsPanel {
  public:
    // The tab bar's choice: the page of that index.
    void GlowSettingsControlAction(int index) { ShowPage(index); }
    // Note glow and bloom on, glow brightness 1, bloom intensity 0.3; the notes drawn again.
    void ResetGlowSettingsButtonAction();
    void CloseAction() override;
};
