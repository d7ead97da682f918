/*
 * Turns the mouse position into a time and a pitch on the piano roll and, from presses, drags and
 * releases there, adds notes, selects them or sets the time bar. Positions start at PointerPoint;
 * PosToTime and PosToPitch convert them for the current animation direction, and CanEditAtPointer
 * limits where notes may be placed. A press picks drawing or selecting, later drags continue it
 * through SelectionDragStart, IsAddingNote and the AddingNote fields, and OnAreaRelease ends it,
 * saving if a note was drawn. OnAreaClickRelease must come before OnAreaRelease, which clears the
 * IsSelectingNotes flag it tests.
 */
#include <cmath>

#include "app/SceneSingleton.h"
#include "editor/EditorInput.h"
#include "editor/NoteObject.h"
#include "editor/NoteOperations.h"
#include "platform/devices/input.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/render/scene.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {
float KeyboardTop() {
    KeyboardAnimation* k = KeyboardAnimation::Instance.Get();
    return k ? k->keyboardTop : 0;
}
bool OverUI() {
    UIManager* ui = UIManager::Instance.Get();
    return ui && ui->isOverUI();
}
}  // namespace

// World coordinates with z dropped, so they compare directly with note and collider bounds.
// Without a main camera the raw screen position comes back instead.
Vector3 NoteOperations::PointerPoint() const {
    const ::SceneSingleton* s = Scene();
    const Vector3 screen{Input::MouseX(), Input::MouseY(), 0};
    if (s && s->mainCamera) {
        const Vector3 w = s->mainCamera->ScreenToWorldPoint(screen);
        return {w.x, w.y, 0};
    }
    return screen;
}

// Distance divided by speed gives seconds from a reference time. "right" and "up" count back from
// the sequencer's time, so points farther along are earlier; "left" and "down" count from
// PianoRollToEventTime and grow later. No scene or an unknown direction gives 0.
float NoteOperations::PosToTime() const {
    const ::SceneSingleton* s = Scene();
    MidiSequencer* seq = Main();
    if (!s) return 0;
    const Vector3 p = PointerPoint();
    const float v = s->physicalAnimationSpeed;
    const float T = seq ? static_cast<float>(seq->time) : 0;
    const float P = PianoRollToEventTime();
    const std::string& dir = s->AnimationDirection;
    if (dir == "right") {
        const float L = NoteAnimation ? NoteAnimation->GetHorizontalLeftBoundary() : 0;
        return (L - p.x) / v + T;
    }
    if (dir == "left") {
        const float L = NoteAnimation ? NoteAnimation->GetHorizontalLeftBoundary() : 0;
        return P + (p.x - L) / v;
    }
    // With T 10, the keyboard top at 2, speed 2 and the pointer at y 5, the time is 10 - 3 / 2 =
    // 8.5.
    if (dir == "up") return T - (p.y - KeyboardTop()) / v;
    // Measured down from the buffered top edge: with P 20, delay 3, scene height 10, buffer 1,
    // speed 2 and y 7, the time is 23 - 4 / 2 = 21.
    if (dir == "down") return P + s->pianoRollDelay - (s->sceneHeight + s->PianoRollDistanceBuffer - p.y) / v;
    return 0;
}

// Finds a key number counted from 1 and adds 20, so key 1 is MIDI note 21. The result isn't
// clamped; CanEditAtPointer rejects pointers beyond the 88 keys.
int NoteOperations::PosToPitch() const {
    const ::SceneSingleton* s = Scene();
    if (!s) return 0;
    const Vector3 p = PointerPoint();
    float k;
    if (s->AnimationDirection == "right" || s->AnimationDirection == "left") {
        k = 88 * (p.y - (s->sceneHeight - s->animationHeight)) / s->animationHeight + 1;
    } else {
        const float o = s->MIDIEditingOn ? 0 : s->KeyboardHorizontalOffset * s->sceneWidth;
        // The offset marks the middle of the keyboard. With width 88, offset 0 and x 10.3, k is
        // 10.3 + 44.5 = 54.8, which rounds to key 55, note 75.
        k = 44 * (p.x - o) / (0.5f * s->animationWidth) + 0.5f + 44;
    }
    return static_cast<int>(std::nearbyint(static_cast<double>(k))) + 20;
}

bool NoteOperations::CanEditAtPointer() const {
    const ::SceneSingleton* s = Scene();
    MidiSequencer* seq = Main();
    if (!s) return false;
    const float t = PosToTime();
    const int p = PosToPitch();
    const double T = seq ? seq->time : 0;
    // For "right" and "up" the editable side is the time already played; for the other directions
    // it is the time still to come. The current time itself passes in both.
    if (s->AnimationDirection == "right" || s->AnimationDirection == "up") {
        if (static_cast<double>(t) > T) return false;
    } else if (T > static_cast<double>(t)) {
        return false;
    }
    return p >= 21 && p <= 108;
}

