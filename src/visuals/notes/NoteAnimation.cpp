#include "visuals/notes/NoteAnimation.h"

#include "app/SceneSingleton.h"

void NoteAnimation::Awake() {
    TakeSingleton(Instance, this);
}

bool NoteAnimation::GetCreateOutlineSprite() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return false;
    if (s->NoteDimensions == "3D") return s->NoteShape3D == "crystal";
    return s->NoteOutlineOn && (s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline");
}
