#pragma once
// The advanced tab: the view and application choices (aspect ratio and guide, resolution, frame
// rate, notes position, sample pieces, layout, video back end, screenshot aspect), the tooltips
// switch and the help and forum buttons. The choices report to the window hub's dispatcher by
// their object names; the tab shows their values and hides the rows that do not apply.

#include "platform/ui/ui.h"

class SegmentedControl;

class SettingsAdvanced : public Component {
  public:
    Handle<SegmentedControl> AspectRatioControl;
    Handle<SegmentedControl> ResolutionControl;
    Handle<SegmentedControl> FramerateControl;
    Handle<SegmentedControl> NotesEnabledControl;
    Handle<SegmentedControl> NotesPositionControl;
    Handle<SegmentedControl> LoadSampleControl;
    Handle<GameObject> ScreenshotResolutionControlPanel;
    Handle<SegmentedControl> UIModeControl;
    Handle<SegmentedControl> VideoFrameworkControl;
    Handle<GameObject> VideoFrameworkControlPanel;
    Handle<SegmentedControl> AspectGuideControl;
    Handle<GameObject> AspectGuideControlPanel;
    Handle<Switch> TooltipsSwitch;
    Handle<GameObject> TooltipsSwitchPanel;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void SetControls();
    void TooltipsSwitchAction();
    void HelpButtonAction();
    void SupportForumButtonAction();
};
