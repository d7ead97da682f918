/*
 * Fills and switches the help window. Start builds the topic rows and then shows the current
 * topic; a click on a row takes the same path through SelectHelpSection, which records the topic,
 * and SetHelpText, which loads its text and picture and turns parts of the window on or off. The
 * topic and its text live in HelpTopics, outside the component, so they don't depend on one window
 * object. The changelog goes to a separate modal window, and several buttons simply pass their
 * action to UIManager.
 */
#include "ui/shell/HelpClass.h"

#include "app/SceneSingleton.h"
#include "platform/core/active.h"
#include "platform/core/app_env.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "settings/Preferences.h"
#include "ui/shell/HelpTopics.h"
#include "ui/shell/ModalWindowTutorial.h"
#include "ui/shell/UIManager.h"

// The list controller must exist before Start, where CreateHelpData hands it the rows.
void HelpClass::Awake() {
    CreateScrollerControllers();
}

// Without a scroller object the controller handle stays empty; the methods that use it test for
// that, so the pages still work without a list.
void HelpClass::CreateScrollerControllers() {
    if (!HelpTableOfContentsScroller) return;
    auto controller = HelpTableOfContentsScroller->AddComponent<TonelumeScrollerController>();
    controller->myScroller = HelpTableOfContentsScroller->GetComponent<ListView>();
    controller->CellViewPrefab = TonelumeCellViewPreFab;
    controller->secondaryTextEnabled = false;
    HelpTableOfContentsScrollerController = controller;
}

// The order matters: CreateHelpData ends on the welcome page, so the stored topic is selected
// after it, and UpdateUpdatePanel runs before that selection because a page other than welcome
// hides the update notice again.
void HelpClass::Start() {
    // The welcome switch shows the stored choice; setting it is no tap.
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (Toggle* toggle = s && HelpShowWelcomeSwitch ? HelpShowWelcomeSwitch->GetComponent<Toggle>().Get() : nullptr)
        toggle->SetIsOnWithoutNotify(s->ShowWelcomeAtLaunch);
    CreateHelpData();
    UpdateUpdatePanel();
    SelectHelpSection(HelpTopics::CurrentTopic);
}

// The controller receives a pointer to HelpTopicRows, not a temporary, so that vector has to stay
// in place as long as the list uses it. Calling this again clears the rows first, which keeps
// titles from appearing twice.
void HelpClass::CreateHelpData() {
    SetActive(HelpTableOfContentsPanel, true);
    HelpTopicRows.clear();
    for (const std::string& title : HelpTopics::Titles()) HelpTopicRows.push_back({title, ""});
    if (TonelumeScrollerController* c = HelpTableOfContentsScrollerController.Get()) {
        c->SetData(&HelpTopicRows);
        c->SelectRow(0);
        c->Reload(0);
    }
    SetActive(HelpTableOfContentsPanel, false);
    if (HelpTableOfContentsScrollerController) HelpTableOfContentsScrollerController->SelectRow(0);
    // SetHelpText leaves HelpTopics::CurrentTopic alone, so Start can still read the remembered
    // topic afterwards.
    SetHelpText("Tonelume");
}

// Compares titles exactly. A topic that has no row leaves the selection as it was.
void HelpClass::SelectMatchingRows(const std::string& topic) {
    TonelumeScrollerController* c = HelpTableOfContentsScrollerController.Get();
    if (!c) return;
    for (std::size_t i = 0; i < HelpTopicRows.size(); ++i)
        if (HelpTopicRows[i].Name == topic) c->SelectRow(static_cast<int>(i));
}

// Keeps three things in step: the remembered topic, the page and the selected row. The contents
// panel is made active just for the row selection and ends up hidden.
void HelpClass::SelectHelpSection(const std::string& topic) {
    HelpTopics::CurrentTopic = topic;
    SetHelpText(topic);
    SetActive(HelpTableOfContentsPanel, true);
    SelectMatchingRows(topic);
    SetActive(HelpTableOfContentsPanel, false);
}

