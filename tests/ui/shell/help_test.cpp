/*
 * Drives the help window through the shell's ui object and checks what it shows for each section
 * and for either way of opening it. A test opens the window, lets frames pass, acts through the
 * HelpClass component or a simulated click, and reads labels and panel states back. The chosen
 * topic is kept in HelpTopics statics, outside the window, so it survives closing and reopening.
 * The changelog formatter is static and is also tested without a window.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "shell_fixture.h"
#include "ui/shell/HelpClass.h"
#include "ui/shell/HelpTopics.h"
#include "ui/shell/ModalWindowTutorial.h"

namespace {

class HelpTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // These statics outlive a single test. Without the reset, a topic picked by one test, such
        // as Color, would be what a later OpenHelp(false) starts from.
        HelpTopics::CurrentTopic = "Tonelume";
        HelpTopics::CurrentText.clear();
    }
    // Looked up on every call, since a pointer kept across CloseHelp or a second OpenHelp could
    // refer to a window that is gone.
    HelpClass* Help() { return ui->HelpClass.As<HelpClass>().Get(); }
    std::string Header() { return Help()->HelpHeaderText->GetComponent<Label>()->text; }
    int Selected() { return Help()->HelpTableOfContentsScrollerController->selectedIndex; }
};

TEST_F(HelpTest, FirstWindowShowsTheWelcomeFaceAndALaterOneTheLastTopic) {
    ui->OpenHelp(true);
    Frames(2);
    ASSERT_TRUE(Help());
    EXPECT_EQ(Selected(), 0);
    EXPECT_TRUE(Help()->TonelumeText->activeSelf());
    EXPECT_TRUE(Help()->EnterAppButtonPanel->activeSelf());
    EXPECT_FALSE(Help()->HelpTextScrollView->activeSelf());
    EXPECT_FALSE(Help()->HelpTableOfContentsPanel->activeSelf());
    EXPECT_TRUE(Help()->HelpPanel->activeSelf());
    // The layout weight of the text panel depends on the face: 12 on the welcome face here, 15
    // once a topic is shown.
    EXPECT_FLOAT_EQ(Help()->HelpTextPanel->GetComponent<LayoutElement>()->flexibleWidthValue, 12);

    Help()->HelpSectionClicked(4);
    EXPECT_EQ(Header(), "Color");
    EXPECT_EQ(HelpTopics::CurrentTopic, "Color");
    EXPECT_FALSE(Help()->TonelumeText->activeSelf());
    EXPECT_TRUE(Help()->HelpTextScrollView->activeSelf());
    EXPECT_FLOAT_EQ(Help()->HelpTextPanel->GetComponent<LayoutElement>()->flexibleWidthValue, 15);
    Label* text = Help()->HelpText->GetComponent<Label>().Get();
    // rfind with a start position of 0 can match only at the very beginning, so this is a
    // starts-with check: 0 if the text opens with the sentence, npos otherwise.
    EXPECT_EQ(text->text.rfind("In the <b>Color</b> tab, you can pick the color for each piece.", 0), 0u);
    EXPECT_EQ(text->alignment, TextAnchor::MiddleLeft);
    EXPECT_TRUE(text->enableWordWrapping);

    // The first window is gone after this, so Color and index 4 on reopening can come only from
    // state kept outside it.
    ui->CloseHelp();
    Frames(1);
    EXPECT_FALSE(ui->HelpParentPanel);
    ui->OpenHelp(false);
    Frames(2);
    EXPECT_EQ(Header(), "Color");
    EXPECT_EQ(Selected(), 4);
}

TEST_F(HelpTest, OnlySupportShowsTheForumButtonAndSomeTopicsHaveNoScreenshot) {
    ui->OpenHelp(false);
    Frames(2);
    const auto titles = HelpTopics::Titles();
    ASSERT_EQ(titles.size(), 11u);
    // Starts at 1 because index 0 is the welcome face, which has its own layout.
    for (int i = 1; i < 11; ++i) {
        Help()->HelpSectionClicked(i);
        EXPECT_EQ(Help()->SupportForumPanel->activeSelf(), i == 1) << titles[static_cast<std::size_t>(i)];
        // These are positions in Titles(), as is the 1 for the forum button above. Inserting or
        // reordering topics shifts them, and both conditions must then follow.
        const bool noShot = i == 1 || i == 2 || i == 6 || i == 10;
        EXPECT_EQ(Help()->HelpScreenshotImagePanel->activeSelf(), !noShot)
            << titles[static_cast<std::size_t>(i)];
        // No screenshot sprite is packaged: the image is not drawn.
        EXPECT_FALSE(Help()->HelpScreenshotImage->GetComponent<UIImage>()->enabled());
    }
    // An unknown title falls back to the Connect to an Instrument topic instead of leaving the
    // text empty.
    Help()->SelectHelpSection("No Such Topic");
    EXPECT_EQ(HelpTopics::CurrentText, HelpTopics::Find("Connect to an Instrument")->text);
}

TEST_F(HelpTest, ThePlaybackTopicNamesTheFileAssignments) {
    ui->OpenHelp(false);
    Frames(2);
    const auto titles = HelpTopics::Titles();
    // The index is looked up by title, so this test does not depend on the topic order. The
    // assertion comes before the subtraction because a title not found would give an index one
    // past the last topic.
    const auto playback = std::find(titles.begin(), titles.end(), "Playback");
    ASSERT_NE(playback, titles.end());
    Help()->HelpSectionClicked(static_cast<int>(playback - titles.begin()));
    Frames(1);
    const std::string shown = Help()->HelpText->GetComponent<Label>()->text;
    EXPECT_NE(shown.find("Audio / MIDI / Video file assignments."), std::string::npos) << shown;
}

TEST_F(HelpTest, ButtonSetsFollowTheLaunchFlag) {
    ui->OpenHelp(true);
    EXPECT_FALSE(Help()->HelpBackButtonPanel->activeSelf());
    EXPECT_FALSE(Help()->HelpIndexButtonPanel->activeSelf());
    EXPECT_TRUE(Help()->ChangelogLaunchButton->activeSelf());
    EXPECT_TRUE(Help()->FAQLaunchButton->activeSelf());
    EXPECT_FALSE(Help()->ChangelogButton->activeSelf());
    EXPECT_FALSE(Help()->FAQButtonImage->enabled());
    // Opened again without a CloseHelp and checked with no frame in between, so the new button set
    // must be in place as soon as the call returns.
    ui->OpenHelp(false);
    EXPECT_TRUE(Help()->HelpBackButtonPanel->activeSelf());
    EXPECT_TRUE(Help()->HelpIndexButtonPanel->activeSelf());
    EXPECT_FALSE(Help()->ChangelogLaunchButton->activeSelf());
    EXPECT_TRUE(Help()->FAQButton->activeSelf());
    EXPECT_TRUE(Help()->FAQButtonImage->enabled());
}

TEST_F(HelpTest, UpdateNoticeShowsOnlyWithAKnownNewerVersion) {
    state->appVersion = "2.0";
    state->updateAvailable = true;
    state->mostRecentVersion = "2.1";
    ui->OpenHelp(true);
    Frames(2);
    EXPECT_EQ(Help()->UpdateButtonText->text, "Update to 2.1");
    EXPECT_EQ(Help()->VersionButtonText->text, "2.0");
    EXPECT_TRUE(Help()->UpdateButtonPanel->activeSelf());
    // updateAvailable stays true, so the empty version alone must hide the notice. The panel does
    // not have to reopen: UpdateUpdatePanel evaluates the state again.
    state->mostRecentVersion = "";
    Help()->UpdateUpdatePanel();
    EXPECT_FALSE(Help()->UpdateButtonPanel->activeSelf());
}

TEST_F(HelpTest, TableOfContentsChoiceGoesThroughTheListDispatch) {
    ui->OpenHelp(false);
    Frames(2);
    Help()->HelpTableOfContentsAction();
    EXPECT_TRUE(Help()->HelpTableOfContentsPanel->activeSelf());
    EXPECT_FALSE(Help()->HelpPanel->activeSelf());
    Frames(1);
    ListView* list = Help()->HelpTableOfContentsScroller->GetComponent<ListView>().Get();
    ASSERT_TRUE(list->GetCellViewAtDataIndex(3));
    // The click goes to the cell and not to HelpSectionClicked, so the whole way from cell through
    // list selection to the shown topic is covered.
    es->Click(list->GetCellViewAtDataIndex(3)->gameObject());
    EXPECT_EQ(Header(), "Visual Settings");
    EXPECT_FALSE(Help()->HelpTableOfContentsPanel->activeSelf());
    EXPECT_EQ(Selected(), 3);
}

TEST_F(HelpTest, ChangelogListsVersionsNewestFirstWithAlignedHeads) {
    // Input runs from oldest to newest and the text reverses it. Notes are split at semicolons:
    // "a; b" puts a on the head line and b on a line of its own after nine tabs.
    std::vector<ScrollerRowData> versions{{"1.0", "a; b"}, {"1.1", "c"}};
    const std::string tabs(9, '\t');
    EXPECT_EQ(HelpClass::ChangelogText(versions),
              "\nVersion 1.1      \t---\t\tc\n\nVersion 1.0      \t---\t\ta\n" + tabs + "b\n");
    // Notes ending in a separator neither read past their end nor leave an empty item.
    std::vector<ScrollerRowData> ragged{{"1.2", "x;"}, {"1.3", "y; z;"}};
    EXPECT_EQ(HelpClass::ChangelogText(ragged),
              "\nVersion 1.3      \t---\t\ty\n" + tabs + "z\n\nVersion 1.2      \t---\t\tx\n");
    // A short head such as 1.1 gets six spaces before the tab; this eight-character version gets
    // none.
    std::vector<ScrollerRowData> longName{{"10.20.30", "n"}};
    EXPECT_EQ(HelpClass::ChangelogText(longName), "\nVersion 10.20.30\t---\t\tn\n");
}

TEST_F(HelpTest, ChangelogOpensInTheTutorialWindowAndItsOkClosesIt) {
    state->versionInformation = {{"1.0", "first"}};
    ui->OpenHelp(false);
    Frames(2);
    Help()->OpenChangelog();
    ModalWindowTutorial* w = ui->ModalWindowTutorial.Get();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->modalWindowTutorialTitle->text, "Tonelume Changelog");
    EXPECT_EQ(w->modalWindowTutorialTextComponent->text, HelpClass::ChangelogText(state->versionInformation));
    EXPECT_FLOAT_EQ(w->modalWindowTutorialTextComponent->lineSpacing, 1.2f);
    EXPECT_FLOAT_EQ(GetRect(w->modalWindowTutorialTextComponent.Get())->offsetMin().x, 150);
    EXPECT_EQ(w->modalWindowTutorialOkButtonHighlightText->text, "Ok");
    EXPECT_FALSE(w->modalWindowTutorialCancelButton->gameObject()->activeSelf());
    // Lets the window finish opening before the click; the second Settle lets it finish closing
    // before the handle is checked.
    Settle();
    es->Click(w->modalWindowTutorialOkButton->gameObject());
    Settle();
    EXPECT_FALSE(ui->ModalWindowTutorialPanel);
}

TEST_F(HelpTest, WelcomeSwitchStoresTheSetting) {
    ui->OpenHelp(true);
    Frames(2);
    state->ShowWelcomeAtLaunch = true;
    auto toggle = Help()->HelpShowWelcomeSwitch->GetComponent<Toggle>();
    // Switched on first so that the next call is a real change whatever state the switch opened
    // in.
    toggle->SetIsOn(true);
    toggle->SetIsOn(false);
    EXPECT_FALSE(state->ShowWelcomeAtLaunch);
}

}  // namespace
