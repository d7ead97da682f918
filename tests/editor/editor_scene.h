#pragma once
// The managers' scene on the manual clock with a small piece loaded into the main sequencer and the
// editor on, for the editor's tests. The piece is written by the test into the MIDI folder of the
// harness's data folder; note objects are drawn for every note of the piece.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "editor/EditorInput.h"
#include "editor/NoteObject.h"
#include "editor/NoteOperations.h"
#include "midi/MetaEvent.h"
#include "midi/MidiEventCollection.h"
#include "midi/MidiFile.h"
#include "midi/NoteOnEvent.h"
#include "midi/TempoEvent.h"
#include "platform/devices/input.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "support/plain_notes.h"
#include "support/scene_harness.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace editortest {

// A note of the fixture piece: key index, start and length in seconds, velocity, track.
struct PieceNote {
    int key;
    double start;
    double length;
    int velocity = 90;
    int track = 1;
    int channel = 1;
};

class EditorScene : public SceneHarness {
  protected:
    // 480 ticks per quarter note at 120 beats per minute: 960 ticks per second.
    static constexpr int kPPQ = 480;

    static void SetUpTestSuite() { OpenWindow(320, 180); }

    void SetUp() override {
        SceneHarness::SetUp();
        Input::Reset();
        StepClockEveryFrame(1.0 / 30.0);
        BuildScene();
        SceneSingleton::Instance->gameObject()->SetActive(false);
        Frame();
        scene = SceneSingleton::Instance;
        media = MIDIControl::Instance;
        ui = UIManager::Instance;
        keyboard = KeyboardAnimation::Instance;
        na = NoteAnimation::Instance;
        ops = NoteOperations::Instance;
        ASSERT_TRUE(scene && media && ui && keyboard && na && ops);
        std::filesystem::create_directories(ui->MIDIFilesDirectory);
        std::filesystem::create_directories(ui->MIDIUndoDirectory);
        UsePlainFallingNotes(*scene);
        scene->UseChannelForTrackColor = false;
        scene->MIDIEditingOn = true;
        scene->sceneWidth = 17.6f;
        scene->sceneHeight = 10;
        scene->animationWidth = 17.6f;
        scene->animationHeight = 8;
        scene->physicalAnimationSpeed = 1;
        scene->pianoRollDelay = 0;
        scene->PianoRollDistanceBuffer = 0;
        scene->MIDIStartTimeBuffer = 0;
        keyboard->keyboardTop = 2;
        media->trackTime = 0;
    }
    void TearDown() override {
        Input::Reset();
        SceneHarness::TearDown();
    }

    std::string PiecePath() const { return ui->MIDIFilesPath + "editor piece.mid"; }

    // Writes the piece (track 0 holds the tempo, the notes go to their tracks) and loads it.
    void LoadPiece(const std::vector<PieceNote>& piece, int trackCount = 3) {
        MidiEventCollection c(1, kPPQ);
        // Every track holds a name event, so that no list is empty.
        for (int t = 0; t < trackCount; ++t) c.AddTrack().push_back(MakeEvent<MetaEvent>(MetaEventType::SequenceTrackName, 0, 0));
        c.GetTrack(0).push_back(MakeEvent<TempoEvent>(500000, 0));
        for (const PieceNote& n : piece) {
            const int64_t on = static_cast<int64_t>(n.start * 960);
            const int length = static_cast<int>(n.length * 960);
            auto note = MakeEvent<NoteOnEvent>(on, n.channel, n.key + 21, n.velocity, length);
            c.GetTrack(n.track).push_back(note);
            c.GetTrack(n.track).push_back(note->OffEvent());
        }
        c.PrepareForExport();
        MidiFile::Export(PiecePath(), c);
        scene->MIDIFile = "editor piece.mid";
        media->LoadMIDI(false, false, true);
        ASSERT_TRUE(media->MIDILoaded);
        ops->ResetUndoState();
        DrawAll();
    }

