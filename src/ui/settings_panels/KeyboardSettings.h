#pragma once
// The keyboard settings panel of the phone layout: the keyboard's size, position, bases, labels and the size
// presets.

#include "ui/settings_panels/FixedSettingsPanel.h"

class KeyboardSettings : public FixedSettingsPanel {
  public:
    // The sliders on the settings' own scale; the horizontal offset's field in hundredths.
    void UsePhoneScales();
    // Creation as every panel's, then the piece's key: quality or accidentals as the key asks.
    void Start() override;
    void SetControls() override;
    // Segments 0 octaves, 1 white keys, 2 solfege, 3 all (another leaves the mode); the preferences
    // saved, the labels rebuilt and an undo state added for every segment.
    void KeyLabelsModeControlAction(int segment);
    // The tab bar's choice: the page of that index.
    void KeyboardSettingsControlAction(int index) { ShowPage(index); }
    // Back to the keyboard's standard size, place and look; labels off.
    void ResetKeyboardSettings();
    // A keyboard-size preset: the number of keys it stands for.
    void KeyboardPresetButtonAction(int keys);
    void CloseAction() override;
};