void NoteOperations::PlaceAreaCollider() const {
    const ::SceneSingleton* s = Scene();
    if (!s || !MIDIEditorCollider) return;
    MIDIEditorCollider->center = {0, s->sceneHeight - s->animationHeight * 0.5f, 0};
    MIDIEditorCollider->size = {s->sceneWidth, s->animationHeight, 1};
}

// Notes are tested before the area collider, so a hit on the area means that no active note lies
// under the pointer. The bounds use local position plus collider centre without scale, which
// matches the pointer as long as the parents stay at the origin, unscaled.
BoxCollider* NoteOperations::FirstColliderAtPointer() const {
    const Vector3 p = PointerPoint();
    GameObject* parent = notes.Get();
    if (parent) {
        const auto& children = parent->transform()->children();
        // The note drawn last stands in front.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            GameObject* go = (*it)->gameObject();
            if (!go->activeInHierarchy()) continue;
            Handle<BoxCollider> box = go->GetComponent<BoxCollider>();
            if (!box) continue;
            const Vector3 c = go->transform()->localPosition;
            if (std::fabs(p.x - (c.x + box->center.x)) <= box->size.x * 0.5f &&
                std::fabs(p.y - (c.y + box->center.y)) <= box->size.y * 0.5f)
                return box.Get();
        }
    }
    // Refreshed before each test because the scene's size and the animation height feed its
    // bounds.
    PlaceAreaCollider();
    if (MIDIEditorCollider) {
        const BoxCollider& a = *MIDIEditorCollider;
        const Vector3 origin = a.transform()->localPosition;
        if (std::fabs(p.x - (origin.x + a.center.x)) <= a.size.x * 0.5f &&
            std::fabs(p.y - (origin.y + a.center.y)) <= a.size.y * 0.5f)
            return MIDIEditorCollider.Get();
    }
    return nullptr;
}

void NoteOperations::AddMouseNote() {
    const bool e = CanEditAtPointer();
    const float t = PosToTime();
    const int p = PosToPitch();
    if (t >= 0 && e) AddNote(p, t, 0.05f, AddNoteTrack, AddNoteChannel, 100, true);
}

// Reshapes the note begun by the press, in memory only. The start and end fields aren't changed
// here, so each step is worked out from the original press, and the note can grow either way and
// shrink back.
void NoteOperations::AddNoteDrag() {
    if (!CanEditAtPointer() || !AddingNoteOn || !AddingNoteOff) return;
    float t = PosToTime();
    if (t < 0) t = 0.01f;
    const int p = PosToPitch();
    const int64_t k = TicksOf(t);
    const float S = AddingNoteStartTime, E = AddingNoteEndTime;
    float start, end;
    int64_t startTicks, endTicks;
    // With S 2 and E 2.05, a pointer at 1.5 gives 1.5 to 2.05, at 2.03 keeps 2 to 2.05, and at 3
    // gives 2 to 3. Ticks and seconds are chosen together so that they stay in step.
    if (t < S) {
        start = t, startTicks = k, end = E, endTicks = AddingNoteEndTicks;
    } else if (t < S + 0.05f) {
        start = S, startTicks = AddingNoteStartTicks, end = E, endTicks = AddingNoteEndTicks;
    } else {
        start = S, startTicks = AddingNoteStartTicks, end = t, endTicks = k;
    }
    AddingNoteOn->AbsoluteTime = startTicks;
    AddingNoteOn->SetChannel(AddNoteChannel);
    AddingNoteOn->SetNoteNumber(p);
    AddingNoteOn->StartTime = start;
    AddingNoteOff->AbsoluteTime = endTicks;
    AddingNoteOff->SetChannel(AddNoteChannel);
    AddingNoteOff->SetNoteNumber(p);
    AddingNoteOff->StartTime = end;
    AddingNoteOn->Duration = end - start;
    if (::MIDIControl* m = Midi()) m->RedrawVisuals(false, true, false, true);
}

void NoteOperations::StartNoteSelectionDrag() {
    const ::SceneSingleton* s = Scene();
    if (!s || !s->MIDIEditingOn) return;
    const Vector3 p = PointerPoint();
    SelectionDragStart = {p.x, p.y};
}

