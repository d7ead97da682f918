#pragma once
// The colour tab: the five colour modes, the rows of the key, background, pitch, track and
// gradient colours (by row code: -2 key, -1 background, 0..11 pitch, 31..38 track, 51..58
// gradient), the editor of the selected row (hue box, saturation slider, HSL fields), the track
// and gradient counts and the piece's key choosers. Every colour lives in the scene state.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/ui/ui.h"
#include "ui/shell/ScrollerRowData.h"

class SegmentedControl;
class GradientPicker;
class TonelumeScrollerController;

// A view of the colour tab's editor that reports each pick, and the end of a press.
template <class View>
class ReportingPickerView : public View, public IPointerUpHandler {
  public:
    std::function<void(bool recordUndo)> onPicked;
    void OnPointerDown(PointerEventData& e) override {
        View::OnPointerDown(e);
        if (onPicked) onPicked(false);
    }
    void OnDrag(PointerEventData& e) override {
        View::OnDrag(e);
        if (onPicked) onPicked(false);
    }
    void OnPointerUp(PointerEventData&) override {
        if (onPicked) onPicked(true);
    }
};
// The hue box (saturation across, lightness upwards) and the hue strip beside it.
class ColorHueCircleBox : public ReportingPickerView<ColorPickerBox> {};
class ColorHueBar : public ReportingPickerView<ColorPickerHueBar> {};

class SettingsColor : public Component {
  public:
    // The parts of one colour row, set in the template.
    struct ColorRow {
        Handle<GameObject> preview;      // its swatch shows the picker's colour; a tap selects the row
        Handle<ColorPicker> picker;      // holds the row's colour
        Handle<UIImage> outline;         // shown only for the selected row
        Handle<Label> nameLabel;         // pitch name
        Handle<Label> hueLabel;          // hue in whole degrees
    };
    int colorPanelSelectedPitch = 0;
    Handle<GameObject> SingleColorPanel, TwelveColorPanel, GradientColorPanel, TrackColorPanel;
    Handle<SegmentedControl> ColorModeControl, TrackColorModeControl, GradientDirectionControl;
    Handle<GameObject> ColorPanels, ColorPanelsLeft, ColorPanelRightContainer, ColorTimeSettings;
    std::map<int, ColorRow> Rows;
    // The key colour's extra swatches: one in the single, track and gradient panels each.
    Handle<GameObject> ColorPreviewSingleColorKey;
    std::vector<Handle<UIImage>> KeyOutlines;
    std::vector<Handle<Label>> KeyHueLabels;
    Handle<GameObject> TrackColor[8], GradientColor[8];
    Handle<GameObject> TrackColorSpacer1, TrackColorSpacerLeft, TrackColorSpacerRight, TrackColorSecondHalfPanel;
    Handle<GameObject> GradientColorSpacer1, GradientColorSpacerLeft, GradientColorSpacerRight,
        GradientColorSecondHalfPanel;
    Handle<GameObject> DividePointSliderPanel;
    Handle<Slider> DividePointSlider;
    Handle<Slider> NumberOfTracksSlider;
    Handle<GameObject> RandomNumberOfChannelsPanel;
    Handle<Slider> RandomNumberOfChannelsSlider;
    Handle<Switch> UseChannelForTrackColorSwitch;
    Handle<Slider> NumberOfGradientColorsSlider;
    Handle<GradientPicker> gradientPickerComponent;
    Handle<ColorHueCircleBox> ColorHueCircle;
    Handle<ColorHueBar> ColorHueStrip;
    Handle<Slider> ColorSaturationSlider;
    Handle<InputField> HueValueText, SatValueText, LumValueText;
    // The key, quality and accidentals button texts of each panel.
    std::vector<Handle<Label>> KeyButtonTexts, QualityButtonTexts, AccidentalsButtonTexts;
    // The quality and accidentals buttons of each panel: an atonal key shows accidentals instead of quality.
    std::vector<Handle<GameObject>> QualityButtons, AccidentalsButtons;
    Handle<Label> PieceLabelColor, ComposerLabelColor;
    double lastTabTime = 0;

    // Colour saves over time (SettingsColorTimes.cpp).
    Handle<GameObject> TimeSettingsScroller;
    Handle<TonelumeScrollerController> TimeSettingsScrollerController;
    Handle<GameObject> TimeSettingsScrollbar;
    Handle<SegmentedControl> ColorTimeSwitchControl;
    std::string TonelumeCellViewPrefab = "UI/TonelumeCellViewPalette";
    // The rows the list shows: one per colour save.
    std::vector<ScrollerRowData> ColorSaveScrollerList;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // ColorPreviewLabel1 to ColorPreviewLabel12: the names of the twelve pitch classes in the key.
    std::array<Handle<Label>, 12> ColorPreviewLabels;
    void SetControls();
    void UpdateEntireColorUI();
    void UpdateColorModeUI();
    void UpdateNumberOfTracksUI(bool keepSelection);
    void UpdateNumberOfGradientColorsUI(bool keepSelection);
    void UpdateColorRow(int row, Color color, bool updatePicker);
    void HighlightSelection(bool fromGradientEditor, bool fromColorTab);
    void UpdateSelectedOutlineColor();
    void UpdateColorValueText();
    void UpdateGradientPointsUI();
    void ColorPreviewTapAction(int row);
    void HueCircleAction(bool recordUndo);
    // The pitch names of the twelve rows, in the piece's spelling.
    void ShowPitchLabels();
    // The key, quality and accidentals buttons of every panel: their texts, and quality or
    // accidentals by the key.
    void ShowKey();

    // Handlers.
    void ColorModeControlAction(int segment);
    void TrackColorModeControlAction(int segment);
    void GradientDirectionAction(int segment);
    void NumberOfTracksSliderChanged();
    void RandomNumberOfChannelsSliderChanged();
    void DividePointSliderChanged();
    void NumberOfGradientColorsSliderChanged();
    void UseChannelForTrackColorAction();
    void ColorSliderChanged();
    void ColorHueValueTextChanged();
    void ColorSatValueTextChanged();
    void ColorLumValueTextChanged();
    void KeyButtonAction();
    void QualityButtonAction();
    void AccidentalsButtonAction();
    void PreviousTrackButtonAction();
    void NextTrackButtonAction();
    void RemoveGradientAlphaKey();

    // Colour saves over time.
    void TimeSwitchControlAction(int segment);
    void AddColorSave();
    void RemoveColorSave();
    void ColorSaveSelected(int row);
    void ColorTimeInputFieldEdited(int row);
    void ReloadScrollers();
    void SortColorTime();
    void SelectColorSave(float time);
    Routine ReloadScrollersAfterOneFrame();

  private:
    ColorRow* Row(int code);
    Color LiveColor(int code) const;
    void SavePieces();
    void RecordUndo();
};
