#pragma once
// Creates, moves and removes the falling note objects.

#include "platform/scene.h"

class NoteAnimation : public Component {
  public:
    static inline Handle<NoteAnimation> Instance;

    void Awake() override;
    void SetNotesUVOffset() {}
    void SetAllNotesColor() {}

    // What the settings dispatcher, the preferences load and the resets call; they do nothing until
    // the note visuals land.
    Routine CreateNoteSprites() { co_return; }
    // True for 3D notes of shape "crystal", and for 2D "pianoRoll" or "outline" notes with outlines on.
    bool GetCreateOutlineSprite();
    void RemoveAllNotes() {}
    void SetWhiteKeyWidthFactor() {}
    void Update3DNoteSetup() {}
    Routine UpdateNoteDimensions(bool /*Redraw*/, bool /*ReopenNoteSettings*/) { co_return; }
};
