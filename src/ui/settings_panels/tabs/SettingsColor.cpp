/*
 * Edits the note, track, gradient, key and background colours held by the scene singleton, and
 * shows them in the colour tab. colorPanelSelectedPitch ties the parts together:
 * HighlightSelection binds the hue circle and strip to that row's picker, and HueCircleAction
 * stores the picker's colour under the same code. Handlers write the setting first, then save the
 * pieces and refresh whatever depends on it. Refreshes set sliders and fields without notice, so
 * that showing a value does not start another edit.
 */
#include "ui/settings_panels/tabs/SettingsColor.h"

#include <cmath>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/active.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/devices/input.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/GradientPicker.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "ui/shell/UIManager.h"

namespace {

SceneSingleton& Scene() { return *SceneSingleton::Instance; }
UIManager* UI() { return UIManager::Instance.Get(); }
MIDIControl* Media() { return MIDIControl::Instance.Get(); }

void Redraw(bool optimized) {
    if (MIDIControl* midi = Media()) midi->RedrawVisuals(false, optimized, false, true);
}

void SetOverlay() {
    if (UIManager* ui = UI()) ui->SetOverlayColor();
}

// A control shows a stored segment without reporting it once it has laid out.
void ShowSegment(SegmentedControl* control, int segment) {
    if (!control) return;
    control->selectedSegment = segment;
    if (control->segmentHighlight) control->SegmentClicked(segment, true, false);
}

// Gives -1 for a name not listed; callers test for it before using the result as a segment.
int IndexOf(const std::string& value, std::initializer_list<const char*> names) {
    int i = 0;
    for (const char* n : names) {
        if (value == n) return i;
        ++i;
    }
    return -1;
}

// Under the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(float x) { return static_cast<int>(std::nearbyint(static_cast<double>(x))); }

// The sequencers raise notes by channel or by track as the setting now says.
void PassTrackColoringToSequencers(bool useChannel) {
    if (MIDIControl* midi = Media()) {
        if (midi->sequencer) midi->sequencer->useChannelForTrackColors = useChannel;
        if (midi->pianoRollNotesSequencer) midi->pianoRollNotesSequencer->useChannelForTrackColors = useChannel;
    }
}

}  // namespace

void SettingsColor::Awake() {
    if (UIManager* ui = UI()) ui->SettingsColor = Handle<SettingsColor>(this);
    // The callback holds a handle instead of a bare pointer, so a pick that arrives after the tab
    // is gone does nothing.
    Handle<SettingsColor> self(this);
    auto picked = [self](bool recordUndo) {
        if (self) self->HueCircleAction(recordUndo);
    };
    if (ColorHueCircle) ColorHueCircle->onPicked = picked;
    if (ColorHueStrip) ColorHueStrip->onPicked = picked;
    if (TimeSettingsScroller) {
        auto controller = TimeSettingsScroller->AddComponent<TonelumeScrollerController>();
        controller->myScroller = TimeSettingsScroller->GetComponent<ListView>();
        controller->CellViewPrefab = TonelumeCellViewPrefab;
        TimeSettingsScrollerController = controller;
    }
}

// The first refresh waits for the start step, when the gradient editor has registered.
void SettingsColor::Start() { UpdateEntireColorUI(); }

void SettingsColor::OnDestroy() {
    // Leaves the hub alone if another colour tab has registered since.
    if (UIManager* ui = UI(); ui && ui->SettingsColor.Get() == this) ui->SettingsColor.Reset();
}

SettingsColor::ColorRow* SettingsColor::Row(int code) {
    // Uses find rather than the index operator, which would insert an empty row for an unknown
    // code. Callers must expect null.
    auto it = Rows.find(code);
    return it == Rows.end() ? nullptr : &it->second;
}

