#pragma once
// The note settings panel of the phone layout: style, dimensions and shape, size, depth, opacity and the
// notes' lights, outline and labels.

#include "ui/settings_panels/FixedSettingsPanel.h"

class NoteSettings : public FixedSettingsPanel {
  public:
    // The tab bar's choice: the page of that index.
    void NoteSettingsControlAction(int index) { ShowPage(index); }
    // The reset button.
    void ResetNoteSettingsAction();
    void CloseAction() override;
};
