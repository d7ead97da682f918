/*
 * Opens the list window for choosing the current piece's MIDI, audio or video file, switches the
 * performance video, and names the tab in UIManager while it exists. The three file buttons lead
 * to OpenChooser, which shows the matching file list of MIDIControl and binds the window's buttons
 * to closures that look up the chosen row when pressed. A MIDI choice returns to ChangeTrackMIDITo
 * or UnassignMIDI here, which change SceneSingleton, save the pieces and start ChangePieceTo.
 * Audio and video choices go to UIManager instead.
 */
#include "library/SettingsPlayer.h"

#include "app/SceneSingleton.h"
#include "library/LibraryAlerts.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/UIManager.h"

namespace {

UIManager* UI() { return UIManager::Instance.Get(); }

// The name of the row chosen in the open list window, "" when none is.
std::string ChosenName() {
    const UIManager* ui = UI();
    const ModalWindowScrollSelection* window = ui ? ui->ModalWindowScrollSelection.Get() : nullptr;
    const TonelumeScrollerController* list = window ? window->modalWindowScrollerController.Get() : nullptr;
    // Covers a list without data, an index below zero and an index past the end: with three rows,
    // only 0 to 2 reach the lookup.
    if (!list || !list->_data || list->selectedIndex < 0 || list->selectedIndex >= static_cast<int>(list->_data->size()))
        return "";
    return (*list->_data)[size_t(list->selectedIndex)].Name;
}

// The raw index, or -1 without a window or list. Unlike ChosenName it is not checked against the
// rows, so it suits the log and not a lookup.
int ChosenIndex() {
    const UIManager* ui = UI();
    const ModalWindowScrollSelection* window = ui ? ui->ModalWindowScrollSelection.Get() : nullptr;
    const TonelumeScrollerController* list = window ? window->modalWindowScrollerController.Get() : nullptr;
    return list ? list->selectedIndex : -1;
}

enum class Chooser { MIDI, Audio, Video };

// Opens the list window for one kind of file and gives its five buttons their actions. Nothing
// opens unless UIManager, MIDIControl and SceneSingleton are all there.
void OpenChooser(SettingsPlayer& tab, Chooser kind) {
    UIManager* ui = UI();
    MIDIControl* media = MIDIControl::Instance.Get();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!ui || !media || !s) return;
    // A reference to MIDIControl's own list, not a copy, so the window is handed the shared rows.
    std::vector<ScrollerRowData>& rows =
        kind == Chooser::MIDI ? media->MIDIFiles : kind == Chooser::Audio ? media->audioFiles : media->videoFiles;
    const std::string& assigned = kind == Chooser::MIDI ? s->MIDIFile : kind == Chooser::Audio ? s->AudioFile : s->VideoFile;
    const bool video = kind == Chooser::Video;

    // The window must be opened before its handle is read and its title and buttons are set.
    ui->OpenModalScrollerWindow(rows, true, true, video, true, true, false, TextAnchor::MiddleCenter);
    ModalWindowScrollSelection* w = ui->ModalWindowScrollSelection.Get();
    if (!w) return;
    if (Label* title = w->modalWindowScrollerTitle.Get())
        title->SetText(kind == Chooser::MIDI    ? "Choose MIDI File"
                       : kind == Chooser::Audio ? "Choose Audio File"
                                                : "Choose Video File");
    // Preselects the file the piece uses now. If two rows carry that name the later one wins; if
    // none does, initialSelectedRow keeps the value it had.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Name == assigned) w->initialSelectedRow = static_cast<int>(i);

