// The colour tab's time view: the piece's colour saves, each applying from its time on.

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/shell/TonelumeCellView.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "ui/shell/UIManager.h"

namespace {

SceneSingleton& Scene() { return *SceneSingleton::Instance; }

// Every caller keeps the first two flags on and chooses only the third: false after a save is
// added or removed, true after its time is edited.
void WritePieces(bool writeActiveColorSave) {
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SavePiecesXML(true, true, writeActiveColorSave);
}

// The button tap is sent only while the scene plays, so adding or removing a save in a stopped
// piece leaves playback alone.
void StopPlayback() {
    if (Scene().playing)
        if (UIManager* ui = UIManager::Instance.Get()) ui->PlayButtonTapped(false, true);
}

// Playback moves to just after the save's start; the seek's colour check makes it active.
void SeekAfter(SettingsColor& tab, float time, bool optimizedRedraw) {
    MIDIControl* midi = MIDIControl::Instance.Get();
    if (!midi) return;
    // Saves keep sequencer time while the seek wants track time, so the offset is added before the
    // conversion: a save at 12.0 is sought at 12.01 of sequencer time, which lies past its start.
    midi->trackTime = midi->TrackTimeFromSequencerTime(time + 0.01f);
    tab.StartCoroutine(midi->SeekToTrackTime(true, true, false, optimizedRedraw, false, true));
}

// NaN sorts before every number and two NaNs count as equal. A bare less-than would break the
// strict weak ordering that std::sort requires as soon as one time is NaN.
bool CompareColorSaveTimes(const ColorSaveRecord& a, const ColorSaveRecord& b) {
    if (std::isnan(a.Time)) return !std::isnan(b.Time);
    return a.Time < b.Time;
}

}  // namespace

void SettingsColor::TimeSwitchControlAction(int segment) {
    if (ColorPanelsLeft) ColorPanelsLeft->SetActive(segment == 0);
    if (ColorTimeSettings) ColorTimeSettings->SetActive(segment == 1);
    // Only the non-desktop layout gives up the right container to the time view; the desktop
    // layout leaves it as it is.
    if (!Scene().UseDesktopUI && ColorPanelRightContainer) ColorPanelRightContainer->SetActive(segment == 0);
    UpdateEntireColorUI();
}

void SettingsColor::AddColorSave() {
    StopPlayback();
    SceneSingleton& s = Scene();
    ColorSaveRecord save = s.CreateColorSave();
    bool moved = false;
    // A save within a second of another moves one second later, and the loop goes on with the
    // shifted time: 10.0 against saves at 9.5 and 10.8 becomes 11.0, then 12.0.
    for (const ColorSaveRecord& other : s.ColorSaves)
        if (std::fabs(save.Time - other.Time) < 1.0f) {
            save.Time += 1.0f;
            moved = true;
        }
    // Sorting can put the save at any index, so its time is kept to find it again. The selection
    // must follow the sort, and the list reload must follow the selection because it highlights
    // the active index.
    const float time = save.Time;
    s.ColorSaves.push_back(std::move(save));
    SortColorTime();
    SelectColorSave(time);
    WritePieces(false);
    s.ChangeColorSave();
    ReloadScrollers();
    if (moved) SeekAfter(*this, time, true);
    s.AddUndoState();
}

void SettingsColor::RemoveColorSave() {
    StopPlayback();
    SceneSingleton& s = Scene();
    // The selected row serves directly as an index into the saves, which holds because
    // ReloadScrollers builds one row per save in the same order. No controller or no selection
    // ends here, after playback has stopped.
    const int i = TimeSettingsScrollerController ? TimeSettingsScrollerController->selectedIndex : -1;
    if (i < 0 || i >= static_cast<int>(s.ColorSaves.size())) return;
    s.ColorSaves.erase(s.ColorSaves.begin() + i);
    SortColorTime();
    ReloadScrollers();
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->CheckColorSaveTime();
    s.ChangeColorSave();
    WritePieces(false);
    s.AddUndoState();
}

// Sets no active index and writes nothing itself; the tap only starts a seek.
void SettingsColor::ColorSaveSelected(int row) {
    const SceneSingleton& s = Scene();
    if (row < 0 || row >= static_cast<int>(s.ColorSaves.size())) return;
    SeekAfter(*this, s.ColorSaves[static_cast<size_t>(row)].Time, false);
}

