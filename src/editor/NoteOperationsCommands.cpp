/*
 * Carries out the toolbar commands on the selected notes and fits the editor's zoom to the loaded
 * piece. The editing commands share one path: they read the selection or the clipboard, change the
 * track lists through the note operations, and end with SortAndSaveMIDI. Paste, split and the two
 * align commands also take their time from TimeBarTime, where -1 means that no time is set.
 */
#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"

// Copies values, not pointers, so the clipboard outlives the notes. An empty selection empties the
// clipboard. Velocity is not kept.
void NoteOperations::CopyAction() {
    Clipboard.clear();
    for (const Note* n : GetSelectedNotes()) {
        ClipboardNote c;
        c.pitch = n->pitch;
        c.startTime = n->startTime;
        c.noteDuration = n->noteDuration;
        c.track = n->track;
        c.channel = n->noteOnEvent ? n->noteOnEvent->GetChannel() : 1;
        Clipboard.push_back(c);
    }
}

void NoteOperations::CutAction() {
    // The copy must come first, while the selected notes still have their events.
    CopyAction();
    OperateOnSelectedNotes(NoteOperationType::Delete, 0, -1, 0, 0);
    SortAndSaveMIDI();
}

void NoteOperations::DeleteAction() {
    Log("DeleteAction");
    OperateOnSelectedNotes(NoteOperationType::Delete, 0, -1, 0, 0);
    SortAndSaveMIDI();
}

void NoteOperations::PasteAction() {
    // Without a time bar position there is nowhere to paste, and the selection is left as it was.
    if (!(TimeBarTime >= 0)) return;
    if (::NoteAnimation* na = NoteAnimation ? NoteAnimation.Get() : ::NoteAnimation::Instance.Get())
        na->DeselectAllNotes();
    float m = 0;
    if (!Clipboard.empty()) {
        m = Clipboard.front().startTime;
        // The earliest start is the anchor that lands on the time bar, and the others keep their
        // distance from it. Notes copied at 3 and 4.5 s and pasted at 10 start at 10 and 11.5.
        for (const ClipboardNote& c : Clipboard) m = std::min(m, c.startTime);
    }
    std::vector<MidiTrack>* tracks = Tracks();
    for (const ClipboardNote& c : Clipboard) {
        const int track = std::max(0, static_cast<int>(c.track));
        // A write-back drops lists left empty; a copied note's list is made again for it.
        while (tracks && track >= static_cast<int>(tracks->size())) tracks->emplace_back();
        // The clipboard holds key indexes, so 21 is added to get the MIDI note number. Each pasted
        // note gets velocity 100.
        AddNote(static_cast<int>(c.pitch) + 21, (TimeBarTime - m) + c.startTime, c.noteDuration, track, c.channel,
                100, false);
    }
    SortAndSaveMIDI();
}

void NoteOperations::JoinAction() {
    Log("JoinAction");
    const std::vector<Note*> selection = GetSelectedNotes();
    // Groups by pitch alone, so notes of one pitch are joined even across tracks, and the first
    // one found decides which track keeps the result.
    std::vector<std::vector<Note*>> groups;
    for (Note* n : selection) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const std::vector<Note*>& g) { return g.front()->pitch == n->pitch; });
        if (it == groups.end())
            groups.push_back({n});
        else
            it->push_back(n);
    }
    std::vector<Note*> removal;
    for (const std::vector<Note*>& g : groups) {
        // The joined note runs from the earliest start to the latest end, gaps included: notes at
        // 1 to 2 s and 3 to 5 s become one from 1 to 5.
        float start = g.front()->startTime, end = g.front()->startTime + g.front()->noteDuration;
        for (const Note* n : g) {
            start = std::min(start, n->startTime);
            end = std::max(end, n->startTime + n->noteDuration);
        }
        const Note& first = *g.front();
        const std::array<int, 2> place = PlaceOf(first.noteOnEvent.Get(), static_cast<int>(first.track), first.eventIndex);
        SetNoteEventTime(place[0], place[1], start, end);
        removal.insert(removal.end(), g.begin() + 1, g.end());
    }
    // Runs after all groups are stretched, so a single pass removes the notes that were merged
    // away.
    DeleteNoteEvents(removal);
    SortAndSaveMIDI();
}