// Reads the stored colour for a row code: -2 is the key, -1 the background, codes from 0 the
// pitches, from 31 the tracks and from 51 the gradient. Code 33 reads TrackColors[2] and 53 reads
// GradientColors[2]. The higher range has to be tested first, since 53 also passes the track test.
// An index outside its list gives white.
Color SettingsColor::LiveColor(int code) const {
    const SceneSingleton& s = *SceneSingleton::Instance;
    auto at = [](const std::vector<Color>& list, int i) {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : Color{1, 1, 1, 1};
    };
    if (code == -2) return s.KeyColor;
    if (code == -1) return s.BackgroundColor;
    if (code >= 51) return at(s.GradientColors, code - 51);
    if (code >= 31) return at(s.TrackColors, code - 31);
    return at(s.PitchColors, code);
}

void SettingsColor::SavePieces() { Scene().SavePiecesXML(true, true); }
void SettingsColor::RecordUndo() { Scene().AddUndoState(); }

void SettingsColor::SetControls() {
    const SceneSingleton& s = Scene();
    // A stored name that is not listed leaves the control on its present segment. The order of the
    // names must match the arrays in ColorModeControlAction and GradientDirectionAction.
    const int mode = IndexOf(s.ColorMode, {"singleColor", "twelveColor", "dynamicColor", "gradient", "track"});
    if (mode >= 0) ShowSegment(ColorModeControl.Get(), mode);
    const int direction = IndexOf(s.GradientDirection, {"horizontal", "vertical", "diagonal", "diagonalDown"});
    if (direction >= 0) ShowSegment(GradientDirectionControl.Get(), direction);
}

// Refreshes whichever layout is active: the colour panels, or else the scroller. With neither
// active it does nothing.
void SettingsColor::UpdateEntireColorUI() {
    if (ColorPanelsLeft && ColorPanelsLeft->activeSelf()) {
        GradientPicker* editor = gradientPickerComponent.Get();
        if (editor && !editor->hasKeyLists()) {
            // The gradient panel is switched on just while the editor is created, then put back,
            // so this step does not change which panel shows.
            const bool hidden = GradientColorPanel && !GradientColorPanel->activeSelf();
            if (hidden) GradientColorPanel->SetActive(true);
            GradientPicker::Create(GradientPicker::DefaultGradient(), "", nullptr, nullptr);
            if (hidden) GradientColorPanel->SetActive(false);
        }
        // Runs first because it picks the selected row for the mode; the two count updates pass
        // true to keep that selection.
        UpdateColorModeUI();
        UpdateNumberOfTracksUI(true);
        UpdateNumberOfGradientColorsUI(true);
        if (UIManager* ui = UI()) {
            ui->UpdateKey();
            ui->UpdateColorUI(false);
        }
        // A full refresh drops whatever change and selection callbacks the editor held.
        GradientPicker::onGC = nullptr;
        GradientPicker::onGS = nullptr;
    } else if (TimeSettingsScroller && TimeSettingsScroller->activeSelf()) {
        ReloadScrollers();
        StartCoroutine(ReloadScrollersAfterOneFrame());
    }
}

