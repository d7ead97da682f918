#pragma once
// The saber settings panel of the phone layout: the saber's look, colour and video.

#include "ui/settings_panels/FixedSettingsPanel.h"

class SaberSettings : public FixedSettingsPanel {
  public:
    // The tab bar's choice: the page of that index.
    void SaberSettingsControlAction(int index) { ShowPage(index); }
    void SetControls() override;
    // The custom colour box shown exactly while the custom colour is on.
    void SaberCustomColorSwitchAction();
    // The video chooser's Confirm with the chosen file (none: the chooser only closes): saved and
    // loaded, with no undo step.
    void SaberVideoConfirmAction(const std::string& name);
    // The reset button.
    void ResetSaberSettingsAction();
    void CloseAction() override;
};