// Shows a page without changing the remembered topic or the selected row; SelectHelpSection adds
// those. LoadHelpText runs first because the label is filled from the HelpTopics::CurrentText it
// sets.
void HelpClass::SetHelpText(const std::string& topic) {
    LoadHelpText(topic);
    Label* text = HelpText ? HelpText->GetComponent<Label>().Get() : nullptr;
    if (text) text->text = HelpTopics::CurrentText;
    if (HelpHeaderText)
        if (auto header = HelpHeaderText->GetComponent<Label>()) header->text = topic;
    OpenHelpPanel();
    // A normalized vertical position of 1 is the top, so a new page doesn't open at the previous
    // page's scroll offset.
    if (HelpTextScrollView)
        if (auto scroll = HelpTextScrollView->GetComponent<ScrollRect>())
            scroll->SetNormalizedPosition({0, 1});
    const bool welcome = topic == "Tonelume";
    if (text) {
        text->alignment = welcome ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft;
        text->color = welcome ? Color::HSVToRGB(0.5861111f, 0.75f, 1) : Color::HSVToRGB(0.5888889f, 0.4f, 1);
        text->enableWordWrapping = !welcome;
    }
    SetActive(EnterAppButtonPanel, welcome);
    SetActive(WelcomeSpacer, welcome);
    SetActive(WelcomeRightPanel, welcome);
    // The notice is only ever hidden here. Whether it may show depends on the version data, which
    // UpdateUpdatePanel checks, so the welcome page leaves its state as it is.
    if (!welcome) SetActive(UpdateButtonPanel, false);
    SetActive(WelcomeImagePanel, false);
    SetActive(WelcomeImageStill, false);
    if (HelpTextPanel)
        if (auto element = HelpTextPanel->GetComponent<LayoutElement>())
            element->flexibleWidthValue = welcome ? 12.0f : 15.0f;
    // The welcome face's right panel holds no picture: its column steps out of the row, so the
    // text takes the whole width and stands in the middle of the page.
    if (HelpPanel)
        if (Transform* right = HelpPanel->transform()->Find("HelpRightColumn")) right->gameObject()->SetActive(!welcome);
    SetActive(HelpTextScrollView, !welcome);
    SetActive(HelpHeaderText, !welcome);
    SetActive(TonelumeText, welcome);
    SetActive(HelpScreenshotImage, !welcome);
    SetActive(SupportForumPanel, topic == "Support");
}

void HelpClass::LoadHelpText(const std::string& topic) {
    const HelpTopic* t = HelpTopics::Find(topic);
    // An unknown topic changes nothing: the text and picture loaded last remain.
    if (!t) return;
    HelpTopics::CurrentText = t->text;
    UIImage* image = HelpScreenshotImage ? HelpScreenshotImage->GetComponent<UIImage>().Get() : nullptr;
    // Clearing the sprite matters when moving from a topic with a screenshot to one without, as
    // the same image object serves all topics.
    if (t->screenshot.empty()) {
        if (image) image->sprite = nullptr;
        SetActive(HelpScreenshotImagePanel, false);
    } else {
        if (image) image->sprite = Sprite::Load(t->screenshot);
        SetActive(HelpScreenshotImagePanel, true);
    }
    // An image without a sprite is not drawn.
    if (image) image->SetEnabled(image->sprite != nullptr);
}

void HelpClass::OpenHelpPanel() {
    SetActive(HelpPanel, true);
}

void HelpClass::HelpSectionClicked(int row) {
    // The negative test comes before the cast to std::size_t, which would turn -1 into a huge
    // index.
    if (row < 0 || row >= static_cast<int>(HelpTopicRows.size())) return;
    SelectHelpSection(HelpTopicRows[static_cast<std::size_t>(row)].Name);
}

// Swaps the page for the contents list, and deactivates the settings panel when there is one.
void HelpClass::HelpTableOfContentsAction() {
    UIManager* ui = UIManager::Instance.Get();
    if (ui && ui->SettingsPanel) ui->SettingsPanel->SetActive(false);
    SetActive(HelpPanel, false);
    SetActive(HelpTableOfContentsPanel, true);
    StartCoroutine(ReloadHelpScrollerRoutine());
}

// Waits for the end of the frame in which the contents panel was activated, then passes the rows
// again and reloads from the top.
Routine HelpClass::ReloadHelpScrollerRoutine() {
    co_await EndOfFrame();
    if (TonelumeScrollerController* c = HelpTableOfContentsScrollerController.Get()) {
        c->SetData(&HelpTopicRows);
        c->Reload(0);
    }
}

void HelpClass::CloseHelp() {
    if (UIManager::Instance) UIManager::Instance->CloseHelp();
}

// Does what CloseHelp does and also brings back the settings indicator.
void HelpClass::CloseHelpTableOfContents() {
    Log("Close Help Table of Contents");
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    ui->CloseHelp();
    ui->ShowSettingsIndicator();
}

// Swaps two sets of controls: at launch the back and index buttons give way and the launch
// versions of the changelog and FAQ buttons appear. For the four button images just the image
// component is switched, not its object.
void HelpClass::ToggleLaunchUI(bool launch) {
    SetActive(HelpBackButtonPanel, !launch);
    SetActive(HelpIndexButtonPanel, !launch);
    for (const Handle<UIImage>& image :
         {VideoTutorialsButtonImage, FAQButtonImage, SupportButtonImage, ChangelogButtonImage})
        if (image) image->SetEnabled(!launch);
    SetActive(ChangelogLaunchButton, launch);
    SetActive(FAQLaunchButton, launch);
    SetActive(ChangelogButton, !launch);
    SetActive(FAQButton, !launch);
}

