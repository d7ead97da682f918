// The player tab's playback, sound and record controls: each forwards to the shared player
// operations, and the tab shows the playback state, the sound switches and the record button.

#include "app/SceneSingleton.h"
#include "library/SettingsPlayer.h"
#include "platform/render/sprite.h"
#include "playback/MIDIControl.h"
#include "ui/shell/ModalWindowRecordSettings.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"

namespace {

UIManager* UI() {
    return UIManager::Instance.Get();
}

const char* kLoopIcon = "Icons/baseline_loop.imageset/ic_loop x3";
const char* kLoopOneIcon = "Icons/baseline_loop-1.imageset/ic_loop1 x3";
const char* kRecordOffIcon = "Icons/recordIconOff.imageset/recordIconOff x3";
const char* kScreenCaptureOffIcon = "Icons/screenCaptureIconOff.imageset/screenCaptureIconOff x3";

// The image on the button's own object, or an empty handle for an unset button, so callers need
// only one test.
Handle<UIImage> ImageOf(const Handle<Button>& button) {
    return button ? button->GetComponent<UIImage>() : Handle<UIImage>();
}

// Changes the alpha alone and keeps the button's tint; a button without an image is left as it is.
void SetAlpha(const Handle<Button>& button, float alpha) {
    if (Handle<UIImage> image = ImageOf(button)) image->color.a = alpha;
}

}  // namespace

// Copies the shared state into the tab's controls. SceneSingleton, MIDIControl and UIManager may
// each be absent, and the parts that need a missing one are skipped or shown empty.
void SettingsPlayer::SetControls() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const MIDIControl* midi = MIDIControl::Instance.Get();
    UIManager* ui = UI();
    // Set without notification, so showing the volume does not come back through
    // VolumeSliderChanged as if the user had moved the slider.
    if (VolumeSlider && midi) VolumeSlider->SetValueWithoutNotify(midi->volume);
    const bool recording = s && s->isRecording;
    if (recordSettingsButton) recordSettingsButton->SetInteractable(!recording);
    // The seeking flag is up while the position slider, the times and the play button are written,
    // and drops straight after. Calls that write the slider belong between the two assignments.
    if (ui) ui->seeking = true;
    ShellControls::ShowTrackTime(PlaybackSliderPlayer, TimePlayedLabelPlayer, TimeLeftLabelPlayer);
    ShellControls::ShowPlayState(PlayButtonPlayer);
    if (ui) ui->seeking = false;
    if (Handle<UIImage> record = ImageOf(RecordButtonPlayer)) {
        // Recording forces the icon opaque white; otherwise the colour is left untouched. The icon
        // itself depends on RecordVideo, not on whether a recording is running.
        if (recording) record->color = Color{1, 1, 1, 1};
        record->sprite = Sprite::Load(s && s->RecordVideo ? kScreenCaptureOffIcon : kRecordOffIcon);
    }
    // True only when SceneSingleton exists, so the reads of its fields below cannot meet a null
    // pointer.
    const bool piece = s && !s->piecesList.empty();
    if (Label* l = PieceTitleText.Get()) l->SetText(piece ? s->Title : "");
    if (Label* l = MIDIFileButtonText.Get()) l->SetText(piece ? s->MIDIFile : "");
    if (Label* l = AudioFileButtonText.Get()) l->SetText(piece ? s->AudioFile : "");
    if (Label* l = VideoFileButtonText.Get()) l->SetText(piece ? s->VideoFile : "");
    // Must follow the label texts above, because it puts a placeholder wherever one came out
    // empty.
    CheckFileButtonsForEmpty();
    if (ui) ui->UpdateSoundButtons();
    if (ui) SetAlpha(PerformanceVideoButton, s && s->PerformanceVideoOn ? 1.0f : ui->inactiveButtonAlpha);
    ShowLoopAndShuffle();
}

void SettingsPlayer::ShowLoopAndShuffle() {
    const UIManager* ui = UI();
    if (!ui) return;
    if (Handle<UIImage> loop = ImageOf(LoopButton)) {
        // State 0 shows the loop icon at 0.2 alpha, state 1 the same icon opaque, and state 2 the
        // loop-one icon opaque.
        loop->sprite = Sprite::Load(ui->loopState == 2 ? kLoopOneIcon : kLoopIcon);
        loop->color.a = ui->loopState == 0 ? 0.2f : 1.0f;
    }
    SetAlpha(ShuffleButton, ui->shuffleOn ? 1.0f : 0.5f);
}

void SettingsPlayer::PlayButtonAction() {
    if (UIManager* ui = UI()) ui->PlayButtonAction();
}

void SettingsPlayer::ReplayButtonAction() {
    if (UIManager* ui = UI()) ui->ReplayTrack();
}

void SettingsPlayer::NextTrackButtonAction() {
    if (UIManager* ui = UI()) ui->NextTrackButtonAction();
}

void SettingsPlayer::PreviousTrackButtonAction() {
    if (UIManager* ui = UI()) ui->PreviousTrackButtonAction();
}

void SettingsPlayer::LoopButtonAction() {
    UIManager* ui = UI();
    if (!ui) return;
    // Steps 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 gives 0. The result stays within the three
    // states that ShowLoopAndShuffle draws.
    ui->loopState = (ui->loopState + 1) % 3;
    ShowLoopAndShuffle();
}

void SettingsPlayer::ShuffleButtonAction() {
    UIManager* ui = UI();
    if (!ui) return;
    ui->shuffleOn = !ui->shuffleOn;
    // Emptied when shuffle goes off as well as on, so each switch starts with no track counted as
    // played.
    ui->shufflePlayedTracks.clear();
    ShowLoopAndShuffle();
}

void SettingsPlayer::PlaybackSliderPlayerChanged() {
    ShellControls::SeekFromSlider(PlaybackSliderPlayer);
}

void SettingsPlayer::VolumeSliderChanged() {
    MIDIControl* midi = MIDIControl::Instance.Get();
    if (!midi || !VolumeSlider) return;
    // Stored first, since SetVolume takes no argument.
    midi->volume = VolumeSlider->value();
    midi->SetVolume();
}

void SettingsPlayer::MIDISoundOnButtonAction() {
    if (UIManager* ui = UI()) ui->MIDISoundOnButtonAction();
}

void SettingsPlayer::AudioSoundOnButtonAction() {
    if (UIManager* ui = UI()) ui->AudioSoundOnButtonAction();
}

// Handled here, while the MIDI and audio switches forward to UIManager. The flag flips before the
// save and before the piece is started again, and the buttons are refreshed without waiting for
// ChangePieceTo to finish.
void SettingsPlayer::VideoSoundOnButtonAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->VideoSoundOn = !s->VideoSoundOn;
    s->SavePiecesXML(true, false);
    s->StartCoroutine(s->ChangePieceTo(s->selectedPieceIndex, true));
    if (UIManager* ui = UI()) ui->UpdateSoundButtons();
}

void SettingsPlayer::RecordButtonAction() {
    if (UIManager* ui = UI()) ui->RecordButtonAction();
}

void SettingsPlayer::RecordSettingsButtonAction() {
    if (UIManager* ui = UI()) ui->OpenRecordSettings();
}

void SettingsPlayer::SyncButtonAction() {
    if (UIManager* ui = UI()) ui->SyncButtonAction();
}
