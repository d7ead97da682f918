// What the piano-roll editor and the sync panel use of the note objects: redrawing a note in place,
// its hit box, reselection, and the sync panel's strip of flat bars.

#include "app/SceneSingleton.h"
#include "editor/NoteObject.h"
#include "editor/NoteOperations.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteBatch.h"

// Redraws an edited note in place, carries selection over to rebuilt notes, and fills the sync
// panel with flat bars. An edit takes the note out of its batch, stores the new time and pitch,
// then derives size, position, sprites, hit box and colour in that order, since later steps read
// what earlier ones wrote, and finally batches it again. Selection is matched by track and event
// index, not by object. The panel's bars are built from the sequencer's tracks as UI objects with
// their own Note and NoteObject, and do not pass through the sizing steps of an edit.
void NoteAnimation::UpdateNote(Note& n, float startTime, float duration, int pitch, bool /*editFlag*/,
                               bool refreshSprites) {
    const SceneSingleton* s = Scene();
    if (!s) return;
    // A re-timed note leaves the batch and joins it again with its new time and size.
    if (n.batched && noteBatch) noteBatch->Remove(n, false);
    n.startTime = startTime;
    // Length is speed times duration: 2 units per second for 0.5 s gives 1.
    // SetNotePositionVariables later overwrites it with the length really drawn.
    n.noteDrawLength = s->physicalAnimationSpeed * duration;
    n.noteDuration = duration;
    // A negative pitch means keep the present one. It must be set before sizing, which treats
    // white and black keys differently.
    if (pitch >= 0) n.pitch = static_cast<float>(pitch);
    SetNoteDrawWidthHeight(n);
    SetNotePositionVariables(n);
    UpdateNoteSpriteRenderers(n, refreshSprites);
    SetNoteChildPositions(n);
    UpdateNoteOutline(n);
    // Reads the body's local position, so it comes after the children have been placed.
    if (n.boxCollider) UpdateBoxCollider(n);
    // Full body, no trace, and -1 to leave a circle's label colour alone.
    SetNoteColor(n, 1, 0, -1);
    BatchNote(n);
}

void NoteAnimation::UpdateBoxCollider(Note& n) {
    if (!n.boxCollider) return;
    const Vector3 body = n.note ? n.note->transform()->localPosition : Vector3{};
    // The hit box reaches 0.05 past the drawn note on each side and follows the body, which is
    // offset from its container.
    n.boxCollider->size = {n.drawWidth + 0.1f, n.drawHeight + 0.1f, 1};
    n.boxCollider->center = {body.x, body.y, 0};
}

// The entries may be other objects than the notes now on screen, but they must still be alive,
// because their fields are read here.
void NoteAnimation::RestoreSelection(const std::vector<Note*>& list) {
    if (!notes) return;
    for (Transform* child : notes->transform()->children()) {
        Handle<Note> n = child->gameObject()->GetComponent<Note>();
        if (!n) continue;
        for (const Note* entry : list) {
            if (n->track != entry->track || n->eventIndex != entry->eventIndex) continue;
            n->Selected = true;
            // The mouse operation is carried over before Select runs, so a drag in progress can go
            // on with the new object.
            if (n->noteObjectComponent && entry->noteObjectComponent)
                n->noteObjectComponent->mouseOperation = entry->noteObjectComponent->mouseOperation;
            NoteObject::Select(*n);
        }
    }
}

void NoteAnimation::DeselectAllNotes() {
    if (!notes) return;
    for (Transform* child : notes->transform()->children())
        if (Handle<NoteObject> o = child->gameObject()->GetComponent<NoteObject>()) o->Deselect();
}

// The old bars are removed before the sequencer is checked, so the strip ends up empty when
// nothing is loaded. endTime must be later than startTime, as their difference is a divisor in
// DrawNoteForTrack.
void NoteAnimation::DrawMIDITrack(GameObject* parent, float width, float height, float startTime, float endTime) {
    if (!parent) return;
    RemoveAllChildren(parent);
    MIDIControl* m = Midi();
    if (!m || !m->sequencer || !m->sequencer->tracks) return;
    const float window = endTime - startTime;
    for (const MidiTrack& track : *m->sequencer->tracks) {
        for (const MidiEventPtr& e : track) {
            if (e->CommandCode() != MidiCommandCode::NoteOn) continue;
            EventPtr<NoteOnEvent> on = EventCast<NoteOnEvent>(e);
            // A note without an end event has no span to test against the window, so it is left
            // out.
            if (!on || !on->OffEvent()) continue;
            // Notes that overlap the window partly count too: for 10 to 20, a note from 8 to 12 is
            // drawn and one starting at 20 is not.
            if (on->StartTime < endTime && on->OffEvent()->StartTime >= startTime)
                DrawNoteForTrack(on, on->Duration, parent, window, width, height, startTime);
            // Events stand in time order: nothing later in this track reaches the window.
            if (on->StartTime > endTime) break;
        }
    }
}

void NoteAnimation::DrawNoteForTrack(const EventPtr<NoteOnEvent>& noteOn, float duration, GameObject* parent,
                                     float window, float width, float height, float startTime) {
    Handle<GameObject> container = CreateUIObject("Note Container");
    Handle<Note> n = container->AddComponent<Note>();
    // The flag and the entry in activeNotes_ belong together and are set as a pair.
    n->listedActive = true;
    activeNotes_.push_back(n);
    Handle<NoteObject> editor = container->AddComponent<NoteObject>();
    Handle<GameObject> body = CreateUIObject("Note");
    Handle<UIImage> image = body->AddComponent<UIImage>();
    n->note = body;
    n->noteContainer = container;
    n->noteOnEvent = noteOn;
    n->timeCreated = static_cast<float>(Time::realtimeSinceStartup());
    n->noteObjectComponent = editor;
    editor->NoteComponent = n;
    n->velocity = static_cast<float>(noteOn->Velocity());
    // MIDI note 21 is the lowest piano key, so it becomes key 0 and middle C, 60, becomes 39.
    n->pitch = static_cast<float>(noteOn->GetNoteNumber() - 21);
    n->startTime = noteOn->StartTime;
    body->transform()->SetParent(container->transform(), false);
    container->transform()->SetParent(parent->transform(), false);
    n->spriteScaler = 1;
    // Time is scaled to the strip: 0.5 s in a 10 s window 200 wide gives a length of 10.
    const float L = duration / window * width;
    n->noteDrawLength = L;
    n->noteDuration = duration;
    n->drawWidth = L;
    n->drawHeight = height / 88;
    // The container stands at the start time, so the body's middle lies half a length to its
    // right.
    n->notePositionX = L * 0.5f;
    n->notePositionY = 0;
    RectTransform* bodyRect = GetRect(body.Get());
    bodyRect->SetAnchoredPosition({n->notePositionX, n->notePositionY});
    // At least 2 units both ways, so that very short notes and low strips still show.
    bodyRect->SetSizeDelta({std::max(L, 2.0f), std::max(height / 88, 2.0f)});
    // Times and pitches count from the area's bottom-left corner.
    RectTransform* containerRect = GetRect(container.Get());
    containerRect->SetAnchors({0, 0}, {0, 0});
    // For a start of 12 in a window from 10 to 20 and a width of 200, x is 40. Key 39 in a height
    // of 176 gives y of 79, the middle of its row.
    containerRect->SetAnchoredPosition({(noteOn->StartTime - startTime) / window * width, (n->pitch + 0.5f) / 88 * height});
    const UIManager* ui = UIManager::Instance.Get();
    image->color = ui ? ui->UIBlueColorBright : Color(1, 1, 1, 1);
}
