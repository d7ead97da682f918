#pragma once
// Creates, moves and removes the falling note objects.

#include "platform/scene.h"

class NoteAnimation : public Component {
  public:
    static inline Handle<NoteAnimation> Instance;

    void Awake() override;
    void SetNotesUVOffset() {}
    void SetAllNotesColor() {}
};