void NoteOperations::NoteSelectionDragAction() {
    const Vector3 p = PointerPoint();
    const Vector2 s = SelectionDragStart;
    const float dx = p.x - s.x, dy = p.y - s.y;
    // A small tremor during a click stays below this distance, so OnAreaClickRelease can still
    // place the time bar.
    if (std::sqrt(dx * dx + dy * dy) > 0.02f)
        if (::UIManager* ui = ::UIManager::Instance.Get()) ui->IsSelectingNotes = true;
    // Works for a drag in any direction: from (4, 5) to (1, 7) the left is 1, the bottom 5, the
    // width 3 and the height 2.
    const float left = std::fmin(p.x, s.x), bottom = std::fmin(p.y, s.y);
    const float width = std::fabs(dx), height = std::fabs(dy);
    const float right = left + width, top = bottom + height;
    if (SelectionBox) {
        if (Handle<SpriteRenderer> box = SelectionBox->GetComponent<SpriteRenderer>()) box->size = {width, height};
        SelectionBox->transform()->localPosition = {left + width / 2, bottom + height / 2, 0};
        SelectionBox->transform()->localScale = {1, 1, 1};
        SelectionBox->SetActive(true);
    }
    const bool alt = EditorInput::AltHeld();
    const bool shift = EditorInput::ShiftHeld();
    if (GameObject* parent = notes.Get()) {
        for (Transform* child : parent->transform()->children()) {
            Handle<Note> n = child->gameObject()->GetComponent<Note>();
            if (!n) continue;
            Handle<NoteObject> o = child->gameObject()->GetComponent<NoteObject>();
            const float nl = n->GetLeftBoundary(), nr = n->GetRightBoundary();
            const float nb = n->GetBottomBoundary(), nt = n->GetTopBoundary();
            // Strict comparisons: a note that merely touches the rectangle's edge is outside.
            const bool overlaps = nr > left && nl < right && nt > bottom && nb < top;
            // A plain drag replaces the selection, Shift keeps notes outside the rectangle, and
            // Alt removes those inside. Selected is read before it changes, so a pitch starts or
            // stops on a change and not at every drag step.
            if (overlaps && !alt) {
                if (!n->Selected && o) o->PlayNotePitch();
                NoteObject::Select(*n);
            } else if (overlaps) {
                if (n->Selected && o) o->StopNotePitch();
                NoteObject::Deselect(*n);
            } else if (!alt && !shift) {
                if (n->Selected && o) o->StopNotePitch();
                NoteObject::Deselect(*n);
            }
        }
    }
    SelectionUpdated();
}

void NoteOperations::NoteDragEdgeOperation(const std::string& edge, float dt) {
    Log("NoteDragEdgeOperation - Edge: " + edge + " TimeDiff: " + Numbers::FormatFloat(dt));
    const ::SceneSingleton* s = Scene();
    if (!s) return;
    const std::string& dir = s->AnimationDirection;
    // The edge that stands for the note's start depends on the direction of travel; other edge
    // names do nothing.
    const char* startEdge = nullptr;
    const char* endEdge = nullptr;
    if (dir == "down") startEdge = "bottomEdge", endEdge = "topEdge";
    else if (dir == "up") startEdge = "topEdge", endEdge = "bottomEdge";
    else if (dir == "left") startEdge = "leftEdge", endEdge = "rightEdge";
    else if (dir == "right") startEdge = "rightEdge", endEdge = "leftEdge";
    else return;
    if (edge == startEdge)
        OperateOnSelectedNotes(NoteOperationType::DragStart, dt, -1, 0, 0);
    else if (edge == endEdge)
        OperateOnSelectedNotes(NoteOperationType::DragEnd, dt, -1, 0, 0);
}

void NoteOperations::OnAreaPress() {
    const ::SceneSingleton* s = Scene();
    if (!s || !s->MIDIEditingOn) return;
    // The second test matters when there is no area collider: a miss returns null too, and the two
    // would compare equal.
    if (FirstColliderAtPointer() == MIDIEditorCollider.Get() && MIDIEditorCollider) {
        if (s->AddNotesOn)
            AddMouseNote();
        else if (!isDraggingMinimizeBar)
            StartNoteSelectionDrag();
    }
    SelectionUpdated();
}

void NoteOperations::OnAreaDrag() {
    const ::SceneSingleton* s = Scene();
    if (!s) return;
    if (s->MIDIEditingOn && !s->AddNotesOn && !OverUI() && !isDraggingMinimizeBar) NoteSelectionDragAction();
    if (IsAddingNote) AddNoteDrag();
}

void NoteOperations::OnAreaClickRelease() {
    const ::SceneSingleton* s = Scene();
    ::UIManager* ui = ::UIManager::Instance.Get();
    if (!s || !s->MIDIEditingOn || OverUI() || !CanEditAtPointer() || (ui && ui->IsSelectingNotes)) return;
    BoxCollider* hit = FirstColliderAtPointer();
    if (!hit || s->AddNotesOn) return;
    if (hit == MIDIEditorCollider.Get()) {
        // Placed first, then given its time; TimeBarTime must differ from -1 for the bar to
        // reappear when the editor's interface is refreshed.
        if (ui) ui->UpdateEditorTimeBar(true);
        TimeBarTime = PosToTime();
    }
}

void NoteOperations::OnAreaRelease() {
    if (::UIManager* ui = ::UIManager::Instance.Get()) ui->IsSelectingNotes = false;
    if (SelectionBox) SelectionBox->SetActive(false);
    AddingNoteOn.Reset();
    AddingNoteOff.Reset();
    // The drag changed just the live events; the file is written once, here.
    if (IsAddingNote) SortAndSaveMIDI();
    IsAddingNote = false;
}