void SettingsColor::UpdateColorModeUI() {
    const SceneSingleton& s = Scene();
    // Hides the four panels before the loop shows one. A mode missing from the table leaves them
    // hidden and the selection unchanged.
    for (const Handle<GameObject>* p : {&SingleColorPanel, &TwelveColorPanel, &GradientColorPanel, &TrackColorPanel})
        SetActive(*p, false);
    // Pairs a mode with its panel and the row selected on entry. The position in the table is also
    // the segment index, so the order must match the control. "twelveColor" and "dynamicColor"
    // share one panel.
    struct Mode {
        const char* name;
        Handle<GameObject> SettingsColor::*panel;
        int row;
    };
    static const Mode modes[] = {{"singleColor", &SettingsColor::SingleColorPanel, -2},
                                 {"twelveColor", &SettingsColor::TwelveColorPanel, -2},
                                 {"dynamicColor", &SettingsColor::TwelveColorPanel, -2},
                                 {"gradient", &SettingsColor::GradientColorPanel, 51},
                                 {"track", &SettingsColor::TrackColorPanel, 31}};
    for (int i = 0; i < 5; ++i) {
        if (s.ColorMode != modes[i].name) continue;
        if (ColorModeControl) ColorModeControl->selectedSegment = i;
        SetActive(this->*modes[i].panel, true);
        // Has to be set before HighlightSelection, which reads it: -2 selects the key row, 31 the
        // first track colour and 51 the first gradient colour.
        colorPanelSelectedPitch = modes[i].row;
        HighlightSelection(false, false);
    }
    if (ColorModeControl) ShowSegment(ColorModeControl.Get(), ColorModeControl->selectedSegment);
    const int direction = IndexOf(s.GradientDirection, {"horizontal", "vertical", "diagonal", "diagonalDown"});
    if (GradientDirectionControl)
        ShowSegment(GradientDirectionControl.Get(), direction >= 0 ? direction : GradientDirectionControl->selectedSegment);
    // Set without notice, as are the sliders below; a reported change would run a handler that
    // saves the pieces again.
    if (Slider* x = NumberOfTracksSlider.Get()) x->SetValueWithoutNotify(static_cast<float>(s.NumberOfTracks));
    if (Slider* x = NumberOfGradientColorsSlider.Get())
        x->SetValueWithoutNotify(static_cast<float>(s.NumberOfGradientColors));
    if (Slider* x = DividePointSlider.Get(); x && !s.TrackDividePoints.empty())
        x->SetValueWithoutNotify(static_cast<float>(s.TrackDividePoints[0]));
    if (Slider* x = RandomNumberOfChannelsSlider.Get())
        x->SetValueWithoutNotify(static_cast<float>(s.RandomNumberOfChannels));
    SetActive(RandomNumberOfChannelsPanel, s.RandomTrackColorOn);
    // The inverse of TrackColorModeControlAction: random gives 3, by channel 1, plain track 0, and
    // any mode other than "track" gives 2. Random is tested before channel, so it wins if both
    // flags are set.
    const int trackMode = s.TrackColorMode == "track" ? (s.RandomTrackColorOn ? 3 : s.UseChannelForTrackColor ? 1 : 0) : 2;
    ShowSegment(TrackColorModeControl.Get(), trackMode);
}

// Shows as many track colours as are in use, counting channels instead of tracks while random
// colouring is on. Entries 0 and 1 are never hidden here. With five colours, entries 2 to 4 and
// the second half panel show and the spacers are off; with three, the left and right spacers stay
// on. Outside "track" mode the extra colours give way to the divide point slider.
void SettingsColor::UpdateNumberOfTracksUI(bool keepSelection) {
    const SceneSingleton& s = Scene();
    const int c = s.RandomTrackColorOn ? s.RandomNumberOfChannels : s.NumberOfTracks;
    const bool byTrack = s.TrackColorMode == "track";
    for (int i = 2; i < 8; ++i) SetActive(TrackColor[i], byTrack && c > i);
    SetActive(TrackColorSpacer1, !byTrack || c < 3);
    SetActive(TrackColorSpacerLeft, !byTrack || c < 4);
    SetActive(TrackColorSpacerRight, !byTrack || c < 4);
    SetActive(TrackColorSecondHalfPanel, byTrack && c > 4);
    SetActive(DividePointSliderPanel, !byTrack);
    // A changed count may have hidden the selected row, so callers that pass false return the
    // selection to the first colour of the mode.
    if (keepSelection) return;
    if (s.ColorMode == "track") colorPanelSelectedPitch = 31;
    if (s.ColorMode == "gradient") colorPanelSelectedPitch = 51;
    HighlightSelection(false, false);
}

