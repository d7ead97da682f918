#pragma once
// The colour settings panel, as far as the media hub calls it; it does nothing until the panel lands.

#include <array>

#include "platform/core/scene.h"
#include "platform/ui/ui.h"

class SettingsColor : public Component {
  public:
    // ColorPreviewLabel1 to ColorPreviewLabel12: the names of the twelve pitch classes in the key.
    std::array<Handle<Label>, 12> ColorPreviewLabels;
    // Rebuilds the track colour rows for NumberOfTracks.
    void UpdateNumberOfTracksUI(bool /*unused*/) {}
    // The timed-colour list's row choice and time edit.
    void ColorSaveSelected(int /*row*/) {}
    void ColorTimeInputFieldEdited(int /*row*/) {}
};
