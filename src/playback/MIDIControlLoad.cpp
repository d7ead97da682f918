// Loading a piece's media: the MIDI file into the three sequencers, then its audio and video, the
// number of tracks and the track length, and a closing seek that draws the visuals.

#include <algorithm>
#include <exception>
#include <filesystem>

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/settings_panels/SettingsColor.h"
#include "ui/shell/UIManager.h"

Routine MIDIControl::LoadTrack(bool keepTrackTime) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) co_return;
    loading = true;
    Log("Load Track");

    videoPreparedForStart = false;
    MIDILoaded = false;
    audioClip.reset();
    if (audioSource) audioSource->SetClip(nullptr);
    audioLoaded = false;
    sequencer->MusicInterface.SetClip(nullptr);
    createVideoAudioSequencer->MusicInterface.SetClip(nullptr);
    videoLoaded = false;
    SetRendererColor(performanceVideoRenderer, Color(1, 1, 1, 0));

    sequencer->useChannelForTrackColors = scene->UseChannelForTrackColor;
    pianoRollNotesSequencer->useChannelForTrackColors = scene->UseChannelForTrackColor;

    try {
        LoadMIDI(false, false, true);
    } catch (const std::exception& e) {
        if (*e.what()) Log("Could not LoadMIDI() ", e.what());
    }

    co_await LoadTrackAudio();
    co_await LoadTrackVideo();

    if (UIManager) UIManager->UpdateSoundButtons();
    // A file that failed to load says nothing about the piece's tracks: the stored count stays.
    if (MIDILoaded || scene->MIDIFile.empty()) UpdateNumberOfTracks();
    scene->savingLoadedPiece = true;
    scene->SavePiecesXML(true, false);
    scene->savingLoadedPiece = false;
    SetTrackLength();

    if (scene->MIDIEditingOn) {
        if (NoteOperations) NoteOperations->CalculatePhysicalSpeedForWholePiece();
        scene->SetPhysicalAnimationSpeed();
    }
    if (!keepTrackTime) UpdateTrackTime();

    SeekingBuiltinVideo = false;
    StartCoroutine(SeekToTrackTime(true, true, false, true, false, true));
    loading = false;
}

void MIDIControl::LoadMIDI(bool disableLogging, bool seek, bool ResetSynth) {
    ::SceneSingleton* scene = SceneSingleton ? SceneSingleton.Get() : ::SceneSingleton::Instance.Get();
    if (!scene) return;
    MIDILoaded = false;

    if (scene->MIDIFile.empty()) {
        MIDISoundOn = -1;
    } else {
        if (!disableLogging) Log("Loading MIDI");
        const std::string path = GetMIDIPath();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            Log("MIDI Path: ", path, " does not exist!");
        } else {
            try {
                sequencer->Initialize(audioClip, scene->TempoOverrideOn, scene->TempoBPM);
                MIDILoaded = true;
                if (MIDISoundOn == -1) MIDISoundOn = 1;
            } catch (const std::exception& e) {
                Log("LoadMIDI Failed - ", e.what());
            }
        }
    }

    MidiSequencer& main = *sequencer;
    main.SetMusic(AudioSoundOn == 1);
    createVideoAudioSequencer->fireEvents = false;
    pianoRollNotesSequencer->SetMusic(false);
    // The two others read the same file. Without a readable file they are left as empty as the main
    // one, and the failure has already been reported (or, with no file named, needs no report).
    for (MidiSequencer* other : {createVideoAudioSequencer.Get(), pianoRollNotesSequencer.Get()}) {
        try {
            other->InitializeWithData(audioClip, main.tempoEvents, main.sustainEvents, main.timeSignatureEvents,
                                      main.bars, main.tracks, main.channels, main.duration, main.originalLength,
                                      main.tempoTrackToUse);
        } catch (const std::exception&) {
            if (MIDILoaded) throw;
        }
    }
    if (scene->MIDIEditingOn) {
        SetTrackLength();
        scene->SetPhysicalAnimationSpeed();
    }
    if (seek) StartCoroutine(SeekToTrackTime(true, false, true, false, false, ResetSynth));
}

void MIDIControl::UpdateNumberOfTracks() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    if (sequencer->useChannelForTrackColors) {
        scene->NumberOfTracks = std::max(1, static_cast<int>(sequencer->channels->size()));
    } else {
        scene->NumberOfTracks = static_cast<int>(sequencer->tracks->size());
    }
    if (UIManager && UIManager->SettingsColor) UIManager->SettingsColor->UpdateNumberOfTracksUI(false);
}
