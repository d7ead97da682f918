/*
 * Builds the record-type window as a template and runs its buttons. The switches themselves live
 * in SceneSingleton; a click goes to UIManager, and SetControls then reads the switches back and
 * redraws the buttons. The window keeps no copy of them, so every path that changes a switch must
 * be followed by SetControls.
 */
#include "ui/shell/ModalWindowRecordSettings.h"

#include "app/SceneSingleton.h"
#include "platform/ui/ui.h"
#include "ui/shell/TemplateParts.h"
#include "ui/shell/UIManager.h"

namespace {

// An empty handle in gives an empty handle out, which lets SetControls skip a missing button.
Handle<Button> ButtonOf(const Handle<GameObject>& go) {
    return go ? go->GetComponent<Button>() : Handle<Button>();
}

Handle<GameObject> BuildRecordSettings() {
    WindowParts w = BuildWindow(nullptr, "Record Settings Modal Window", {420, 260});
    Column(w.go.Get(), 10, {22, 22, 18, 18});
    Handle<ModalWindowRecordSettings> window = w.go->AddComponent<ModalWindowRecordSettings>();
    Transform* body = w.go->transform();
    Handle<Label> title =
        BuildLabel(body, "recordSettingsTitle", "Record", UITheme::titleSize, TextAnchor::MiddleCenter);
    title->bold = true;
    Sized(title->gameObject(), 30);
    Handle<GameObject> row = Container(body, "recordTypeButtons", 44, 1);
    auto h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childForceExpandHeight = false;
    h->childControlHeight = false;
    h->childAlignment = TextAnchor::MiddleCenter;
    // Builds one button in the row and ties it to a member function. The listener holds its own
    // copies of the window handle and the function pointer, since it outlives this call, and tests
    // the handle in case the window is gone.
    auto add = [&](const std::string& name, const std::string& text,
                   void (ModalWindowRecordSettings::*action)()) {
        ButtonParts b = BuildButton(row->transform(), name, text);
        if (action)
            b.button->onClick.AddPersistentListener([window, action] {
                if (window) (window.Get()->*action)();
            });
        return b.go;
    };
    window->recordMIDISettingsButton =
        add("recordMIDISettingsButton", "MIDI", &ModalWindowRecordSettings::RecordMIDIButtonAction);
    window->recordAudioSettingsButton =
        add("recordAudioSettingsButton", "Audio", &ModalWindowRecordSettings::RecordAudioButtonAction);
    window->recordVideoSettingsButton =
        add("recordVideoSettingsButton", "Video", &ModalWindowRecordSettings::RecordVideoButtonAction);
    ButtonParts close = BuildButton(body, "recordSettingsCloseButton", "Done");
    Sized(close.go.Get(), 36);
    close.button->onClick.AddPersistentListener([window] {
        if (window) window->CloseRecordSettings();
    });
    return w.go;
}

}  // namespace

void RegisterRecordSettingsTemplate() {
    // The builder is handed over as a function, not run here.
    RegisterIfMissing("UI/Record Settings Modal Window", BuildRecordSettings);
}

void ModalWindowRecordSettings::Start() {
    // Sets the tints before the first click, so the window opens showing the current switches.
    SetControls();
}

void ModalWindowRecordSettings::SetControls() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const UIManager* ui = UIManager::Instance.Get();
    // The switches come from one object and the colours from the other, so without both the
    // buttons stay as they are.
    if (!s || !ui) return;
    const std::pair<const Handle<GameObject>*, bool> buttons[] = {
        {&recordMIDISettingsButton, s->RecordMIDI},
        {&recordAudioSettingsButton, s->RecordAudio},
        {&recordVideoSettingsButton, s->RecordVideo},
    };
    for (const auto& [go, on] : buttons) {
        Handle<Button> button = ButtonOf(*go);
        if (!button) continue;
        // A switched-on type is blue, the others white at the inactive alpha. The lock is separate
        // from the tint: while recording, a switched-on button stays blue but cannot be clicked.
        if (auto image = button->GetComponent<UIImage>())
            image->color = on ? ui->UIBlueColor : Color{1, 1, 1, ui->inactiveButtonAlpha};
        button->SetInteractable(!s->isRecording);
    }
}

void ModalWindowRecordSettings::RecordMIDIButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->RecordMIDIButtonAction();
    // Must come after the UIManager call, or the button would show the old switch.
    SetControls();
}

void ModalWindowRecordSettings::RecordAudioButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->RecordAudioButtonAction();
    SetControls();
}

void ModalWindowRecordSettings::RecordVideoButtonAction() {
    UIManager* ui = UIManager::Instance.Get();
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!ui || !s) return;
    // The action is called only while the switch is on, so a click can clear it but never set it.
    // The buttons are redrawn before the alert appears.
    if (s->RecordVideo) ui->RecordVideoButtonAction();
    SetControls();
    ui->VideoRecordingUnavailableAlert();
}

void ModalWindowRecordSettings::CloseRecordSettings() {
    if (auto wm = gameObject()->GetComponent<WindowManager>()) wm->CloseWindow();
    UIManager* ui = UIManager::Instance.Get();
    // Relies on settingsPanelWasOpen having been set by whoever opened the window; left false, the
    // settings window is not shown again.
    if (ui && settingsPanelWasOpen && ui->SettingsPanel) ui->ShowSettingsPanel(false);
}
