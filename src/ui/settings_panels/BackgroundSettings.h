#pragma once
// The background settings panel of the phone layout: the background's colour or picture and its framing.

#include "ui/settings_panels/FixedSettingsPanel.h"

class BackgroundSettings : public FixedSettingsPanel {
  public:
    // The tab bar's choice: the page of that index.
    void BackgroundSettingsControlAction(int index) { ShowPage(index); }
    void CloseAction() override;
};
