/*
 * Turns toolbar input into calls on the note editor, the sequencer and the UI manager, and brings
 * the controls back in line with the state those hold. Edit commands go straight to
 * NoteOperations, while velocity edits are sent as the difference from PreviousVelocityValue, the
 * baseline shared by ShowVelocity, the slider and the field. The zoom and playback handlers write
 * the shared state first and then ask for a redraw or a seek. SetControls runs the other way, from
 * state to controls, first one frame after Start. Singletons are looked up at the moment of use
 * and tested for null.
 */
#include "editor/EditorButtons.h"

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "platform/devices/input.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/core/routine.h"
#include "platform/ui/theme.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"

namespace {

NoteOperations* Ops() { return NoteOperations::Instance.Get(); }

// The field's text with "," read as ".", as an invariant number; a number beyond the bounds is
// replaced in the field by the bound. No value when the text is not a number.
std::optional<float> CheckTextInputMaxMin(InputField& field, float min, float max) {
    std::string text = field.text();
    std::replace(text.begin(), text.end(), ',', '.');
    const std::optional<float> value = Numbers::ParseFloat(text);
    // Text that is not a number stays in the field as typed, and the callers then leave their
    // state alone.
    if (!value) return std::nullopt;
    if (*value < min)
        field.SetTextWithoutNotify(Numbers::FormatFloat(min));
    else if (*value > max)
        field.SetTextWithoutNotify(Numbers::FormatFloat(max));
    else
        field.SetTextWithoutNotify(text);
    // Clamps to the same bounds as the text above, so field and result agree: with 0 to 127, "200"
    // shows "127" and returns 127.
    return std::clamp(*value, min, max);
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives "2" and 3.5 gives "4".
std::string RoundedText(float value) {
    return Numbers::FormatInt(static_cast<long long>(std::nearbyint(static_cast<double>(value))));
}

}  // namespace

void EditorButtons::Start() {
    // The first frame of the toolbar brings every control up to date.
    StartCoroutine([](Handle<EditorButtons> self) -> Routine {
        // The handle is a parameter and not a capture: a parameter is copied into the coroutine's
        // frame, while a capture would die with the temporary lambda before the wait ends.
        co_await NextFrame();
        if (self) self->SetControls();
    }(Handle<EditorButtons>(this)));
}

void EditorButtons::Update() {
    // A key typed into one of the toolbar's fields belongs to the field.
    const bool typing = (VelocityInputField && VelocityInputField->isFocused()) ||
                        (EditorZoomValueText && EditorZoomValueText->isFocused());
    if (!typing && (Input::GetKeyDown(KeyCode::Delete) || Input::GetKeyDown(KeyCode::Backspace)))
        if (NoteOperations* ops = Ops()) ops->DeleteAction();
}

// The edit commands do nothing when there is no NoteOperations. They take no arguments and return
// nothing, which lets CommandButton in the templates bind them as member pointers.
void EditorButtons::CutAction() { if (NoteOperations* ops = Ops()) ops->CutAction(); }
void EditorButtons::CopyAction() { if (NoteOperations* ops = Ops()) ops->CopyAction(); }
void EditorButtons::PasteAction() { if (NoteOperations* ops = Ops()) ops->PasteAction(); }
void EditorButtons::DeleteNotesButtonAction() { if (NoteOperations* ops = Ops()) ops->DeleteAction(); }
void EditorButtons::SplitAction() { if (NoteOperations* ops = Ops()) ops->SplitAction(); }
void EditorButtons::JoinAction() { if (NoteOperations* ops = Ops()) ops->JoinAction(); }
void EditorButtons::AlignBeginningAction() { if (NoteOperations* ops = Ops()) ops->AlignBeginningAction(); }
void EditorButtons::AlignEndAction() { if (NoteOperations* ops = Ops()) ops->AlignEndAction(); }
void EditorButtons::UndoAction() { if (NoteOperations* ops = Ops()) ops->UndoAction(); }
void EditorButtons::RedoAction() { if (NoteOperations* ops = Ops()) ops->RedoAction(); }

void EditorButtons::AddNotesButtonAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // While this flag is on, the press, drag, hover and exit handlers of NoteObject return early,
    // so the cursor set below is not replaced by a hover over a note.
    s->AddNotesOn = !s->AddNotesOn;
    if (UIManager* ui = UIManager::Instance.Get()) ui->SetCursor(s->AddNotesOn ? CursorKind::Add : CursorKind::Default);
    UpdateAddNotesButton();
}

void EditorButtons::UpdateAddNotesButton() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const UIManager* ui = UIManager::Instance.Get();
    if (!AddNotesButtonImage) return;
    // The button is a filled face, not an icon: off, it wears the face of the toolbar's other
    // buttons, since a lighter grey face reads as held down.
    AddNotesButtonImage->color = (s && s->AddNotesOn && ui) ? ui->UIGreenColor : UITheme::control;
}

