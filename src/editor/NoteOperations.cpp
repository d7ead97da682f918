/*
 * Finds the selected notes, edits them and keeps the editor's toolbar in step with them. The
 * selection lives only as a flag on the note objects, so operations first collect the flagged ones
 * from the children of the notes parent. Edits then go through each note's note-on and its linked
 * note-off, which sit in the main sequencer's track lists. Times are held both in seconds and in
 * ticks, and the helpers here write the two together. The operations change the lists in memory
 * and refresh the picture, but they do not write the MIDI file; a command does that afterwards
 * with SortAndSaveMIDI.
 */
#include "editor/NoteOperations.h"

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "editor/EditorButtons.h"
#include "editor/EditorInput.h"
#include "editor/EditorTemplates.h"
#include "editor/NoteObject.h"
#include "midi/MidiEventComparer.h"
#include "midi/StableListSort.h"
#include "platform/core/color.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

NoteOperations::NoteOperations() { AddNoteChannel = 1; }

void NoteOperations::Awake() {
    // An object that does not get the singleton stops here, so the templates are not registered by
    // it and it gets no pointer event component of its own.
    if (!TakeSingleton(Instance, this)) return;
    RegisterEditorTemplates();
    // The platform has no collider events; this raises the editor's pointer events.
    gameObject()->AddComponent<EditorPointerEvents>();
}

// Fills in only what the scene left unset. The managers come first because the steps below read
// them: notes is taken from NoteAnimation, and the time bar is stored on UIManager.
void NoteOperations::Start() {
    if (!SceneSingleton) SceneSingleton = ::SceneSingleton::Instance;
    if (!MIDIControl) MIDIControl = ::MIDIControl::Instance;
    if (!UIManager) UIManager = ::UIManager::Instance;
    if (!KeyboardAnimation) KeyboardAnimation = ::KeyboardAnimation::Instance;
    if (!ParticleAnimation) ParticleAnimation = ::ParticleAnimation::Instance;
    if (!NoteAnimation) NoteAnimation = ::NoteAnimation::Instance;
    if (!notes && NoteAnimation) notes = NoteAnimation->notes;
    if (!MIDIEditorCollider) {
        Handle<GameObject> area = GameObject::Create("MIDI Editor Area", transform());
        MIDIEditorCollider = area->AddComponent<BoxCollider>();
    }
    if (!SelectionBox) {
        SelectionBox = GameObject::Create("Selection Box", transform());
        Handle<SpriteRenderer> box = SelectionBox->AddComponent<SpriteRenderer>();
        // Sliced drawing lets the rectangle be resized without stretching the sprite's border. The
        // box stays inactive until a selection drag needs it.
        box->drawMode = SpriteDrawMode::Sliced;
        box->color = Color(0.4117647f, 0.682353f, 1, 0.25f);
        SelectionBox->SetActive(false);
    }
    // The bar belongs to UIManager, so it is made here only when that manager exists and has no
    // bar yet.
    if (UIManager && !UIManager->EditorTimeBar) {
        Handle<GameObject> bar = GameObject::Create("Editor Time Bar", transform());
        bar->layer = 9;  // the bar lines' layer
        bar->AddComponent<SpriteRenderer>();
        bar->SetActive(false);
        UIManager->EditorTimeBar = bar;
    }
}

::SceneSingleton* NoteOperations::Scene() const {
    // The handle set on this component wins; the global instance is the fallback, so this also
    // works before Start has filled the handles.
    return SceneSingleton ? SceneSingleton.Get() : ::SceneSingleton::Instance.Get();
}
::MIDIControl* NoteOperations::Midi() const {
    return MIDIControl ? MIDIControl.Get() : ::MIDIControl::Instance.Get();
}
MidiSequencer* NoteOperations::Main() const {
    ::MIDIControl* m = Midi();
    return m ? m->sequencer.Get() : nullptr;
}
// Returns the sequencer's own lists, not a copy: what is erased or added through this pointer
// changes the loaded piece. Null when there is no sequencer or it has no lists.
std::vector<MidiTrack>* NoteOperations::Tracks() const {
    MidiSequencer* seq = Main();
    return seq && seq->tracks ? seq->tracks.get() : nullptr;
}

bool NoteOperations::ToolbarExists() const {
    ::UIManager* ui = UIManager ? UIManager.Get() : ::UIManager::Instance.Get();
    return ui && ui->MIDIEditorButtons && ui->EditorButtons;
}
void NoteOperations::RefreshToolbar() const {
    if (ToolbarExists()) ::UIManager::Instance->EditorButtons->SetControls();
}