// Follows the same layout steps as the track colours, but the count alone decides, and the
// editor's keys are brought into line at the end.
void SettingsColor::UpdateNumberOfGradientColorsUI(bool keepSelection) {
    const SceneSingleton& s = Scene();
    const int c = s.NumberOfGradientColors;
    for (int i = 2; i < 8; ++i) SetActive(GradientColor[i], c > i);
    SetActive(GradientColorSpacer1, c < 3);
    SetActive(GradientColorSpacerLeft, c < 4);
    SetActive(GradientColorSpacerRight, c < 4);
    SetActive(GradientColorSecondHalfPanel, c > 4);
    if (!keepSelection && s.ColorMode == "gradient") {
        colorPanelSelectedPitch = 51;
        HighlightSelection(false, false);
    }
    UpdateGradientPointsUI();
}

// Repaints a row's labels in tints of its colour and writes the hue in degrees. updatePicker is
// false when the colour came from the picker itself. A code without a row is ignored.
void SettingsColor::UpdateColorRow(int code, Color color, bool updatePicker) {
    ColorRow* row = Row(code);
    if (!row) return;
    float h = 0, sat = 0, v = 0;
    Color::RGBToHSV(color, h, sat, v);
    // The refresh shows the colour without reporting it back as an edit.
    if (updatePicker && row->preview && row->picker) row->picker->SetCurrentColorWithoutNotify(color);
    // The tints keep the hue but are paler and brighter: saturation 0.8 and value 0.7 become 0.52
    // and 0.86 for the name, and 0.39 and 0.86 for the hue number.
    const Color labelColor = Color::HSVToRGB(h, sat - 0.16f - 0.12f, v + 0.16f);
    const Color hueColor = Color::HSVToRGB(h, sat - 0.16f - 0.25f, v + 0.16f);
    if (Label* name = row->nameLabel.Get()) name->color = labelColor;
    // Rounded as the colour picker's hue box rounds, so the two never disagree on one colour.
    const std::string degrees = PanelNumberText::Format(h * 360, 0);
    if (Label* hue = row->hueLabel.Get()) {
        hue->color = hueColor;
        hue->SetText(degrees);
    }
    // The key colour is also shown in labels outside its row, which need the same tint and number.
    if (code != -2) return;
    for (const Handle<Label>& extra : KeyHueLabels)
        if (Label* l = extra.Get()) {
            l->color = labelColor;
            l->SetText(degrees);
        }
}

// Makes colorPanelSelectedPitch the visible selection. Old outlines go off first, then the
// selected one is lit and the hue circle and strip are bound to the row's picker. Set
// colorPanelSelectedPitch before calling.
void SettingsColor::HighlightSelection(bool fromGradientEditor, bool fromColorTab) {
    for (const Handle<UIImage>& o : KeyOutlines)
        if (UIImage* image = o.Get()) image->SetEnabled(false);
    for (auto& [code, row] : Rows)
        if (UIImage* image = row.outline.Get()) image->SetEnabled(false);
    const int code = colorPanelSelectedPitch;
    ColorRow* row = Row(code);
    UpdateSelectedOutlineColor();
    if (row && row->preview && row->picker) {
        if (ColorHueCircle) ColorHueCircle->picker = row->picker;
        if (ColorHueStrip) ColorHueStrip->picker = row->picker;
        UpdateColorValueText();
        // Without notice, since ColorSliderChanged would otherwise treat a mere change of
        // selection as a colour edit.
        if (Slider* slider = ColorSaturationSlider.Get()) slider->SetValueWithoutNotify(row->picker->S());
    }
    const SceneSingleton& s = Scene();
    // Comes before the key selection below, so that the editor already has a key for each gradient
    // colour in use.
    if (s.ColorMode == "gradient") UpdateGradientPointsUI();
    // When the editor started the selection it already has the right key; calling it back could
    // send the two round in a loop.
    if (fromGradientEditor) return;
    GradientPicker* editor = gradientPickerComponent.Get();
    if (!editor) return;
    if (code - 51 >= 0 && code - 51 <= 8) editor->ChangeSelectedColorKey(code - 51, false, fromColorTab);
    if (s.ColorMode == "gradient" && code == -2) editor->DeselectAll();
}