    // What the reload's seek does for the editor: every note of the piece gets a note object.
    void DrawAll() {
        std::vector<GameObject*> old;
        for (Transform* child : na->notes->transform()->children()) old.push_back(child->gameObject());
        for (GameObject* go : old) DestroyImmediate(go);
        const auto& tracks = *media->sequencer->tracks;
        for (size_t t = 0; t < tracks.size(); ++t)
            for (size_t i = 0; i < tracks[t].size(); ++i)
                if (auto on = EventCast<NoteOnEvent>(tracks[t][i]); on && on->OffEvent() && MidiEvent::IsNoteOn(on))
                    na->DrawNote(on, on->Duration, static_cast<int>(t), 0, static_cast<int>(i));
        na->AnimateNotes();
    }
    // Writes back, then draws the reloaded piece and reselects as the reload's seek would.
    void WriteBack() {
        ops->SaveSelection();
        const std::vector<SavedSelectionEntry> kept = ops->SavedSelection;
        ops->SortAndSaveMIDI();
        DrawAll();
        ops->SavedSelection = kept;
        ops->RestoreSavedSelection();
    }

    std::vector<Note*> AllNotes() const {
        std::vector<Note*> out;
        for (Transform* child : na->notes->transform()->children())
            if (Handle<Note> n = child->gameObject()->GetComponent<Note>())
                out.push_back(n.Get());
        return out;
    }
    Note* NoteAt(int key, float start) const {
        for (Note* n : AllNotes())
            if (static_cast<int>(n->pitch) == key && std::abs(n->startTime - start) < 0.01f) return n;
        return nullptr;
    }
    void Select(std::initializer_list<Note*> list) {
        na->DeselectAllNotes();
        for (Note* n : list) NoteObject::Select(*n);
        ops->SelectionUpdated();
    }

    // The piece's notes as stored in the file: (key, start s, length s, velocity, track) read back.
    struct StoredNote {
        int key;
        double start;
        double length;
        int velocity;
        int track;
        bool operator==(const StoredNote&) const = default;
    };
    std::vector<StoredNote> StoredNotes() const {
        MidiFile file(PiecePath(), false);
        std::vector<StoredNote> out;
        const MidiEventCollection& c = file.Events();
        for (int t = 0; t < c.GetTrackCount(); ++t)
            for (const MidiEventPtr& e : c.GetTrack(t))
                if (auto on = EventCast<NoteOnEvent>(e); on && on->OffEvent() && MidiEvent::IsNoteOn(on))
                    out.push_back({on->GetNoteNumber() - 21, on->AbsoluteTime / 960.0,
                                   on->GetNoteLength() / 960.0, on->Velocity(), t});
        return out;
    }

    // The pointer at a point of the scene, through the main camera.
    void PointerAt(float x, float y) {
        const Vector3 screen = scene->mainCamera->WorldToScreenPoint({x, y, 0});
        Input::InjectMouseMove(screen.x, screen.y);
    }
    // One frame of the editor's pointer events.
    void PointerFrame() {
        Input::BeginFrame();
        router()->Route();
    }
    void Down(float x, float y) {
        PointerAt(x, y);
        Input::BeginFrame();
        Input::InjectMouseButton(0, true);
        router()->Route();
    }
    void DragTo(float x, float y) {
        PointerAt(x, y);
        PointerFrame();
    }
    void Up(float x, float y) {
        PointerAt(x, y);
        Input::BeginFrame();
        Input::InjectMouseButton(0, false);
        router()->Route();
    }
    EditorPointerEvents* router() { return ops->GetComponent<EditorPointerEvents>().Get(); }

    Handle<MIDIControl> media;
    Handle<UIManager> ui;
    Handle<KeyboardAnimation> keyboard;
    Handle<NoteAnimation> na;
    Handle<NoteOperations> ops;
};

}  // namespace editortest
