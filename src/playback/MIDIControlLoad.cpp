// Loading a piece's media: the MIDI file into the three sequencers (a large one read on a worker
// thread while frames go on), then its audio and video, the number of tracks and the track
// length, and a closing seek that draws the visuals.

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/settings_panels/SettingsColor.h"
#include "ui/shell/LoadProgressIndicator.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"

Routine MIDIControl::LoadTrack(bool keepTrackTime) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) co_return;
    loading = true;
    inTrackTail_ = false;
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

    bool offFrame = false;
    try {
        offFrame = ReadsMIDIOffFrame();
        if (!offFrame) LoadMIDI(false, false, true);
    } catch (const std::exception& e) {
        if (*e.what()) Log("Could not LoadMIDI() ", e.what());
    }
    if (offFrame) co_await LoadMIDIOffFrame();
    TellMIDIReadFailure();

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
    ++midiReadSerial_;  // a read still under way off the frame comes too late
    if (!BeginMIDILoad(disableLogging).empty()) {
        try {
            sequencer->Initialize(audioClip, scene->TempoOverrideOn, scene->TempoBPM);
            MIDILoaded = true;
            if (MIDISoundOn == -1) MIDISoundOn = 1;
        } catch (const std::exception& e) {
            FailMIDILoad(e);
        }
    }
    FinishMIDILoad(seek, ResetSynth);
}

void MIDIControl::FailMIDILoad(const std::exception& error) {
    Log("LoadMIDI Failed - ", error.what());
    midiReadFailure_ = FileFailureWords(error, false);
}

void MIDIControl::TellMIDIReadFailure() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (MIDILoaded || midiReadFailure_.empty() || !scene) return;
    scene->ShowFileNotice("MIDI File Could Not Be Read",
                          "\nThe MIDI file of the piece <b>" + scene->Title + "</b>\n\n<b>" + scene->MIDIFile +
                              "</b>\n\ncould not be read. " + midiReadFailure_ +
                              "\n\nThe piece opens without its notes; it stays in the library.\n\n");
}

// The path of the piece's MIDI file to read, or "" (no file named, or none there).
std::string MIDIControl::BeginMIDILoad(bool disableLogging) {
    ::SceneSingleton* scene = SceneSingleton ? SceneSingleton.Get() : ::SceneSingleton::Instance.Get();
    MIDILoaded = false;
    midiReadFailure_.clear();
    // What the last seek held of the old piece goes with it, and so do the note objects drawn for
    // its events: a seek that keeps the notes on screen would find them still flagged scheduled.
    seekNotesToDraw_.clear();
    seekFlagged_.clear();
    if (NoteAnimation) NoteAnimation->RemovePieceNotes();
    if (scene->MIDIFile.empty()) {
        MIDISoundOn = -1;
        return {};
    }
    if (!disableLogging) Log("Loading MIDI");
    std::string path = GetMIDIPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log("MIDI Path: ", path, " does not exist!");
        return {};
    }
    return path;
}

void MIDIControl::FinishMIDILoad(bool seek, bool ResetSynth) {
    ::SceneSingleton* scene = SceneSingleton ? SceneSingleton.Get() : ::SceneSingleton::Instance.Get();
    MidiSequencer& main = *sequencer;
    main.SetMusic(AudioSoundOn == 1);
    createVideoAudioSequencer->fireEvents = false;
    pianoRollNotesSequencer->SetMusic(false);
    // The two others share the main one's file and lists. Without a loaded file they are left as
    // empty as the main one, and the failure has already been reported (or, with no file named,
    // needs no report).
    for (MidiSequencer* other : {createVideoAudioSequencer.Get(), pianoRollNotesSequencer.Get()})
        other->ShareLoadOf(MIDILoaded ? &main : nullptr, audioClip);
    if (scene->MIDIEditingOn) {
        SetTrackLength();
        scene->SetPhysicalAnimationSpeed();
    }
    if (seek) StartCoroutine(SeekToTrackTime(true, false, true, false, false, ResetSynth));
}

// ---------------------------------------------------------------- the off-frame read

// A read on a worker thread into a sequencer of its own that no scene object uses; the result
// comes back through the main queue, and only the main thread touches the scene.
struct MIDIControl::MidiReadJob {
    std::unique_ptr<MidiSequencer> reader = std::make_unique<MidiSequencer>();
    std::atomic<float> progress{0};
    bool failed = false;  // written by the worker before it posts, read on the main thread after
    std::exception_ptr error;
    bool done = false;  // main thread only
};

namespace {
// The share of the bar the reading of the file takes before its notes are timed.
constexpr float kFileReadShare = 0.5f;
}  // namespace

bool MIDIControl::ReadsMIDIOffFrame() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || scene->MIDIFile.empty()) return false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(GetMIDIPath(), ec);
    return !ec && size >= offFrameLoadBytes;
}

float MIDIControl::MIDILoadProgress() const {
    if (!midiRead_) return -1;
    const float notes = midiRead_->progress.load();
    return notes > 0 ? kFileReadShare + (1 - kFileReadShare) * notes : 0;
}

Routine MIDIControl::LoadMIDIOffFrame() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) co_return;
    const std::string path = BeginMIDILoad(false);
    if (path.empty()) {
        FinishMIDILoad(false, true);
        co_return;
    }
    auto job = std::make_shared<MidiReadJob>();
    job->reader->RandomValueSeed = sequencer->RandomValueSeed;
    const int serial = ++midiReadSerial_;
    midiRead_ = job;
    if (loadProgressIndicator) loadProgressIndicator->Close();
    if (UIManager) {
        UIManager->CheckSettingsCanvasActive();
        if (UIManager->SettingsCanvas) {
            Handle<::MIDIControl> self(this);
            loadProgressIndicator = LoadProgressIndicator::Open(UIManager->SettingsCanvas->transform(), [self] {
                return self ? std::max(0.0f, self->MIDILoadProgress()) : 0.0f;
            });
        }
    }
    std::thread([job, path, tempoOverrideOn = scene->TempoOverrideOn, tempoBPM = scene->TempoBPM]() mutable {
        MidiReadJob* raw = job.get();
        raw->reader->loadProgress = [raw](float share) { raw->progress.store(share); };
        try {
            raw->reader->ReadMidiFile(path, tempoOverrideOn, tempoBPM);
        } catch (...) {
            raw->failed = true;
            raw->error = std::current_exception();
        }
        raw->progress.store(1);
        // The job, and the sequencer in it, end on the main thread.
        MainQueue::Post([job = std::move(job)] { job->done = true; });
    }).detach();
    MidiReadJob* waited = job.get();
    co_await WaitUntil([waited] { return waited->done; });

    if (midiRead_ == job) {
        midiRead_.reset();
        if (loadProgressIndicator) loadProgressIndicator->Close();
        loadProgressIndicator = {};
    }
    // A newer load took over while this one read: its result decides.
    if (serial != midiReadSerial_) co_return;
    try {
        if (job->failed) {
            sequencer->ShareLoadOf(nullptr, audioClip);
            if (job->error) std::rethrow_exception(job->error);
            throw std::runtime_error("The file could not be read.");
        }
        sequencer->TakeLoadOf(*job->reader, audioClip);
        MIDILoaded = true;
        if (MIDISoundOn == -1) MIDISoundOn = 1;
    } catch (const std::exception& e) {
        FailMIDILoad(e);
    } catch (...) {
        FailMIDILoad(std::runtime_error("The file could not be read."));
    }
    FinishMIDILoad(false, true);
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
