#pragma once
// The record-type window (template "UI/Record Settings Modal Window"): the MIDI, audio and video
// record-type buttons, tinted by their switches and locked while a recording runs.

#include "platform/core/scene.h"
#include "platform/ui/selectable.h"

class ModalWindowRecordSettings : public Component {
  public:
    Handle<GameObject> recordMIDISettingsButton, recordAudioSettingsButton, recordVideoSettingsButton;
    // Whether the settings window was shown when this window opened.
    bool settingsPanelWasOpen = false;

    void Start() override;
    // Colours the three buttons by their switches; they react exactly when no recording runs.
    void SetControls();
    void RecordMIDIButtonAction();
    void RecordAudioButtonAction();
    // Video is not recorded live here: says so, and switches off a video record type left on.
    void RecordVideoButtonAction();
    void CloseRecordSettings();
};

// Registers "UI/Record Settings Modal Window".
void RegisterRecordSettingsTemplate();
