/*
 * Lets the pointer select, move and resize notes through the events that EditorPointerEvents
 * raises. A press settles the selection and chooses mouseOperation; each drag step then hands a
 * time difference, and for moves a key shift, to NoteOperations, which applies it to the
 * selection. OnRelease saves if a drag edited anything, and that save rebuilds the note objects.
 * IsDraggingNote on the UI manager links the handlers: it holds off hover and exit changes and
 * tells a click from a drag.
 */
#include "editor/NoteObject.h"

#include <cmath>

#include "app/SceneSingleton.h"
#include "editor/EditorButtons.h"
#include "editor/EditorInput.h"
#include "editor/NoteOperations.h"
#include "playback/MIDIControl.h"
#include "platform/render/scene.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

void WriteSelected(Renderer* renderer, float value) {
    if (!renderer) return;
    MaterialPropertyBlock block;
    // The current block is read first, because setting a fresh one would drop the renderer's other
    // properties.
    renderer->GetPropertyBlock(block);
    block.SetFloat("_Selected", value);
    renderer->SetPropertyBlock(block);
}

float KeyboardTop() {
    KeyboardAnimation* k = KeyboardAnimation::Instance.Get();
    return k ? k->keyboardTop : 0;
}

// The nearest integer of a single-precision value, halves to the even neighbour.
int RoundEven(float value) { return static_cast<int>(std::nearbyint(static_cast<double>(value))); }

}  // namespace

void NoteObject::Select(Note& note) {
    note.Selected = true;
    WriteSelected(note.noteSpriteRenderer.Get(), 1);
}

void NoteObject::Deselect(Note& note) {
    note.Selected = false;
    WriteSelected(note.noteSpriteRenderer.Get(), 0);
    WriteSelected(note.noteMeshRenderer.Get(), 0);
}

Note* NoteObject::NoteOf() const {
    if (NoteComponent) return NoteComponent.Get();
    Handle<Note> n = GetComponent<Note>();
    return n.Get();
}

void NoteObject::Select() {
    if (Note* n = NoteOf()) Select(*n);
}
void NoteObject::Deselect() {
    if (Note* n = NoteOf()) Deselect(*n);
}

void NoteObject::SelectAction() {
    if (::NoteAnimation* na = ::NoteAnimation::Instance.Get()) na->DeselectAllNotes();
    Select();
}

// Chooses between dragging an edge and moving the note by the pointer's distance to the two ends
// that lie along the time axis.
void NoteObject::SetMouseOperation() {
    Note* n = NoteOf();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    ::NoteOperations* ops = ::NoteOperations::Instance.Get();
    if (!n || !s || !ops) return;
    // At such a low speed edges are not offered, and the note can only be moved.
    if (s->physicalAnimationSpeed < 0.5f) {
        mouseOperation = "move";
        return;
    }
    const Vector3 p = ops->PointerPoint();
    float a, b;
    const char* first;
    const char* second;
    if (s->AnimationDirection == "right" || s->AnimationDirection == "left") {
        a = std::fabs(p.x - n->GetLeftBoundary());
        b = std::fabs(p.x - n->GetRightBoundary());
        first = "leftEdge";
        second = "rightEdge";
    } else {
        a = std::fabs(p.y - n->GetTopBoundary());
        b = std::fabs(p.y - n->GetBottomBoundary());
        first = "topEdge";
        second = "bottomEdge";
    }
    // With ends at 1.00 and 3.00, a pointer at 1.02 is 0.02 from the first and picks it. On a note
    // so short that both ends are in reach, the nearer one wins and a tie goes to the second.
    if (a < 0.05f || b < 0.05f)
        mouseOperation = a < b ? first : second;
    else
        mouseOperation = "move";
}

void NoteObject::PlayNotePitch() {
    Note* n = NoteOf();
    MIDIControl* m = MIDIControl::Instance.Get();
    if (n && m) m->MIDINoteReceived(144, n->pitch, n->velocity, 0, false, 1, -1, -1, false, false, {}, true);
}

void NoteObject::StopNotePitch() {
    Note* n = NoteOf();
    MIDIControl* m = MIDIControl::Instance.Get();
    // Status 144 is a MIDI note-on, and a note-on with velocity 0 counts as a release, so this
    // silences what PlayNotePitch started.
    if (n && m) m->MIDINoteReceived(144, n->pitch, 0, 0, false, 1, -1, -1, false, false, {}, false);
}

void NoteObject::OnPress() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    ::UIManager* ui = ::UIManager::Instance.Get();
    ::NoteOperations* ops = ::NoteOperations::Instance.Get();
    Note* n = NoteOf();
    if (!s || !ops || !n) return;
    if (ui && ui->isOverUI()) return;
    if (!s->MIDIEditingOn || s->AddNotesOn) return;
    const Vector3 p = ops->PointerPoint();
    lastDragPosition = p;
    if (!(p.y > KeyboardTop())) return;
    // Stays fixed for the whole gesture as the origin of the key shift, while lastDragPosition
    // advances with each step to measure time.
    pressPosition = p;
    if (EditorInput::ShiftHeld()) {
        Select();
        PlayNotePitch();
    } else if (EditorInput::AltHeld()) {
        Deselect();
    } else {
        // A note that is already selected keeps the whole selection, so a group can be dragged by
        // one member. If no drag follows, OnClickRelease reduces the selection to this note.
        if (!n->Selected) SelectAction();
        PlayNotePitch();
    }
    SetMouseOperation();
    ops->SelectionUpdated();
}