void SettingsColor::UpdateSelectedOutlineColor() {
    // Takes the stored colour, not the picker's, so an edit must be stored before this is called.
    const Color color = LiveColor(colorPanelSelectedPitch);
    if (ColorRow* row = Row(colorPanelSelectedPitch))
        if (UIImage* image = row->outline.Get()) {
            image->SetEnabled(true);
            image->color = color;
        }
    if (colorPanelSelectedPitch != -2) return;
    for (const Handle<UIImage>& o : KeyOutlines)
        if (UIImage* image = o.Get()) {
            image->SetEnabled(true);
            image->color = color;
        }
}

void SettingsColor::UpdateColorValueText() {
    ColorPicker* picker = ColorHueCircle ? ColorHueCircle->picker.Get() : nullptr;
    if (!picker) return;
    // Hue is written as it stands, while saturation and lightness are fractions shown as
    // percentages: 0.5 appears as 50.
    if (InputField* f = HueValueText.Get()) f->SetTextWithoutNotify(std::to_string(RoundHalfEven(picker->H())));
    if (InputField* f = SatValueText.Get()) f->SetTextWithoutNotify(std::to_string(RoundHalfEven(picker->S() * 100)));
    if (InputField* f = LumValueText.Get()) f->SetTextWithoutNotify(std::to_string(RoundHalfEven(picker->L() * 100)));
}

// Makes the gradient editor match the stored colours and points: first the key lists must exist,
// then their number is adjusted, then each key gets its values.
void SettingsColor::UpdateGradientPointsUI() {
    GradientPicker* editor = gradientPickerComponent.Get();
    if (!editor) return;
    if (!editor->hasKeyLists()) {
        const bool hidden = GradientColorPanel && !GradientColorPanel->activeSelf();
        if (hidden) GradientColorPanel->SetActive(true);
        GradientPicker::Create(GradientPicker::DefaultGradient(), "", nullptr, nullptr);
        if (hidden) GradientColorPanel->SetActive(false);
        // Falls back to a direct Setup if creation left the lists unbuilt, and gives up if that
        // fails too, as the loops below need them.
        if (!editor->hasKeyLists()) editor->Setup();
        if (!editor->hasKeyLists()) return;
    }
    const SceneSingleton& s = Scene();
    // The kMaxKeys test ends the loop even if the stored count is larger. With five keys and a
    // count of three, this loop is skipped and the next one removes two.
    while (static_cast<int>(editor->colorKeys.size()) < s.NumberOfGradientColors &&
           editor->colorKeys.size() < GradientPicker::kMaxKeys)
        editor->CreateNewColorKey(1);
    while (static_cast<int>(editor->colorKeys.size()) > s.NumberOfGradientColors) editor->RemoveLastColorKey();
    // A colour without a stored point goes to 1, the end of the strip. The texture is not redrawn
    // per key; one redraw follows once the keys have been taken over.
    for (size_t i = 0; i < editor->colorKeys.size() && i < s.GradientColors.size(); ++i)
        editor->UpdateColor(static_cast<int>(i), s.GradientColors[i], i < s.GradientPoints.size() ? s.GradientPoints[i] : 1,
                            false);
    editor->TakeKeys();
    editor->CalculateTexture();
}

void SettingsColor::ColorPreviewTapAction(int code) {
    colorPanelSelectedPitch = code;
    HighlightSelection(false, false);
}

