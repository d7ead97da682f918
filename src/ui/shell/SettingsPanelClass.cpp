/*
 * Runs the frame around the settings tabs: it paints the open tab, refreshes the playback and
 * quick controls and passes clicks to UIManager. Start fits the frame to the layout, looks for a
 * tab that is already open and ends with SetControls; later tab changes come in through
 * NavigationButtonAction. The open tab is not stored here and shows only in the colours of the
 * images.
 */
#include "ui/shell/SettingsPanelClass.h"

#include "app/SceneSingleton.h"
#include "platform/ui/ui.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"

namespace {
UIManager* UI() {
    return UIManager::Instance.Get();
}
using ShellControls::DesktopLayout;
}  // namespace

void SettingsPanelClass::Start() {
    const bool desktop = DesktopLayout();
    // The frame's own image is the backdrop of the touch layout; on the desktop it is off so that
    // the scene stays visible beside the panel.
    if (auto image = GetComponent<UIImage>()) image->SetEnabled(!desktop);
    if (!desktop) {
        // In the touch layout the tab bar loses its own background and the playback bar is hidden,
        // although the template builds both.
        if (NavigationPanel)
            if (auto image = NavigationPanel->GetComponent<UIImage>()) image->SetEnabled(false);
        if (PlaybackControls) PlaybackControls->SetActive(false);
    }
    if (UIManager* ui = UI()) {
        // A tab counts as open when the hub holds a panel for it. Should several be set, the last
        // in this list ends up marked, because each call first puts all highlights back to rest.
        const std::pair<const char*, bool> tabs[] = {
            {"color", static_cast<bool>(ui->SettingsColorTabPanel)},
            {"visualSettings", static_cast<bool>(ui->SettingsVisualTabPanel)},
            {"piece", static_cast<bool>(ui->SettingsPieceTabPanel)},
            {"player", static_cast<bool>(ui->SettingsPlayerTabPanel)},
            {"input", static_cast<bool>(ui->SettingsInputTabPanel)},
        };
        for (const auto& [tab, open] : tabs)
            if (open) UpdateNavigationButtons(tab);
    }
    SetControls();
}

void SettingsPanelClass::UpdateNavigationButtons(const std::string& tab) {
    // The color tab's button is not in this list: it has a resting colour of its own that must not
    // be painted over.
    for (const Handle<UIImage>& button : {VisualSettingsButton, PiecesButton, PlayerButton, InputButton})
        if (button) button->color = blueButtonColor;
    // Bars are hidden by an alpha of 0, not switched off, so setting a colour is enough to show
    // one again.
    for (const Handle<UIImage>& bar :
         {VisualSettingsHighlight, ColorHighlight, PiecesHighlight, PlayerHighlight, InputHighlight})
        if (bar) bar->color = {1, 1, 1, 0};
    struct Row {
        const char* tab;
        Handle<UIImage> bar, button;
    };
    // The empty button handle of "color" means that only its bar changes. For "piece", both
    // PiecesHighlight and PiecesButton are coloured.
    const Row rows[] = {
        {"visualSettings", VisualSettingsHighlight, VisualSettingsButton},
        {"color", ColorHighlight, {}},
        {"piece", PiecesHighlight, PiecesButton},
        {"player", PlayerHighlight, PlayerButton},
        {"input", InputHighlight, InputButton},
    };
    for (const Row& row : rows) {
        if (tab != row.tab) continue;
        if (row.bar) row.bar->color = highlightColor;
        if (row.button) row.button->color = buttonHighlightColor;
    }
}

void SettingsPanelClass::NavigationButtonAction(const std::string& tab) {
    if (UIManager* ui = UI()) ui->SettingsTabButtonAction(tab);
    // The marking follows the click even when there is no hub to switch the content.
    UpdateNavigationButtons(tab);
}