int64_t NoteOperations::TicksOf(float seconds) const {
    MidiSequencer* seq = Main();
    if (!seq) return 0;
    return static_cast<int64_t>(seq->ConvertTimeToTicks(static_cast<double>(seconds)));
}

float NoteOperations::PianoRollToEventTime() const {
    // Takes the lead-in off the playback time. With trackTime 5 and a buffer of 2 the result is 3;
    // during the lead-in it is negative. A missing manager counts as 0.
    const ::SceneSingleton* s = Scene();
    const ::MIDIControl* m = Midi();
    return (m ? m->trackTime : 0) - (s ? s->MIDIStartTimeBuffer : 0);
}

// ---------------------------------------------------------------- selection

std::vector<Note*> NoteOperations::GetSelectedNotes() const {
    // Nothing is cached: each call scans the note objects and returns them in child order. The
    // pointers are plain ones, so they must not be kept past a rebuild of the note objects.
    std::vector<Note*> out;
    GameObject* parent = notes ? notes.Get() : (NoteAnimation ? NoteAnimation->notes.Get() : nullptr);
    if (!parent) return out;
    for (Transform* child : parent->transform()->children()) {
        Handle<Note> n = child->gameObject()->GetComponent<Note>();
        if (n && n->Selected) out.push_back(n.Get());
    }
    return out;
}

void NoteOperations::SelectionUpdated() {
    // One scan serves both updates, so the track marks and the velocity describe the same
    // selection.
    const std::vector<Note*> selection = GetSelectedNotes();
    UpdateTracksInSelection(&selection);
    UpdateAverageVelocity(&selection);
}

void NoteOperations::UpdateTracksInSelection(const std::vector<Note*>* list) {
    std::vector<Note*> own;
    if (!list) {
        own = GetSelectedNotes();
        list = &own;
    }
    // With no note selected all eight marks are set, so every track button shows at full strength.
    // With a selection all marks are cleared first and only the tracks found in it are set.
    TracksInSelection.fill(list->empty());
    for (const Note* n : *list) {
        const int t = static_cast<int>(n->track);
        // There are eight marks, so a note on track 8 or above leaves them unchanged instead of
        // writing past the array.
        if (n->track < 8 && t >= 0) TracksInSelection[static_cast<size_t>(t)] = true;
    }
    UpdateTrackButtons();
}

void NoteOperations::UpdateAverageVelocity(const std::vector<Note*>* list) {
    std::vector<Note*> own;
    if (!list) {
        own = GetSelectedNotes();
        list = &own;
    }
    // An empty selection would divide by zero. It keeps the last average, which is then shown
    // again.
    if (!list->empty()) {
        float sum = 0;
        for (const Note* n : *list) sum += n->velocity;
        const float mean = sum / static_cast<float>(list->size());
        // In the default rounding mode nearbyint takes a half to the even neighbour: a mean of
        // 64.5 gives 64 and 65.5 gives 66.
        AverageVelocity = static_cast<int>(std::nearbyint(static_cast<double>(mean)));
    }
    if (ToolbarExists()) ::UIManager::Instance->EditorButtons->ShowVelocity(AverageVelocity);
}

void NoteOperations::UpdateTrackButtons() {
    if (!ToolbarExists()) return;
    EditorButtons& bar = *::UIManager::Instance->EditorButtons;
    if (!bar.TrackButtons) return;
    std::vector<MidiTrack>* tracks = Tracks();
    const int n = tracks ? static_cast<int>(tracks->size()) : 0;
    const ::SceneSingleton* s = Scene();
    const auto& children = bar.TrackButtons->transform()->children();
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        GameObject* button = children[static_cast<size_t>(i)]->gameObject();
        // Shows one button more than there are tracks. With three tracks buttons 0 to 3 are
        // active, button 3 gets the grey look below, and later ones are hidden.
        button->SetActive(i <= n);
        if (button->transform()->childCount() == 0) continue;
        GameObject* face = button->transform()->GetChild(0)->gameObject();
        Handle<UIImage> image = face->GetComponent<UIImage>();
        Handle<Label> label = face->transform()->childCount() > 0
                                 ? face->transform()->GetChild(0)->gameObject()->GetComponent<Label>()
                                 : Handle<Label>();
        Color imageColor, labelColor;
        if (i == n) {
            imageColor = Color(0.4f, 0.4f, 0.4f, 0.4f);
            labelColor = Color(0.95f, 0.95f, 0.95f, 0.4f);
        } else {
            // Tracks past the colour table or the selection marks read as plain, unselected ones.
            Color base(1, 1, 1, 1);
            // The colour table repeats: with four colours, track 5 takes entry 1. White remains
            // only when the table is empty or there is no scene manager.
            if (s && !s->TrackColors.empty()) base = s->TrackColors[static_cast<size_t>(i) % s->TrackColors.size()];
            float h = 0, sat = 0, v = 0;
            Color::RGBToHSV(base, h, sat, v);
            const float alpha = (i < 8 && TracksInSelection[static_cast<size_t>(i)]) ? 1.0f : 0.5f;
            imageColor = Color::HSVToRGB(h, sat, v - 0.1f);
            imageColor.a = alpha;
            // The label keeps the track's hue but is paler and brighter than the face, so it can
            // be read on it. A base with saturation 0.8 and value 0.6 gives a face value of 0.5,
            // and a label with saturation 0.27 and value 0.9.
            labelColor = Color::HSVToRGB(h, sat - 0.53f, v + 0.3f);
            labelColor.a = alpha;
        }
        if (image) image->color = imageColor;
        if (label) label->color = labelColor;
    }
}

