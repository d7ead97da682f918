// Timed colour schemes: a record from the live colours, the active record onto the live colours,
// the rebuild from a piece's (or a settings record's) index-aligned scheme arrays, and the
// converters of the pieces file's colour rows.

#include <stdexcept>

#include "app/SceneSingleton.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

// Scheme arrays from a file may be short or long; the consumers index fixed counts (13 pitch
// colours, 8 gradient and track colours and points, 7 divide points). Pad with the scheme's
// defaults and drop extras.
template <class T>
std::vector<T> FitTo(const std::vector<T>& stored, const std::vector<T>& defaults) {
    // The result has the defaults' length, never the stored one. With 13 defaults and 5 stored
    // values, entries 0 to 4 come from the file and 5 to 12 keep their defaults; with 20 stored
    // values the last 7 are ignored.
    std::vector<T> out(defaults);
    for (size_t i = 0; i < out.size() && i < stored.size(); ++i) out[i] = stored[i];
    return out;
}

// Leaves the field as it is when the array has no entry i, so a scheme that one array lacks still
// loads with the record's default for that value.
template <class T>
void TakeEntry(const std::vector<T>& array, size_t i, T& field) {
    if (i < array.size()) field = array[i];
}

// Works on both a piece and a settings record because they share these member names. The pitch
// colours decide how many schemes there are: three pitch rows and two times give three schemes,
// the third with the default Time, while a fourth entry in another array is ignored.
template <class Arrays>
std::vector<ColorSaveRecord> SchemesFrom(const Arrays& a) {
    std::vector<ColorSaveRecord> schemes;
    schemes.reserve(a.PitchColorsSaved.size());
    for (size_t i = 0; i < a.PitchColorsSaved.size(); ++i) {
        ColorSaveRecord r;
        TakeEntry(a.ColorModeSaved, i, r.ColorMode);
        TakeEntry(a.ColorSaveTimes, i, r.Time);
        TakeEntry(a.GradientDirectionSaved, i, r.GradientDirection);
        TakeEntry(a.BackgroundColorSaved, i, r.BackgroundColor);
        if (i < a.BackgroundChangesColorSaved.size())
            r.BackgroundChangesColor = a.BackgroundChangesColorSaved[i];
        TakeEntry(a.KeyColorSaved, i, r.KeyColor);
        TakeEntry(a.SaberColorSaved, i, r.SaberColor);
        if (i < a.CustomSaberColorOnSaved.size()) r.CustomSaberColorOn = a.CustomSaberColorOnSaved[i];
        // The record's own fresh value serves as the defaults, and FitTo copies it before the
        // assignment replaces it. No range check is needed for this array, as the loop runs over
        // it.
        r.PitchColors = FitTo(a.PitchColorsSaved[i], r.PitchColors);
        if (i < a.GradientColorsSaved.size())
            r.GradientColors = FitTo(a.GradientColorsSaved[i], r.GradientColors);
        if (i < a.GradientPointsSaved.size())
            r.GradientPoints = FitTo(a.GradientPointsSaved[i], r.GradientPoints);
        if (i < a.TrackColorsSaved.size()) r.TrackColors = FitTo(a.TrackColorsSaved[i], r.TrackColors);
        TakeEntry(a.NumberOfTracksSaved, i, r.NumberOfTracks);
        TakeEntry(a.NumberOfGradientColorsSaved, i, r.NumberOfGradientColors);
        if (i < a.TrackDividePointsSaved.size())
            r.TrackDividePoints = FitTo(a.TrackDividePointsSaved[i], r.TrackDividePoints);
        TakeEntry(a.TrackColorModeSaved, i, r.TrackColorMode);
        if (i < a.RandomTrackColorOnSaved.size()) r.RandomTrackColorOn = a.RandomTrackColorOnSaved[i];
        TakeEntry(a.RandomNumberOfChannelsSaved, i, r.RandomNumberOfChannels);
        schemes.push_back(std::move(r));
    }
    return schemes;
}

}  // namespace

