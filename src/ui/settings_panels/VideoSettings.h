#pragma once
// The video layer settings panel of the phone layout: the performance video's framing, colour and time
// offset.

#include "ui/settings_panels/FixedSettingsPanel.h"

class VideoSettings : public FixedSettingsPanel {
  public:
    // The tab bar's choice: the page of that index.
    void VideoSettingsControlAction(int index) { ShowPage(index); }
    // The reset button.
    void ResetVideoSettingsAction();
    void CloseAction() override;
};
