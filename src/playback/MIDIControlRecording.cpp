// Live recording: the input check before a recording, the audio capture into a WAV file and the
// MIDI recording of live input into a one-track Standard MIDI File at 1920 ticks a second.

#include <ctime>
#include <filesystem>

#include "app/SceneSingleton.h"
#include "midi/MidiEventCollection.h"
#include "midi/TempoEvent.h"
#include "platform/core/app_env.h"
#include "platform/core/atomic_file.h"
#include "platform/audio/audio.h"
#include "platform/audio/capture.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/audio/wav.h"
#include "playback/MIDIControl.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"

namespace {

// Whether the recording holds anything played: more than its tempo and end-of-track events.
bool HoldsLiveEvents(const MidiEventCollection& recording) {
    // A recording fresh from StartMIDIRecording holds just its TempoEvent, a meta event, so the
    // walk ends with false; one note-on or controller event in any track is enough for true.
    for (int t = 0; t < recording.GetTrackCount(); ++t)
        for (const MidiEventPtr& e : recording.GetTrack(t))
            if (e->CommandCode() != MidiCommandCode::MetaEvent) return true;
    return false;
}

}  // namespace

// The result starts with a space so it can be appended straight to a name, and has no year: 7
// March, 14:05:09 gives " 03-07 14.05.09". That is 15 characters plus the terminator, well within
// the 32-byte buffer.
std::string MIDIControl::RecordingDateSuffix() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would return a static one that
    // other calls overwrite.
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, " %m-%d %H.%M.%S", &local);
    return buf;
}

// This is wall time since StartMIDIRecording set recordingStartTime, not the track time, so
// seeking does not move it.
float MIDIControl::GetRecordingSeconds() {
    return static_cast<float>(Time::realtimeSinceStartup()) - recordingStartTime;
}

// Ends in one of two ways: with no alert due it starts ContinueStartRecording itself, otherwise it
// opens a window and the user's button decides. It is a coroutine because the answer about the
// microphone may take many frames.
Routine MIDIControl::CheckInputConnectionsForRecording() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (!scene) co_return;
    Log("CheckInputConnectionsForRecording");
    // Both flags start false, so no chosen input, a refused permission or an index past the list
    // all end in the same alert without separate handling.
    bool MIDIInputActive = false, audioInputActive = false;
    Log("selectedMIDIInput: ", selectedMIDIInput);
    if (scene->RecordMIDI && selectedMIDIInput != -1) {
        UpdateMIDIInputs();
        // The index only has to lie within the list; the match itself goes by name, so a device
        // that moved to another row still counts as connected.
        if (!MIDIInputs.empty() && selectedMIDIInput < int(MIDIInputs.size()))
            for (const ScrollerRowData& row : MIDIInputs)
                if (row.Name == SelectedMIDIInputName) MIDIInputActive = true;
    }
    // Kept for StopMIDIRecording, which needs it to tell a missing device from a take in which
    // nothing was played.
    recordingMIDIInputFound_ = MIDIInputActive;
    if (scene->RecordAudio && selectedAudioInput != -1) {
        // The flag must be cleared before the request. Left over from an earlier answer it would
        // end the wait at once, and cleared after the request it could wipe out an answer that had
        // already come.
        hasMicrophonePermissionInfo = false;
        RequestMicrophonePermission();
        co_await WaitUntil([this] { return hasMicrophonePermissionInfo; });
        if (microphonePermissionGranted) {
            const std::vector<std::string> devices = AudioCapture::DeviceNames();
            if (selectedAudioInput < int(devices.size())) {
                if (ui) audioRecordingPath = ui->audioFilesPath + PlannedAudioRecordingName();
                audioInputActive = true;
            }
        }
    }
    // A kind of recording that is switched off raises no alert. With RecordMIDI on, no device
    // found and RecordAudio off, MIDIAlert is true and audioAlert false, so the single-input
    // window opens and still offers to continue.
    const bool MIDIAlert = scene->RecordMIDI && !MIDIInputActive;
    const bool audioAlert = scene->RecordAudio && !audioInputActive;
    Log("MIDIAlert: ", MIDIAlert ? "True" : "False",
        " MIDIInputActive: ", MIDIInputActive ? "True" : "False");
    if (!MIDIAlert && !audioAlert) {
        if (ui) ui->StartCoroutine(ui->ContinueStartRecording());
        co_return;
    }
    if (!ui) co_return;
    if (!MIDIAlert || !audioAlert) Log("MIDIAlert: ", MIDIAlert ? "True" : "False");
    // With both inputs missing there is nothing to record, so that window offers Back and the
    // settings but no way to go on. The cancel button is bound in the other case alone, matching
    // the !both argument below.
    const bool both = MIDIAlert && audioAlert;
    ui->OpenModalAlertWindow(true, false, false, !both, true, false, true, 18, false, false, std::nullopt,
                             false);
    ::ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
    if (!alert) co_return;
    // The button callbacks run after this routine has ended, so they hold handles and test them
    // instead of keeping raw pointers.
    Handle<::UIManager> owner(ui);
    Handle<MIDIControl> self(this);
    std::string title, text;
    if (both) {
        title = "No Inputs Detected";
        text = "No MIDI or Audio devices connected. \n\nPlease connect a MIDI or Audio device to record";
        BindWindowButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText,
                         alert->modalWindowOkButtonHighlightText, "Back", [owner] {
                             if (owner) owner->CloseModalAlertWindow(true);
                         });
    } else {
        const char* kind = MIDIAlert ? "MIDI" : "audio";
        title = MIDIAlert ? "MIDI Input Not Connected" : "Audio Input Not Connected";
        text = std::string("You are about to start recording and ") + kind +
               " recording is enabled,\nbut no " + kind +
               " device is connected. \n\n\nContinue with recording?";
        BindWindowButton(alert->modalWindowCancelButton, alert->modalWindowCancelButtonText,
                         alert->modalWindowCancelButtonHighlightText, "Back", [owner] {
                             if (owner) owner->CloseModalAlertWindow(true);
                         });
        BindWindowButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText,
                         alert->modalWindowOkButtonHighlightText, "Start Recording", [self] {
                             if (self) self->StartRecordingAnywayAction();
                         });
    }
    BindWindowButton(alert->modalWindowButton2, alert->modalWindowButton2Text,
                     alert->modalWindowButton2HighlightText, "Open Input Settings", [self] {
                         if (self) self->OpenInputSettingsAction();
                     });
    if (Label* t = alert->modalWindowTitle.Get()) t->SetText(title);
    if (Label* t = alert->modalWindowTextComponent.Get()) t->SetText(text);
}

