#pragma once
// The note settings panel of the phone layout: five tabs (notes, lighting, outline, labels, bar
// lines); the rows that only 2D or only 3D notes use show with their dimension.

#include "ui/settings_panels/FixedSettingsPanel.h"

class NoteSettings : public FixedSettingsPanel {
  public:
    // Buttons to the labels and outline tabs, dimmed while those are off; the outline one for 2D notes only.
    Handle<Button> NoteLabelsButton, NoteOutlineButton;
    void Start() override;
    // Every value shown (two decimals), the always-shown switches set and the 2D and 3D rows
    // following NoteDimensions; writes nothing.
    void SetControls() override;
    // Tab 0 notes, 1 lighting, 2 outline, 3 labels, 4 bar lines; another index shows none.
    void NoteSettingsControlAction(int index);
    // The reset button.
    void ResetNoteSettingsAction();
    void TabAction(int index) override { NoteSettingsControlAction(index); }
    void CloseAction() override;
};

// The panel's template "UI/Note Settings Prefab".
Handle<GameObject> BuildNoteSettingsPanel();
