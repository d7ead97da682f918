#pragma once
// The managers' scene on the manual clock, in the harness's data folder, for the tests of the note
// road and the synthesiser's gates. Sound is checked by rendering the hub's audio engine offline.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "midi/NoteOnEvent.h"
#include "platform/audio/audio.h"
#include "platform/audio/synth.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "support/scene_harness.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace noteroad {

// The small General MIDI SoundFont that scripts/install-deps installs.
inline std::string TestSoundfont() {
    const char* env = std::getenv("TONELUME_TEST_SOUNDFONT");
    return env ? env : "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

// A file's note-on with its note-off, timed in seconds as the sequencer's load leaves it.
inline EventPtr<NoteOnEvent> FileNote(int noteNumber, int velocity, float start, float duration, int channel = 1) {
    auto note = MakeEvent<NoteOnEvent>(int64_t(start * 1000), channel, noteNumber, velocity, 100);
    note->StartTime = start;
    note->Duration = duration;
    note->EndTime = start + duration;
    return note;
}

class NoteRoadScene : public SceneHarness {
  protected:
    static constexpr double kFrame = 1.0 / 30.0;

    // The managers load their shaders and build the keyboard's objects: they need a window.
    static void SetUpTestSuite() { OpenWindow(320, 180); }

    void SetUp() override {
        SceneHarness::SetUp();
        StepClockEveryFrame(kFrame);
        BuildScene();
        // The managers without the scene's start-up sequence (which loads the whole program):
        // the state object stays inactive, so its start-up never begins.
        SceneSingleton::Instance->gameObject()->SetActive(false);
        SceneHarness::Frame();  // Start wires the managers to one another
        scene = SceneSingleton::Instance;
        media = MIDIControl::Instance;
        ui = UIManager::Instance;
        keyboard = KeyboardAnimation::Instance;
        notes = NoteAnimation::Instance;
        ASSERT_TRUE(media && media->sequencer && media->midiStreamPlayer && media->audioEngine);
        // The keyboard shows the displayed key states, so the note road needs it built.
        keyboard->StartCoroutine(keyboard->StartKeyboardAnimation());
        ASSERT_TRUE(scene->keyboardReady);
        scene->Framerate = 30;
        scene->pianoRollMode = false;
        scene->PlayExternalNotes = true;
        media->MIDISoundOn = 1;
        // The keyboard takes the fresh records of every key.
        Frame();
        Frame();
    }

    // One frame of the hub: the harness's frame moves the clock, then the merge and the keyboard.
    void Frame() {
        SceneHarness::Frame();
        media->UpdateNoteStates();
        media->ShowNotesOnKeyboard();
    }
    void SetMainTime(double seconds) { media->sequencer->time = seconds; }

    // The note sink as the file, live input, a clicked key and the editor call it.
    void FileNoteOn(int key, float velocity, float start, float duration, bool fromSeek = false) {
        media->MIDINoteReceived(144, float(key), velocity, 0, fromSeek, 0, duration, start, false, false, {}, false);
    }
    void LiveNote(int key, float velocity) {
        media->MIDINoteReceived(144, float(key), velocity, 0, false, 1, -1, -1, false, false, {}, false);
    }
    void MouseNote(int key, float velocity) {
        keyboard->mousePitch = velocity > 0 ? key + 1 : -1;
        media->MIDINoteReceived(144, float(key), velocity, 0, false, 1, -1, -1, true, false, {}, false);
    }
    void EditorNote(int key, float velocity) {
        media->MIDINoteReceived(144, float(key), velocity, 0, false, 1, -1, -1, false, velocity > 0, {},
                                velocity > 0);
    }

    const KeyNoteState& Incoming(int key) const { return media->MIDIOnOffArray[size_t(key)]; }
    const KeyNoteState& Shown(int key) const { return media->NotesOnOffArray[size_t(key)]; }
    // The key shows a note: its displayed record is sounding.
    bool Displayed(int key) const { return IsSounding(Shown(key).Velocity); }
    // The keyboard's key object is lit.
    bool Lit(int key) const { return keyboard->KeyShownOn(key); }

    // The synthesiser with a real SoundFont, an organ on the hub's channel (it sounds while held and
    // stops soon after its note-off) and no reverb tail.
    void LoadSoundfont() {
        media->midiStreamPlayer->LoadSoundfont(TestSoundfont());
        media->midiStreamPlayer->ProgramChange(1, 16);
        media->midiStreamPlayer->ReverbFilter().SetEnabled(false);
    }
    // RMS of the next `seconds` the synthesiser plays.
    float Level(double seconds = 0.1) {
        const int rate = media->audioEngine->OutputSampleRate();
        std::vector<float> out = media->audioEngine->Render(int(seconds * rate));
        double sum = 0;
        for (float v : out) sum += double(v) * v;
        return out.empty() ? 0.0f : float(std::sqrt(sum / double(out.size())));
    }
    bool Sounds() { return Level(0.1) > 1e-3f; }

    Handle<MIDIControl> media;
    Handle<UIManager> ui;
    Handle<KeyboardAnimation> keyboard;
    Handle<NoteAnimation> notes;
};

}  // namespace noteroad
