#include "visuals/notes/Note.h"

namespace {
Vector3 ContainerPosition(const Note& n) {
    return n.noteContainer ? n.noteContainer->transform()->localPosition : n.transform()->localPosition;
}
Vector3 BodyPosition(const Note& n) {
    return n.note ? n.note->transform()->localPosition : Vector3{};
}
}  // namespace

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