// Takes the same step as the check does when no alert is due; the inputs are not looked at again.
void MIDIControl::StartRecordingAnywayAction() {
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    ui->CloseModalAlertWindow(true);
    ui->StartCoroutine(ui->ContinueStartRecording());
}

void MIDIControl::OpenInputSettingsAction() {
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    ui->CloseModalAlertWindow(true);
    ui->OpenSettingsPanel(false);
    ui->SettingsTabButtonAction("input");
}

// The time is read anew at each call, so the path planned by the input check and the one planned
// by StartAudioRecording can differ by some seconds. The later one replaces the earlier.
std::string MIDIControl::PlannedAudioRecordingName() {
    return ::UIManager::checkCharacters("Tonelume Audio Recording" + RecordingDateSuffix() + ".wav");
}

Routine MIDIControl::StartAudioRecording() {
    ::UIManager* ui = UIManager.Get();
    Log("StartAudioRecording");
    hasMicrophonePermissionInfo = false;
    // Goes back to true at the very end on success and failure alike, so it tells that the start
    // is over, not that it worked; audioRecordingOpened_ tells that.
    audioRecordingStartComplete = false;
    audioRecordingFailure.clear();
    // The message is set before anything is tried and cleared once the device is open. It stands
    // as it is when no input is chosen or the index is past the list; the other failures replace
    // it.
    audioRecordingMissing = "No audio input was found: no sound was recorded.";
    RequestMicrophonePermission();
    co_await WaitUntil([this] { return hasMicrophonePermissionInfo; });
    if (microphonePermissionGranted) {
        const std::vector<std::string> devices = AudioCapture::DeviceNames();
        if (selectedAudioInput != -1 && selectedAudioInput < int(devices.size())) {
            if (ui) audioRecordingPath = ui->audioFilesPath + PlannedAudioRecordingName();
            audioRecordingDevice = std::make_unique<AudioCapture>();
            audioRecordingInput_ = devices[size_t(selectedAudioInput)];
            if (audioRecordingDevice->Open(selectedAudioInput, 2)) {
                audioRecordingDevice->Start();
                // Set after Start, so UpdateAudioRecording and StopAudioRecording leave the device
                // alone until it is running.
                audioRecordingOpened_ = true;
                audioRecordingMissing.clear();
                Log("Channel Count: ", audioRecordingDevice->channels());
            } else {
                Log("The audio input could not be opened: ", audioRecordingInput_);
                audioRecordingMissing =
                    "The audio input <b>" + audioRecordingInput_ + "</b> could not be opened: no sound was recorded.";
                audioRecordingDevice.reset();
            }
        }
    } else {
        Log("Can't Record Audio - No Microphone Permission");
        audioRecordingMissing = "There is no permission to use the audio input: no sound was recorded.";
    }
    audioRecordingStartComplete = true;
}