// The controls are set silently, because a notified slider would come back through
// VelocitySliderChanged and edit the selection. The shown value becomes the baseline for the next
// difference.
void EditorButtons::ShowVelocity(int velocity) {
    if (VelocitySlider) VelocitySlider->SetValueWithoutNotify(static_cast<float>(velocity));
    if (VelocityInputField) VelocityInputField->SetTextWithoutNotify(std::to_string(velocity));
    PreviousVelocityValue = static_cast<float>(velocity);
}

// With a baseline of 64 and the slider at 70, the selection gets a change of 6 and the baseline
// becomes 70. Sending differences lets notes of unequal velocity keep their spacing, which sending
// the slider's value could not do.
void EditorButtons::ApplyVelocityDifference() {
    if (!VelocitySlider) return;
    const float value = VelocitySlider->value();
    const int d = static_cast<int>(value - PreviousVelocityValue);
    if (NoteOperations* ops = Ops()) ops->OperateOnSelectedNotes(NoteOperationType::ChangeVelocity, 0, -1, d, 0);
    PreviousVelocityValue = value;
}

// Runs at each value step of a drag, so it does not save; that waits for VelocitySliderEndDrag.
void EditorButtons::VelocitySliderChanged() {
    if (!VelocitySlider) return;
    if (VelocityInputField) VelocityInputField->SetTextWithoutNotify(RoundedText(VelocitySlider->value()));
    ApplyVelocityDifference();
}

void EditorButtons::VelocitySliderEndDrag() {
    Log("VelocitySliderEndDrag");
    if (NoteOperations* ops = Ops()) ops->SortAndSaveMIDI();
}

void EditorButtons::VelocityTextInputChanged() {
    if (!VelocityInputField || !VelocitySlider) return;
    if (!CheckTextInputMaxMin(*VelocityInputField, 0, 127)) return;
    // The text is parsed again because the check above may have replaced it with a bound. Text
    // that does not parse as a whole number changes no note.
    const std::optional<int32_t> whole = Numbers::ParseInt32(VelocityInputField->text());
    if (!whole) return;
    // Set silently so that VelocitySliderChanged stays out and the difference is applied once,
    // below. With a baseline of 64, a typed "200" becomes 127 and the difference is 63.
    VelocitySlider->SetValueWithoutNotify(static_cast<float>(*whole));
    const float value = VelocitySlider->value();
    const int d = static_cast<int>(value - PreviousVelocityValue);
    NoteOperations* ops = Ops();
    if (!ops) return;
    ops->OperateOnSelectedNotes(NoteOperationType::ChangeVelocity, 0, -1, d, 0);
    // A typed value has no drag end to wait for, so it is saved at once.
    ops->SortAndSaveMIDI();
    PreviousVelocityValue = value;
}

void EditorButtons::EditorZoomSliderChanged() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !EditorZoomSlider) return;
    // Stored before the speed and redraw calls, which are given no zoom value of their own.
    s->EditorZoom = EditorZoomSlider->value();
    if (EditorZoomValueText) EditorZoomValueText->SetText(RoundedText(s->EditorZoom));
    s->SetPhysicalAnimationSpeed();
    if (MIDIControl* m = MIDIControl::Instance.Get()) m->RedrawVisuals(true, true, true, true);
}

// The typed counterpart of EditorZoomSliderChanged: "150" sets both zoom and slider to 100. A
// fraction such as "42.5" is kept in the field, where the slider's path would show it rounded.
void EditorButtons::EditorZoomTextInputChanged() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !EditorZoomValueText) return;
    const std::optional<float> value = CheckTextInputMaxMin(*EditorZoomValueText, 0, 100);
    if (!value) return;
    s->EditorZoom = *value;
    if (EditorZoomSlider) EditorZoomSlider->SetValueWithoutNotify(*value);
    s->SetPhysicalAnimationSpeed();
    if (MIDIControl* m = MIDIControl::Instance.Get()) m->RedrawVisuals(true, true, true, true);
}

// The track index counts from zero. A negative index, or a missing sequencer, ends the call before
// anything is changed.
void EditorButtons::TrackButtonAction(int track) {
    MIDIControl* m = MIDIControl::Instance.Get();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    NoteOperations* ops = Ops();
    if (!m || !m->sequencer || !ops || track < 0) return;
    std::vector<MidiTrack>& tracks = *m->sequencer->tracks;
    // Fills the list up to the requested index: with 2 tracks and index 4, three empty tracks are
    // added and the size becomes 5. This has to precede the assignment below, which names the
    // track by its index.
    if (track >= static_cast<int>(tracks.size())) {
        while (track >= static_cast<int>(tracks.size())) tracks.emplace_back();
        m->UpdateNumberOfTracks();
        if (s) s->SavePiecesXML(true, true);
    }
    ops->OperateOnSelectedNotes(NoteOperationType::AssignTrack, 0, track, 0, 0);
    ops->SortAndSaveMIDI();
    // The save rebuilds the note objects, so the selection's tracks are read again only once the
    // frame has ended.
    StartCoroutine(UpdateTrackSelectionAfterFrame());
}