void NoteOperations::SplitAction() {
    Log("Split Action");
    const float b = TimeBarTime;
    for (Note* n : GetSelectedNotes()) {
        if (!n->noteOnEvent) continue;
        // The bar must lie strictly inside the note, since a cut at either edge would leave a part
        // of no length.
        if (!(n->startTime < b && b < n->startTime + n->noteDuration)) continue;
        const EventPtr<NoteOnEvent> on = n->noteOnEvent;
        const std::array<int, 2> place = PlaceOf(on.Get(), static_cast<int>(n->track), n->eventIndex);
        if (place[0] < 0) continue;
        // The new note is the second part and the old events keep the first. A note from 2 to 6 s
        // cut at 3 gets a new note at 3 lasting 4 - 1 = 3, and itself ends at 3.
        AddNote(on->GetNoteNumber(), b, n->noteDuration - (b - n->startTime), place[0], on->GetChannel(),
                on->Velocity(), false);
        // The new note lies after the note-on, so the place found before stays valid.
        SetNoteEventTime(place[0], place[1], n->startTime, b);
    }
    SortAndSaveMIDI();
}

void NoteOperations::AlignBeginningAction() {
    const std::vector<Note*> selection = GetSelectedNotes();
    if (!(TimeBarTime > -1) || selection.empty()) return;
    // Times below 0 have no ticks in the file.
    const float bar = std::max(0.0f, TimeBarTime);
    for (const Note* n : selection) {
        const std::array<int, 2> place = PlaceOf(n->noteOnEvent.Get(), static_cast<int>(n->track), n->eventIndex);
        // A note that would start at or after its end keeps a short length after the bar.
        const float end = (bar >= n->startTime + n->noteDuration) ? bar + 0.1f : -1;
        // With the bar at 5, a note from 3 to 8 s becomes 5 to 8, while one from 2 to 4 s becomes
        // 5 to 5.1. The -1 keeps the old end.
        SetNoteEventTime(place[0], place[1], bar, end);
    }
    SortAndSaveMIDI();
}

void NoteOperations::AlignEndAction() {
    const std::vector<Note*> selection = GetSelectedNotes();
    if (!(TimeBarTime > -1) || selection.empty()) return;
    const float bar = std::max(0.0f, TimeBarTime);
    for (const Note* n : selection) {
        const std::array<int, 2> place = PlaceOf(n->noteOnEvent.Get(), static_cast<int>(n->track), n->eventIndex);
        float start = -1;
        float end = bar;
        // A note wholly after the bar moves in front of it, 0.1 s long: with the bar at 5, a note
        // from 6 to 8 s becomes 4.9 to 5. With the bar at 0.05 it becomes 0 to 0.1.
        if (bar < n->startTime) {
            start = bar - 0.1f;
            // Ticks below 0 cannot be written: the note then starts at 0, ending just after.
            if (start < 0) {
                start = 0;
                end = std::max(bar, 0.1f);
            }
        }
        SetNoteEventTime(place[0], place[1], start, end);
    }
    SortAndSaveMIDI();
}

void NoteOperations::CalculatePhysicalSpeedForWholePiece() {
    const ::SceneSingleton* s = Scene();
    const ::MIDIControl* m = Midi();
    // Set first, so that each early return and any other direction leaves 0.
    SpeedForWholePiece = 0;
    if (!s || !m) return;
    float L = 0;
    if (s->pianoRollMode && m->pianoRollNotesSequencer)
        L = static_cast<float>(m->pianoRollNotesSequencer->duration) + s->MIDIStartTimeBuffer;
    else if (m->sequencer)
        L = static_cast<float>(m->sequencer->duration);
    // Without a piece there is no length to fit.
    if (!(L > 0)) return;
    // The speed at which the piece covers half the animation area in its whole length: a width of
    // 20 and 100 s give 0.1.
    const std::string& dir = s->AnimationDirection;
    if (dir == "right" || dir == "left")
        SpeedForWholePiece = s->animationWidth * 0.5f / L;
    else if (dir == "up" || dir == "down")
        SpeedForWholePiece = s->animationHeight * 0.5f / L;
}

void NoteOperations::SetEditorZoom() {
    ::SceneSingleton* s = Scene();
    const ::MIDIControl* m = Midi();
    if (s && m && m->MIDILoaded) {
        // Must run before the ratio, which takes this speed as the zoom's lower end.
        CalculatePhysicalSpeedForWholePiece();
        float ratio = (s->AnimationSpeed - SpeedForWholePiece) / (s->MaxEditorSpeed - SpeedForWholePiece);
        // A speed outside the zoom's range takes its nearer end.
        if (!(ratio >= 0)) ratio = 0;
        if (ratio > 1) ratio = 1;
        // The power, close to a cube root, spreads out the low speeds: a ratio of 0.125 already
        // gives a zoom of about 50.
        s->EditorZoom = 100 * std::pow(ratio, 0.33f);
    }
    RefreshToolbar();
}

void NoteOperations::PrintNote(const Note& note, const std::string& prefix) const {
    Log(prefix, " Saved Selection Pitch: ", Numbers::FormatFloat(note.pitch), " Time: ",
        Numbers::FormatFloat(note.startTime), " Duration: ", Numbers::FormatFloat(note.noteDuration));
}
