#pragma once
// The managers' scene on the manual clock, in the harness's data folder, for the note visuals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "midi/NoteOnEvent.h"
#include "platform/core/engine.h"
#include "platform/core/packaged_files.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "support/plain_notes.h"
#include "support/scene_harness.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace notestest {

// A file's note-on timed in seconds, as the sequencer's load leaves it.
inline EventPtr<NoteOnEvent> NoteOn(int noteNumber, int velocity, float start, float duration = 1, int channel = 1) {
    auto note = MakeEvent<NoteOnEvent>(int64_t(start * 1000), channel, noteNumber, velocity, 100);
    note->StartTime = start;
    note->Duration = duration;
    note->EndTime = start + duration;
    return note;
}

class NotesScene : public SceneHarness {
  protected:
    static void SetUpTestSuite() {
        if (!window_) OpenWindow(320, 180);
    }
    // The window stays until the process ends: the scene's own GL caches outlive the suite.
    static void TearDownTestSuite() { Engine::Reset(); }

    void SetUp() override {
        SceneHarness::SetUp();
        PackagedFiles::SetRoot({});  // the start-up finds no packaged piece to load
        StepClockEveryFrame(1.0 / 60.0);
        BuildScene();
        Frame();
        // The start-up's later steps (the aspect, the keyboard, the library) would change the
        // scene under the tests at a moment that follows the machine's pace: it stops after its
        // first step.
        ASSERT_TRUE(SceneSingleton::Instance);
        SceneSingleton::Instance->StopAllCoroutines();
        scene = SceneSingleton::Instance;
        media = MIDIControl::Instance;
        na = NoteAnimation::Instance;
        ASSERT_TRUE(scene);
        ASSERT_TRUE(media);
        ASSERT_TRUE(na);
        ASSERT_TRUE(na->notes);
        // The hub's own frame pass stays out of the way; the tests move notes themselves.
        UsePlainFallingNotes(*scene);
        scene->NoteTextureOn = false;
        scene->MIDIEditingOn = false;
        scene->SyncerOpen = false;
        scene->sceneWidth = 17.7f;
        scene->sceneHeight = 10;
        scene->animationWidth = 17.7f;
        scene->animationHeight = 8;
        scene->keyboardWidth = 17.7f;
        scene->physicalAnimationSpeed = 2;
        scene->PianoRollDistanceBuffer = 3;
        scene->KeyboardHorizontalOffset = 0;
        KeyboardAnimation::Instance->keyboardTop = 2;
        media->trackTime = 0;
    }
    std::vector<Note*> Notes() const {
        std::vector<Note*> out;
        for (Transform* t : na->notes->transform()->children())
            if (auto n = t->gameObject()->GetComponent<Note>()) out.push_back(n.Get());
        return out;
    }
    Note* Draw(int noteNumber, int velocity = 100, float start = 0, float duration = 1, int track = 0, int live = 0) {
        na->DrawNote(NoteOn(noteNumber, velocity, start, duration), duration, track, live, live ? -1 : 0);
        auto all = Notes();
        return all.empty() ? nullptr : all.back();
    }
    // The notes' frame seen whole by a camera of the notes' layer: x across -W/2..W/2, y 0..H.
    std::shared_ptr<RenderTexture> RenderNotes(int w, int h) {
        auto rt = RenderTexture::Create(w, h, 24);
        Handle<GameObject> go = GameObject::Create("Test Camera");
        Handle<Camera> cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = scene->sceneHeight / 2;
        cam->cullingMask = 1 << 9;
        cam->backgroundColor = Color(0, 0, 0, 1);
        cam->targetTexture = rt;
        go->transform()->SetPosition({0, scene->sceneHeight / 2, -10});
        cam->SetEnabled(false);
        cam->Render();
        DestroyImmediate(go.Get());
        return rt;
    }
    // Destruction happens at the end of a frame.
    void Flush() { Engine::RunFrame(); }

    Handle<MIDIControl> media;
    Handle<NoteAnimation> na;
};

}  // namespace notestest
