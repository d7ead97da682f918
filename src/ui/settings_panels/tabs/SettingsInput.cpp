/*
 * Shows the MIDI, audio and video inputs that MIDIControl holds, each kind in its own scrolling
 * list. Awake builds the list controllers, Start fills them, and Update keeps asking MIDIControl
 * to look for inputs again. RefreshInputScrollers copies MIDIControl's lists into rows owned by
 * the tab, so the controllers point at data that changes only on a reload. The buttons either flip
 * a flag in the scene state or pass the tap to UIManager, and the tab then repaints from the scene
 * state.
 */
#include "ui/settings_panels/tabs/SettingsInput.h"

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/shell/UIManager.h"

namespace {
UIManager* UI() { return UIManager::Instance.Get(); }
}  // namespace

void SettingsInput::Awake() {
    // The controllers are made before the tab registers, so code reaching it through UIManager
    // finds them in place.
    CreateScrollerControllers();
    if (UIManager* ui = UI()) ui->SettingsInput = Handle<SettingsInput>(this);
}

void SettingsInput::OnDestroy() {
    // The registration is cleared only if it still names this tab; one made since by another
    // instance survives.
    if (UIManager* ui = UI(); ui && ui->SettingsInput.Get() == this) ui->SettingsInput.Reset();
}

void SettingsInput::CreateScrollerControllers() {
    auto make = [this](const Handle<GameObject>& scroller) {
        // A list absent from the template gets an empty handle, which RefreshInputScrollers skips.
        if (!scroller) return Handle<TonelumeScrollerController>();
        auto controller = scroller->AddComponent<TonelumeScrollerController>();
        controller->myScroller = scroller->GetComponent<ListView>();
        controller->CellViewPrefab = TonelumeCellViewPreFab;
        return controller;
    };
    MIDIInputScrollerController = make(MIDIInputScroller);
    AudioInputScrollerController = make(AudioInputScroller);
    VideoInputScrollerController = make(VideoInputScroller);
}

void SettingsInput::Start() {
    RefreshInputScrollers();
    SetControls();
    // The lists are filled once at once and again at the end of the frame.
    StartCoroutine(ReloadScrollersAfterOneFrame());
    // Only the Apple desktop keeps the lists' scroll bars; Linux goes with the other desktops.
    for (GameObject* bar : {MIDIInputScrollbar.Get(), AudioInputScrollbar.Get(), VideoInputScrollbar.Get()})
        if (bar) bar->SetActive(false);
}

void SettingsInput::Update() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const float framerate = s && s->Framerate > 0 ? static_cast<float>(s->Framerate) : 30.0f;
    // The interval is counted in frames against the scene's frame rate, not by a clock. At the
    // fallback rate of 30, 48 / 30 reaches 1.6, so the counter returns to 0 and this same frame
    // goes on to poll. The poll leaves the counter at 1, which gives one poll every 48 frames; a
    // counter of 0 also makes the very first frame poll.
    if (static_cast<float>(inputPollFrameCount) / framerate >= 1.6f) {
        inputPollFrameCount = 0;
    } else if (inputPollFrameCount != 0) {
        ++inputPollFrameCount;
        return;
    }
    if (MIDIControl* midi = MIDIControl::Instance.Get()) StartCoroutine(midi->UpdateInputs(false));
    ++inputPollFrameCount;
}

