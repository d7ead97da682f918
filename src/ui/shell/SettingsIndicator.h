#pragma once
// The collapsed settings bar of the touch layout: playback bar, tab shortcuts, quick buttons, the
// frame rate and, while the note editor is on, the editor's toolbar.

#include <string>

#include "platform/core/scene.h"

class Button;
class Label;
class LayoutElement;
class Slider;

class SettingsIndicator : public Component {
  public:
    Handle<GameObject> MainContent;
    Handle<Button> CreateVideoButton, CameraViewButtonScene, RecordButton;
    // The note editor's toolbar while editing; its parts are found by name.
    Handle<GameObject> MIDIEditorButtons;
    Handle<Component> EditorButtons;
    Handle<Button> recordMIDIButton, recordAudioButton, recordVideoButton;
    Handle<GameObject> PlaybackControlsPanel;
    Handle<Label> PieceLabelScene;
    Handle<Button> PlayButtonScene;
    Handle<Label> TimePlayedLabelScene, TimeLeftLabelScene;
    Handle<Slider> PlaybackSliderScene;
    Handle<LayoutElement> TimeRecordedPanel;
    Handle<Label> TimeRecordedText;
    Handle<Button> PauseVisualizationButton;
    Handle<Label> settingsIndicatorFramerateText;
    Handle<GameObject> LeftPanel, RightPanel, NavigationPanel;

    void Start() override;

    void SetControls();
    void UpdateForRecording();
    void PlaybackSliderSceneChanged();
    void CloseSettingsIndicatorButtonAction();
    void NextFrameButtonAction();

    void SettingsColorTabButtonAction();
    void SettingsVisualSettingsTabButtonAction();
    void SettingsPieceTabButtonAction();
    void SettingsPlayerTabButtonAction();
    void SettingsInputTabButtonAction();
    void SettingsAdvancedTabButtonAction();
    void PlayButtonAction();
    void PauseVisualizationButtonAction();
    void PreviousTrackButtonAction();
    void NextTrackButtonAction();
    void RecordButtonAction();
    void RecordMIDIButtonAction();
    void RecordAudioButtonAction();
    void RecordVideoButtonAction();
    void CameraViewButtonAction();
    void CreateVideoButtonAction();
    void MIDIEditorButtonAction();
    void SaveButtonAction();
    void ImportFilesButtonAction();
    void HelpButtonTapped();
    void MenuButtonAction();

  private:
    void OpenTab(const std::string& tab);
};
