// Note motion, release and removal.

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/core/parallel.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteBatch.h"
#include "visuals/notes/NoteShaderIds.h"
#include "visuals/notes/NoteStyles.h"
#include "visuals/scene/KeyboardAnimation.h"

// Moves the notes each frame and takes them out when they leave the view. AnimateNotes gathers the
// scene-wide values once in a MotionFrame, then runs StepNote on the containers under the notes
// parent. A step writes the note's own state and only records batch changes and leaving in a
// NoteStepAfter, which FinishNoteStep carries out on the calling thread. Containers that left are
// collected through leavingNotes_ and handed to ReleaseNotes in one call. The rest deactivates
// notes whose keys are up, clears notes in bulk and renames released keys.
void NoteAnimation::SetNoteSizeFactor() {
    const SceneSingleton* s = Scene();
    NoteSizeFactor = GetSimpleDraw() || !s ? 1.0f : s->NoteSize;
}

void NoteAnimation::AnimateNotes() {
    SetNoteSizeFactor();
    if (!notes) return;
    Transform* parent = notes->transform();
    // Notes falling onto (or rising from) the keyboard show only above its top edge: past it they
    // would be drawn over the keys and below them until step 4 removes them.
    const SceneSingleton* s = Scene();
    const bool vertical = s && (s->AnimationDirection == "down" || s->AnimationDirection == "up");
    Shader::SetGlobalFloat("_NoteClipOn", vertical ? 1.0f : 0.0f);
    // KeyboardTop() is a height in the notes parent's local space, so it is turned into world
    // space here. When the direction is not vertical the global keeps its last value and
    // _NoteClipOn is 0.
    if (vertical) Shader::SetGlobalFloat("_NoteClipY", parent->TransformPoint({0, KeyboardTop(), 0}).y);
    MotionFrame frame;
    // This exit comes before leavingNotes_ is set, so the member cannot be left pointing at the
    // local vector.
    if (!MakeMotionFrame(frame, parent)) return;
    std::vector<GameObject*> leaving;
    // While this pointer is set, FinishNoteStep only appends to the list, so no container is
    // released during the walk. It points at a local and has to be null again before this method
    // returns.
    leavingNotes_ = &leaving;
    const int count = parent->childCount();
    // The plain looks' steps write only each note's own state: a dense piece's notes step on
    // several cores, and what the steps leave (the batch, the leaving) is done after, in order.
    // Live notes and the colour and circle looks write shared state and step one by one.
    if (count >= parallelStepsFrom && !frame.circle && !frame.dynamicColor) {
        // A fixed list of containers gives each one an index that its after and alone entries
        // share. It is filled from the last child to the first, the order the one-by-one branch
        // uses.
        std::vector<GameObject*> containers;
        containers.reserve(static_cast<size_t>(count));
        for (int i = count - 1; i >= 0; --i)
            if (Transform* child = parent->GetChild(i)) containers.push_back(child->gameObject());
        std::vector<NoteStepAfter> after(containers.size());
        // One char per note, not vector<bool>: packed bits would make threads write to the same
        // byte for neighbouring notes.
        std::vector<char> alone(containers.size(), 0);
        parallel::For(containers.size(), 512, parallel::Threads(), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                const Note* n = containers[i]->FindComponent<Note>();
                if (n && n->isLiveNote != 0) alone[i] = 1;
                else StepNote(containers[i], frame, after[i]);
            }
        });
        // Back on one thread: the live notes set aside are stepped now, and each note's batch
        // change or leaving is applied in list order, whichever thread stepped it.
        for (size_t i = 0; i < containers.size(); ++i) {
            if (alone[i]) StepNote(containers[i], frame, after[i]);
            FinishNoteStep(containers[i], after[i]);
        }
    } else {
        for (int i = count - 1; i >= 0; --i) {
            // The count was read before the loop, so the index is checked again in case the parent
            // has fewer children by now.
            if (i >= parent->childCount()) continue;
            if (Transform* child = parent->GetChild(i)) AnimateNote(child->gameObject(), frame);
        }
    }
    leavingNotes_ = nullptr;
    // The notes that left go together: one pass over the notes parent for all of them.
    // They left past the view, where time only takes them further.
    leavingBehind_ = true;
    // ReleaseNotes reads leavingBehind_ together with animationProgress >= 1 when it takes a note
    // out of the batch, so the flag is up for this call alone.
    if (!leaving.empty()) ReleaseNotes(leaving);
    leavingBehind_ = false;
}

