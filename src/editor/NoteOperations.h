#pragma once
// The piano-roll note editor's operations on the loaded notes.

#include "platform/scene.h"

class NoteOperations : public Component {
  public:
    static inline Handle<NoteOperations> Instance;

    void Awake() override;
};
