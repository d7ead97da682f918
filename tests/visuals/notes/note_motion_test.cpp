/*
 * Drives notes through time and checks where they stand, how deep they lie, and when they are
 * released, pooled or destroyed. A test draws notes, sets the track time and calls AnimateNotes or
 * AnimateNote itself. Destroyed notes stay among the children until Flush runs a frame, so counts
 * are taken after it. Releases read the velocities in NotesOnOffArray, where zero means the key is
 * up. The largest test runs the same notes twice, one by one and shared between cores, and
 * compares the results exactly.
 */
#include "notes_scene.h"

#include <cmath>
#include <limits>

#include "visuals/notes/NoteBatch.h"

namespace notestest {
namespace {

class NoteMotion : public NotesScene {};

// A note enters 3 units above the view, the scene's distance buffer, at its start time and falls
// at the animation speed. With a height of 10 and speed 2, the note starting at 2 s stands at 13,
// then 11 at 3 s and 8 at 4.5 s.
TEST_F(NoteMotion, DownwardNotesFollowTheTrackTime) {
    Note* n = Draw(60, 100, 2, 1);
    const float H = scene->sceneHeight, speed = scene->physicalAnimationSpeed;
    struct Case {
        float time, y;
    } cases[] = {{2, H + 3}, {3, H + 3 - speed}, {4.5f, H + 3 - 2.5f * speed}};
    for (const Case& c : cases) {
        media->trackTime = c.time;
        na->AnimateNotes();
        EXPECT_FLOAT_EQ(n->transform()->localPosition.y, c.y) << c.time;
        EXPECT_FLOAT_EQ(n->age, c.time - 2);
    }
    const float kt = KeyboardAnimation::Instance->keyboardTop;
    // Progress runs from 0 at the top of the view to 1 at the keyboard's top. At y = 8 with the
    // keyboard at 2 it is 1 - 6 / 8 = 0.25.
    EXPECT_NEAR(n->animationProgress, std::clamp(1 - (H + 3 - 2.5f * speed - kt) / (H - kt), 0.0f, 1.0f), 1e-6f);
}

TEST_F(NoteMotion, DepthGrowsWithProgressAndFarNotesAreClamped) {
    KeyboardAnimation::Instance->keyboardTop = 9;  // a thin view, so a note just below 2H is far behind in progress
    Note* n = Draw(60, 100, 3, 1);
    media->trackTime = 0;
    na->AnimateNotes();
    // Three seconds early at speed 2 puts the note at 13 + 6 = 19. Its raw progress is 1 - 10 / 1
    // = -9, which the field holds as 0.
    EXPECT_FLOAT_EQ(n->transform()->localPosition.y, 19);
    EXPECT_FLOAT_EQ(n->animationProgress, 0);
    // The depth does not follow the clamped field: progress is 0 here and again at 4.5 s, yet the
    // depth moves from -0.14 to 0.15 beside the note's own offset.
    EXPECT_FLOAT_EQ(n->transform()->localPosition.z, n->randomZOffset - 0.14f);
    media->trackTime = 4.5f;  // at the top edge of the view
    na->AnimateNotes();
    const float x = n->transform()->localPosition.x;
    EXPECT_NEAR(n->transform()->localPosition.z, n->randomZOffset + 0.15f - 0.01f * x / scene->animationWidth, 1e-5f);
}

TEST_F(NoteMotion, NotesLeavingTheViewAreDestroyedExceptInAStoppedEditor) {
    Draw(60, 100, 0, 1);
    // At 100 s the note stands near 13 - 200 = -187, far below the view, so what keeps it is the
    // stopped editor alone.
    media->trackTime = 100;
    scene->MIDIEditingOn = true;
    scene->playing = false;
    na->AnimateNotes();
    Flush();
    EXPECT_EQ(Notes().size(), 1u) << "a stopped editor keeps every note";
    scene->playing = true;
    na->AnimateNotes();
    Flush();
    EXPECT_EQ(Notes().size(), 0u);
}

TEST_F(NoteMotion, RightwardLiveNotesWaitAtTheBoundaryUntilPastTheirMinimum) {
    scene->AnimationDirection = "right";
    na->horizontalOffsetFactor = 0.25f;
    // Below a minimum length factor of 1 a bar note starts shorter than its smallest drawn size.
    scene->NoteMinimumLength = 0.5f;
    Note* n = Draw(60, 100, 0, 0.01f, 0, 1);
    const float start = na->GetHorizontalLeftBoundary();
    EXPECT_FLOAT_EQ(n->transform()->localPosition.x, start);
    EXPECT_FALSE(n->pastMinimumLength);
    // Released: from now on it moves at the note speed.
    na->SetNoteToNotActive(*n, true);
    Engine::RunFrame();
    // Read after the frame, so that the difference holds just the one AnimateNote step. The track
    // time stays put here: a released live note advances by speed times frame time, about 2 / 60 =
    // 0.033.
    const float before = n->transform()->localPosition.x;
    na->AnimateNote(n->gameObject());
    EXPECT_NEAR(n->transform()->localPosition.x, before + scene->physicalAnimationSpeed * Time::deltaTime(), 1e-5f);
}

TEST_F(NoteMotion, ReleasesFollowTheKeysThePedalAndTheMode) {
    Note* file = Draw(60, 100, 0, 1, 0, 0);
    Note* live = Draw(62, 100, 0, 0.01f, 0, 1);
    // Both keys up; with the pedal down only the live note is released.
    na->RemoveActiveNotesNotInSustain(true, true, true);
    EXPECT_TRUE(file->activeNote);
    EXPECT_FALSE(live->activeNote);
    na->RemoveActiveNotesNotInSustain(true, true, false);
    EXPECT_FALSE(file->activeNote);
    EXPECT_FALSE(file->fade) << "bar looks never fade";
    // A held key keeps its note.
    Note* held = Draw(64, 100, 0, 1, 0, 0);
    // The array is indexed by the note's pitch field, not by its MIDI note number.
    media->NotesOnOffArray[size_t(held->pitch)].Velocity = 90;
    na->RemoveActiveNotesNotInSustain(true, true, false);
    EXPECT_TRUE(held->activeNote);
    // A released note back from the pool is active again, and released again when its key is up.
    na->ReleaseNotes({file->gameObject()});
    Note* again = Draw(60, 100, 0, 1, 0, 0);
    EXPECT_EQ(again, file) << "the pooled note serves";
    EXPECT_TRUE(again->activeNote);
    na->RemoveActiveNotesNotInSustain(true, true, false);
    EXPECT_FALSE(again->activeNote);
}

TEST_F(NoteMotion, KeysThatAreUpAreNamedOff) {
    KeyboardAnimation* kb = KeyboardAnimation::Instance.Get();
    ASSERT_TRUE(kb);
    // The scene's setup stops the start-up after its first step, so the keys may not exist yet and
    // are built here.
    if (kb->pianoKeysList.size() < 88) kb->StartCoroutine(kb->StartKeyboardAnimation());
    if (kb->pianoKeysList.size() < 88 || !kb->keys2D) GTEST_SKIP() << "the 2D keyboard is not built here";
    scene->Keyboard3DOn = false;
    kb->pianoKeysList[5]->name = "on";
    kb->pianoKeysList[6]->name = "on";
    media->NotesOnOffArray[6].Velocity = 80;
    // Key 5 has no velocity and turns off, key 6 is still held at 80. The second argument decides
    // whether names are left alone: false renames, true keeps them.
    na->RemoveActiveNotesNotInSustain(true, false, false);
    EXPECT_EQ(kb->pianoKeysList[5]->name, "off");
    EXPECT_EQ(kb->pianoKeysList[6]->name, "on");
    kb->pianoKeysList[5]->name = "on";
    na->RemoveActiveNotesNotInSustain(true, true, false);
    EXPECT_EQ(kb->pianoKeysList[5]->name, "on") << "kept when asked";
}

TEST_F(NoteMotion, ReleasedCircleNotesWidenFasterUpwardAndForBlurredCircles) {
    scene->NoteStyle = "blurredCircle";
    // Direction and style are set before drawing, as the note takes its look then. The release is
    // faked by hand, one second before the track time.
    auto growthOf = [&](const char* dir, const char* style) {
        scene->AnimationDirection = dir;
        scene->NoteStyle = style;
        Note* n = Draw(60, 100, 0, 1, 0, 0);
        n->activeNote = false;
        n->notActiveAt = 0;
        n->animationProgress = 0.5f;
        media->trackTime = 1;
        na->AnimateNote(n->gameObject());
        const float g = n->noteTrace->transform()->localScale.x / n->traceStartScale;
        // Taking 1 away leaves the growth alone. Scales of 1.14 and 1.10 differ by a factor of 1.4
        // in growth, but by just 1.04 as they stand.
        return g - 1;
    };
    const float up = growthOf("up", "blurredCircle");
    const float right = growthOf("right", "blurredCircle");
    const float clear = growthOf("right", "clearCircle");
    EXPECT_NEAR(up / right, 1.4f, 1e-4f);
    EXPECT_NEAR(right / clear, 0.37f / 0.15f, 1e-4f);
}

TEST_F(NoteMotion, RemovingAllNotesClearsTheParentsAndTheKeyStates) {
    for (int i = 0; i < 5; ++i) Draw(60 + i);
    media->NotesOnOffArray[3].Velocity = 50;
    na->RemoveAllNotes();
    Flush();
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(media->NotesOnOffArray[3].Velocity, 0);
}

// A dense view's notes step on several cores; what each note ends as, and which notes leave or
// go back to the batch, is what the one-by-one walk gives. Live notes among them step alone.
TEST_F(NoteMotion, ManyNotesSteppedOnSeveralCoresEndAsSteppedOneByOne) {
    // A copy of all that is compared, since the first run's notes are destroyed before the second
    // begins.
    struct State {
        float x, y, z, progress, blockX, blockY;
        bool batched;
        Vector3 batchBase;
    };
    const int positionX = Shader::PropertyToID("_PositionX"), positionY = Shader::PropertyToID("_PositionY");
    auto run = [&](int parallelFrom) {
        na->parallelStepsFrom = parallelFrom;
        // These counters feed the notes' offsets. Left running, they would give the second run
        // other depths and the exact comparison would fail.
        na->zOffsetSeed = na->offsetRandomCounter = na->uvRandomCounter = 0;  // the same notes each run
        scene->KeyboardHorizontalOffset = 0;
        media->trackTime = 0;
        for (int i = 0; i < 4400; ++i) {
            // Starts spread over 8.8 s and the keys 21 to 108. Every 97th note is live, 46 of
            // them, which leaves 4354 that can be batched.
            const float start = static_cast<float>(i) * 0.002f;
            na->DrawNote(NoteOn(21 + i % 88, 100, start, 0.5f), 0.5f, i % 4, i % 97 == 0 ? 1 : 0, i % 97 == 0 ? -1 : 0);
        }
        size_t batched = 0;
        for (Note* n : Notes()) batched += n->batched;
        EXPECT_GT(batched, 4000u) << "the plain look's notes are batched";
        // In view, then the keyboard moves sideways (every note leaves the batch and joins again
        // where it now stands), then most have left past the keyboard.
        for (float t : {2.0f, 3.0f}) {
            media->trackTime = t;
            na->AnimateNotes();
            // Set after the step, so the step at 2 s sees the keyboard in place and those at 3 s
            // and 9 s see it moved.
            scene->KeyboardHorizontalOffset = 0.1f;
        }
        // By now a note that started at 1 s stands at 13 - 16 = -3, while one that started at 8 s
        // is still at 11.
        media->trackTime = 9;
        na->AnimateNotes();
        Flush();
        std::vector<State> out;
        size_t drawnWhereTheyStand = 0;
        for (Note* n : Notes()) {
            if (n->isLiveNote) continue;  // their age follows the wall clock
            const Vector3 p = n->transform()->localPosition;
            // The batch moves its notes as one, so a note's drawn place is its base plus velocity
            // times track time. A base not renewed after the sideways move would show up here.
            if (n->batched)
                drawnWhereTheyStand +=
                    !NoteBatchStandsApart(p, n->batchBase + na->noteBatch->velocity() * media->trackTime);
            const PropertySheet& block = n->noteSpriteRenderer->propertyBlock();
            const ShaderValue* bx = block.Find(positionX);
            const ShaderValue* by = block.Find(positionY);
            out.push_back({p.x, p.y, p.z, n->animationProgress, bx ? bx->v.x : NAN, by ? by->v.x : NAN, n->batched,
                           n->batchBase});
        }
        size_t stillBatched = 0;
        for (const State& st : out) stillBatched += st.batched;
        EXPECT_EQ(drawnWhereTheyStand, stillBatched) << "the batch draws every note it holds where it stands";
        // Guards against a pass with nothing left in the batch to check.
        EXPECT_GT(stillBatched, 100u);
        return out;
    };
    // No note count reaches this threshold, so the walk stays on one core; the threshold of 1
    // further down shares it.
    const std::vector<State> oneByOne = run(std::numeric_limits<int>::max());
    na->RemoveAllNotes();
    Flush();
    ASSERT_TRUE(Notes().empty());
    const std::vector<State> shared = run(1);
    // The run must hold both kinds, notes that stayed and notes that left, or the comparison would
    // prove little.
    ASSERT_GT(oneByOne.size(), 100u);
    ASSERT_LT(oneByOne.size(), 4000u) << "some notes left the view";
    ASSERT_EQ(shared.size(), oneByOne.size());
    for (size_t i = 0; i < shared.size(); ++i) {
        const State& a = shared[i];
        const State& b = oneByOne[i];
        // Unwritten blocks hold NaN on both sides.
        auto same = [](float u, float v) { return u == v || (std::isnan(u) && std::isnan(v)); };
        // Exact equality on purpose: a tolerance would hide a result that depends on how the work
        // was split.
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.progress == b.progress && same(a.blockX, b.blockX) &&
                    same(a.blockY, b.blockY) && a.batched == b.batched && a.batchBase.x == b.batchBase.x &&
                    a.batchBase.y == b.batchBase.y && a.batchBase.z == b.batchBase.z)
            << "note " << i;
        if (HasFailure()) break;
    }
}

TEST_F(NoteMotion, PositionsReachTheRenderersThroughTheSharedBlock) {
    Note* n = Draw(60, 100, 0, 1);
    media->trackTime = 0.5f;
    na->AnimateNotes();
    const PropertySheet& block = n->noteSpriteRenderer->propertyBlock();
    const ShaderValue* x = block.Find(Shader::PropertyToID("_PositionX"));
    const ShaderValue* y = block.Find(Shader::PropertyToID("_PositionY"));
    ASSERT_TRUE(x && y);
    EXPECT_FLOAT_EQ(x->v.x, n->transform()->localPosition.x);
    EXPECT_FLOAT_EQ(y->v.x, n->transform()->localPosition.y);
}

}  // namespace
}  // namespace notestest