void SettingsInput::RefreshInputScrollers() {
    MIDIControl* midi = MIDIControl::Instance.Get();
    auto refresh = [this, midi](TonelumeScrollerController* controller, std::vector<ScrollerRowData>& shown,
                                const std::vector<ScrollerRowData>& fresh, int selected) {
        if (!controller || !controller->_data || !midi) return;
        // The first three passes (counts 0, 1 and 2) reload regardless; later ones reload only
        // when the names differ. An early return here leaves the highlighted row untouched too.
        if (refreshPassCount > 2 && CompareScrollerData(*controller->_data, fresh)) return;
        // A copy: the media hub rewrites its lists in place on every scan.
        shown = fresh;
        controller->SetData(&shown);
        if (ListView* list = controller->myScroller.Get()) list->ReloadData(0);
        // -1 means no input is selected, and an index past the end of the fresh list is ignored.
        if (selected != -1 && selected < static_cast<int>(shown.size())) controller->SelectRow(selected);
    };
    if (midi) {
        refresh(MIDIInputScrollerController.Get(), midiRows_, midi->MIDIInputs, midi->selectedMIDIInput);
        refresh(AudioInputScrollerController.Get(), audioRows_, midi->AudioInputs, midi->selectedAudioInput);
        refresh(VideoInputScrollerController.Get(), videoRows_, midi->VideoInputs, midi->selectedVideoInput);
    }
    ++refreshPassCount;
}

// Lists match when they have the same size and each current name occurs in the fresh one. Order
// and the other row fields don't count: {Piano, Pad} and {Pad, Piano} match.
bool SettingsInput::CompareScrollerData(const std::vector<ScrollerRowData>& current,
                                        const std::vector<ScrollerRowData>& fresh) {
    if (current.size() != fresh.size()) return false;
    for (const ScrollerRowData& row : current) {
        bool found = false;
        for (const ScrollerRowData& other : fresh)
            if (other.Name == row.Name) {
                found = true;
                break;
            }
        if (!found) return false;
    }
    return true;
}

Routine SettingsInput::ReloadScrollersAfterOneFrame() {
    co_await EndOfFrame();
    RefreshInputScrollers();
}

void SettingsInput::SetControls() {
    TogglePlayExternalNotes();
    Switch* sw = CameraViewSwitch.Get();
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    // The switch is set only while it is active on screen, and without notifying, so showing the
    // state doesn't act as a tap.
    if (sw && s && sw->gameObject()->activeInHierarchy()) {
        sw->SetIsOnWithoutNotify(s->CameraViewOn);
        sw->AnimateSwitch(false);
    }
}

// Despite the name this only paints the button from the flag. PlayExternalNotesButtonAction does
// the flipping and must do it first, and SetControls calls this just for display.
void SettingsInput::TogglePlayExternalNotes() {
    UIImage* image = PlayExternalNotesButton.Get();
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    UIManager* ui = UI();
    if (!image || !s || !ui) return;
    image->color = s->PlayExternalNotes ? ui->UIBlueColorBright : Color{1, 1, 1, ui->inactiveButtonAlpha};
}

void SettingsInput::MIDIMonitorOn() {
    if (UIImage* image = MidiMonitorImage.Get(); image && UI()) image->color = UI()->UIBlueColorBright;
}

void SettingsInput::MIDIMonitorOff() {
    // The grey is fixed, so unlike the bright state it needs no UIManager.
    if (UIImage* image = MidiMonitorImage.Get()) image->color = {0.4f, 0.4f, 0.4f, 1};
}

void SettingsInput::PlayExternalNotesButtonAction() {
    SceneSingleton& s = *SceneSingleton::Instance;
    s.PlayExternalNotes = !s.PlayExternalNotes;
    TogglePlayExternalNotes();
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
}

void SettingsInput::CameraButtonAction() {
    UIManager* ui = UI();
    if (!ui) return;
    // The flag isn't changed in this method, so this call has to come before CameraViewOn is read
    // for the switch.
    ui->CameraViewButtonTapped();
    // The switch follows the new value, animated.
    if (Switch* sw = CameraViewSwitch.Get()) {
        sw->SetIsOnWithoutNotify(SceneSingleton::Instance->CameraViewOn);
        sw->AnimateSwitch(true);
    }
}

void SettingsInput::CameraSettingsButtonAction() {
    if (UIManager* ui = UI()) ui->CameraSettingsButtonAction();
}

void SettingsInput::MIDISettingsButtonAction() {
    if (UIManager* ui = UI()) ui->MIDISettingsButtonAction("LiveInput");
}

void SettingsInput::MicPermissionsOverlayClicked() {
    if (UIManager* ui = UI()) ui->ShowMicPermissionsTutorial();
}
