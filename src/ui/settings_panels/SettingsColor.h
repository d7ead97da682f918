#pragma once
// The colour settings panel, as far as the media hub calls it; it does nothing until the panel lands.

#include "platform/core/scene.h"

class SettingsColor : public Component {
  public:
    // Rebuilds the track colour rows for NumberOfTracks.
    void UpdateNumberOfTracksUI(bool /*unused*/) {}
    // The timed-colour list's row choice and time edit.
    void ColorSaveSelected(int /*row*/) {}
    void ColorTimeInputFieldEdited(int /*row*/) {}
};
