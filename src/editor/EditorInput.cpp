#include "editor/EditorInput.h"

#include "app/SceneSingleton.h"
#include "editor/NoteObject.h"
#include "editor/NoteOperations.h"
#include "platform/devices/input.h"
#include "visuals/notes/Note.h"

bool EditorInput::ShiftHeld() { return Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift); }
bool EditorInput::AltHeld() { return Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt); }

namespace {
enum Kind { Press, Drag, ClickRelease, Release, Hover, Exit };
}

void EditorPointerEvents::Update() { Route(); }

void EditorPointerEvents::Raise(BoxCollider* target, int kind) {
    if (!target) return;
    NoteOperations* ops = NoteOperations::Instance.Get();
    if (ops && target == ops->MIDIEditorCollider.Get()) {
        switch (kind) {
            case Press: ops->OnAreaPress(); break;
            case Drag: ops->OnAreaDrag(); break;
            case ClickRelease: ops->OnAreaClickRelease(); break;
            case Release: ops->OnAreaRelease(); break;
            default: break;
        }
        return;
    }
    Handle<NoteObject> note = target->GetComponent<NoteObject>();
    if (!note) return;
    switch (kind) {
        case Press: note->OnPress(); break;
        case Drag: note->OnDrag(); break;
        case ClickRelease: note->OnClickRelease(); break;
        case Release: note->OnRelease(); break;
        case Hover: note->OnHover(); break;
        case Exit: note->OnExit(); break;
    }
}

void EditorPointerEvents::Route() {
    NoteOperations* ops = NoteOperations::Instance.Get();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!ops || !s) return;
    BoxCollider* hit = s->MIDIEditingOn ? ops->FirstColliderAtPointer() : nullptr;
    if (hovered_.Get() != hit) {
        Raise(hovered_.Get(), Exit);
        hovered_ = Handle<BoxCollider>(hit);
    }
    const bool press = Input::GetMouseButtonDown(0) && hit;
    // A held gesture steps before the hover: its first step marks the note as dragged, so the
    // hover cannot choose another operation for the note half way through the gesture.
    if (!press && Input::GetMouseButton(0) && pressed_) Raise(pressed_.Get(), Drag);
    Raise(hovered_.Get(), Hover);
    if (press) {
        pressed_ = Handle<BoxCollider>(hit);
        Raise(hit, Press);
    }
    if (Input::GetMouseButtonUp(0) && pressed_) {
        BoxCollider* target = pressed_.Get();
        pressed_ = nullptr;
        if (hit == target) Raise(target, ClickRelease);
        // The click release may have rebuilt the notes; the release goes to the pressed object
        // while it still stands.
        Raise(target, Release);
    }
}