// The common path for colour edits from the circle, the strip, the saturation slider and the typed
// fields. It reads the bound picker, stores the colour under the selected code, then updates the
// display, the saved pieces and the overlay.
void SettingsColor::HueCircleAction(bool recordUndo) {
    ColorPicker* picker = ColorHueCircle ? ColorHueCircle->picker.Get() : nullptr;
    if (!picker) return;
    const Color k = picker->CurrentColor();
    SceneSingleton& s = Scene();
    const int code = colorPanelSelectedPitch;
    // Ignores an index outside the list, so a code without a stored colour changes nothing.
    auto store = [](std::vector<Color>& list, int i, Color c) {
        if (i >= 0 && i < static_cast<int>(list.size())) list[static_cast<size_t>(i)] = c;
    };
    if (code == -1) {
        s.BackgroundColor = k;
    } else if (code == -2) {
        // In "dynamicColor" mode the key colour is stored directly; in other modes the hub
        // receives it through SetColorsByHueDiff.
        if (s.ColorMode == "dynamicColor")
            s.KeyColor = k;
        else if (UIManager* ui = UI())
            ui->SetColorsByHueDiff(k);
        if (UIManager* ui = UI()) ui->UpdateColorUI(false);
    } else if (code > 50) {
        // Code 53 writes GradientColors[2]. As in LiveColor, this range is tested before the track
        // range.
        store(s.GradientColors, code - 51, k);
    } else if (code > 30) {
        store(s.TrackColors, code - 31, k);
    } else {
        store(s.PitchColors, code, k);
    }
    UpdateColorValueText();
    // Passes false because the colour has just come from this picker.
    UpdateColorRow(code, k, false);
    UpdateSelectedOutlineColor();
    if (s.ColorMode == "gradient") UpdateGradientPointsUI();
    SavePieces();
    SetOverlay();
    if (s.IsArduinoBuild)
        if (MIDIControl* midi = Media()) midi->UpdateArduinoColors();
    // Callers pass false for the steps of a running drag, which would otherwise each add an undo
    // state.
    if (recordUndo) RecordUndo();
    if (s.ColorMode == "twelveColor" || s.ColorMode == "track") Redraw(true);
}

void SettingsColor::ShowPitchLabels() {
    UIManager* ui = UI();
    if (!ui) return;
    // Stops at the shorter of twelve and the hub's label list, and skips pitches that have no row.
    for (int i = 0; i < 12 && i < static_cast<int>(ui->pitchLabels.size()); ++i)
        if (ColorRow* row = Row(i); row && row->nameLabel) row->nameLabel->SetText(ui->pitchLabels[static_cast<size_t>(i)]);
    for (size_t i = 0; i < ColorPreviewLabels.size() && i < ui->pitchLabels.size(); ++i)
        if (Label* label = ColorPreviewLabels[i].Get()) label->SetText(ui->pitchLabels[i]);
}

void SettingsColor::ShowKey() {
    const SceneSingleton& s = Scene();
    auto show = [](const std::vector<Handle<Label>>& labels, const std::string& text) {
        for (const Handle<Label>& l : labels)
            if (Label* label = l.Get()) label->SetText(text);
    };
    show(KeyButtonTexts, s.Key);
    show(QualityButtonTexts, s.KeyQuality);
    show(AccidentalsButtonTexts, s.AtonalAccidentals);
    // An atonal piece has no quality to choose, so the quality buttons and the accidentals buttons
    // are swapped.
    const bool atonal = s.Key == "Atonal";
    for (const Handle<GameObject>& b : QualityButtons) SetActive(b, !atonal);
    for (const Handle<GameObject>& b : AccidentalsButtons) SetActive(b, atonal);
}

void SettingsColor::ColorModeControlAction(int segment) {
    Log("ColorModeControlAction - selectedSegment: ", segment);
    SceneSingleton& s = Scene();
    static const char* const modes[] = {"singleColor", "twelveColor", "dynamicColor", "gradient", "track"};
    // A segment outside the list keeps the present mode, though the save and refresh still run.
    // The mode must be written before them, because UpdateColorModeUI picks its panel from it.
    if (segment >= 0 && segment < 5) s.ColorMode = modes[segment];
    SavePieces();
    Redraw(false);
    UpdateColorModeUI();
    SetOverlay();
    if (s.IsArduinoBuild)
        if (MIDIControl* midi = Media()) midi->UpdateArduinoColorMode();
    RecordUndo();
    ReloadScrollers();
}

