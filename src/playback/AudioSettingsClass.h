#pragma once
// The audio-track panel of the touch layout: the audio sound switch, the audio's offset against the
// MIDI notes as a coarse step of 10 s and a fine part (slider and number), and a small player.
// Built from the template "UI/Audio Settings Prefab"; the offset is stored with the piece.

#include "platform/ui/ui.h"

class SegmentedControl;

class AudioSettingsClass : public Component {
  public:
    static constexpr const char* Template = "UI/Audio Settings Prefab";

    Handle<GameObject> AudioSettingsWindow;      // main page
    Handle<GameObject> AudioTimeSettingsWindow;  // time page
    Handle<SegmentedControl> AudioSettingsControl;
    Handle<Button> AudioSoundButton;
    Handle<UIImage> AudioSoundButtonImage;
    Handle<Slider> AudioTimeSlider;
    Handle<InputField> AudioTimeOffsetValueText;
    Handle<Label> AudioTimeLabel;
    Handle<SegmentedControl> AudioTimeLargeOffsetControl;
    Handle<Label> TimePlayedLabelAudioSettings;
    Handle<Label> TimeLeftLabelAudioSettings;
    Handle<Button> PlayButtonAudioSettings;
    Handle<Slider> PlaybackSliderAudioSettings;

    void Start() override;

    void AudioSoundButtonAction();
    void PlayButtonAction();
    void PreviousTrackButtonAction();
    void AudioSettingsControlAction(int segment);
    void AudioTimeSettingsButtonAction();
    void CloseAudioTimeSettings();
    void CloseAudioSettingsButtonAction();
    // The coarse offset of a segment: -20, -10, 0, 10 or 20 s.
    void TimeOffsetControlAction(int segment);
    void AudioTimeSettingsSliderChanged();
    void AudioTimeOffsetTextInputChanged();
    void ResetAudioSettingsButtonAction();
    void PlaybackSliderAudioSettingsChanged();
    void AudioSettingsSliderChanged();
    void SetControls();
    void SetAudioTimeLabel();
};

// Registers "UI/Audio Settings Prefab" once.
void RegisterAudioSettingsTemplate();
