// The refreshes that follow a piece parse: the piece labels of the open panels and the small
// refresh of the settings window.

#include "app/SceneSingleton.h"
#include "editor/EditorButtons.h"
#include "library/SettingsPlayer.h"
#include "platform/ui/ui.h"
#include "ui/shell/SettingsIndicator.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/ShellControls.h"
#include "ui/settings_panels/tabs/SettingsAdvanced.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/shell/UIManager.h"

namespace ShellControls {

// Fills the labels of whichever panels exist at the moment. A panel whose handle is empty is
// passed over, and without a scene or a UIManager nothing happens.
void ShowPieceLabels() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    UIManager* ui = UIManager::Instance.Get();
    if (!s || !ui) return;
    // Without a piece every label is emptied, files included.
    const bool piece = !s->piecesList.empty();
    // One arm of the choice is a temporary, so the result is a copy of the title; binding it to a
    // const reference keeps that copy alive until the function returns.
    const std::string& title = piece ? s->Title : std::string();
    auto show = [](const Handle<Label>& label, const std::string& text) {
        if (Label* l = label.Get()) l->SetText(text);
    };
    if (::SettingsIndicator* indicator = ui->SettingsIndicator.Get()) show(indicator->PieceLabelScene, title);
    if (ui->EditorButtons && ui->MIDIEditorButtons) show(ui->EditorButtons->PieceLabel, title);
    if (::SettingsPlayer* player = ui->SettingsPlayer.Get()) {
        show(player->PieceTitleText, title);
        if (piece) {
            show(player->MIDIFileButtonText, s->MIDIFile);
            show(player->AudioFileButtonText, s->AudioFile);
            show(player->VideoFileButtonText, s->VideoFile);
            player->CheckFileButtonsForEmpty();
            // The tint of the video sound button depends on whether VideoFile is empty, so the
            // buttons are refreshed together with the file names.
            ui->UpdateSoundButtons();
        }
    }
    if (::SettingsPanelClass* frame = ui->SettingsPanelClass.Get()) show(frame->PieceLabel, title);
}

}  // namespace ShellControls

// The record-type colours are set whatever is open; the two tabs are refreshed only while their
// handles hold one. The leading :: picks the class, as the members carry the same names.
void UIManager::SetControls() {
    SetRecordTypeButtonColors();
    if (::SettingsAdvanced* advanced = SettingsAdvanced.Get()) advanced->SetControls();
    if (::SettingsColor* color = SettingsColor.Get()) color->UpdateColorModeUI();
}
