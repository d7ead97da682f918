#pragma once
// The background settings panel of the phone layout: the image page (file, image on/off, framing),
// the image colour page and the colour page.

#include "ui/settings_panels/FixedSettingsPanel.h"

class BackgroundSettings : public FixedSettingsPanel {
  public:
    // The image on/off control: segment 0 off, 1 on.
    Handle<SegmentedControl> BackgroundImageToggleControl;

    // The rows shown and the image control's segment chosen (without a click); writes nothing.
    void SetControls() override;
    // 0 image, 1 image colour, 2 colour; another index shows none.
    void BackgroundSettingsControlAction(int index) { ShowPage(index >= 0 && index <= 2 ? index : -1); }
    // Segment 1 shows the image, 0 hides it; the piece saved and the background loaded again.
    void BackgroundImageToggleControlAction(int segment);
    // The file chooser's Confirm: the chosen file becomes the piece's background, shown, with no
    // undo step; with no row chosen the chooser stays open.
    void BackgroundFileConfirmAction(const std::string& name);
    // The file button shows the background file, or "Click To Assign Image" without one.
    void UpdateBackgroundImageButtonText();
    // The colour box and the changes-with-colour switch shown exactly while the colour is on.
    void BackgroundColorSwitchAction();
    void TabAction(int index) override { BackgroundSettingsControlAction(index); }
    void CloseAction() override;
};

// The panel's template "UI/Background Settings Prefab".
Handle<GameObject> BuildBackgroundSettingsPanel();
