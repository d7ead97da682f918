// The recording inputs: the audio input list (the capture devices, behind the microphone
// permission), the video input list (the cameras of the camera back end), and the selection of one
// of each, remembered by name in the key-value store.

#include "app/SceneSingleton.h"
#include "platform/audio/capture.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/devices/camera.h"
#include "playback/LiveCamera.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/SettingsInput.h"
#include "ui/shell/UIManager.h"

namespace {

void SaveSettings(const char* caller) {
    try {
        if (::Preferences* preferences = ::Preferences::Instance.Get()) preferences->SaveSettings();
    } catch (const std::exception& e) {
        Log(caller, " - could not save the preferences: ", e.what());
    }
}

std::vector<ScrollerRowData> Rows(const std::vector<std::string>& names) {
    std::vector<ScrollerRowData> rows;
    for (const std::string& name : names) {
        ScrollerRowData row;
        row.Name = name;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

void MIDIControl::RequestMicrophonePermission() {
    // The desktop asks nobody: the answer is there at once.
    requestingMicrophonePermission = true;
    microphonePermissionGranted = true;
    hasMicrophonePermissionInfo = true;
    Log("User granted microphone permissions");
    requestingMicrophonePermission = false;
}

Routine MIDIControl::UpdateAudioInputs() {
    UpdatingAudioInputs = true;
    AudioInputs.clear();
    if (requestingMicrophonePermission) {
        UpdatingAudioInputs = false;
        co_return;
    }
    hasMicrophonePermissionInfo = false;
    RequestMicrophonePermission();
    co_await WaitUntil([this] { return hasMicrophonePermissionInfo; });
    if (microphonePermissionGranted)
        AudioInputs = Rows(AudioCapture::DeviceNames());
    else
        Log("Can't Update Audio Inputs - No Microphone Permission");
    if (UIManager && UIManager->SettingsInput)
        if (GameObject* overlay = UIManager->SettingsInput->AudioInputNoMicPermissionOverlay.Get())
            overlay->SetActive(!microphonePermissionGranted);
    UpdatingAudioInputs = false;
}

void MIDIControl::SelectAudioInput() {
    // An index from before the list shrank selects nothing.
    if (selectedAudioInput < 0 || selectedAudioInput >= static_cast<int>(AudioInputs.size())) return;
    const std::string name = AudioInputs[size_t(selectedAudioInput)].Name;
    PrefsStore::Shared().SetString("SelectedAudioInput", name);
    PrefsStore::SaveShared();
    SelectedAudioInputName = name;
    SaveSettings("SelectAudioInput");
}

void MIDIControl::AudioInputScrollerAction(int row) {
    selectedAudioInput = row;
    SelectAudioInput();
}

void MIDIControl::UpdateVideoInputs() {
    Log("UpdateVideoInputs");
    VideoInputs.clear();
    const ::SceneSingleton* scene = SceneSingleton.Get();
    const std::string framework = scene ? scene->CameraFramework : "";
    // The engine's webcam list and the camera-device query are the same cameras here; the
    // live-capture kit does not exist on this platform.
    if (framework == "Builtin" || framework == "DeviceCamera")
        VideoInputs = Rows(CameraDevice::DeviceNames());
}

void MIDIControl::SelectVideoInput() {
    if (selectedVideoInput < 0 || selectedVideoInput >= static_cast<int>(VideoInputs.size())) return;
    const std::string name = VideoInputs[size_t(selectedVideoInput)].Name;
    PrefsStore::Shared().SetString("SelectedVideoInput", name);
    PrefsStore::SaveShared();
    SelectedVideoInputName = name;
    SaveSettings("SelectVideoInput");
    const ::SceneSingleton* scene = SceneSingleton.Get();
    if (scene && scene->CameraViewOn && LiveCamera) LiveCamera->StartCoroutine(LiveCamera->StartCamera());
}

void MIDIControl::VideoInputScrollerAction(int row) {
    selectedVideoInput = row;
    SelectVideoInput();
}