    // The button closures run long after this call has returned, so they hold handles and test
    // them at each press instead of keeping raw pointers to the tab or the manager.
    Handle<UIManager> hub(ui);
    Handle<SettingsPlayer> self(&tab);
    const std::string type = kind == Chooser::MIDI ? "MIDI" : kind == Chooser::Audio ? "Audio" : "Video";
    BindWindowButton(w->modalWindowScrollerCancelButton, w->modalWindowScrollerCancelButtonText,
                     w->modalWindowScrollerCancelButtonHighlightText, "Cancel", [hub] {
                         if (hub) hub->CloseModalScrollerWindow(true);
                     });
    BindWindowButton(w->modalWindowScrollerButton2, w->modalWindowScrollerButton2Text,
                     w->modalWindowScrollerButton2HighlightText, "Delete File", [hub, type] {
                         // The name is looked up at the press, not at binding, so it follows the
                         // selection. With no row chosen the button does nothing.
                         if (const std::string name = ChosenName(); hub && !name.empty()) hub->DeleteFileAlert(type, name);
                     });
    std::function<void()> import;
    if (kind == Chooser::MIDI)
        import = [hub] {
            // The flags are positional. This call and the audio one below differ in four places:
            // the first and second flags are swapped, and so are the eighth and ninth.
            if (hub) hub->AddFiles(true, false, false, false, true, true, true, true, false, false, false, false, false,
                                   false, true, false, "");
        };
    else if (kind == Chooser::Audio)
        import = [hub] {
            if (hub) hub->AddFiles(false, true, false, false, true, true, true, false, true, false, false, false, false,
                                   false, true, false, "");
        };
    else
        import = [hub] {
            if (hub) hub->ImportVideoAction();
        };
    BindWindowButton(w->modalWindowScrollerButton3, w->modalWindowScrollerButton3Text,
                     w->modalWindowScrollerButton3HighlightText, "Import File", import);
    // Each lambda has a type of its own, so all three are wrapped in std::function to give the
    // conditional operator one common type.
    std::function<void()> unassign = kind == Chooser::MIDI ? std::function<void()>([self] {
        if (self) self->UnassignMIDI();
    })
                                     : kind == Chooser::Audio ? std::function<void()>([hub] {
                                           if (hub) hub->UnassignAudio();
                                       })
                                                              : std::function<void()>([hub] {
                                                                    if (hub) hub->UnassignVideo();
                                                                });
    BindWindowButton(w->modalWindowScrollerButton4, w->modalWindowScrollerButton4Text,
                     w->modalWindowScrollerButton4HighlightText, "Unassign File", unassign);
    // The three confirm actions treat the window differently. MIDI leaves the closing to
    // ChangeTrackMIDITo, audio closes after the change, and video closes first. With no row
    // chosen, MIDI and audio leave the window open, while video still closes it.
    std::function<void()> confirm;
    if (kind == Chooser::MIDI)
        confirm = [self] {
            if (const std::string name = ChosenName(); self && !name.empty()) self->ChangeTrackMIDITo(name);
        };
    else if (kind == Chooser::Audio)
        confirm = [hub] {
            const std::string name = ChosenName();
            if (!hub || name.empty()) return;
            hub->ChangeTrackAudioTo(name);
            hub->CloseModalScrollerWindow(true);
        };
    else
        confirm = [hub] {
            // Copied before the window is closed, so the name no longer depends on the window's
            // list.
            const std::string name = ChosenName();
            if (!hub) return;
            hub->CloseModalScrollerWindow(true);
            if (!name.empty()) hub->ChangeTrackVideoTo(name);
        };
    BindWindowButton(w->modalWindowScrollerOkButton, w->modalWindowScrollerOkButtonText,
                     w->modalWindowScrollerOkButtonHighlightText, "Confirm", confirm);
}

}  // namespace

void SettingsPlayer::Awake() {
    if (UIManager* ui = UI()) ui->SettingsPlayer = Handle<SettingsPlayer>(this);
}

void SettingsPlayer::OnDestroy() {
    // Clears the entry only if it still names this tab; otherwise a tab that registered itself in
    // the meantime would lose its place.
    if (UIManager* ui = UI(); ui && ui->SettingsPlayer.Get() == this) ui->SettingsPlayer.Reset();
}

void SettingsPlayer::Start() {
    if (UIManager* ui = UI()) ui->UpdateSoundButtons();
    // The sync button stays shown: it is the only way to the sync panel.
    SetControls();
    ReloadScrollersAfterOneFrame();
}

void SettingsPlayer::VideoButtonAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    UIManager* ui = UI();
    if (!s) return;
    // The old state is kept because the flag flips on the next line, while the colour and the load
    // or hide step below depend on what it was.
    const bool wasOn = s->PerformanceVideoOn;
    s->PerformanceVideoOn = !wasOn;
    // Switching off dims the button to UIManager's inactive alpha, or 0.15 when there is no
    // UIManager; switching on makes it opaque white.
    const Color colour = wasOn ? Color(1, 1, 1, ui ? ui->inactiveButtonAlpha : 0.15f) : Color(1, 1, 1, 1);
    if (Button* button = PerformanceVideoButton.Get())
        if (Handle<UIImage> image = button->targetGraphic.As<UIImage>()) image->color = colour;
    if (ui) ui->ColorPerformanceVideoButton(colour);
    if (wasOn) {
        if (ui && ui->performanceVideoContainer) ui->performanceVideoContainer->SetActive(false);
    } else if (MIDIControl* media = MIDIControl::Instance.Get()) {
        // Started on MIDIControl, so the load runs as its coroutine and not as the tab's.
        media->StartCoroutine(media->LoadTrack(false));
    }
    // Saved after the flag has changed, and without waiting for the load started above.
    if (s->Preferences) s->Preferences->SaveSettings();
}

