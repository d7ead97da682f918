#pragma once
// A scene for the media hub's tests: the program's scene with its state object held back from its
// start-up, the library folders in the harness's data folder, on the manual clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "midi/MidiFile.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "playback/sequencer_test_data.h"
#include "support/scene_harness.h"
#include "ui/shell/UIManager.h"

namespace hubtest {

using namespace seqtest;
namespace fs = std::filesystem;

// A note of `seconds` at 120 bpm and 480 ticks per quarter note (960 ticks a second).
inline int64_t Ticks(double seconds) {
    return static_cast<int64_t>(seconds * 960.0 + 0.5);
}

class HubScene : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Time::SetManualTime(0);
        BuildScene();
        scene = SceneSingleton::Instance;
        scene->SetEnabled(false);  // the state object, without its start-up
        ui = UIManager::Instance;
        hub = MIDIControl::Instance;
        for (const std::string* dir : {&ui->MIDIFilesDirectory, &ui->audioFilesDirectory, &ui->videoFilesDirectory,
                                       &ui->saberVideoFilesDirectory, &ui->noteTextureFilesDirectory,
                                       &ui->soundfontDirectory, &ui->backgroundFilesDirectory,
                                       &ui->sampleMIDIFilesDirectory, &ui->saveFilesDirectory})
            fs::create_directories(*dir);
        FrameAt(0);
    }

    // A MIDI file in the library's MIDI folder.
    fs::path LibraryMidi(const std::vector<TrackBuilder>& tracks, const std::string& name, int ppqn = 480) {
        fs::path path = fs::path(ui->MIDIFilesPath) / name;
        fs::copy_file(WriteMidi(tracks, ppqn, name), path, fs::copy_options::overwrite_existing);
        return path;
    }
    // Timed colour schemes from 0 s and from 10 s, the first active.
    void TwoColourSchemes() {
        ColorSaveRecord first, second;
        first.Time = 0;
        second.Time = 10;
        scene->ColorSaves = {first, second};
        scene->ColorSaveActiveIndex = 0;
    }
    // A piece whose notes are one after another, each `noteSeconds` long; the last ends at `seconds`.
    fs::path PieceOfLength(double seconds, const std::string& name, double noteSeconds = 0.5) {
        TrackBuilder notes{std::initializer_list<MidiEventPtr>{}};
        for (double t = 0; t + noteSeconds <= seconds + 1e-9; t += noteSeconds)
            notes.Add(Note(Ticks(t), static_cast<int>(Ticks(noteSeconds)), 60));
        return LibraryMidi({TrackBuilder{Tempo(500000, 0)}, notes}, name);
    }
    void CopyIntoFolder(const fs::path& file, const std::string& folder, const std::string& name) {
        fs::copy_file(file, fs::path(folder) / name, fs::copy_options::overwrite_existing);
    }

    // Runs the track load of the current settings to its end.
    void Load(bool keepTrackTime = false) {
        hub->StartCoroutine(hub->LoadTrack(keepTrackTime));
        ASSERT_TRUE(RunUntil([this] { return !hub->loading; })) << "the track load did not end";
    }
    // Starts playback and runs the frame in which it starts.
    void Play() {
        hub->StartCoroutine(hub->StartTrack());
        ASSERT_TRUE(RunUntil([this] { return scene->playing; })) << "playback did not start";
    }
    void UsePianoRoll(bool on) {
        scene->AnimationDirection = on ? "down" : "up";
        scene->pianoRollMode = on;
    }
    // The start-up routine's one-time switches, so the clock and the animation pass run.
    void MarkStarted() {
        hub->updatesReady = true;
        hub->MIDIControlStarted = true;
    }

    Handle<UIManager> ui;
};

inline int CountLines(const LogCapture& capture, const std::string& fragment) {
    int n = 0;
    for (const std::string& line : capture.Lines())
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace hubtest
