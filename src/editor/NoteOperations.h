#pragma once
// The piano-roll note editor's engine: selection queries, the per-note operations on the main
// sequencer's shared track lists, clipboard commands, the write-back to the piece's MIDI file with
// its numbered undo copies, and the editor area's pointer handling.
//
// Files: NoteOperations.cpp (selection and note operations), NoteOperationsWriteBack.cpp (write-back,
// reselection, undo copies), NoteOperationsCommands.cpp (toolbar commands, zoom),
// NoteOperationsPointer.cpp (pointer to time and pitch, the editor area's gestures).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/EventPtr.h"
#include "midi/MidiEventCollection.h"
#include "midi/NoteOnEvent.h"
#include "platform/render/math.h"
#include "platform/core/scene.h"

class SceneSingleton;
class MIDIControl;
class UIManager;
class KeyboardAnimation;
class ParticleAnimation;
class NoteAnimation;
class MidiSequencer;
class Note;
class BoxCollider;

enum class NoteOperationType { Move = 0, DragStart = 1, DragEnd = 2, Delete = 3, AssignTrack = 4, ChangeVelocity = 5 };

// One note that was selected when a write-back began, by the values that survive the reload.
struct SavedSelectionEntry {
    float StartTime = 0;
    float Pitch = 0;
    float Duration = 0;
};

// A copied note: what paste needs of it, kept apart from the note object that the next write-back
// destroys.
struct ClipboardNote {
    float pitch = 0;
    float startTime = 0;
    float noteDuration = 0;
    float track = 0;
    int channel = 1;
};

// Orders places [track, event index] by track, then by index.
struct NoteIndexPairComparer {
    int Compare(const std::array<int, 2>& x, const std::array<int, 2>& y) const {
        if (x[0] != y[0]) return x[0] < y[0] ? -1 : 1;
        return x[1] < y[1] ? -1 : (x[1] > y[1] ? 1 : 0);
    }
};

class NoteOperations : public Component {
  public:
    static inline Handle<NoteOperations> Instance;

    NoteOperations();
    void Awake() override;
    void Start() override;

    // --- managers (taken from their instances when the scene did not set them)
    Handle<::SceneSingleton> SceneSingleton;
    Handle<::MIDIControl> MIDIControl;
    Handle<::UIManager> UIManager;
    Handle<::KeyboardAnimation> KeyboardAnimation;
    Handle<::ParticleAnimation> ParticleAnimation;
    Handle<::NoteAnimation> NoteAnimation;

    // --- scene objects
    Handle<GameObject> notes;                // parent of the note objects
    Handle<BoxCollider> MIDIEditorCollider;  // the editor area, behind the notes
    Handle<GameObject> SelectionBox;         // the rubber-band rectangle

    // --- state
    bool IsAddingNote = false;
    std::vector<ClipboardNote> Clipboard;
    float TimeBarTime = -1;
    bool isDraggingMinimizeBar = false;
    // The notice about editing a sample piece was shown for the piece loaded now.
    bool samplePieceTold = false;
    std::vector<SavedSelectionEntry> SavedSelection;
    int AddNoteTrack = 0;
    int AddNoteChannel = 1;
    EventPtr<NoteOnEvent> AddingNoteOn;
    EventPtr<NoteEvent> AddingNoteOff;
    float AddingNoteStartTime = 0;
    int64_t AddingNoteStartTicks = 0;
    float AddingNoteEndTime = 0;
    int64_t AddingNoteEndTicks = 0;
    std::array<bool, 8> TracksInSelection{};
    int AverageVelocity = 0;
    Vector2 SelectionDragStart{0, 0};
    float SpeedForWholePiece = 0;
    std::vector<std::string> UndoFilenames;
    int UndoCurrentIndex = 0;

    // --- selection and note operations (NoteOperations.cpp)
    std::vector<Note*> GetSelectedNotes() const;
    void SelectionUpdated();
    // A null list means the current selection.
    void UpdateTracksInSelection(const std::vector<Note*>* list);
    void UpdateAverageVelocity(const std::vector<Note*>* list);
    void UpdateTrackButtons();
    void OperateOnSelectedNotes(NoteOperationType operation, float timeDelta, int targetTrack, int velocityDelta,
                                int keyDelta);
    void UpdateEvents(const EventPtr<NoteOnEvent>& on, float start, float end, MidiSequencer& sequencer,
                      int noteNumber);
    void UpdateNoteEvents(int track, const EventPtr<NoteOnEvent>& on, float start, float end, int noteNumber);
    // Start or end at −1 or less keeps that side.
    void SetNoteEventTime(int track, int eventIndex, float start, float end);
    void AddNote(int noteNumber, float start, float duration, int track, int channel, int velocity, bool dragging);
    void DeleteNoteEvents(const std::vector<Note*>& list);
    float PianoRollToEventTime() const;
    // Ticks of a time on the main sequencer's tempo map, truncated toward zero.
    int64_t TicksOf(float seconds) const;

    // --- write-back, reselection and undo copies (NoteOperationsWriteBack.cpp)
    void SortAndSaveMIDI();
    // After a failed write: the edit stays in the lists and on screen, and the user is told.
    void KeepUnsavedEdit(const std::string& reason);
    void SaveSelection();
    bool InSavedSelection(const NoteOnEvent* on) const;
    void RestoreSavedSelection();
    void CreateMIDIUndoState();
    std::string GetUndoFilename() const;
    std::string GetUndoFilePath() const;
    void UndoAction();
    void RedoAction();
    void RestoreUndoState();
    void ResetUndoState();

    // --- commands (NoteOperationsCommands.cpp)
    void CopyAction();
    void CutAction();
    void PasteAction();
    void DeleteAction();
    void JoinAction();
    void SplitAction();
    void AlignBeginningAction();
    void AlignEndAction();
    void SetEditorZoom();
    void CalculatePhysicalSpeedForWholePiece();
    void PrintNote(const Note& note, const std::string& prefix) const;

    // --- pointer (NoteOperationsPointer.cpp)
    // The pointer's point in the scene, through the main camera at depth 0.
    Vector3 PointerPoint() const;
    float PosToTime() const;
    int PosToPitch() const;
    bool CanEditAtPointer() const;
    void AddMouseNote();
    void AddNoteDrag();
    void StartNoteSelectionDrag();
    void NoteSelectionDragAction();
    void NoteDragEdgeOperation(const std::string& edge, float timeDelta);
    // The editor area's pointer events.
    void OnAreaPress();
    void OnAreaDrag();
    void OnAreaClickRelease();
    void OnAreaRelease();
    // The first collider under the pointer: a note's (front-most) or the editor area's; none when the
    // pointer is over neither.
    BoxCollider* FirstColliderAtPointer() const;

  private:
    ::SceneSingleton* Scene() const;
    ::MIDIControl* Midi() const;
    MidiSequencer* Main() const;
    std::vector<MidiTrack>* Tracks() const;
    bool ToolbarExists() const;
    void RefreshToolbar() const;
    void Redraw(Note& note);
    // The track list that holds the note-on, found by identity, and its index there; -1 when none.
    std::array<int, 2> PlaceOf(const NoteOnEvent* on, int trackHint, int indexHint) const;
    void PlaceAreaCollider() const;
    bool AnyKey(int left, int right) const;
};