// Reads everything the steps share, so that direction strings are compared and keyboard positions
// computed once per frame and not once per note. Returns false when the scene or the MIDI control
// is absent; the frame is then incomplete and must not be used.
bool NoteAnimation::MakeMotionFrame(MotionFrame& f, const Transform* parent) const {
    f.s = Scene();
    f.midi = Midi();
    if (!f.s || !f.midi) return false;
    const SceneSingleton& s = *f.s;
    const std::string& dir = s.AnimationDirection;
    f.right = dir == "right";
    f.left = dir == "left";
    f.up = dir == "up";
    f.down = dir == "down";
    f.pr = s.pianoRollMode;
    f.circle = IsCircle(s.NoteStyle) && !GetSimpleDraw();
    f.circleColor = CircleColouredEachFrame(s);
    f.blurredCircle = s.NoteStyle == "blurredCircle";
    f.clearCircle = s.NoteStyle == "clearCircle";
    f.dynamicColor = s.ColorMode == "dynamicColor";
    // With MIDI editing on, notes may leave only while playing, so a stopped editor keeps notes
    // that are scrolled out of view.
    f.leaveAllowed = !s.MIDIEditingOn || s.playing;
    f.W = s.sceneWidth;
    f.H = s.sceneHeight;
    f.speed = s.physicalAnimationSpeed;
    f.buffer = s.PianoRollDistanceBuffer;
    f.kt = KeyboardTop();
    // The setting is a fraction of the scene width: 0.1 on a width of 20 shifts the notes by 2.
    // Editing ignores it.
    f.off = s.MIDIEditingOn ? 0 : s.KeyboardHorizontalOffset * f.W;
    f.parent = parent;
    if (parent) f.parentToWorld = parent->localToWorldMatrix();
    for (int k = 0; k < 128; ++k) f.across[k] = GetNotePosition(static_cast<float>(k), false, false);
    return true;
}

// Only whole pitches from 0 to 127 come from the table. 60 reads across[60]; 60.5 truncates to 60,
// differs from it and is computed; -0.5 truncates to 0 and is computed too.
float NoteAnimation::AcrossFor(const MotionFrame& f, float pitch) const {
    const int k = static_cast<int>(pitch);
    if (k < 0 || k >= 128 || static_cast<float>(k) != pitch) return GetNotePosition(pitch, false, false);
    return f.across[k];
}

// Builds a whole frame, 128 keyboard positions included, for a single note; loops should build one
// frame and use the other overload. With leavingNotes_ null, a note that leaves is released before
// this returns, so the caller must not go on using it as a note in view.
void NoteAnimation::AnimateNote(GameObject* container) {
    MotionFrame frame;
    if (!container || !MakeMotionFrame(frame, container->transform()->parent())) return;
    AnimateNote(container, frame);
}

void NoteAnimation::AnimateNote(GameObject* container, const MotionFrame& f) {
    NoteStepAfter after;
    StepNote(container, f, after);
    FinishNoteStep(container, after);
}

// Applies the shared effects a step has recorded. It changes the batch and the leaving list, so it
// must not run on the worker threads.
void NoteAnimation::FinishNoteStep(GameObject* container, const NoteStepAfter& after) {
    if (after.batch != NoteStepAfter::Batch::None) {
        Note* n = container->FindComponent<Note>();
        if (n && after.batch == NoteStepAfter::Batch::MoveApart) {
            noteBatch->Remove(*n, false);
            BatchNote(*n, &after.at);
        } else if (n) {
            // Cleared before joining, so the next step does not ask for another rejoin on account
            // of this one.
            n->batchGivenBack = false;
            BatchNote(*n, &after.at);
        }
    }
    if (!after.gone) return;
    if (leavingNotes_)
        leavingNotes_->push_back(container);
    else
        ReleaseNotes({container});
}

