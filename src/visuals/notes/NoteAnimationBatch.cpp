// Which notes the note batch draws, and how they move.

#include <cmath>

#include "app/SceneSingleton.h"
#include "playback/MIDIControl.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteBatch.h"
#include "visuals/notes/NoteStyles.h"

// Picks the notes that a shared batch can draw in place of their own renderers, and describes each
// one's path as a straight line: a position at track time 0 plus a velocity per second. BatchNote
// runs the eligibility test, then the motion, and only when both succeed adds the note to the
// batch, which is created on first use. TouchBatched later passes on changes of look. The motion
// has to match what AnimateNote does, or a note would jump when it changes from one way of drawing
// to the other.
bool NoteAnimation::BatchesNote(const Note& n) const {
    const SceneSingleton* s = Scene();
    if (!s || !batchingOn || GetSimpleDraw() || n.isLiveNote != 0) return false;
    // The plain bar look: one body sprite that only the track time moves.
    if (s->NoteDimensions != "2D" || !(s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline")) return false;
    if (OutlineIsOn() || s->NoteLabelsOn || s->ColorMode == "dynamicColor") return false;
    // Falling notes only: the other directions keep their own renderers until their draw order is
    // checked against the batch's.
    if (s->AnimationDirection != "down") return false;
    // The settings alone don't decide: a note that carries any part besides its body sprite, or is
    // selected, keeps its own renderers.
    return n.noteSpriteRenderer && n.note && n.noteContainer && !n.noteTrace && !n.outline && !n.noteGlow &&
           !n.label && !n.boxCollider && !n.noteMeshRenderer && !n.Selected;
}

bool NoteAnimation::BatchMotion(const Note& n, Vector3& base, Vector3& velocity) const {
    const SceneSingleton* s = Scene();
    if (!s) return false;
    // Where AnimateNote puts a piece's note, at track time 0 and per second after.
    const double W = s->sceneWidth, H = s->sceneHeight, speed = s->physicalAnimationSpeed;
    const double buffer = s->PianoRollDistanceBuffer, kt = KeyboardTop();
    const double off = s->MIDIEditingOn ? 0 : s->KeyboardHorizontalOffset * W;
    const double across = GetNotePosition(n.pitch, false, false);
    const double h = horizontalOffsetFactor;
    // The time difference at track time 0.
    double diff = -static_cast<double>(n.startTime);
    // Only "left" and "down" use this shifted difference; "right" and "up" go by the plain start
    // time. With start 4, delay 1 and time buffer 3, diff is -6 while since is -4.
    if (s->pianoRollMode) diff += static_cast<double>(s->pianoRollDelay) - s->MIDIStartTimeBuffer;
    const double since = -static_cast<double>(n.startTime);
    const std::string& dir = s->AnimationDirection;
    double x = 0, y = 0, progress = 0, rate = 0, c = 0, E = 1;
    if (dir == "right") {
        x = speed * since - W / 2 + W * h;
        y = across;
        progress = (x + W / 2 - W * h) / (W - W * h);
        rate = speed / (W - W * h);
        velocity = {static_cast<float>(speed), 0, 0};
        c = across;
        E = s->animationHeight;
    } else if (dir == "left") {
        x = W / 2 + buffer - speed * diff + W * h;
        y = across;
        progress = 1 - (x + W / 2) / W;
        rate = speed / W;
        velocity = {static_cast<float>(-speed), 0, 0};
        c = across;
        E = s->animationHeight;
    } else if (dir == "up") {
        x = off + across;
        y = kt + speed * since;
        progress = (y - kt) / (H - kt);
        rate = speed / (H - kt);
        velocity = {0, static_cast<float>(speed), 0};
        c = off + across;
        E = s->animationWidth;
    } else if (dir == "down") {
        x = off + across;
        // With H 10, buffer 1, speed 2 and diff -6, y starts at 23 and falls 2 a second, so it is
        // 11 at track time 6.
        y = buffer + H - speed * diff;
        progress = 1 - (y - kt) / (H - kt);
        rate = speed / (H - kt);
        velocity = {0, static_cast<float>(-speed), 0};
        c = off + across;
        E = s->animationWidth;
    } else {
        return false;
    }
    // A zero span, such as H equal to kt, makes the divisions infinite or NaN. The outputs may be
    // partly written by then, so callers must ignore them on false.
    if (!std::isfinite(progress) || !std::isfinite(rate) || E == 0) return false;
    const double z = n.randomZOffset + progress * 0.05 + 0.15 - 0.01 * c / E;
    base = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    // Set after the branches, which put 0 here: depth drifts with progress, while the across term
    // is constant and belongs in base alone.
    velocity.z = static_cast<float>(rate * 0.05);
    return true;
}

void NoteAnimation::BatchNote(Note& n, const Vector3* standing) {
    if (!BatchesNote(n)) return;
    Vector3 base, velocity;
    if (!BatchMotion(n, base, velocity)) return;
    if (standing) {
        const MIDIControl* midi = Midi();
        if (!midi || NoteBatchStandsApart(*standing, base + velocity * midi->trackTime)) return;
    }
    if (!noteBatch) noteBatch = std::make_shared<NoteBatch>();
    // Tested apart from the batch, so a newly made renderer takes over the existing batch and its
    // notes.
    if (!noteBatchRenderer) {
        Handle<GameObject> go = GameObject::Create("Note Batch", transform());
        go->layer = 9;
        noteBatchRenderer = go->AddComponent<NoteBatchRenderer>();
        noteBatchRenderer->batch = noteBatch;
        noteBatchRenderer->notesParent = notes;
        Handle<MIDIControl> midi = MIDIControl::Instance;
        noteBatchRenderer->trackTime = [midi] { return midi ? midi->trackTime : 0.0f; };
    }
    noteBatch->Add(n, base, velocity);
}

void NoteAnimation::TouchBatched(const Note& n) {
    if (n.batched && noteBatch) noteBatch->Touch(n);
}