void HelpClass::ShowWelcomeSwitchTapped() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !HelpShowWelcomeSwitch) return;
    // The flag is updated before SaveSettings runs, so the save comes after the new choice is in
    // place.
    if (auto toggle = HelpShowWelcomeSwitch->GetComponent<Toggle>()) s->ShowWelcomeAtLaunch = toggle->isOn();
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
}

// Walks the list from its last entry to its first, so versions must be stored oldest first for the
// newest to lead. An empty list skips the loop and gives just two line breaks.
std::string HelpClass::ChangelogText(const std::vector<ScrollerRowData>& versions) {
    const std::string nineTabs(9, '\t');
    std::string body = "\n";
    for (std::size_t n = versions.size(); n-- > 0;) {
        if (n != versions.size() - 1) body += "\n\n";
        std::string head = "Version " + versions[n].Name;
        // Adds two blanks for each character short of 14, since a blank is narrower than most
        // letters in a proportional font. "Version 1.2" has 11 characters and gets three pairs,
        // six blanks; a head of 14 or more gets none.
        if (head.size() <= 13)
            for (std::size_t i = head.size(); i < 14; ++i) head += "  ";
        body += head + "\t---\t\t";
        // Items are separated by "; "; the separator's blank is skipped only when it is there.
        std::string notes = versions[n].SecondaryText;
        bool split = false;
        // Puts each note on its own line, indented by nine tabs after the first. "A; B;C" writes A
        // beside the version, then B and C on lines of their own. A closing ";" leaves notes
        // empty, so no blank indented line follows.
        for (std::size_t cut; (cut = notes.find(';')) != std::string::npos;) {
            if (split) body += "\n" + nineTabs;
            body += notes.substr(0, cut);
            std::size_t next = cut + 1;
            if (next < notes.size() && notes[next] == ' ') ++next;
            notes.erase(0, next);
            split = true;
        }
        if (split && !notes.empty()) body += "\n" + nineTabs;
        body += notes;
    }
    return body + "\n";
}

void HelpClass::OpenChangelog() {
    UIManager* ui = UIManager::Instance.Get();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!ui || !s) return;
    ui->OpenModalTutorialWindow(true, false, false, false, true, false, 20, false, TextAnchor::MiddleLeft);
    ModalWindowTutorial* w = ui->ModalWindowTutorial.Get();
    if (!w) return;
    if (w->modalWindowTutorialTitle) w->modalWindowTutorialTitle->text = "Tonelume Changelog";
    if (Label* body = w->modalWindowTutorialTextComponent.Get()) {
        body->text = ChangelogText(s->versionInformation);
        body->lineSpacing = 1.2f;
        // Moves just the left edge of the text, keeping the bottom offset it had.
        RectTransform* rt = GetRect(body);
        rt->SetOffsetMin({150, rt->offsetMin().y});
    }
    if (w->modalWindowTutorialOkButtonText) w->modalWindowTutorialOkButtonText->text = "Ok";
    if (w->modalWindowTutorialOkButtonHighlightText) w->modalWindowTutorialOkButtonHighlightText->text = "Ok";
    if (Button* ok = w->modalWindowTutorialOkButton.Get()) {
        // Clears earlier handlers so that reopening the changelog doesn't stack them and a click
        // runs just this one.
        ok->onClick.RemoveAllListeners();
        // The handler keeps a Handle and tests it at the click instead of holding the raw pointer.
        Handle<ModalWindowTutorial> window(w);
        ok->onClick.AddListener([window] {
            if (window) window->CloseModalTutorialWindow();
        });
    }
}

void HelpClass::UpdateUpdatePanel() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    if (VersionButtonText) VersionButtonText->text = s->appVersion;
    if (UpdateButtonText) UpdateButtonText->text = "Update to " + s->mostRecentVersion;
    // Needs both the flag and a version name; without the name the button would read "Update to "
    // and stop there.
    SetActive(UpdateButtonPanel, s->updateAvailable && !s->mostRecentVersion.empty());
    SetActive(UpdateButtonSpacer, true);
}

void HelpClass::UpdateButtonAction() {
    // With no store address set, the button does nothing.
    if (UIManager* ui = UIManager::Instance.Get(); ui && !ui->StorePageURL.empty())
        AppEnv::OpenURL(ui->StorePageURL);
}

// This and the two actions below have no logic of their own: they forward to UIManager and do
// nothing while it has no instance.
void HelpClass::FAQButtonAction() {
    if (UIManager::Instance) UIManager::Instance->FAQButtonAction();
}

void HelpClass::SupportForumButtonAction() {
    if (UIManager::Instance) UIManager::Instance->SupportForumButtonAction();
}

void HelpClass::VideoTutorialsButtonAction() {
    if (UIManager::Instance) UIManager::Instance->VideoTutorialsButtonAction();
}