void MIDIControl::StartMIDIRecording() {
    Log("StartMIDIRecording");
    recordingStartTime = static_cast<float>(Time::realtimeSinceStartup());
    // 960 ticks a quarter note at 500000 microseconds a quarter note make 1920 ticks a second, so
    // 2.5 seconds are 4800 ticks. The resolution and the tempo below must change together or the
    // recording plays at another speed.
    MIDIRecordingEventCollection = std::make_shared<MidiEventCollection>(0, 960);
    MIDIRecordingEventCollection->AddTrack();
    MIDIRecordingEventCollection->AddEvent(MakeEvent<TempoEvent>(500000, 0), 0);
}

void MIDIControl::StopMIDIRecording() {
    Log("StopMIDIRecording");
    MIDIRecordingMissing.clear();
    if (MIDIRecordingEventCollection) MIDIRecordingEventCollection->PrepareForExport();
    // Without a device only what was played (on the screen's keyboard, or on a device plugged in
    // since) makes a recording.
    if (selectedMIDIInput == -1)
        MIDIRecordingMissing = "No MIDI input was chosen: no notes were recorded.";
    else if (!recordingMIDIInputFound_ &&
             !(MIDIRecordingEventCollection && HoldsLiveEvents(*MIDIRecordingEventCollection)))
        MIDIRecordingMissing = "No MIDI device was connected: no notes were recorded.";
}

void MIDIControl::StopAudioRecording() {
    Log("StopAudioRecording");
    // Without an open device this returns and leaves audioRecordingMissing as the start set it, so
    // the reason still stands. A second call also ends here.
    if (!audioRecordingOpened_ || !audioRecordingDevice) return;
    audioRecordingOpened_ = false;
    audioRecordingDevice->Stop();
    // The sound check and the clip both come from the device, so they are fetched before it is
    // released.
    const bool heard = audioRecordingDevice->HeardSound();
    std::shared_ptr<AudioClip> clip = audioRecordingDevice->TakeClip("Audio Recording");
    audioRecordingDevice.reset();
    if (!heard) {
        Log("StopAudioRecording - no sound came from ", audioRecordingInput_);
        audioRecordingMissing = "No sound came from the audio input <b>" + audioRecordingInput_ + "</b>: nothing was recorded.";
        return;
    }
    // Just the file name is handed on; ExportAudioWAV picks the folder itself.
    ExportAudioWAV(clip, std::filesystem::path(audioRecordingPath).filename().string());
}

void MIDIControl::ExportAudioWAV(const std::shared_ptr<AudioClip>& clip, const std::string& fileName) {
    Log("ExportAudioWAV");
    if (!clip) return;
    // stem() drops the last extension alone, so the dots of the time survive: "Take 14.05.09.wav"
    // becomes "Take 14.05.09" and gets its .wav back.
    const std::string name = std::filesystem::path(fileName).stem().string() + ".wav";
    const std::string path = AppEnv::DataFolder().string() + "/" + name;
    try {
        WriteWav16(path, *clip);
    } catch (const std::exception& e) {
        Log("ExportAudioWAV failed - ", e.what());
        audioRecordingFailure = FileFailureWords(e);
        audioRecordingPath.clear();  // never the planned library name, which may be another file's
        return;
    }
    // From here the path names a file that has been written, no longer the planned one.
    audioRecordingPath = path;
    Log("WAVExportPath");
}

void MIDIControl::UpdateAudioRecording() {
    if (audioRecordingDevice && audioRecordingOpened_)
        audioRecordingDevice->PumpStandIn(Time::unscaledDeltaTime());
}
