#pragma once
// The MIDI settings panel of the phone layout: playback sound, SoundFont, tempo, reverb and the
// live MIDI input.

#include "platform/ui/label.h"
#include "ui/settings_panels/FixedSettingsPanel.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"

class MIDISettingsClass : public FixedSettingsPanel {
  public:
    // The label of the SoundFont button; shows MIDISound.
    Handle<Label> MIDISoundfontButtonText;
    // The tab bar's choice: the page of that index.
    void MIDISettingsControlAction(int index) { ShowPage(index); }
    // Shows the tempo in use again (after it changed elsewhere).
    void UpdateUITempoValues();
    // Reverb time 3 and mix 0.75, saved and handed to the synthesiser.
    void ResetMIDISettingsButtonAction();
    void CloseAction() override;
    // The panel's playback bar and MIDI sound switch, kept in step by the player operations.
    Handle<Button> PlayButtonMIDISettings, MIDISoundButton;
    Handle<Slider> PlaybackSliderMIDISettings;
    Handle<Label> TimeLeftLabelMIDISettings, TimePlayedLabelMIDISettings;
};
