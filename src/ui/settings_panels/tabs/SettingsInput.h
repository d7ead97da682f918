#pragma once
// The input tab: the MIDI, audio and video inputs the media hub finds, polled every 1.6 s of
// frames and reloaded only when a list changed; the MIDI monitor light, play-external-notes, the
// camera view switch and the openers of the camera and live-input MIDI settings.

#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/ui/ui.h"
#include "ui/shell/ScrollerRowData.h"
#include "ui/shell/TonelumeScrollerController.h"

class SettingsInput : public Component {
  public:
    Handle<GameObject> MIDIInputScroller;
    Handle<TonelumeScrollerController> MIDIInputScrollerController;
    Handle<GameObject> AudioInputScroller;
    Handle<TonelumeScrollerController> AudioInputScrollerController;
    Handle<GameObject> VideoInputScroller;
    Handle<TonelumeScrollerController> VideoInputScrollerController;
    Handle<GameObject> MIDIInputScrollbar, AudioInputScrollbar, VideoInputScrollbar;
    Handle<GameObject> AudioInputNoMicPermissionOverlay;
    Handle<GameObject> UseMIDIJackControl, UseMIDIJackControlPanel;
    Handle<UIImage> MidiMonitorImage;
    Handle<GameObject> AudioMonitorPanel;
    Handle<GameObject> CameraViewButton;
    Handle<Switch> CameraViewSwitch;
    Handle<GameObject> PitchDetectionButton, PitchDetectionButtonText;
    Handle<UIImage> PlayExternalNotesButton;
    std::string TonelumeCellViewPreFab = "UI/TonelumeCellView";
    int refreshPassCount = 0;
    int inputPollFrameCount = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CreateScrollerControllers();
    void RefreshInputScrollers();
    static bool CompareScrollerData(const std::vector<ScrollerRowData>& current,
                                    const std::vector<ScrollerRowData>& fresh);
    Routine ReloadScrollersAfterOneFrame();
    void SetControls();
    void TogglePlayExternalNotes();
    // The MIDI activity light: bright blue after a live note-on, grey after a note-off.
    void MIDIMonitorOn();
    void MIDIMonitorOff();
    void PlayExternalNotesButtonAction();
    void CameraButtonAction();
    void CameraSettingsButtonAction();
    void MIDISettingsButtonAction();
    // A tap on the no-microphone cover: the permission tutorial, where the system has one.
    void MicPermissionsOverlayClicked();
    // Placed in the template; they have nothing to do.
    void PitchDetectionButtonTapped() {}
    void UpdateAudioMonitor() {}

  private:
    // The rows each list shows: the media hub's lists as last loaded.
    std::vector<ScrollerRowData> midiRows_, audioRows_, videoRows_;
};
