#pragma once
// The note texture settings panel of the phone layout: three tabs (the texture file and its placing,
// its colour, its emboss and cut-out effects).

#include "ui/settings_panels/FixedSettingsPanel.h"

class NoteTextureSettings : public FixedSettingsPanel {
  public:
    // Every value shown with two decimals; writes nothing.
    void SetControls() override;
    // Tab 0 texture, 1 colour, 2 effects (another index shows none), then every value shown.
    void NoteTextureSettingsControlAction(int index);
    // The file chooser's Confirm with the chosen file (none: the chooser only closes): the piece
    // saved and the texture loaded, with no undo step.
    void NoteTextureConfirmAction(const std::string& name);
    // The reset button.
    void ResetNoteTextureSettingsAction();
    void TabAction(int index) override { NoteTextureSettingsControlAction(index); }
    void CloseAction() override;
};

// The panel's template "UI/Note Texture Settings Prefab".
Handle<GameObject> BuildNoteTextureSettingsPanel();