Routine EditorButtons::UpdateTrackSelectionAfterFrame() {
    co_await EndOfFrame();
    // NoteOperations is looked up after the wait, since a pointer taken before it could be stale.
    if (NoteOperations* ops = Ops()) ops->UpdateTracksInSelection(nullptr);
}

void EditorButtons::ExportButtonAction() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    UIManager* ui = UIManager::Instance.Get();
    if (!s || !ui) return;
    // A sample piece's file is not offered; the user is told why instead.
    if (ui->PieceIsSample()) {
        ui->SamplePieceAlert();
        return;
    }
    // The two parts are joined as they stand, so any separator must already be in one of them.
    ui->ExportFile(ui->MIDIFilesPath + s->MIDIFile);
}

void EditorButtons::PlayButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->PlayButtonAction();
}
void EditorButtons::PreviousTrackButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->PreviousTrackButtonAction();
}
void EditorButtons::NextTrackButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->NextTrackButtonAction();
}

void EditorButtons::NextFrameButtonAction() { ShellControls::StartNextVideoFrame(); }

void EditorButtons::PlaybackSliderEditorChanged() {
    MIDIControl* m = MIDIControl::Instance.Get();
    const UIManager* ui = UIManager::Instance.Get();
    // The time labels' writer moves the slider; that is no seek.
    if (!m || !PlaybackSlider || (ui && ui->seeking)) return;
    // The slider runs from 0 to 1, so 0.25 on a track of length 200 gives 50. The time is stored
    // before the seek starts, as SeekToTrackTime receives nothing but flags.
    m->trackTime = PlaybackSlider->value() * m->trackLength;
    StartCoroutine(m->SeekToTrackTime(true, true, false, true, false, true));
    if (UIManager* ui = UIManager::Instance.Get()) ui->UpdateEditorTimeBar(false);
}

void EditorButtons::BackButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->MIDIEditorButtonAction();
}

// Without the scene state nothing is refreshed. A missing NoteOperations or UIManager is
// tolerated: undo and redo are then shown as unavailable, or fixed colours are used.
void EditorButtons::SetControls() {
    NoteOperations* ops = Ops();
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const UIManager* ui = UIManager::Instance.Get();
    if (!s) return;
    if (ops) ops->UpdateTracksInSelection(nullptr);
    if (SegmentedControl* colour = ColorSegmentedControl.Get()) {
        // A mode other than these two keeps the segment selected before.
        if (s->EditorColorMode == "velocity") colour->selectedSegment = 0;
        else if (s->EditorColorMode == "track") colour->selectedSegment = 1;
        colour->SegmentClicked(colour->selectedSegment, true, true);
    }
    if (EditorZoomSlider) EditorZoomSlider->SetValueWithoutNotify(s->EditorZoom);
    if (EditorZoomValueText) EditorZoomValueText->SetText(RoundedText(s->EditorZoom));
    if (SegmentedControl* direction = AnimationDirectionControl.Get()) {
        // The order must match the segments that BuildToolbar creates, because the position in
        // this list is the segment shown.
        static const char* const kDirections[] = {"down", "up", "left", "right"};
        for (int i = 0; i < 4; ++i)
            if (s->AnimationDirection == kDirections[i]) direction->ShowSegment(i);
    }
    const float dim = ui ? ui->inactiveButtonAlpha : 0.15f;
    const Color bright = ui ? ui->UIBlueColorBright : Color(1, 1, 1, 1);
    const int index = ops ? ops->UndoCurrentIndex : 0;
    const int count = ops ? static_cast<int>(ops->UndoFilenames.size()) : 0;
    const bool canUndo = index >= 1;
    // With three states and index 2, undo is possible and redo is not; at index 0 it is the
    // reverse. The count is a signed int, so an empty list gives 0 < -1, which is false, where an
    // unsigned size would wrap round.
    const bool canRedo = index < count - 1;
    if (UndoButtonImage) UndoButtonImage->color = canUndo ? bright : Color(1, 1, 1, dim);
    if (UndoButton) UndoButton->SetInteractable(canUndo);
    if (RedoButtonImage) RedoButtonImage->color = canRedo ? bright : Color(1, 1, 1, dim);
    if (RedoButton) RedoButton->SetInteractable(canRedo);
    ShellControls::ShowPlayState(PlayButton);
}
