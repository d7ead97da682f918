#pragma once
// The video layer settings panel of the phone layout: the performance video's framing, crops, time
// offset (a coarse step and a fine part) and colour in four pages, with a playback strip and the
// video sound button under them.

#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "ui/settings_panels/FixedSettingsPanel.h"

class VideoSettings : public FixedSettingsPanel {
  public:
    // The panel's playback bar and video sound switch.
    Handle<Button> PlayButtonVideoSettings, VideoSoundButton;
    Handle<Slider> PlaybackSliderVideoSettings;
    Handle<Label> TimeLeftLabelVideoSettings, TimePlayedLabelVideoSettings;
    // The time page: the fine part, its number, the coarse step and the total.
    Handle<Slider> VideoTimeSlider;
    Handle<InputField> VideoTimeOffsetValueText;
    Handle<SegmentedControl> VideoTimeLargeOffsetControl;
    Handle<Label> VideoTimeLabel;

    // Every value shown (two decimals), the offset's parts and total, the track time; writes nothing.
    void SetControls() override;
    // 0 transform, 1 crop, 2 time, 3 colour; another index shows none.
    void VideoSettingsControlAction(int index) { ShowPage(index >= 0 && index <= 3 ? index : -1); }
    void SetVideoTimeLabel();
    // The coarse step of a segment: -20, -10, 0, 10 or 20 s; saved, the video re-sought, an undo step.
    void TimeOffsetControlAction(int index);
    // The fine part from its slider: saved and the video re-sought, no undo step.
    void VideoTimeSettingsSliderChanged();
    // The fine part typed, held to -10..10: saved, the video re-sought, an undo step.
    void VideoTimeOffsetTextInputChanged();
    void PlaybackSliderVideoSettingsChanged();
    void PlayButtonAction();
    void PreviousTrackButtonAction();
    // One video frame on, while the track is stopped.
    void NextFrameButtonAction();
    void VideoSoundButtonAction();
    // The reset button.
    void ResetVideoSettingsAction();
    void TabAction(int index) override { VideoSettingsControlAction(index); }
    void CloseAction() override;
};

// The panel's template "UI/Video Settings Prefab".
Handle<GameObject> BuildVideoSettingsPanel();
