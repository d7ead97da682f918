/*
 * Refreshes the collapsed settings bar and forwards its clicks. SetControls runs once from Start
 * and can be called again to bring the recording time, buttons, playback and editor toolbar up to
 * date through ShellControls and UIManager. The click handlers go to the same two places, and the
 * tab shortcuts share OpenTab. The hub is looked up at each use, so without it a click meant for
 * it has no effect.
 */
#include "ui/shell/SettingsIndicator.h"

#include "app/SceneSingleton.h"
#include "platform/ui/ui.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"

namespace {
UIManager* UI() {
    return UIManager::Instance.Get();
}
}  // namespace

void SettingsIndicator::Start() {
    SetControls();
}

void SettingsIndicator::SetControls() {
    UpdateForRecording();
    UIManager* ui = UI();
    // The hub is tested separately here because the ShellControls calls between its two steps
    // still run without it.
    if (ui) ui->UpdateMIDIEditorInterface();
    ShellControls::ShowRecordButtons(RecordButton,
                                     {recordMIDIButton, recordAudioButton, recordVideoButton, CreateVideoButton});
    ShellControls::ShowPlayback(PlayButtonScene, PlaybackSliderScene, TimePlayedLabelScene, TimeLeftLabelScene,
                                PieceLabelScene);
    ShellControls::ShowEditorToolbar(MIDIEditorButtons, EditorButtons);
    if (ui) ui->SetRecordTypeButtonColors();
    UIManager::ShowCameraViewButton(CameraViewButtonScene);
}

void SettingsIndicator::UpdateForRecording() {
    ShellControls::ShowRecording(TimeRecordedText, TimeRecordedPanel);
}

void SettingsIndicator::PlaybackSliderSceneChanged() {
    // The editor's time bar is updated only when SeekFromSlider returns true; a slider change that
    // it turns down leaves the bar alone.
    if (ShellControls::SeekFromSlider(PlaybackSliderScene))
        if (UIManager* ui = UI()) ui->UpdateEditorTimeBar(false);
}

void SettingsIndicator::CloseSettingsIndicatorButtonAction() {
    UIManager* ui = UI();
    if (!ui) return;
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (s && s->MIDIEditingOn) {
        // Leaves the note editor; the indicator stays.
        ui->MIDIEditorButtonAction();
        // Returning here keeps the bar open: while notes are being edited, the first press on
        // close ends editing and a later one hides the bar.
        return;
    }
    ui->HideSettingsIndicator();
    // The hub's open flag is cleared along with the hiding, so the two stay in step.
    ui->SettingsIndicatorOpen = false;
}

void SettingsIndicator::NextFrameButtonAction() {
    ShellControls::StartNextVideoFrame();
}

void SettingsIndicator::OpenTab(const std::string& tab) {
    UIManager* ui = UI();
    if (!ui) return;
    // The bar counts as closed before the panel opens, and the tab is chosen last, once
    // OpenSettingsPanel has run.
    ui->SettingsIndicatorOpen = false;
    ui->OpenSettingsPanel(false);
    ui->SettingsTabButtonAction(tab);
}

// clang-format off
void SettingsIndicator::SettingsColorTabButtonAction() { OpenTab("color"); }
void SettingsIndicator::SettingsVisualSettingsTabButtonAction() { OpenTab("visualSettings"); }
void SettingsIndicator::SettingsPieceTabButtonAction() { OpenTab("piece"); }
void SettingsIndicator::SettingsPlayerTabButtonAction() { OpenTab("player"); }
void SettingsIndicator::SettingsInputTabButtonAction() { OpenTab("input"); }
// The tab names are keys shared with the settings frame. "advanced" has no row in that frame's
// highlight table, so it opens with no tab marked there.
void SettingsIndicator::SettingsAdvancedTabButtonAction() { OpenTab("advanced"); }
void SettingsIndicator::PlayButtonAction() { if (UIManager* ui = UI()) ui->PlayButtonAction(); }
void SettingsIndicator::PauseVisualizationButtonAction() { if (UIManager* ui = UI()) ui->PauseVisualizationButtonAction(); }
void SettingsIndicator::PreviousTrackButtonAction() { if (UIManager* ui = UI()) ui->PreviousTrackButtonAction(); }
void SettingsIndicator::NextTrackButtonAction() { if (UIManager* ui = UI()) ui->NextTrackButtonAction(); }
void SettingsIndicator::RecordButtonAction() { if (UIManager* ui = UI()) ui->RecordButtonAction(); }
void SettingsIndicator::RecordMIDIButtonAction() { if (UIManager* ui = UI()) ui->RecordMIDIButtonAction(); }
void SettingsIndicator::RecordAudioButtonAction() { if (UIManager* ui = UI()) ui->RecordAudioButtonAction(); }
void SettingsIndicator::RecordVideoButtonAction() { if (UIManager* ui = UI()) ui->RecordVideoButtonAction(); }
void SettingsIndicator::CameraViewButtonAction() { if (UIManager* ui = UI()) ui->CameraViewButtonTapped(); }
void SettingsIndicator::CreateVideoButtonAction() { if (UIManager* ui = UI()) ui->OpenCreateVideoPanel(); }
void SettingsIndicator::MIDIEditorButtonAction() { if (UIManager* ui = UI()) ui->MIDIEditorButtonAction(); }
void SettingsIndicator::SaveButtonAction() { if (UIManager* ui = UI()) ui->OpenSaveUIPanel(); }
void SettingsIndicator::ImportFilesButtonAction() { if (UIManager* ui = UI()) ui->AddFilesButtonAction(); }
void SettingsIndicator::HelpButtonTapped() { if (UIManager* ui = UI()) ui->HelpButtonTapped(); }
void SettingsIndicator::MenuButtonAction() { if (UIManager* ui = UI()) ui->MenuButtonAction(); }
// clang-format on