// Only returns the snapshot; adding it to ColorSaves is up to the caller. It is the counterpart of
// ChangeColorSave, so a new colour field has to be copied in both, and read in SchemesFrom, or it
// is lost on the way.
ColorSaveRecord SceneSingleton::CreateColorSave() {
    ColorSaveRecord r;
    double t = 0;
    if (MIDIControl && MIDIControl->sequencer) t = MIDIControl->sequencer->time;
    // The scheme starts just before the current time, so the seek to Time + 0.01 lands inside it.
    if (t > 0.01f) {
        // At 12.5 the scheme gets 12.49. A time of 0.01 or less is kept as it is, since the
        // subtraction would take it to zero or below.
        r.Time = static_cast<float>(t) - 0.01f;
    } else {
        r.Time = static_cast<float>(t);
    }
    // A sequencer time below zero counts as the start: -2 becomes 0.
    if (r.Time < 0) r.Time = 0;

    r.ColorMode = ColorMode;
    r.GradientDirection = GradientDirection;
    r.SaberColor = SaberColor;
    r.CustomSaberColorOn = CustomSaberColorOn;
    r.PitchColors = PitchColors;
    r.GradientColors = GradientColors;
    r.TrackColors = TrackColors;
    r.NumberOfTracks = NumberOfTracks;
    r.NumberOfGradientColors = NumberOfGradientColors;
    r.TrackColorMode = TrackColorMode;
    r.RandomTrackColorOn = RandomTrackColorOn;
    r.RandomNumberOfChannels = RandomNumberOfChannels;
    r.TrackDividePoints = TrackDividePoints;
    r.GradientPoints = GradientPoints;
    r.BackgroundColor = BackgroundColor;
    r.BackgroundChangesColor = BackgroundChangesColor;
    r.KeyColor = KeyColor;
    return r;
}

// Applies the scheme at ColorSaveActiveIndex. With an index outside the list, or an empty list,
// the live colours stay as they are and nothing is redrawn.
void SceneSingleton::ChangeColorSave() {
    if (ColorSaveActiveIndex < 0 || ColorSaveActiveIndex >= static_cast<int>(ColorSaves.size())) return;
    // The reference points into ColorSaves. Its last use is the final copy below, before any
    // interface call, so keep further reads of r above those calls.
    const ColorSaveRecord& r = ColorSaves[ColorSaveActiveIndex];
    ColorMode = r.ColorMode;
    GradientDirection = r.GradientDirection;
    BackgroundColor = r.BackgroundColor;
    BackgroundChangesColor = r.BackgroundChangesColor;
    KeyColor = r.KeyColor;
    SaberColor = r.SaberColor;
    CustomSaberColorOn = r.CustomSaberColorOn;
    PitchColors = r.PitchColors;
    GradientColors = r.GradientColors;
    GradientPoints = r.GradientPoints;
    TrackColors = r.TrackColors;
    NumberOfTracks = r.NumberOfTracks;
    NumberOfGradientColors = r.NumberOfGradientColors;
    TrackDividePoints = r.TrackDividePoints;
    TrackColorMode = r.TrackColorMode;
    RandomTrackColorOn = r.RandomTrackColorOn;
    RandomNumberOfChannels = r.RandomNumberOfChannels;

    // Only an Arduino build in a mode other than "gradient" takes the second branch; gradient mode
    // sets the overlay in either build.
    if (!IsArduinoBuild || ColorMode == "gradient") {
        if (UIManager) UIManager->SetOverlayColor();
    } else if (MIDIControl) {
        MIDIControl->UpdateArduinoColors();
    }
    // An open colour tab follows: its colour view shows the new colours, its time view the active save.
    if (::SettingsColor* tab = UIManager ? UIManager->SettingsColor.Get() : nullptr) {
        if (tab->ColorPanelsLeft && tab->ColorPanelsLeft->activeSelf())
            tab->UpdateEntireColorUI();
        else if (TonelumeScrollerController* list = tab->TimeSettingsScrollerController.Get())
            list->SelectRow(ColorSaveActiveIndex);
    }
    // Comes after the live colours are replaced, so the notes are recoloured from the new scheme.
    if (NoteAnimation) NoteAnimation->SetAllNotesColor();
}

// Replaces the whole list but neither applies a scheme nor moves ColorSaveActiveIndex; a caller
// that wants the new colours live calls ChangeColorSave afterwards.
void SceneSingleton::RebuildColorSaves(const TonelumePiece& piece) {
    ColorSaves = SchemesFrom(piece);
}

void SceneSingleton::RebuildColorSaves(const TonelumeSettingsSave& save) {
    ColorSaves = SchemesFrom(save);
}

// The first three numbers are converted and the alpha is set afterwards, as the conversion takes
// none: 0, 1, 1, 0.5 gives a half-transparent red. Numbers past the fourth are ignored, and one
// short row throws, so no colours are returned at all.
ColorArray SceneSingleton::FloatToColorArray(const FloatRows& rows) {
    ColorArray colors;
    colors.reserve(rows.size());
    for (const FloatArray& row : rows) {
        if (row.size() < 4) throw std::out_of_range("A colour needs hue, saturation, value and alpha");
        Color c = Color::HSVToRGB(row[0], row[1], row[2]);
        c.a = row[3];
        colors.push_back(c);
    }
    return colors;
}

// Keeps the number and order of the lists, an empty one giving an empty row. The exception for a
// short colour passes through and ends the whole conversion.
ColorRows SceneSingleton::FloatStagToColorArray(const std::vector<FloatRows>& lists) {
    ColorRows out;
    out.reserve(lists.size());
    for (const FloatRows& rows : lists) out.push_back(FloatToColorArray(rows));
    return out;
}