// Worker threads run this for notes with isLiveNote 0 when the frame has neither circle nor
// dynamicColor. On that path it may write only to this note, its transform and its renderers;
// anything shared has to go through after.
void NoteAnimation::StepNote(GameObject* container, const MotionFrame& f, NoteStepAfter& after) {
    SceneSingleton* s = f.s;
    MIDIControl* midi = f.midi;
    if (!container) return;
    Note* found = container->FindComponent<Note>();
    if (!found) return;
    Note& n = *found;
    const bool right = f.right, left = f.left, up = f.up, down = f.down;
    const bool live = n.isLiveNote != 0;
    const bool pr = f.pr;

    // 1. Age.
    if (live) {
        // Live notes age by real time since they were made, the others by the track or piano roll
        // time since their start. RedrawLiveNote takes the note's length from the age, so the age
        // is set first.
        n.age = static_cast<float>(Time::realtimeSinceStartup()) - n.timeCreated;
        if (n.activeNote) RedrawLiveNote(container);
    } else {
        n.age = (pr ? midi->GetMainSequencerPRTime() : midi->trackTime) - n.startTime;
    }

    // 2. Circle growth.
    if (f.circle) {
        if (f.circleColor) SetCircleNoteColor(n);
        float growth = 1;
        if (!n.activeNote) {
            // A live note is measured with Time::time(), the clock SetNoteToNotActive stamps it
            // with.
            const float t = live ? static_cast<float>(Time::time())
                                 : (pr ? midi->GetPianoRollSequencerTime() : midi->trackTime);
            const float k = f.blurredCircle ? 0.37f : 0.15f;
            // Growth starts at 1 on release and is faster the further the note has travelled. With
            // progress 0.25, 2 seconds after release, blurred and not moving up: 0.125 * 2 * 0.37
            // + 1 = 1.0925. The progress is that of the previous step, since step 3 has not run
            // yet.
            growth = std::pow(n.animationProgress, 1.5f) * (up ? 1.4f : 1.0f) * (t - n.notActiveAt) * k + 1;
        }
        if (n.noteTrace) {
            Transform* tr = n.noteTrace->transform();
            if (f.clearCircle && right)
                tr->localPosition.x = n.diameterPositionOffset + growth * n.noteTracePosition;
            else if (f.clearCircle && up)
                tr->localPosition.y = growth * n.noteTracePosition + n.diameterPositionOffset;
            // Scales from the stored start scale, not the current one, so growth does not compound
            // from frame to frame.
            const float sc = growth * n.traceStartScale;
            tr->localScale = {sc, sc, sc};
        }
    } else if (f.dynamicColor) {
        SetNoteColor(n, 1, 0, -1);
    }

    // 3. Position by direction.
    const float W = f.W, H = f.H, speed = f.speed, buffer = f.buffer, kt = f.kt, off = f.off;
    const float across = AcrossFor(f, n.pitch);
    // A live note (isLiveNote 1) that is past its minimum length or released moves by frame time
    // or age; until then its place follows from its start time.
    const bool heldPast = n.isLiveNote == 1 && (n.pastMinimumLength || !n.activeNote);
    Transform* t = container->transform();
    float x = 0, y = 0, progress = 0, c = 0, E = 1;
    if (right) {
        // With W 20, speed 2, no horizontal offset and a start 3 seconds ago, x is 6 - 10 = -4 and
        // progress is 6 / 20 = 0.3.
        x = heldPast ? t->localPosition.x + speed * Time::deltaTime()
                     : speed * (midi->trackTime - n.startTime) - W / 2 + W * horizontalOffsetFactor;
        y = across;
        progress = (x + W / 2 - W * horizontalOffsetFactor) / (W - W * horizontalOffsetFactor);
        c = across;
        E = s->animationHeight;
    } else if (left) {
        x = heldPast ? W / 2 - speed * n.age
                     : W / 2 + buffer - speed * midi->GetTimeDiff(n.startTime) + W * horizontalOffsetFactor;
        y = across;
        progress = 1 - (x + W / 2) / W;
        c = across;
        E = s->animationHeight;
    } else if (up) {
        x = off + across;
        y = kt + speed * (live ? n.age : midi->trackTime - n.startTime);
        progress = (y - kt) / (H - kt);
        c = off + across;
        E = s->animationWidth;
    } else if (down) {
        x = off + across;
        // Falls from the top H towards the keyboard top kt. Progress is 0 at H and 1 at kt, the
        // reverse of the "up" case.
        y = live ? H - speed * n.age : buffer + H - speed * midi->GetTimeDiff(n.startTime);
        progress = 1 - (y - kt) / (H - kt);
        c = off + across;
        E = s->animationWidth;
    }
    // For any other direction the note keeps its position and progress and cannot leave; only the
    // finishing step applies.
    const bool known = right || left || up || down;
    if (known) {
        n.animationProgress = progress;
        // Small depth terms keep notes apart. With randomZOffset 0, progress 0.5 and c / E 0.25, z
        // is 0.025 + 0.15 - 0.0025 = 0.1725; isLiveNote 1 takes off another 0.05.
        const float z = n.randomZOffset + progress * 0.05f + 0.15f - 0.01f * c / E - 0.05f * n.isLiveNote;
        t->localPosition = {x, y, z};
        // The batch draws the note only where the note stands. Off it (the view's layout changed),
        // the note leaves and joins again as it now moves.
        const Vector3 at{x, y, z};
        // Done after the step, in the notes' order: the batch's order is theirs.
        if (n.batched && noteBatch &&
            NoteBatchStandsApart(at, n.batchBase + noteBatch->velocity() * midi->trackTime)) {
            // The batch expects the note at batchBase plus its velocity times the track time. A
            // step makes one request at most: a note standing apart does not also ask to rejoin.
            after.batch = NoteStepAfter::Batch::MoveApart;
            after.at = at;
        } else if (n.batchGivenBack) {
            after.batch = NoteStepAfter::Batch::Rejoin;
            after.at = at;
        }

        // 4. Leaving the view.
        if (f.leaveAllowed) {
            const float len = n.noteDrawLength;
            bool gone = false;
            // The limits lie well past the view, whose edges are at W / 2 either way. With W 20
            // and a length of 4, a note moving right leaves beyond x = 24 or before x = -20.
            if (right) gone = x < -W || x > W + len;
            else if (left) gone = x < -W - len || x > W;
            else if (up) gone = y > 2 * H + len;
            else gone = y > 2 * H;
            if (up || down) {
                // The cached matrix serves only direct children of the frame's parent; a note
                // elsewhere asks its own transform for its world position.
                const float worldY = t->parent() == f.parent && f.parent
                                         ? f.parentToWorld.MultiplyPoint(t->localPosition).y
                                         : t->position().y;
                if (worldY < kt - len - H / 2) gone = true;
            }
            if (gone) {
                // Only recorded here, because releasing reparents or destroys the container. The
                // return skips step 5, so a leaving note's blocks are not rewritten.
                after.gone = true;
                return;
            }
        }
    }

    // 5. Finish.
    n.animationProgress = std::min(1.0f, std::max(0.0f, n.animationProgress));
    if (t->localPosition.z <= -0.15f) t->localPosition.z = n.randomZOffset - 0.14f;
    // Only x and y are compared and written below, so a change of depth alone leaves the blocks
    // untouched.
    const Vector3 p = t->localPosition;
    // A note that did not move keeps what its blocks hold (a paused view's notes, each frame).
    if (p.x == n.writtenPosition.x && p.y == n.writtenPosition.y) return;
    n.writtenPosition = p;
    // Every note every frame: written in place, without copying the blocks out and back.
    for (Renderer* r : PlacedRenderers(n))
        if (r) {
            r->SetBlockFloat(noteids::kPositionX, p.x);
            r->SetBlockFloat(noteids::kPositionY, p.y);
        }
}

