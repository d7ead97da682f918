// The review prompt: counted renders, the alert at 15, 30 and 50, and its three answers.

#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "support/startup_fixture.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"

namespace {

// Each test drives one SceneSingleton and one UIManager, joined by hand here. CheckForReview
// counts a render and opens the alert through that UIManager, and the answer buttons take effect
// when MainQueue is drained.
class ReviewPromptTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        // The size override is static state that outlives the fixture, so TearDown has to clear it
        // again.
        UIScreen::SetOverride(1280, 720, 107);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        state->SetEnabled(false);  // no start-up here: only the prompt
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        state->UIManager = ui;
    }
    void TearDown() override {
        StartupTest::TearDown();
        UIScreen::ClearOverride();
    }
    // Renders one more video; true when a new alert window was opened and filled in for it.
    bool Render() {
        // The earlier window is remembered because an alert nobody closed is still there at the
        // next render. At count 16 the window from 15 is found again, equals `before` and counts
        // as not opened; at 30 a different window has to appear.
        Handle<ModalWindowAlert> before = ui->ModalWindowAlert;
        state->CheckForReview();
        ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
        const bool opened = alert && (!before || before.Get() != alert);
        return opened && alert->modalWindowTitle->text == "Enjoying Tonelume?";
    }
    // Counts silently up to one below the target, then lets Render make the last step and check
    // that it asked. For 15 the loop stops at 14 and Render makes it 15. The stored count must be
    // below `count` on entry, otherwise Render lands on a later number.
    ModalWindowAlert& RenderUpTo(int count) {
        while (state->RenderedVideos < count - 1) state->CheckForReview();
        EXPECT_TRUE(Render());
        return *ui->ModalWindowAlert;
    }

    Handle<SceneSingleton> state;
    Handle<UIManager> ui;
};

TEST_F(ReviewPromptTest, OnlyThe15th30thAnd50thRenderAsk) {
    // Going on to 60 shows that nothing asks again after 50.
    for (int count = 1; count <= 60; ++count) {
        const bool asked = Render();
        EXPECT_EQ(asked, count == 15 || count == 30 || count == 50) << count;
    }
    EXPECT_EQ(PrefsStore::Shared().GetInt("RenderedVideos"), 60);
}

TEST_F(ReviewPromptTest, EachRenderIsCountedLoggedAndStored) {
    PrefsStore::Shared().SetInt("RenderedVideos", 7);
    // The component from SetUp was created before 7 was stored, so a new one is needed to pick it
    // up. It gets no UIManager, which is enough here because count 8 opens no alert.
    state = GameObject::Create("Reloaded")->AddComponent<SceneSingleton>();
    state->SetEnabled(false);
    LogCapture log;
    state->CheckForReview();
    EXPECT_EQ(state->RenderedVideos, 8) << "the stored count is read at creation";
    EXPECT_EQ(PrefsStore::Shared().GetInt("RenderedVideos"), 8);
    EXPECT_TRUE(log.Contains("CheckForReview - RenderedVideos: 8"));
}

TEST_F(ReviewPromptTest, TheAlertHasItsTextsAndButtons) {
    ModalWindowAlert* alert = &RenderUpTo(15);
    EXPECT_TRUE(alert->modalWindowText->activeSelf());
    EXPECT_TRUE(alert->modalWindowCancelButton->gameObject()->activeSelf());
    // The prompt has three answers, so the second button of the four stays hidden.
    EXPECT_FALSE(alert->modalWindowButton2->gameObject()->activeSelf());
    EXPECT_TRUE(alert->modalWindowButton3->gameObject()->activeSelf());
    EXPECT_TRUE(alert->modalWindowOkButton->gameObject()->activeSelf());
    EXPECT_FALSE(alert->modalWindowInputFields->activeSelf());
    EXPECT_FLOAT_EQ(alert->modalWindowTextComponent->fontSize, 18);
    EXPECT_EQ(alert->modalWindowTextComponent->text,
              "\nTonelume is developed with hard work and passion,\nand hopefully makes it easier to make amazing "
              "videos.\n\n\nPlease consider leaving a 5-star review.\n\nIf something still needs improvement, "
              "please let me know.\n\n");
    EXPECT_EQ(alert->modalWindowCancelButtonText->text, "Close");
    EXPECT_EQ(alert->modalWindowCancelButtonHighlightText->text, "Close");
    EXPECT_EQ(alert->modalWindowButton3Text->text, "Leave Suggestion");
    EXPECT_EQ(alert->modalWindowButton3HighlightText->text, "Leave Suggestion");
    EXPECT_EQ(alert->modalWindowOkButtonText->text, "5-Star Review");
    EXPECT_EQ(alert->modalWindowOkButtonHighlightText->text, "5-Star Review");
    for (auto* button : {alert->modalWindowCancelButton.Get(), alert->modalWindowButton3.Get(),
                         alert->modalWindowOkButton.Get()})
        EXPECT_EQ(button->onClick.GetRuntimeListenerCount(), 1) << "earlier listeners are removed";
}

TEST_F(ReviewPromptTest, CloseAsksAgainAtTheNextCount) {
    RenderUpTo(15).modalWindowCancelButton->Press();
    // Capturing starts after the press, so the closing message can only come from the drain that
    // follows.
    LogCapture log;
    MainQueue::RunPending();
    EXPECT_TRUE(log.Contains("Close Modal Alert Window"));
    EXPECT_FALSE(state->hasAskedForReview);
    // Close does not even write the key, so the next start finds the same state as before the
    // prompt.
    EXPECT_FALSE(PrefsStore::Shared().HasKey("HasAskedForReview"));
    // The check is inside RenderUpTo: it counts on from 15 to 29 and expects the 30th render to
    // ask.
    RenderUpTo(30);
}

TEST_F(ReviewPromptTest, EitherPositiveAnswerEndsTheAskingForGood) {
    for (bool suggestion : {true, false}) {
        SCOPED_TRACE(suggestion ? "Leave Suggestion" : "5-Star Review");
        // The first pass leaves 60 renders and a stored answer behind. Clearing the store before
        // creating a new component lets the second pass start from zero, as RenderUpTo(15) needs.
        PrefsStore::Shared().DeleteAll();
        state = GameObject::Create("Fresh")->AddComponent<SceneSingleton>();
        state->SetEnabled(false);
        state->UIManager = ui;
        ModalWindowAlert& alert = RenderUpTo(15);
        (suggestion ? alert.modalWindowButton3 : alert.modalWindowOkButton)->Press();
        EXPECT_FALSE(state->hasAskedForReview) << "the answer runs at the next drain, not inside the click";
        LogCapture log;
        MainQueue::RunPending();
        EXPECT_TRUE(log.Contains("Close Modal Alert Window"));
        EXPECT_TRUE(state->hasAskedForReview);
        EXPECT_TRUE(PrefsStore::Shared().GetBool("HasAskedForReview"));
        while (state->RenderedVideos < 60) EXPECT_FALSE(Render()) << state->RenderedVideos;
    }
}

}  // namespace
