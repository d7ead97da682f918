#include "visuals/notes/NoteAnimation.h"

void NoteAnimation::Awake() {
    TakeSingleton(Instance, this);
}