// The renderers whose blocks hold the note's position. Entries can be null, as for a note without
// mesh or outline, so callers test each one.
std::array<Renderer*, 3> NoteAnimation::PlacedRenderers(const Note& n) {
    return {n.noteSpriteRenderer.Get(), n.noteMeshRenderer.Get(), n.outlineSpriteRenderer.Get()};
}

// Rebuilds a still held live note at its new length, speed times age: speed 2 and age 1.5 give 3.
// The draw size comes from that length, and the sprites, mesh, outline and collider from the draw
// size, so the order of the calls matters.
void NoteAnimation::RedrawLiveNote(GameObject* container) {
    SceneSingleton* s = Scene();
    Handle<Note> nh = container ? container->GetComponent<Note>() : Handle<Note>();
    if (!s || !nh) return;
    Note& n = *nh;
    n.noteDrawLength = s->physicalAnimationSpeed * n.age;
    SetNoteDrawWidthHeight(n);
    SetNotePositionVariables(n);
    if (s->NoteDimensions == "2D" || n.glowSpriteRenderer)
        UpdateNoteSpriteRenderers(n, IsCircle(s->NoteStyle) && n.drawWidth <= n.noteDiameter);
    if (s->NoteDimensions == "3D" && n.noteMeshFilter) {
        // The replaced mesh goes as soon as the filter lets go of it.
        n.noteMeshFilter->sharedMesh = CreateNoteMesh(n.drawWidth, n.drawHeight);
    }
    // The children are placed before the outline and the collider, which both copy the body's
    // local position.
    SetNoteChildPositions(n);
    if (s->NoteOutlineOn && n.outline) UpdateNoteOutline(n);
    if (s->NoteLabelsOn && n.label && s->NoteStyle != "pianoRoll" && s->NoteStyle != "outline")
        SetNoteLabelPosition(n);
    if (n.boxCollider && n.note) {
        n.boxCollider->size = {n.drawWidth, n.drawHeight, 1};
        const Vector3 b = n.note->transform()->localPosition;
        n.boxCollider->center = {b.x, b.y, 0};
    }
    // The offset is kept, or the crystal's facets would jump to a new random place on each redraw.
    if (s->NoteDimensions == "3D" && s->NoteShape3D == "crystal") SetNoteBumpScale(n, true);
}