void SettingsPanelClass::SetControls() {
    ShellControls::ShowPlayback(PlayButton, PlaybackSlider, TimePlayedLabel, TimeLeftLabel, PieceLabel);
    // The controls below belong to the desktop layout. The touch frame's template leaves their
    // handles empty, apart from the recording time, so only playback is refreshed there.
    if (!DesktopLayout()) return;
    UpdateForRecording();
    UIManager* ui = UI();
    if (ui) ui->UpdateMIDIEditorInterface();
    ShellControls::ShowRecordButtons(RecordButton, {recordMIDIButton, recordAudioButton, CreateVideoButton});
    ShellControls::ShowEditorToolbar(MIDIEditorButtons, EditorButtons);
    if (ui) ui->SetRecordTypeButtonColors();
    UIManager::ShowCameraViewButton(CameraViewButtonScene);
}

void SettingsPanelClass::UpdateForRecording() {
    ShellControls::ShowRecording(TimeRecordedText, TimeRecordedPanel);
}

void SettingsPanelClass::PlaybackSliderSceneChanged() {
    // The result is not used here, while the settings bar uses it to update the editor's time bar.
    ShellControls::SeekFromSlider(PlaybackSlider);
}

void SettingsPanelClass::CloseSettingsPanel() {
    UIManager* ui = UI();
    if (!ui) return;
    ui->CloseSettingsPanel(true);
    if (DesktopLayout()) ui->ShowSettingsIndicator();
}

// clang-format off
void SettingsPanelClass::PlayButtonAction() { if (UIManager* ui = UI()) ui->PlayButtonAction(); }
void SettingsPanelClass::PauseVisualizationButtonAction() { if (UIManager* ui = UI()) ui->PauseVisualizationButtonAction(); }
void SettingsPanelClass::PreviousTrackButtonAction() { if (UIManager* ui = UI()) ui->PreviousTrackButtonAction(); }
void SettingsPanelClass::NextTrackButtonAction() { if (UIManager* ui = UI()) ui->NextTrackButtonAction(); }
void SettingsPanelClass::NextFrameButtonAction() { ShellControls::StartNextVideoFrame(); }
void SettingsPanelClass::RecordButtonAction() { if (UIManager* ui = UI()) ui->RecordButtonAction(); }
void SettingsPanelClass::RecordMIDIButtonAction() { if (UIManager* ui = UI()) ui->RecordMIDIButtonAction(); }
void SettingsPanelClass::RecordAudioButtonAction() { if (UIManager* ui = UI()) ui->RecordAudioButtonAction(); }
void SettingsPanelClass::CameraViewButtonAction() { if (UIManager* ui = UI()) ui->CameraViewButtonTapped(); }
void SettingsPanelClass::CreateVideoButtonAction() { if (UIManager* ui = UI()) ui->OpenCreateVideoPanel(); }
void SettingsPanelClass::MIDIEditorButtonAction() { if (UIManager* ui = UI()) ui->MIDIEditorButtonAction(); }
void SettingsPanelClass::SaveButtonAction() { if (UIManager* ui = UI()) ui->OpenSaveUIPanel(); }
void SettingsPanelClass::ImportFilesButtonAction() { if (UIManager* ui = UI()) ui->AddFilesButtonAction(); }
void SettingsPanelClass::HelpButtonAction() { if (UIManager* ui = UI()) ui->HelpButtonTapped(); }
void SettingsPanelClass::MenuButtonAction() { if (UIManager* ui = UI()) ui->MenuButtonAction(); }
void SettingsPanelClass::BackButtonDesktopAction() { if (UIManager* ui = UI()) ui->BackButtonDesktopAction(); }
void SettingsPanelClass::CloseSettingsButtonAction() { if (UIManager* ui = UI()) ui->CloseSettingsButtonAction(); }
// Goes straight to the hub, without UpdateNavigationButtons, so this call itself leaves the tab
// marking as it was.
void SettingsPanelClass::SettingsAdvancedTabButtonAction() { if (UIManager* ui = UI()) ui->SettingsTabButtonAction("advanced"); }
// clang-format on