void SettingsColor::TrackColorModeControlAction(int segment) {
    SceneSingleton& s = Scene();
    // Segment 2 is the divide point; 0, 1 and 3 are forms of track colouring, told apart by the
    // two flags below.
    s.TrackColorMode = segment == 0 || segment == 1 || segment == 3 ? "track" : "dividePoint";
    s.UseChannelForTrackColor = segment == 1;
    s.RandomTrackColorOn = segment == 3;
    SetActive(RandomNumberOfChannelsPanel, segment == 3);
    // The sequencers get the flag before the track count is updated and the visuals are redrawn.
    PassTrackColoringToSequencers(s.UseChannelForTrackColor);
    SavePieces();
    if (MIDIControl* midi = Media()) midi->UpdateNumberOfTracks();
    UpdateNumberOfTracksUI(false);
    Redraw(false);
    RecordUndo();
}

void SettingsColor::GradientDirectionAction(int segment) {
    static const char* const directions[] = {"horizontal", "vertical", "diagonal", "diagonalDown"};
    if (segment >= 0 && segment < 4) Scene().GradientDirection = directions[segment];
    SavePieces();
    SetOverlay();
    RecordUndo();
}

void SettingsColor::NumberOfTracksSliderChanged() {
    if (!NumberOfTracksSlider) return;
    // The cast drops any fraction, so 4.9 would count as 4.
    Scene().NumberOfTracks = static_cast<int>(NumberOfTracksSlider->value());
    SavePieces();
    UpdateNumberOfTracksUI(false);
    RecordUndo();
}

void SettingsColor::RandomNumberOfChannelsSliderChanged() {
    if (!RandomNumberOfChannelsSlider) return;
    Scene().RandomNumberOfChannels = static_cast<int>(RandomNumberOfChannelsSlider->value());
    if (MIDIControl* midi = Media()) midi->UpdateNumberOfTracks();
    SavePieces();
    UpdateNumberOfTracksUI(false);
    RecordUndo();
    Redraw(false);
}

void SettingsColor::DividePointSliderChanged() {
    SceneSingleton& s = Scene();
    // The slider edits the first divide point, so the list must hold at least one.
    if (!DividePointSlider || s.TrackDividePoints.empty()) return;
    s.TrackDividePoints[0] = static_cast<int>(DividePointSlider->value());
    SavePieces();
    Redraw(true);
}

void SettingsColor::NumberOfGradientColorsSliderChanged() {
    if (!NumberOfGradientColorsSlider) return;
    SceneSingleton& s = Scene();
    const int n = static_cast<int>(NumberOfGradientColorsSlider->value());
    s.NumberOfGradientColors = n;
    // The list grows but never shrinks here; points beyond a smaller count stay in it.
    if (s.GradientPoints.size() < static_cast<size_t>(n)) s.GradientPoints.resize(static_cast<size_t>(n), 1);
    // Spreads the points evenly, replacing positions set by hand: five colours give 0, 0.25, 0.5,
    // 0.75 and 1. A single colour goes to 0, which also avoids dividing by zero.
    for (int i = 0; i < n; ++i)
        s.GradientPoints[static_cast<size_t>(i)] = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
    SavePieces();
    UpdateNumberOfGradientColorsUI(false);
    SetOverlay();
}

void SettingsColor::UseChannelForTrackColorAction() {
    SceneSingleton& s = Scene();
    if (!UseChannelForTrackColorSwitch) return;
    s.UseChannelForTrackColor = UseChannelForTrackColorSwitch->isOn();
    PassTrackColoringToSequencers(s.UseChannelForTrackColor);
    SavePieces();
    if (MIDIControl* midi = Media()) midi->UpdateNumberOfTracks();
    Redraw(false);
    SavePieces();
    RecordUndo();
}

void SettingsColor::ColorSliderChanged() {
    ColorPicker* picker = ColorHueCircle ? ColorHueCircle->picker.Get() : nullptr;
    Slider* slider = ColorSaturationSlider.Get();
    if (!picker || !slider) return;
    // The normalized position runs from 0 to 1 and is used directly as saturation, so the middle
    // of the slider gives 0.5 and shows 50.
    const float position = slider->normalizedValue();
    picker->AssignColor(HSLChannel::S, position);
    if (InputField* f = SatValueText.Get()) f->SetTextWithoutNotify(std::to_string(RoundHalfEven(position * 100)));
    // Adds no undo state, since a drag reports many steps.
    HueCircleAction(false);
}

