#pragma once
// One falling note: its timing, pitch, sizes and the renderers of its parts. The manager
// (NoteAnimation) moves and draws it; the note itself does no per-frame work.

#include <cmath>
#include <cstdint>

#include "midi/EventPtr.h"
#include "midi/NoteOnEvent.h"
#include "platform/core/scene.h"

class SpriteRenderer;
class MeshFilter;
class MeshRenderer;
class TextLabel;
class NoteObject;

// Stand-in for the editor's hit box: its size and centre in the body's frame.
class BoxCollider : public Component {
  public:
    Vector3 size{1, 1, 1};
    Vector3 center{0, 0, 0};
};

// A note's fields, apart from the component: a note object taken again from the pool starts from
// a fresh copy of them.
struct NoteState {
    float noteDrawLength = 0;
    float startTime = 0;
    float isLiveNote = 0;
    float pitch = 1;
    float velocity = 0;
    float track = 0;
    int PitchBeforeMove = 1;
    float animationProgress = 0;
    float traceStartScale = 1;
    float noteTracePosition = 0;
    float diameterPositionOffset = 0;
    float notActiveAt = 0;
    float lastActiveOpacity = 0;
    float noteDuration = 0;
    float drawWidth = 0;
    float drawHeight = 0;
    float glowDrawWidth = 0;
    float glowDrawHeight = 0;
    bool pastMinimumLength = false;
    float notePositionX = 0;
    float notePositionY = 0;
    float noteTracePositionX = 0;
    float noteTracePositionY = 0;
    float noteDiameter = 0;
    float spriteScaler = 1;
    float circleNoteScaler = 1;
    float age = 0;
    float timeCreated = -1;
    bool activeNote = true;
    bool fade = false;

    Handle<GameObject> note;
    Handle<GameObject> noteContainer;
    Handle<GameObject> noteTrace;
    Handle<GameObject> outline;
    Handle<GameObject> noteGlow;
    Handle<SpriteRenderer> noteSpriteRenderer;
    Handle<SpriteRenderer> traceSpriteRenderer;
    Handle<SpriteRenderer> outlineSpriteRenderer;
    Handle<SpriteRenderer> glowSpriteRenderer;
    Handle<MeshFilter> noteMeshFilter;
    Handle<MeshRenderer> noteMeshRenderer;
    Handle<GameObject> label;
    Handle<TextLabel> labelComponent;
    float labelScale = 1;
    Handle<BoxCollider> boxCollider;
    Handle<NoteObject> noteObjectComponent;
    bool Selected = false;
    int eventIndex = -1;
    EventPtr<NoteOnEvent> noteOnEvent;
    float UVRandomSeed = 0;
    float UVRandomPosition = 0;
    float randomZOffset = 0;
    // The position last written into the renderers' blocks; unchanged, the frame skips the write.
    Vector3 writtenPosition{NAN, NAN, NAN};
    // Set while the note batch draws the body (NoteBatch): its chunk, its place in the order of
    // additions, and where the container stands at track time 0.
    bool batched = false;
    // The batch gave the note back whole (it began moving at another speed): the note joins it
    // again at its next step, as it then moves.
    bool batchGivenBack = false;
    float batchChunk = 0;  // the lowest depth its chunk takes
    uint32_t batchOrder = 0;
    uint32_t batchSlot = 0;
    Vector3 batchBase{0, 0, 0};
};

class Note : public Component, public NoteState {
  public:
    // A note destroyed while batched leaves the batch.
    void OnDestroy() override;
    // Edges of the body in the notes parent's frame, for the editor's hit tests.
    float GetLeftBoundary() const;
    float GetRightBoundary() const;
    float GetBottomBoundary() const;
    float GetTopBoundary() const;
    // In NoteAnimation's list of the notes that may still be active.
    bool listedActive = false;
};