// ---------------------------------------------------------------- note operations

std::array<int, 2> NoteOperations::PlaceOf(const NoteOnEvent* on, int trackHint, int indexHint) const {
    // Searches from cheapest to dearest: the hinted slot, the rest of the hinted list, then all
    // lists. Hints go stale as soon as events are erased or sorted, so a slot counts only if it
    // holds this very event. Callers must check for -1 before they index with the result.
    std::vector<MidiTrack>* tracks = Tracks();
    if (!tracks || !on) return {-1, -1};
    if (trackHint >= 0 && trackHint < static_cast<int>(tracks->size())) {
        const MidiTrack& list = (*tracks)[static_cast<size_t>(trackHint)];
        if (indexHint >= 0 && indexHint < static_cast<int>(list.size()) &&
            list[static_cast<size_t>(indexHint)].Get() == on)
            return {trackHint, indexHint};
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].Get() == on) return {trackHint, static_cast<int>(i)};
    }
    for (size_t t = 0; t < tracks->size(); ++t) {
        const MidiTrack& list = (*tracks)[t];
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].Get() == on) return {static_cast<int>(t), static_cast<int>(i)};
    }
    return {-1, -1};
}

// Moves a note-on and its note-off together, in seconds and in ticks, using the given sequencer's
// tempo map. A negative noteNumber keeps the pitch. The events stay at their places in the list
// even when the new ticks belong elsewhere, so the list needs sorting before anything relies on
// its order.
void NoteOperations::UpdateEvents(const EventPtr<NoteOnEvent>& on, float start, float end, MidiSequencer& sequencer,
                                  int noteNumber) {
    on->EndTime = end;
    on->Duration = end - start;
    on->StartTime = start;
    on->AbsoluteTime = static_cast<int64_t>(sequencer.ConvertTimeToTicks(static_cast<double>(start)));
    if (noteNumber >= 0) on->SetNoteNumber(noteNumber);
    if (const EventPtr<NoteEvent>& off = on->OffEvent()) {
        off->EndTime = end;
        off->Duration = on->Duration;
        off->AbsoluteTime = static_cast<int64_t>(sequencer.ConvertTimeToTicks(static_cast<double>(end)));
        if (noteNumber >= 0) off->SetNoteNumber(noteNumber);
    }
}

void NoteOperations::UpdateNoteEvents(int /*track*/, const EventPtr<NoteOnEvent>& on, float start, float end,
                                      int noteNumber) {
    if (MidiSequencer* seq = Main()) UpdateEvents(on, start, end, *seq, noteNumber);
}

// Places outside the lists are ignored, so the {-1, -1} of a failed PlaceOf may be passed straight
// in. An event that is not a note-on, or has no note-off, is left alone too.
void NoteOperations::SetNoteEventTime(int track, int eventIndex, float start, float end) {
    std::vector<MidiTrack>* tracks = Tracks();
    if (!tracks || track < 0 || track >= static_cast<int>(tracks->size())) return;
    const MidiTrack& list = (*tracks)[static_cast<size_t>(track)];
    if (eventIndex < 0 || eventIndex >= static_cast<int>(list.size())) return;
    EventPtr<NoteOnEvent> on = EventCast<NoteOnEvent>(list[static_cast<size_t>(eventIndex)]);
    if (!on || !on->OffEvent()) return;
    const EventPtr<NoteEvent>& off = on->OffEvent();
    if (start > -1) {
        on->StartTime = start;
        on->AbsoluteTime = TicksOf(start);
    }
    if (end > -1) {
        off->StartTime = end;
        off->AbsoluteTime = TicksOf(end);
    }
    // The note-off's StartTime is the note's end, so the length follows whichever side moved. A
    // note from 2 to 4 s given start 3 and end -1 gets a duration of 1.
    on->Duration = off->StartTime - on->StartTime;
}