// Marks the note released and stamps the time on its own kind of clock: Time::time() for live
// notes, piano roll or track time for the rest. Bar styles and 3D notes do not fade, whatever the
// caller asks for.
void NoteAnimation::SetNoteToNotActive(Note& n, bool fade) {
    const SceneSingleton* s = Scene();
    MIDIControl* midi = Midi();
    if (!s) return;
    const bool noFade = s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline" || s->NoteDimensions == "3D";
    n.fade = noFade ? false : fade;
    n.activeNote = false;
    if (n.isLiveNote > 0) n.notActiveAt = static_cast<float>(Time::time());
    else if (midi) n.notActiveAt = s->pianoRollMode ? midi->GetMainSequencerPRTime() : midi->trackTime;
}

// Releases the notes whose key is up and compacts activeNotes_ in the same pass.
void NoteAnimation::RemoveActiveNotesNotInSustain(bool fade, bool keepKeyNames, bool liveOnly) {
    SceneSingleton* s = Scene();
    MIDIControl* midi = Midi();
    if (!s || !midi) return;
    const auto& keys = midi->NotesOnOffArray;
    auto keyUp = [&](int k) { return static_cast<int>(keys[static_cast<size_t>(k)].Velocity) == 0; };
    if (notes) {
        // The notes parent's children that are still active are all in the list; one found
        // inactive leaves it. Those elsewhere (in the pool) wait in it.
        Transform* parent = notes->transform();
        // kept is the next slot to fill. With A active, B inactive and C active, C moves into slot
        // 1 and the list is cut to two; empty handles drop out as well.
        size_t kept = 0;
        for (size_t i = 0; i < activeNotes_.size(); ++i) {
            // Read through the list's own handle: a copy would count a reference up and down for
            // every note on screen.
            Note* n = activeNotes_[i].Get();
            if (n && n->activeNote && n->transform()->parent() == parent) {
                // A pitch outside the key array is left active here. With liveOnly, only notes
                // with isLiveNote 1 are released.
                const int k = static_cast<int>(n->pitch);
                if (k >= 0 && k < static_cast<int>(keys.size()) && keyUp(k) && !(liveOnly && n->isLiveNote != 1))
                    SetNoteToNotActive(*n, s->pianoRollMode ? false : fade);
            }
            if (n && n->activeNote) {
                if (kept != i) activeNotes_[kept] = std::move(activeNotes_[i]);
                ++kept;
            } else if (n) {
                n->listedActive = false;
            }
        }
        activeNotes_.resize(kept);
    }
    if (keepKeyNames) return;
    RenameKeysUp();
}

