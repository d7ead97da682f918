// The help window as a user reaches it with the mouse: from the settings window's side column,
// the index lists every topic, a topic chosen there shows its page, and the web-page buttons of a
// build without their addresses say so.

#include "support/drawn_controls.h"
#include "support/mouse_harness.h"
#include "ui/shell/HelpClass.h"
#include "ui/shell/HelpTopics.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

class HelpWindow : public MouseHarness {
  protected:
    // The welcome left with Enter, then the side column's Help.
    void OpenHelpFromTheSideColumn() {
        HelpTopics::CurrentTopic = "Tonelume";  // as a run starts; the topic shown last outlives windows
        StartProgram(false);
        Frame(10);
        MouseClick("EnterAppButtonPanelButton", 30);
        ASSERT_FALSE(scene->UIManager->HelpClass);
        MouseClick(scene->UIManager->SettingsPanelClass->HelpButton.Get(), 10);
        ASSERT_TRUE(scene->UIManager->HelpClass);
    }
    ListView& Index() {
        GameObject* list = FindShown("HelpTableOfContentsScroller");
        EXPECT_NE(list, nullptr) << "the index is not shown";
        return *list->GetComponent<ListView>();
    }
    TonelumeCellView* DrawnRow(const std::string& name) {
        for (TonelumeCellView* cell : DrawnCells(Index(), ReadFrame()))
            if (cell->nameText->text == name) return cell;
        return nullptr;
    }
    // The text of a shown label, when it is drawn.
    std::string DrawnText(const std::string& path) {
        GameObject* go = FindShown(path);
        return go ? DrawnLabelText(go->GetComponent<Label>().Get(), ReadFrame()) : "";
    }
};

TEST_F(HelpWindow, TheIndexListsEveryTopicAndEachChosenTopicShowsItsPage) {
    OpenHelpFromTheSideColumn();
    MouseClick("HelpIndexButtonPanelButton", 10);
    KeepShot(ReadFrame(), "e2e-help-index");
    EXPECT_EQ(DrawnRowNames(Index(), ReadFrame()), HelpTopics::Titles());

    // Each topic from the index: its page with its title, and the index again shows it chosen.
    for (const char* topic : {"Color", "Support", "Connect to an Instrument"}) {
        SCOPED_TRACE(topic);
        if (!FindShown("HelpTableOfContentsScroller")) MouseClick("HelpIndexButtonPanelButton", 10);
        TonelumeCellView* row = DrawnRow(topic);
        ASSERT_NE(row, nullptr);
        MouseClick(row->gameObject(), 10);
        EXPECT_EQ(FindShown("HelpTableOfContentsScroller"), nullptr) << "the index stays over the page";
        EXPECT_EQ(DrawnText("HelpHeaderText"), topic);
        EXPECT_NE(FindShown("HelpText"), nullptr);
        EXPECT_EQ(FindShown("SupportForumPanel") != nullptr, std::string(topic) == "Support");
        MouseClick("HelpIndexButtonPanelButton", 10);
        row = DrawnRow(topic);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->rowData && row->rowData->Selected());
    }
}

TEST_F(HelpWindow, AWebPageThatIsNotPartOfTheBuildSaysSo) {
    OpenHelpFromTheSideColumn();
    UIManager& ui = *scene->UIManager;
    ASSERT_TRUE(ui.FAQPageURL.empty() && ui.SupportForumURL.empty() && ui.VideoTutorialsURL.empty());
    MouseClick("HelpIndexButtonPanelButton", 10);
    MouseClick(DrawnRow("Support")->gameObject(), 10);
    const std::pair<const char*, const char*> buttons[] = {
        {"FAQButtonButton", "FAQ"},
        {"VideoTutorialsButtonPanelButton", "Video Tutorials"},
        {"SupportForumPanelButton", "Support Forum"},
    };
    for (auto [button, page] : buttons) {
        SCOPED_TRACE(page);
        MouseClick(button, 30);
        ASSERT_TRUE(ui.ModalWindowAlert);
        KeepShot(ReadFrame(), std::string("e2e-help-notice-") + page);
        EXPECT_EQ(DrawnText("modalWindowTitle"), "Page Not Available");
        EXPECT_NE(DrawnText("modalWindowTextComponent").find(std::string("The ") + page + " page is not part of this build."),
                  std::string::npos);
        MouseClick(ui.ModalWindowAlert->modalWindowOkButton->gameObject(), 60);
        EXPECT_EQ(FindShown("modalWindowTitle"), nullptr);
        // The help stays in front, the settings window waits for its close.
        EXPECT_NE(FindShown("HelpPanel"), nullptr);
        EXPECT_FALSE(ui.SettingsPanel->activeSelf());
    }
    MouseClick("HelpBackButtonPanelButton", 10);
    EXPECT_FALSE(ui.HelpClass);
    EXPECT_TRUE(ui.SettingsPanel->activeInHierarchy());
}

}  // namespace
