#pragma once
// The piano-roll note editor's operations on the loaded notes.

#include "midi/NoteOnEvent.h"
#include "platform/scene.h"

class NoteOperations : public Component {
  public:
    static inline Handle<NoteOperations> Instance;

    void Awake() override;

    // World units per second at which the whole piece fits the note area.
    float SpeedForWholePiece = 0;
    void CalculatePhysicalSpeedForWholePiece() {}
    // What the piece change calls; it does nothing until the editor lands.
    void ResetUndoState() {}
    // The saved selection a seek restores; empty until the editor lands.
    bool InSavedSelection(const NoteOnEvent* /*on*/) const { return false; }
    void RestoreSavedSelection() {}
};
