// The record-type window opened from the player tab, the microphone help screens and the two
// recording switches without a recording of their own.

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowRecordSettings.h"
#include "ui/shell/ModalWindowTutorial.h"
#include "ui/shell/UIManager.h"

// Replaces a window that is still open, then hides the settings panel behind the new one. The
// canvas is checked beforehand because the window is created as its child.
void UIManager::OpenRecordSettings() {
    if (SettingsIndicatorPanel && SettingsIndicatorPanel->activeSelf()) HideSettingsIndicator();
    CheckSettingsCanvasActive();
    // The old window goes at once, so that it is gone before the new one is created.
    if (ModalWindowRecordSettingsPanel) DestroyImmediate(ModalWindowRecordSettingsPanel.Get());
    Handle<GameObject> go = Instantiate("UI/Record Settings Modal Window", SettingsCanvas->transform());
    go->transform()->localScale = {1, 1, 1};
    ModalWindowRecordSettingsPanel = go;
    ModalWindowRecordSettings = go->GetComponent<::ModalWindowRecordSettings>();
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (s && s->TooltipsOn) HideTooltip();
    if (auto wm = go->GetComponent<WindowManager>()) {
        // The speed is set before OpenWindow, so the opening itself runs with it.
        wm->animationSpeed = 2.5f;
        wm->OpenWindow();
    }
    // This must be read before the panel is hidden below; afterwards it would always say that the
    // panel was closed.
    if (ModalWindowRecordSettings)
        ModalWindowRecordSettings->settingsPanelWasOpen = SettingsPanel && SettingsPanel->activeSelf();
    if (SettingsPanel) SettingsPanel->SetActive(false);
}

void UIManager::ShowMicPermissionsTutorial() {
    // Only the macOS desktop needs the user to grant the microphone in its system settings.
    if (AppEnv::PlatformName() == "macOS") ShowMicPermissionsTutorialMacOS();
}

// OpenModalTutorialWindow leaves its window in ModalWindowTutorial, which is read only after that
// call. Title, picture and text are each tested before they are filled, so a missing one does not
// stop the rest.
void UIManager::ShowMicPermissionsTutorialMacOS() {
    OpenModalTutorialWindow(true, false, false, false, true, true, 18, false, TextAnchor::MiddleCenter,
                            std::nullopt);
    ::ModalWindowTutorial* w = ModalWindowTutorial.Get();
    if (!w) return;
    if (w->modalWindowTutorialTitle) w->modalWindowTutorialTitle->SetText("Microphone Permissions");
    if (w->modalWindowTutorialImage)
        w->modalWindowTutorialImage->sprite = Sprite::Load("MacOS Microphone Permission");
    if (w->modalWindowTutorialTextComponent)
        w->modalWindowTutorialTextComponent->SetText(
            "\u2022  Open System Preferences - <b>Security & Privacy</b>\n\n\u2022  Select "
            "<b>Microphone</b>\n\n\u2022  "
            "Check the box next to <b>Tonelume</b>\n\n");
    // The button keeps a Handle to the window and tests it at the click, as the window may be gone
    // by then.
    Handle<::ModalWindowTutorial> window(w);
    BindWindowButton(w->modalWindowTutorialOkButton, w->modalWindowTutorialOkButtonText,
                     w->modalWindowTutorialOkButtonHighlightText, "Ok", [window] {
                         if (window) window->CloseModalTutorialWindow();
                     });
}

// Asks before recording goes on: Back only closes the alert, while Continue Recording starts the
// same input check as the record button.
void UIManager::ShowMacOSRecordingPermissionsAlert() {
    OpenModalAlertWindow(true, false, false, false, true, false, true, 15.5f, false, false, std::nullopt,
                         false);
    ::ModalWindowAlert* alert = ModalWindowAlert.Get();
    if (!alert) return;
    if (alert->modalWindowTitle) alert->modalWindowTitle->SetText("Microphone Permission");
    if (alert->modalWindowTextComponent)
        alert->modalWindowTextComponent->SetText(
            "Please make sure you have given Tonelume permission to record your Microphone.\n\nDue to a "
            "Builtin bug "
            "on MacOS, apps will crash\nif recording is attempted and permission has not been "
            "given.\n\nMicrophone "
            "Permission can be enabled in:\n\nSystem Preferences  -  Security & Privacy  -  Privacy  -  "
            "Microphone\nMake sure that the checkbox next to Tonelume is checked.");
    Handle<UIManager> self(this);
    BindWindowButton(alert->modalWindowButton2, alert->modalWindowButton2Text,
                     alert->modalWindowButton2HighlightText, "Back", [self] {
                         if (self) self->CloseModalAlertWindow(true);
                     });
    BindWindowButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText,
                     alert->modalWindowOkButtonHighlightText, "Continue Recording", [self] {
                         if (!self) return;
                         // The check runs as a coroutine of MIDIControl, so it does not depend on
                         // the alert that closes right after.
                         if (MIDIControl* media = MIDIControl::Instance.Get())
                             media->StartCoroutine(media->CheckInputConnectionsForRecording());
                         self->CloseModalAlertWindow(true);
                     });
}

// The new state is written to the preferences at once. Without a Preferences object the flag still
// changes, but nothing saves it here.
void UIManager::VideoMicEnabledAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->videoMicEnabled = !s->videoMicEnabled;
    if (::Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
}

void UIManager::RecordSettingsSwitchAction() {
    // The switches save themselves; the record-type buttons show the state they left.
    SetRecordTypeButtonColors();
}
