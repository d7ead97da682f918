#include "editor/NoteOperations.h"

void NoteOperations::Awake() {
    TakeSingleton(Instance, this);
}
