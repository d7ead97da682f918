#pragma once
// The editor's toolbar: edit commands, undo and redo of note edits, add mode, the velocity and zoom
// controls, one button per track, export and a small transport. It exists only while the editor is
// on; its controls mirror state held by the state object, the editor and the media hub.

#include "platform/core/scene.h"

class UIImage;
class Label;
class Slider;
class InputField;
class Button;
class SegmentedControl;

// The editor's cursors.
enum class CursorKind { DragEnd = 0, Move = 1, Add = 2, Default = 3 };

class EditorButtons : public Component {
  public:
    Handle<UIImage> AddNotesButtonImage;
    Handle<Label> TimePlayedLabel, TimeLeftLabel;
    Handle<Slider> PlaybackSlider;
    Handle<Label> PieceLabel;
    Handle<Slider> EditorZoomSlider;
    Handle<InputField> EditorZoomValueText;
    // The editor colour mode ("velocity", "track") and the direction ("down", "up", "left", "right").
    Handle<SegmentedControl> ColorSegmentedControl;
    Handle<SegmentedControl> AnimationDirectionControl;
    Handle<UIImage> UndoButtonImage, RedoButtonImage;
    Handle<Button> UndoButton, RedoButton;
    Handle<Button> PlayButton;
    Handle<UIImage> PlayButtonImage;
    Handle<GameObject> EditorInterfaceObject;
    Handle<GameObject> MinimizeBar;
    Handle<GameObject> TrackButtons;
    Handle<Slider> VelocitySlider;
    Handle<InputField> VelocityInputField;
    float PreviousVelocityValue = 0;

    void Start() override;
    void Update() override;

    // --- handlers
    void CutAction();
    void CopyAction();
    void PasteAction();
    void DeleteNotesButtonAction();
    void SplitAction();
    void JoinAction();
    void AlignBeginningAction();
    void AlignEndAction();
    void UndoAction();
    void RedoAction();
    void AddNotesButtonAction();
    void VelocitySliderChanged();
    void VelocitySliderEndDrag();
    void VelocityTextInputChanged();
    void EditorZoomSliderChanged();
    void EditorZoomTextInputChanged();
    void TrackButtonAction(int track);
    void ExportButtonAction();
    void PlayButtonAction();
    void PreviousTrackButtonAction();
    void NextTrackButtonAction();
    void NextFrameButtonAction();
    void PlaybackSliderEditorChanged();
    void BackButtonAction();

    // --- refreshes
    void SetControls();
    void UpdateAddNotesButton();
    Routine UpdateTrackSelectionAfterFrame();
    // The selection's mean velocity into the slider, the field and PreviousVelocityValue.
    void ShowVelocity(int velocity);

  private:
    // The velocity typed or dragged, applied as a difference from the last one.
    void ApplyVelocityDifference();
};
