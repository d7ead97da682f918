#pragma once
// The frame of the settings window: the tab bar with its highlights, the playback bar and, in the
// desktop layout, the column of quick buttons and the place of the note editor's toolbar. The tab
// content is a child panel that the window hub creates and destroys.

#include <string>

#include "platform/core/color.h"
#include "platform/core/scene.h"

class Button;
class HideButton;
class Label;
class LayoutElement;
class RectTransform;
class Slider;
class UIImage;

class SettingsPanelClass : public Component {
  public:
    Handle<UIImage> tabImage;
    Handle<GameObject> HelpButton;
    Handle<UIImage> VisualSettingsHighlight, ColorHighlight, PiecesHighlight, PlayerHighlight, InputHighlight;
    Handle<UIImage> VisualSettingsButton, PiecesButton, PlayerButton, InputButton;
    Color highlightColor{0.27f, 0.55f, 0.95f, 1};
    Color blueButtonColor{0.2f, 0.55f, 1, 1};
    Color buttonHighlightColor{1, 1, 1, 1};
    Handle<GameObject> NavigationPanel;
    Handle<GameObject> PlaybackControls;
    Handle<GameObject> PlaybackControlsPanel;
    Handle<Label> PieceLabel;
    Handle<Button> PlayButton;
    Handle<Label> TimePlayedLabel, TimeLeftLabel;
    Handle<Slider> PlaybackSlider;
    Handle<Button> CreateVideoButton, CameraViewButtonScene, RecordButton, recordMIDIButton, recordAudioButton;
    Handle<LayoutElement> TimeRecordedPanel;
    Handle<Label> TimeRecordedText;
    // The note editor's toolbar while editing; its parts are found by name.
    Handle<GameObject> MIDIEditorButtons;
    Handle<Component> EditorButtons;
    Handle<Button> PauseVisualizationButton;
    Handle<GameObject> ParentPanel, DesktopParentPanel;
    Handle<GameObject> RecordButtonPanel, ResetButtonPanel, MinimizeButtonPanel, SaveButtonPanel;
    Handle<::HideButton> HideButtonComponent;
    Handle<RectTransform> HideUndoLayoutRT;
    Handle<UIImage> BackgroundImage;

    void Start() override;

    // Shows `tab` as the open tab; a name without a highlight bar leaves every tab at rest.
    void UpdateNavigationButtons(const std::string& tab);
    void NavigationButtonAction(const std::string& tab);
    void SetControls();
    void UpdateForRecording();
    void PlaybackSliderSceneChanged();
    void CloseSettingsPanel();

    void PlayButtonAction();
    void PauseVisualizationButtonAction();
    void PreviousTrackButtonAction();
    void NextTrackButtonAction();
    void NextFrameButtonAction();
    void RecordButtonAction();
    void RecordMIDIButtonAction();
    void RecordAudioButtonAction();
    void CameraViewButtonAction();
    void CreateVideoButtonAction();
    void MIDIEditorButtonAction();
    void SaveButtonAction();
    void ImportFilesButtonAction();
    void HelpButtonAction();
    void MenuButtonAction();
    void BackButtonDesktopAction();
    void CloseSettingsButtonAction();
    void SettingsAdvancedTabButtonAction();
};
