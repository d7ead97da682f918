/*
 * Declares the component that holds handles to the window's parts and the methods that switch
 * them. The page shown follows from a topic title, passed from SelectHelpSection to SetHelpText
 * and on to LoadHelpText, while HelpTopicRows links a clicked row back to its title. Awake must
 * come before Start, as it creates the list controller that Start fills.
 */
#pragma once
// The help window (template "UI/HelpParentPanel"): the welcome face at launch, or a page per help
// topic with its table of contents, the changelog and the update notice.

#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "ui/shell/ScrollerRowData.h"
#include "ui/shell/TonelumeScrollerController.h"

class HelpClass : public Component {
  public:
    Handle<GameObject> HelpTableOfContentsScroller;
    // Created by CreateScrollerControllers, and empty when there is no scroller object.
    Handle<TonelumeScrollerController> HelpTableOfContentsScrollerController;
    // Copied to the controller during Awake, so a later change has no effect on that controller.
    std::string TonelumeCellViewPreFab = "UI/TonelumeCellView";
    Handle<GameObject> HelpTableOfContentsPanel;
    Handle<GameObject> HelpPanel;
    Handle<GameObject> HelpTextPanel;
    Handle<GameObject> HelpText;
    Handle<GameObject> HelpTextScrollView;
    Handle<GameObject> HelpHeaderText;
    Handle<GameObject> HelpScreenshotImage;
    Handle<GameObject> HelpScreenshotImagePanel;
    Handle<GameObject> HelpShowWelcomeSwitch;
    Handle<GameObject> SupportForumPanel;
    Handle<GameObject> TonelumeText;
    Handle<GameObject> WelcomeImageStill;
    Handle<GameObject> EnterAppButtonPanel;
    Handle<GameObject> WelcomeSpacer;
    Handle<Label> VersionButtonText;
    Handle<GameObject> WelcomeRightPanel;
    Handle<GameObject> WelcomeImagePanel;
    // Shown or hidden by UpdateUpdatePanel from the version data, and hidden by SetHelpText on
    // pages other than welcome.
    Handle<GameObject> UpdateButtonPanel;
    Handle<Label> UpdateButtonText;
    Handle<GameObject> UpdateButtonSpacer;
    Handle<GameObject> HelpBackButtonPanel;
    Handle<GameObject> HelpIndexButtonPanel;
    Handle<UIImage> VideoTutorialsButtonImage;
    Handle<UIImage> SupportButtonImage;
    Handle<UIImage> FAQButtonImage;
    Handle<UIImage> ChangelogButtonImage;
    Handle<GameObject> ChangelogButton;
    Handle<GameObject> FAQButton;
    Handle<GameObject> ChangelogLaunchButton;
    Handle<GameObject> FAQLaunchButton;
    // One row per title, in the order of HelpTopics::Titles(), so a clicked row number is a direct
    // index here. The list controller holds its address.
    std::vector<ScrollerRowData> HelpTopicRows;

    void Awake() override;
    void Start() override;
    void CreateScrollerControllers();
    void CreateHelpData();
    void SelectHelpSection(const std::string& topic);
    void SetHelpText(const std::string& topic);
    void LoadHelpText(const std::string& topic);
    void OpenHelpPanel();
    // A row number outside HelpTopicRows is ignored.
    void HelpSectionClicked(int row);
    void HelpTableOfContentsAction();
    void CloseHelp();
    void CloseHelpTableOfContents();
    void ToggleLaunchUI(bool launch);
    void ShowWelcomeSwitchTapped();
    void OpenChangelog();
    void UpdateUpdatePanel();
    void UpdateButtonAction();
    void FAQButtonAction();
    void SupportForumButtonAction();
    void VideoTutorialsButtonAction();

    // The changelog body from the version list, newest first.
    static std::string ChangelogText(const std::vector<ScrollerRowData>& versions);

  private:
    // Started by HelpTableOfContentsAction once the contents panel is active.
    Routine ReloadHelpScrollerRoutine();
    void SelectMatchingRows(const std::string& topic);
};