void SettingsColor::ColorTimeInputFieldEdited(int row) {
    Log("ColorTimeInputFieldEdited");
    SceneSingleton& s = Scene();
    if (row < 0 || row >= static_cast<int>(s.ColorSaves.size())) return;
    ListView* list = TimeSettingsScrollerController ? TimeSettingsScrollerController->myScroller.Get() : nullptr;
    auto* cell = list ? dynamic_cast<TonelumeCellView*>(list->GetCellViewAtDataIndex(row)) : nullptr;
    if (!cell || !cell->InputField) return;
    std::string text = cell->InputField->text();
    // A decimal comma is accepted, so "12,5" reads as 12.5. Text that doesn't parse, or parses to
    // an infinity or NaN, leaves the save unchanged.
    std::replace(text.begin(), text.end(), ',', '.');
    const std::optional<float> typed = Numbers::ParseFloat(text);
    if (!typed || !std::isfinite(*typed)) return;
    MIDIControl* midi = MIDIControl::Instance.Get();
    ColorSaveRecord& save = s.ColorSaves[static_cast<size_t>(row)];
    // The user types track time, as the list shows it, and the save stores sequencer time. With no
    // MIDIControl the number is stored directly, with negatives raised to 0.
    save.Time = midi ? midi->SequencerTimeFromTrackTime(*typed) : std::max(*typed, 0.0f);
    // Copied before the sort, since afterwards the reference names whichever record has landed in
    // that slot.
    const float time = save.Time;
    SortColorTime();
    SelectColorSave(time);
    s.ChangeColorSave();
    WritePieces(true);
    ReloadScrollers();
    SeekAfter(*this, time, true);
    s.AddUndoState();
}

void SettingsColor::ReloadScrollers() {
    const SceneSingleton& s = Scene();
    MIDIControl* midi = MIDIControl::Instance.Get();
    ColorSaveScrollerList.clear();
    for (size_t i = 0; i < s.ColorSaves.size(); ++i) {
        const ColorSaveRecord& save = s.ColorSaves[i];
        ScrollerRowData row;
        // The name is the position counted from 1, so a save's number changes when sorting moves
        // it.
        row.Name = std::to_string(i + 1);
        row.SecondaryText = PanelNumberText::Format(midi ? midi->TrackTimeFromSequencerTime(save.Time) : save.Time, 2);
        row.ColorMode = save.ColorMode;
        row.GradientDirection = save.GradientDirection;
        row.NumberOfTracks = save.NumberOfTracks;
        row.NumberOfGradientColors = save.NumberOfGradientColors;
        row.TrackColorMode = save.TrackColorMode;
        row.RandomNumberOfChannels = save.RandomNumberOfChannels;
        row.RandomTrackColorOn = save.RandomTrackColorOn;
        row.GradientPoints = save.GradientPoints;
        // Twelve-colour and dynamic modes share the pitch colours; a mode not named here adds no
        // palette to the row.
        if (save.ColorMode == "singleColor")
            row.PaletteColors = {save.KeyColor};
        else if (save.ColorMode == "twelveColor" || save.ColorMode == "dynamicColor")
            row.PaletteColors = save.PitchColors;
        else if (save.ColorMode == "track")
            row.PaletteColors = save.TrackColors;
        else if (save.ColorMode == "gradient")
            row.PaletteColors = save.GradientColors;
        ColorSaveScrollerList.push_back(std::move(row));
    }
    TonelumeScrollerController* controller = TimeSettingsScrollerController.Get();
    if (!controller) return;
    controller->SetData(&ColorSaveScrollerList);
    if (ListView* list = controller->myScroller.Get()) list->ReloadData(0);
    controller->SelectRow(s.ColorSaveActiveIndex);
}

void SettingsColor::SortColorTime() {
    std::vector<ColorSaveRecord>& saves = Scene().ColorSaves;
    std::sort(saves.begin(), saves.end(), CompareColorSaveTimes);
}

// Exact float comparison works because callers pass a time copied from the record itself. With
// equal times the lowest index wins, and with no match the active index stays as it was.
void SettingsColor::SelectColorSave(float time) {
    SceneSingleton& s = Scene();
    for (size_t i = 0; i < s.ColorSaves.size(); ++i)
        if (s.ColorSaves[i].Time == time) {
            s.ColorSaveActiveIndex = static_cast<int>(i);
            return;
        }
}

Routine SettingsColor::ReloadScrollersAfterOneFrame() {
    co_await EndOfFrame();
    ReloadScrollers();
}
