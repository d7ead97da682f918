#pragma once
// The note texture settings panel of the phone layout: the texture, its placement, colour, emboss and
// cut-out.

#include "ui/settings_panels/FixedSettingsPanel.h"

class NoteTextureSettings : public FixedSettingsPanel {
  public:
    // The tab bar's choice: the page of that index.
    void NoteTextureSettingsControlAction(int index) { ShowPage(index); }
    // The reset button.
    void ResetNoteTextureSettingsAction();
    void CloseAction() override;
};