void NoteObject::OnDrag() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    ::UIManager* ui = ::UIManager::Instance.Get();
    ::NoteOperations* ops = ::NoteOperations::Instance.Get();
    if (!s || !ops) return;
    // Being over the UI stops the step only if no operation was chosen, so a drag begun on a note
    // continues across a panel.
    if ((ui && ui->isOverUI() && mouseOperation.empty()) || s->isCreatingVideo || (ui && ui->CreateVideo)) return;
    if (!s->MIDIEditingOn || s->AddNotesOn) return;
    const Vector3 p = ops->PointerPoint();
    if (p.y < KeyboardTop()) return;
    if (ui) ui->IsDraggingNote = true;
    const float v = s->physicalAnimationSpeed;
    const std::string& dir = s->AnimationDirection;
    float dt = 0;
    int k = 0;
    if (dir == "right" || dir == "left") {
        // Distance divided by speed gives time: moving 0.2 at speed 2 is 0.1, negative when the
        // direction is "right".
        dt = (dir == "right" ? -(p.x - lastDragPosition.x) : (p.x - lastDragPosition.x)) / v;
        k = RoundEven(88 * (p.y - pressPosition.y) / s->animationHeight);
    } else if (dir == "up" || dir == "down") {
        dt = (dir == "up" ? -(p.y - lastDragPosition.y) : (p.y - lastDragPosition.y)) / v;
        // The 88 piano keys span the width: with a width of 22, moving 0.5 from the press point
        // gives a shift of 2 keys.
        k = RoundEven(88 * (p.x - pressPosition.x) / s->animationWidth);
    }
    IsEditingMIDI = true;
    if (mouseOperation.find("Edge") != std::string::npos) {
        ops->NoteDragEdgeOperation(mouseOperation, dt);
    } else if (mouseOperation == "move") {
        const bool changed = static_cast<float>(k) != lastKeyDelta;
        // The old pitch is silenced before the move and the new one played after it, because both
        // calls read the note's current pitch. An unchanged key shift causes no new sound.
        if (changed) StopNotePitch();
        ops->OperateOnSelectedNotes(NoteOperationType::Move, dt, -1, 0, k);
        if (changed) PlayNotePitch();
        lastKeyDelta = static_cast<float>(k);
    }
    lastDragPosition = {p.x, p.y, 0};
}

// Raised before OnRelease, so IsDraggingNote still tells whether this gesture was a drag; if it
// was, the selection stays as it is.
void NoteObject::OnClickRelease() {
    ::UIManager* ui = ::UIManager::Instance.Get();
    ::NoteOperations* ops = ::NoteOperations::Instance.Get();
    if (EditorInput::ShiftHeld())
        Select();
    else if (EditorInput::AltHeld())
        Deselect();
    else if (!(ui && ui->IsDraggingNote))
        SelectAction();
    if (ops) ops->SelectionUpdated();
    lastKeyDelta = 0;
}

void NoteObject::OnRelease() {
    ::UIManager* ui = ::UIManager::Instance.Get();
    mouseOperation.clear();
    if (IsEditingMIDI) {
        IsEditingMIDI = false;
        // The write-back rebuilds every note object, this one included.
        if (::NoteOperations* ops = ::NoteOperations::Instance.Get()) ops->SortAndSaveMIDI();
    }
    if (ui) ui->IsDraggingNote = false;
    lastKeyDelta = 0;
}

void NoteObject::OnHover() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    ::UIManager* ui = ::UIManager::Instance.Get();
    ::NoteOperations* ops = ::NoteOperations::Instance.Get();
    // Holding off during a drag keeps the operation chosen at the press, even as the pointer
    // passes over other parts of the note.
    if (!s || !ops || !s->MIDIEditingOn || s->AddNotesOn || (ui && ui->IsDraggingNote)) return;
    if (!(ops->PointerPoint().y >= KeyboardTop())) return;
    SetMouseOperation();
    if (!ui) return;
    if (mouseOperation.find("Edge") != std::string::npos)
        ui->SetCursor(CursorKind::DragEnd);
    else if (mouseOperation == "move")
        ui->SetCursor(CursorKind::Move);
    else
        ui->SetCursor(CursorKind::Default);
}

void NoteObject::OnExit() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    ::UIManager* ui = ::UIManager::Instance.Get();
    // During a drag the cursor is kept, although the pointer may slip off the note.
    if (!s || !ui || !s->MIDIEditingOn || ui->IsDraggingNote || s->AddNotesOn) return;
    ui->SetCursor(CursorKind::Default);
}