// Expects a note whose noteOnEvent is set; OperateOnSelectedNotes checks this first. The 21 turns
// a MIDI note number into a key index, as MIDI 21 is key 0. Selecting comes last so that the flag
// and look hold after the update.
void NoteOperations::Redraw(Note& n) {
    const EventPtr<NoteOnEvent>& on = n.noteOnEvent;
    if (::NoteAnimation* na = NoteAnimation ? NoteAnimation.Get() : ::NoteAnimation::Instance.Get())
        na->UpdateNote(n, on->StartTime, on->Duration, on->GetNoteNumber() - 21, true, false);
    NoteObject::Select(n);
}

void NoteOperations::OperateOnSelectedNotes(NoteOperationType operation, float dt, int targetTrack, int dv, int dk) {
    // Collected once before anything changes, so the loop works on a fixed set of notes.
    std::vector<Note*> selection = GetSelectedNotes();
    ::NoteAnimation* na = NoteAnimation ? NoteAnimation.Get() : ::NoteAnimation::Instance.Get();
    if (operation == NoteOperationType::Delete) {
        DeleteNoteEvents(selection);
    } else {
        std::vector<MidiTrack>* tracks = Tracks();
        for (Note* n : selection) {
            const EventPtr<NoteOnEvent> on = n->noteOnEvent;
            if (!on || !on->OffEvent()) continue;
            const float s = on->StartTime;
            const float d = on->Duration;
            switch (operation) {
                case NoteOperationType::Move: {
                    // The key counts from PitchBeforeMove, while dt is added to the current start.
                    // Repeated calls in one drag therefore pass the whole key offset so far but
                    // only the newest step in time. The clamp keeps the 88 keys: 85 + 5 stops at
                    // 87, which is MIDI 108.
                    const int key = std::clamp(n->PitchBeforeMove + dk, 0, 87);
                    // A step that would bring the start to 0 or below is dropped, though the new
                    // pitch still applies. A start of 0.2 with dt -0.3 stays at 0.2.
                    if (s + dt > 0)
                        UpdateNoteEvents(0, on, s + dt, s + d + dt, key + 21);
                    else
                        UpdateNoteEvents(0, on, s, s + d, key + 21);
                    Redraw(*n);
                    break;
                }
                case NoteOperationType::DragStart: {
                    const float s2 = s + dt;
                    // The end stays fixed and the start must remain above 0 and before it. For a
                    // note from 2 to 3 s, dt 0.4 gives 2.4, while dt 1.2 would pass the end and is
                    // ignored.
                    if (s2 > 0 && s2 < s + d) UpdateNoteEvents(0, on, s2, s + d, -1);
                    Redraw(*n);
                    break;
                }
                case NoteOperationType::DragEnd: {
                    const float e2 = s + (d + dt);
                    // The end may move freely as long as it stays after the start; otherwise the
                    // old length is kept.
                    if (e2 > s) UpdateNoteEvents(0, on, s, e2, -1);
                    Redraw(*n);
                    break;
                }
                case NoteOperationType::AssignTrack: {
                    // The target list must already exist; none is made here.
                    if (!tracks || targetTrack < 0 || targetTrack >= static_cast<int>(tracks->size())) break;
                    // The note's own list, found by identity: with channel colouring the note's
                    // track number names a channel, not a list.
                    const std::array<int, 2> place = PlaceOf(on.Get(), static_cast<int>(n->track), n->eventIndex);
                    if (place[0] < 0) break;
                    MidiTrack& from = (*tracks)[static_cast<size_t>(place[0])];
                    from.erase(from.begin() + place[1]);
                    MidiTrack& to = (*tracks)[static_cast<size_t>(targetTrack)];
                    to.push_back(on);
                    MidiEventPtr off = on->OffEvent();
                    // Looked up only now, because erasing the note-on has shifted the indexes
                    // behind it. Both events go to the end of the target list, out of time order
                    // until it is sorted.
                    auto it = std::find(from.begin(), from.end(), off);
                    if (it != from.end()) from.erase(it);
                    to.push_back(off);
                    NoteObject::Select(*n);
                    break;
                }
                case NoteOperationType::ChangeVelocity: {
                    // A note-on of velocity 0 is read back as a note-off, which would lose the note.
                    const int v = std::clamp(on->Velocity() + dv, 1, 127);
                    // The velocity is held by the note object, for display, and by the event, for
                    // the file, so both change together. Adding 20 to 120 gives 127, and taking 30
                    // from 10 gives 1.
                    n->velocity = static_cast<float>(v);
                    on->SetVelocity(v);
                    const ::SceneSingleton* sc = Scene();
                    if (na && sc && sc->EditorColorMode == "velocity") na->SetNoteColor(*n, 1, 0, -1);
                    NoteObject::Select(*n);
                    break;
                }
                // Handled before the loop; the case is here so that the switch names every
                // operation.
                case NoteOperationType::Delete:
                    break;
            }
        }
    }
    if (na) na->AnimateNotes();
}

