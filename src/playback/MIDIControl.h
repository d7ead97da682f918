#pragma once
// The media hub: sequencers, track time, synthesiser, live MIDI and the frame's animation step.

#include <string>

#include "platform/scene.h"
#include "settings/MIDIControlSettings.h"

class MidiSequencer;

class MIDIControl : public Component, public MIDIControlSettings {
  public:
    static inline Handle<MIDIControl> Instance;

    void Awake() override;
    // Full path of the current piece's MIDI file.
    std::string GetMIDIPath();

    // The main sequencer; its time is the clock of the timed colour schemes.
    Handle<MidiSequencer> sequencer;
    // Makes the scheme of the main sequencer's time the active one.
    void CheckColorSaveTime();
    void UpdateArduinoColors() {}

    // What the settings dispatcher and the preferences load call; they do nothing until the
    // playback subsystem lands.
    void RedrawVisuals(bool /*RestoreSelection*/, bool /*OptimizedRedraw*/, bool /*SpeedRedraw*/,
                       bool /*ResetSynth*/) {}
    Routine SeekToTrackTime(bool /*disableLogging*/, bool /*seekVideo*/, bool /*RestoreSelection*/,
                            bool /*OptimizedRedraw*/, bool /*SpeedRedraw*/, bool /*ResetSynth*/) {
        co_return;
    }
    void LoadMIDI(bool /*disableLogging*/, bool /*seekAfterLoad*/, bool /*ResetSynth*/) {}
    Routine SeekPerformanceVideoTime(int /*videoSeekFrameBuffer*/, bool /*forcePlay*/,
                                     bool /*OverrideRequestCheck*/) {
        co_return;
    }
    Routine SetSoundfont(std::string /*soundfontName*/) { co_return; }
    Routine UpdateTempo() { co_return; }
    void UpdateSynthReverb() {}
    void UseMIDIJackUpdate() {}
    void ColorizeBackground() {}
    void InitializeMIDIEvents() {}
    // The built-in video player is never forced.
    bool OverrideToBuiltinVideo() { return false; }
};
