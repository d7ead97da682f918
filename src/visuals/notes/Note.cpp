/*
 * Computes a note body's edges from its container's place, the body's offset and the drawn size,
 * and takes a destroyed note out of the batch.
 */
#include "visuals/notes/Note.h"

#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteBatch.h"

namespace {
Vector3 ContainerPosition(const Note& n) {
    return n.noteContainer ? n.noteContainer->transform()->localPosition : n.transform()->localPosition;
}
Vector3 BodyPosition(const Note& n) {
    return n.note ? n.note->transform()->localPosition : Vector3{};
}
}  // namespace

// A container at x = 3, a body at 0.5 and a drawWidth of 2 span 2.5 to 4.5.
float Note::GetLeftBoundary() const {
    return ContainerPosition(*this).x - drawWidth * 0.5f + BodyPosition(*this).x;
}
float Note::GetRightBoundary() const {
    return ContainerPosition(*this).x + drawWidth * 0.5f + BodyPosition(*this).x;
}
float Note::GetBottomBoundary() const {
    return ContainerPosition(*this).y - drawHeight * 0.5f + BodyPosition(*this).y;
}
float Note::GetTopBoundary() const {
    return ContainerPosition(*this).y + drawHeight * 0.5f + BodyPosition(*this).y;
}

void Note::OnDestroy() {
    if (!batched) return;
    // The manager or its batch may already be gone; then just the flag is cleared.
    if (NoteAnimation* na = NoteAnimation::Instance.Get())
        if (na->noteBatch) na->noteBatch->Remove(*this, false);
    batched = false;
}