void NoteOperations::AddNote(int noteNumber, float start, float duration, int track, int channel, int velocity,
                             bool dragging) {
    // Clears the pair of an earlier drag first, so a call that returns early or adds without
    // dragging leaves no old events behind.
    AddingNoteOn.Reset();
    AddingNoteOff.Reset();
    std::vector<MidiTrack>* tracks = Tracks();
    if (!tracks || track < 0 || track >= static_cast<int>(tracks->size())) return;
    const int64_t startTicks = TicksOf(start);
    auto on = MakeEvent<NoteOnEvent>(startTicks, channel, noteNumber, velocity, -1);
    on->StartTime = start;
    on->Duration = duration;
    // Converted from the end time itself, not by adding the ticks of the duration: the tempo may
    // change during the note, so equal spans of seconds can cover different numbers of ticks.
    const int64_t endTicks = TicksOf(start + duration);
    auto off = MakeEvent<NoteEvent>(endTicks, channel, MidiCommandCode::NoteOff, noteNumber, 0);
    // The note-off carries the end as its StartTime, which SetNoteEventTime later reads to work
    // out the duration.
    off->StartTime = start + duration;
    on->SetOffEvent(off);
    AddingNoteStartTicks = startTicks;
    AddingNoteStartTime = start;
    AddingNoteEndTicks = endTicks;
    AddingNoteEndTime = start + duration;
    IsAddingNote = dragging;
    if (dragging) {
        AddingNoteOn = on;
        AddingNoteOff = off;
    }
    MidiTrack& list = (*tracks)[static_cast<size_t>(track)];
    list.push_back(on);
    list.push_back(off);
    // Sorting can shift events that come after the new ones, so indexes taken before this call may
    // no longer fit.
    StableListSort::Sort(list, MidiEventComparer());
    ::MIDIControl* m = Midi();
    if (m) m->RedrawVisuals(false, true, false, true);
    if (dragging) {
        if (m) m->RedrawVisuals(false, true, false, true);
        GameObject* parent = notes ? notes.Get() : nullptr;
        if (parent)
            for (Transform* child : parent->transform()->children()) {
                // The object of the new note is found by its event, which needs the redraw above
                // to have run. It becomes the sole selection, so the drag in progress acts on this
                // note alone.
                Handle<Note> n = child->gameObject()->GetComponent<Note>();
                if (n && n->noteOnEvent == on) {
                    if (n->noteObjectComponent)
                        n->noteObjectComponent->SelectAction();
                    else
                        NoteObject::Select(*n);
                }
            }
    }
}

void NoteOperations::DeleteNoteEvents(const std::vector<Note*>& list) {
    std::vector<MidiTrack>* tracks = Tracks();
    if (!tracks) return;
    // Collects the places of all note-ons and note-offs first and erases afterwards, since erasing
    // during the scan would shift the indexes being read.
    std::vector<std::array<int, 2>> places;
    for (size_t t = 0; t < tracks->size(); ++t) {
        const MidiTrack& events = (*tracks)[t];
        for (size_t i = 0; i < events.size(); ++i) {
            for (const Note* n : list) {
                if (!n->noteOnEvent) continue;
                if (events[i].Get() == n->noteOnEvent.Get() ||
                    (n->noteOnEvent->OffEvent() && events[i].Get() == n->noteOnEvent->OffEvent().Get()))
                    places.push_back({static_cast<int>(t), static_cast<int>(i)});
            }
        }
    }
    // The sort is needed by both steps below: unique removes only neighbouring duplicates, and the
    // erasing relies on ascending order.
    StableListSort::Sort(places, NoteIndexPairComparer());
    // The same event listed twice (two objects of one note) is removed once.
    places.erase(std::unique(places.begin(), places.end()), places.end());
    // Erases from the back so that the remaining places stay right. With indexes 2 and 5 in one
    // list, removing 2 first would move the event at 5 to 4.
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
        MidiTrack& events = (*tracks)[static_cast<size_t>((*it)[0])];
        events.erase(events.begin() + (*it)[1]);
    }
}
