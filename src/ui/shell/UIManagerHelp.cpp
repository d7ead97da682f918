// Opening and closing the help window, the settings panel's help button and the web pages.

#include "app/SceneSingleton.h"
#include "library/LibraryAlerts.h"
#include "platform/core/app_env.h"
#include "platform/core/scene.h"
#include "ui/shell/HelpClass.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"

namespace {
// Opens the page in the browser; a build without its address says so instead of doing nothing.
void OpenPage(UIManager& ui, const std::string& url, const std::string& page) {
    if (!url.empty()) {
        AppEnv::OpenURL(url);
        return;
    }
    Handle<UIManager> self(&ui);
    LibraryAlert alert;
    alert.title = "Page Not Available";
    alert.text = "\nThe " + page + " page is not part of this build.\n\n";
    alert.ok = Shown("Ok", [self] {
        if (self) self->CloseModalAlertWindow(true);
    });
    ShowLibraryAlert(ui, alert);
}
}  // namespace

void UIManager::OpenHelp(bool launch) {
    if (HelpParentPanel) {
        HelpParentPanel->SetActive(true);
    } else {
        CheckSettingsCanvasActive();
        HelpParentPanel = Instantiate("UI/HelpParentPanel", SettingsCanvas->transform());
        HelpParentPanel->transform()->localScale = {1, 1, 1};
        HelpClass = HelpParentPanel->GetComponent<::HelpClass>();
    }
    ::HelpClass* help = HelpClass.As<::HelpClass>().Get();
    if (help) help->ToggleLaunchUI(launch);
    CheckSettingsCanvasActive();
    if (SettingsPanel) SettingsPanel->SetActive(false);
    if (SettingsIndicatorOpen) HideSettingsIndicator();
    if (SceneSingleton* s = SceneSingleton::Instance.Get(); s && s->MinimizeVisualOn)
        s->SetAspect(false, false, false);
    if (help) {
        if (help->HelpTableOfContentsPanel) help->HelpTableOfContentsPanel->SetActive(false);
        if (help->HelpPanel) help->HelpPanel->SetActive(true);
    }
}

void UIManager::CloseHelp() {
    HelpClass.Reset();
    Destroy(HelpParentPanel);
    HelpParentPanel.Reset();
    UpdateCanvasScaler();
    if (SettingsPanelOpen)
        OpenSettingsPanel(false);
    else
        ShowSettingsIndicator();
    // A modal window that hid the settings window stays on top: the window waits for its close,
    // which brings it back.
    if (SettingsPanel && ModalWindowHidesSettingsPanel()) SettingsPanel->SetActive(false);
}

void UIManager::HelpButtonTapped() {
    OpenHelp(false);
}

void UIManager::SetHelpButtonActive() {
    // The help button belongs to the settings panel frame; without the frame nothing changes.
    ::SettingsPanelClass* frame = SettingsPanelClass.Get();
    if (!frame || !frame->HelpButton) return;
    const auto open = [](const Handle<GameObject>& tab) { return tab && tab->activeInHierarchy(); };
    frame->HelpButton->SetActive(!open(SettingsPlayerTabPanel) && !open(SettingsVisualTabPanel));
}

void UIManager::FAQButtonAction() {
    OpenPage(*this, FAQPageURL, "FAQ");
}

void UIManager::SupportForumButtonAction() {
    OpenPage(*this, SupportForumURL, "Support Forum");
}

void UIManager::VideoTutorialsButtonAction() {
    OpenPage(*this, VideoTutorialsURL, "Video Tutorials");
}

void UIManager::VideoGalleryButtonAction() {
    OpenPage(*this, VideoGalleryURL, "Video Gallery");
}