// The container may come without a note. The mesh is let go at once and does not wait for the
// object's destruction.
void NoteAnimation::DestroyNote(GameObject* object, Note* note) {
    if (!object) return;
    if (note) {
        if (note->noteMeshFilter) note->noteMeshFilter->sharedMesh.reset();
        // A material instance is owned by the renderer and goes with it.
    }
    Destroy(object);
}

// Children of the notes parent go through ReleaseNotes, which takes them out of the batch and may
// pool them; those of any other parent are destroyed.
void NoteAnimation::RemoveAllChildren(GameObject* parent) {
    if (!parent) return;
    if (notes && parent == notes.Get()) {
        std::vector<GameObject*> all;
        // Collected first, since releasing moves containers to another parent and so changes the
        // child list being walked.
        for (Transform* child : parent->transform()->children()) all.push_back(child->gameObject());
        ReleaseNotes(all);
        return;
    }
    for (Transform* child : std::vector<Transform*>(parent->transform()->children())) Destroy(child->gameObject());
}

void NoteAnimation::RemoveAllNotes() {
    RemoveAllChildren(notes.Get());
    RemoveAllChildren(noteLabels.Get());
    if (MIDIControl* midi = Midi()) midi->ClearMIDIArrays();
}

// Clears the piece and keeps the live notes. A child without a Note counts as part of the piece.
void NoteAnimation::RemovePieceNotes() {
    if (!notes) return;
    std::vector<GameObject*> piece;
    for (Transform* child : notes->transform()->children()) {
        Handle<Note> n = child->gameObject()->GetComponent<Note>();
        if (!n || n->isLiveNote == 0) piece.push_back(child->gameObject());
    }
    ReleaseNotes(piece);
}

void NoteAnimation::RenameKeysUp() {
    const SceneSingleton* s = Scene();
    MIDIControl* midi = Midi();
    KeyboardAnimation* kb = KeyboardAnimation::Instance.Get();
    if (!s || !midi || !kb) return;
    GameObject* parent = s->Keyboard3DOn ? kb->keys.Get() : kb->keys2D.Get();
    if (!parent) return;
    const auto& keys = midi->NotesOnOffArray;
    // The shorter of the two counts bounds the loop, so neither the children nor the key array is
    // read past its end; the 2D key list is checked separately.
    const int count = std::min(parent->transform()->childCount(), static_cast<int>(keys.size()));
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(keys[static_cast<size_t>(i)].Velocity) != 0) continue;
        GameObject* key = nullptr;
        if (s->Keyboard3DOn) key = parent->transform()->GetChild(i)->gameObject();
        else if (i < static_cast<int>(kb->pianoKeysList.size())) key = kb->pianoKeysList[static_cast<size_t>(i)].Get();
        if (key) key->name = "off";
    }
}
