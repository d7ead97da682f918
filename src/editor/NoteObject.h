#pragma once
// The editor behaviour of one falling note: its selection look, the sound of the note while it is
// pressed, and the gestures on it (select, move, stretch its start or end).

#include <string>

#include "platform/render/math.h"
#include "platform/core/scene.h"

class Note;
class NoteAnimation;
class NoteOperations;
class UIManager;

class NoteObject : public Component {
  public:
    Handle<Note> NoteComponent;
    Handle<::NoteAnimation> NoteAnimation;
    Handle<::NoteOperations> NoteOperations;
    Handle<::UIManager> UIManager;

    // What a drag of this note does: "move", "leftEdge", "rightEdge", "topEdge", "bottomEdge" or "".
    std::string mouseOperation;
    Vector3 lastDragPosition{0, 0, 0};
    Vector3 pressPosition{0, 0, 0};
    bool IsEditingMIDI = false;
    float lastKeyDelta = 0;

    // The selection flag and look of any note object, with or without a NoteObject.
    static void Select(Note& note);
    static void Deselect(Note& note);
    void Select();
    void Deselect();
    // Deselects every note, then selects this one.
    void SelectAction();
    void SetMouseOperation();
    void PlayNotePitch();
    void StopNotePitch();

    // Pointer events on the note's collider.
    void OnPress();
    void OnDrag();
    void OnClickRelease();
    void OnRelease();
    void OnHover();
    void OnExit();

  private:
    Note* NoteOf() const;
};