namespace {
// Applies a typed channel value through the bound picker. The hub checks the text against 0 to
// max, and without a result nothing changes. The value is then scaled to a fraction: hue 180 of
// 360 gives 0.5, saturation 25 of 100 gives 0.25. A typed value is one finished edit, so it
// records an undo state.
void TypedChannel(SettingsColor& tab, const Handle<InputField>& field, float max, HSLChannel channel) {
    ColorPicker* picker = tab.ColorHueCircle ? tab.ColorHueCircle->picker.Get() : nullptr;
    UIManager* ui = UI();
    if (!picker || !field || !ui) return;
    std::optional<float> x = ui->CheckTextInputMaxMin(*field, 0, max);
    if (!x) return;
    picker->AssignColor(channel, *x / max);
    tab.HueCircleAction(true);
}
}  // namespace

void SettingsColor::ColorHueValueTextChanged() { TypedChannel(*this, HueValueText, 360, HSLChannel::H); }
void SettingsColor::ColorSatValueTextChanged() { TypedChannel(*this, SatValueText, 100, HSLChannel::S); }
void SettingsColor::ColorLumValueTextChanged() { TypedChannel(*this, LumValueText, 100, HSLChannel::L); }

void SettingsColor::Update() {
    // GetKey stays true while the key is held, so the time test below limits the moves to one per
    // 0.15 seconds.
    if (!Input::GetKey(KeyCode::Tab)) return;
    const double now = Time::realtimeSinceStartup();
    if (!(now - lastTabTime > 0.15)) return;
    lastTabTime = now;
    auto editing = [](const Handle<InputField>& f) { return f && f->isFocused(); };
    auto focus = [](const Handle<InputField>& from, const Handle<InputField>& to) {
        if (from) from->DeactivateInputField();
        if (to) to->ActivateInputField();
    };
    // Applies the typed value before focus leaves the field. Focus goes round from hue to
    // saturation to lightness and back to hue. The else-if chain keeps it to one step, even if the
    // next field counts as focused at once.
    if (editing(HueValueText)) {
        ColorHueValueTextChanged();
        focus(HueValueText, SatValueText);
    } else if (editing(SatValueText)) {
        ColorSatValueTextChanged();
        focus(SatValueText, LumValueText);
    } else if (editing(LumValueText)) {
        ColorLumValueTextChanged();
        focus(LumValueText, HueValueText);
    }
}

// The key and track buttons hold no logic of their own; the hub carries out the action, and
// without a hub they do nothing.
void SettingsColor::KeyButtonAction() {
    if (UIManager* ui = UI()) ui->KeyButtonAction();
}
void SettingsColor::QualityButtonAction() {
    if (UIManager* ui = UI()) ui->QualityButtonAction();
}
void SettingsColor::AccidentalsButtonAction() {
    if (UIManager* ui = UI()) ui->AccidentalsButtonAction();
}
void SettingsColor::PreviousTrackButtonAction() {
    if (UIManager* ui = UI()) ui->PreviousTrackButtonAction();
}
void SettingsColor::NextTrackButtonAction() {
    if (UIManager* ui = UI()) ui->NextTrackButtonAction();
}

void SettingsColor::RemoveGradientAlphaKey() {
    GradientPicker* editor = gradientPickerComponent.Get();
    if (!editor || editor->alphaKeys.empty()) return;
    // Worked out before the removal, when the last index is still size minus one. With three keys
    // it is 2, so a selection on key 2 moves to key 1 while a selection on key 0 or 1 stays.
    const int removed = static_cast<int>(editor->alphaKeys.size()) - 1;
    editor->RemoveLastAlphaKey();
    if (editor->selectedAlphaKey >= removed) editor->ChangeSelectedAlphaKey(editor->selectedAlphaKey - 1);
}
