#pragma once
// The MIDI settings panel of the phone layout: a playback section (a small transport, the MIDI
// sound and SoundFont buttons, the tempo with its override switch, the reverb) and a live-input
// section (play external notes, the live delay, the MIDI-jack input mode).

#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "ui/settings_panels/FixedSettingsPanel.h"

class MIDISettingsClass : public FixedSettingsPanel {
  public:
    // The tempo slider's range on this panel; a stored tempo outside it shows at the nearer end.
    static constexpr float kTempoMin = 1, kTempoMax = 240;

    // The label of the SoundFont button; shows MIDISound.
    Handle<Label> MIDISoundfontButtonText;
    // The panel's playback bar and MIDI sound switch, kept in step by the player operations.
    Handle<Button> PlayButtonMIDISettings, MIDISoundButton;
    Handle<Slider> PlaybackSliderMIDISettings;
    Handle<Label> TimeLeftLabelMIDISettings, TimePlayedLabelMIDISettings;
    Handle<Slider> TempoBPMSlider;
    Handle<InputField> TempoBPMValueText;
    Handle<SegmentedControl> UseMIDIJackControl;
    Handle<GameObject> UseMIDIJackControlPanel;

    void Start() override;
    void SetControls() override;
    // Section 0 playback, 1 live input; the tab bar's highlight follows without reporting back.
    void MIDISettingsControlAction(int section);
    // The tempo slider without notification, the value clamped to the slider's range.
    void SetTempoBPMSlider(float tempo);
    // Shows the tempo in use again: the stored tempo when it overrides the file's, else the file's.
    void UpdateUITempoValues();
    // Segment 1 turns the MIDI-jack input mode on, 0 off; saved and the MIDI input chosen again.
    void UseMIDIJackControlAction(int segment);
    // Reverb time 3 and mix 0.75, saved and handed to the synthesiser.
    void ResetMIDISettingsButtonAction();
    // The position slider moved by the user: the track follows, unless a time-label update moves it.
    void PlaybackSliderMIDISettingsChanged();
    void PlayButtonAction();
    void PreviousTrackButtonAction();
    void MIDISoundfontButtonAction();
    void MIDISoundButtonAction();
    void TabAction(int index) override { MIDISettingsControlAction(index); }
    void CloseAction() override;
};

// The panel's template "UI/MIDI Settings Prefab".
Handle<GameObject> BuildMIDISettingsPanel();