void SettingsPlayer::MIDIFileButtonAction() { OpenChooser(*this, Chooser::MIDI); }
void SettingsPlayer::AudioFileButtonAction() { OpenChooser(*this, Chooser::Audio); }
void SettingsPlayer::VideoFileButtonAction() { OpenChooser(*this, Chooser::Video); }

// Gives the current piece another MIDI file, saves, and starts the piece again through
// ChangePieceTo. The window closes even when there is no piece, and the alert then follows.
void SettingsPlayer::ChangeTrackMIDITo(const std::string& fileName) {
    UIManager* ui = UI();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!ui || !s) return;
    // The window stays alive while it fades out, so its selection can still be read.
    ui->CloseModalScrollerWindow(true);
    Log("Selected index: ", ChosenIndex());
    Log("Changing Track MIDI to: ", fileName);
    Log(ChosenName());
    if (s->piecesList.empty()) {
        ui->NoPieceAlert();
        return;
    }
    // The name goes into the scene's current value and, when the index is in range, into the
    // selected piece's entry. With two pieces, indexes 0 and 1 reach the entry; -1 or 2 would skip
    // it.
    s->MIDIFile = fileName;
    if (s->selectedPieceIndex >= 0 && s->selectedPieceIndex < static_cast<int>(s->piecesList.size()))
        s->piecesList[size_t(s->selectedPieceIndex)].MIDIFile = fileName;
    // Both values must be set before this save and before ChangePieceTo starts.
    s->SavePiecesXML(true, false);
    s->StartCoroutine(s->ChangePieceTo(s->selectedPieceIndex, true));
}

// Unlike ChangeTrackMIDITo, this also hides the settings panel if it is open, and passes false as
// the second argument of ChangePieceTo.
void SettingsPlayer::UnassignMIDI() {
    UIManager* ui = UI();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!ui || !s) return;
    ui->CloseModalScrollerWindow(false);
    if (ui->SettingsPanelOpen) ui->ShowSettingsPanel(false);
    s->MIDIFile.clear();
    s->SavePiecesXML(true, false);
    s->StartCoroutine(s->ChangePieceTo(s->selectedPieceIndex, false));
}

// Emptiness is judged by the label's own text, so the labels must hold the plain file names when
// this runs; SetControls rewrites them just before. A label already showing its placeholder counts
// as filled and would turn opaque.
void SettingsPlayer::CheckFileButtonsForEmpty() {
    const std::pair<Handle<Label>*, const char*> buttons[] = {
        {&MIDIFileButtonText, "Select MIDI File"},
        {&AudioFileButtonText, "Select Audio File"},
        {&VideoFileButtonText, "Select Video File"},
    };
    for (const auto& [label, placeholder] : buttons) {
        Label* l = label->Get();
        if (!l) continue;
        if (l->text.empty()) {
            l->SetText(placeholder);
            l->color = Color{1, 1, 1, 0.25f};
        } else {
            l->color = Color{1, 1, 1, 1};
        }
    }
}

void SettingsPlayer::ReloadScrollersAfterOneFrame() { StartCoroutine(ReloadAfterFrame()); }

// Waits for the end of the frame and then calls ReloadScrollers, which has an empty body for this
// tab.
Routine SettingsPlayer::ReloadAfterFrame() {
    co_await EndOfFrame();
    ReloadScrollers();
}

void SettingsPlayer::ShareFilesButtonAction() {
    if (UIManager* ui = UI()) ui->ShareFilesButtonAction();
}

void SettingsPlayer::AddFilesButtonAction() {
    if (UIManager* ui = UI()) ui->AddFilesButtonAction();
}

void SettingsPlayer::HelpButtonTapped() {
    if (UIManager* ui = UI()) ui->HelpButtonTapped();
}

void SettingsPlayer::MIDISettingsButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->MIDISettingsButtonAction("Playback");
}

void SettingsPlayer::AudioSettingsButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->AudioSettingsButtonAction();
}

void SettingsPlayer::VideoSettingsButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->VideoSettingsButtonAction();
}
