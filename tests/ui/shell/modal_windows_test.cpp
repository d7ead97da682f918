/*
 * Opens the shell's modal windows and checks their visible parts, their fades and how they affect
 * one another and the settings panels. An open call builds a window from flags, the caller then
 * fills in texts and button actions through the window's fields, and a close call fades it out.
 * Timing matters: the checks right after a call see the start of a fade, and those after Settle
 * see its end. Until an alert has faded out it still exists and counts as showing.
 */
#include <string>

#include "shell_fixture.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowCheckboxAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/ScrollerRowData.h"
#include "ui/shell/ModalWindowTutorial.h"
#include "ui/shell/SpecialAlert.h"

namespace {

class ModalWindowsTest : public ShellTest {
  protected:
    // Fetched on every call because opening another alert replaces the component.
    ModalWindowAlert* Alert() { return ui->ModalWindowAlert.Get(); }
    float Alpha(const Handle<GameObject>& panel) { return panel->GetComponent<CanvasGroup>()->alpha; }
    // activeSelf is a part's own flag, so a part can count as shown here while a parent of it is
    // hidden. For a GameObject handle this overload is preferred over the template, which serves
    // components and asks their game object.
    static bool Shown(const Handle<GameObject>& go) { return go->activeSelf(); }
    template <class T>
    static bool Shown(const Handle<T>& part) {
        return part->gameObject()->activeSelf();
    }
    float RowHeight() {
        return Alert()->modalWindowButtons->GetComponent<LayoutElement>()->flexibleHeightValue;
    }
    // A button has one label for its normal look and one for its highlighted look, and both need
    // the caption or the text would change on hover. Old listeners are removed first, so a click
    // runs just the given action and not earlier ones as well.
    void Bind(const Handle<Button>& button, const Handle<Label>& text, const Handle<Label>& highlight,
              const std::string& caption, std::function<void()> action) {
        text->text = caption;
        highlight->text = caption;
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(action));
    }
};

TEST_F(ModalWindowsTest, AlertOpensOnTheCanvasFadingInWithTheFlaggedParts) {
    // The arguments by position, as these tests use them: 2 shows the first input field, 7 the OK
    // button, 8 is the text size, 9 shows the checkbox, 10 button 4, 11 is an optional title
    // colour and 12 keeps the settings window visible. Adjacent flags share a type, so swapping
    // two of them still compiles.
    ui->OpenModalAlertWindow(true, true, false, false, false, true, true, 20, false, false, std::nullopt,
                             false);
    ASSERT_TRUE(Alert());
    ASSERT_TRUE(ui->ModalWindowAlertPanel);
    EXPECT_EQ(ui->ModalWindowAlertPanel->transform()->parent(), ui->SettingsCanvas->transform());
    // Read before a frame has passed: the fade starts at 0.01 and reaches 1 after Settle.
    EXPECT_FLOAT_EQ(Alpha(ui->ModalWindowAlertPanel), 0.01f);
    EXPECT_TRUE(
        ui->ModalWindowAlertPanel->GetComponent<Animator>()->GetCurrentAnimatorStateInfo().IsName("Fade-in"));
    EXPECT_TRUE(Shown(Alert()->modalWindowText));
    EXPECT_FLOAT_EQ(Alert()->modalWindowTextComponent->fontSize, 20);
    EXPECT_TRUE(Shown(Alert()->modalWindowInputFields));
    EXPECT_TRUE(Shown(Alert()->modalWindowInputField1));
    EXPECT_FALSE(Shown(Alert()->modalWindowInputField2));
    EXPECT_FALSE(Shown(Alert()->modalAlertCheckboxPanel));
    EXPECT_FALSE(Shown(Alert()->modalWindowCancelButton));
    EXPECT_FALSE(Shown(Alert()->modalWindowButton2));
    EXPECT_TRUE(Shown(Alert()->modalWindowButton3));
    EXPECT_FALSE(Shown(Alert()->modalWindowButton4));
    EXPECT_TRUE(Shown(Alert()->modalWindowOkButton));
    Settle();
    EXPECT_FLOAT_EQ(Alpha(ui->ModalWindowAlertPanel), 1);
}

TEST_F(ModalWindowsTest, ButtonRowHeightFollowsTheShownButtonsAndFields) {
    // The row is 3 high with OK alone and 5 when an input field or the checkbox joins it. Without
    // OK it drops to 1, even if an input field is shown, as the last case proves.
    struct Case {
        bool input, checkbox, ok, button4;
        float height;
    } cases[] = {
        {false, false, true, false, 3}, {true, false, true, false, 5},  {false, true, true, false, 5},
        {false, false, false, true, 1}, {true, false, false, false, 1},
    };
    for (const Case& c : cases) {
        // Each pass opens a new alert over the last without closing it, so RowHeight has to fetch
        // the current one.
        ui->OpenModalAlertWindow(true, c.input, false, false, false, false, c.ok, 18, c.checkbox, c.button4,
                                 std::nullopt, false);
        EXPECT_FLOAT_EQ(RowHeight(), c.height) << c.input << c.checkbox << c.ok << c.button4;
    }
}

TEST_F(ModalWindowsTest, CheckboxHidesTheSecondSpacerEvenWithoutInputs) {
    // The checkbox alone must hide the spacer. The input fields are off in both calls, so the
    // ninth argument is the only difference between them.
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, true, false, std::nullopt,
                             false);
    EXPECT_TRUE(Shown(Alert()->modalAlertCheckboxPanel));
    EXPECT_FALSE(Shown(Alert()->modalWindowInputFields));
    EXPECT_FALSE(Shown(Alert()->modalWindowInputSpacer2));
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt,
                             false);
    EXPECT_TRUE(Shown(Alert()->modalWindowInputSpacer2));
}

TEST_F(ModalWindowsTest, TitleColourTintsTitleAndSeparator) {
    const Color red{1, 0, 0, 1};
    // The optional colour applies to the title and the line under it alike; the other tests pass
    // nullopt and leave both as built.
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, red, false);
    EXPECT_EQ(Alert()->modalWindowTitle->color, red);
    EXPECT_EQ(Alert()->modalWindowSeparator->color, red);
}

TEST_F(ModalWindowsTest, OnTheDesktopAnAlertHidesTheShownTooltip) {
    state->UseDesktopUI = true;
    // The canvas is prepared first because the tooltip host is read on the next line. The tooltip
    // is then switched on by hand, so a hidden one afterwards is the work of the opening alert.
    ui->CheckSettingsCanvasActive();
    auto host = ui->TooltipManagerObject->GetComponent<TooltipHost>();
    host->tooltipObject->SetActive(true);
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt,
                             false);
    EXPECT_FALSE(host->tooltipObject->activeSelf());
}

TEST_F(ModalWindowsTest, ASecondAlertReplacesTheFirstAtOnce) {
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt,
                             false);
    Frames(5);
    // A handle turns false when its object is destroyed. No frame runs between the second open and
    // the check, so the first alert must be destroyed within that call and not fade out beside the
    // new one.
    Handle<GameObject> first = ui->ModalWindowAlertPanel;
    ui->OpenModalAlertWindow(true, false, false, true, false, false, true, 18, false, false, std::nullopt,
                             false);
    EXPECT_FALSE(first);
    // The replacement starts its own fade from 0.01 instead of taking over the progress of the
    // first alert.
    EXPECT_FLOAT_EQ(Alpha(ui->ModalWindowAlertPanel), 0.01f);
    int alerts = 0;
    // Counts the alerts on the canvas itself, since ui refers to just the newest and would not
    // reveal a leftover.
    for (Transform* child : ui->SettingsCanvas->transform()->children())
        if (child->gameObject()->GetComponent<ModalWindowAlert>()) ++alerts;
    EXPECT_EQ(alerts, 1);
}

TEST_F(ModalWindowsTest, OpeningHidesTheSettingsWindowUnlessKept) {
    ui->CheckSettingsCanvasActive();
    ui->SettingsPanel = CreateUIObject("Settings", ui->SettingsCanvas.Get());
    // The last argument keeps the settings panel visible. It is therefore still active when the
    // checkbox window opens, and the second check sees a real change.
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt,
                             true);
    EXPECT_TRUE(ui->SettingsPanel->activeSelf());
    ui->OpenModalCheckboxWindow(true, true, true, true, false, false, true);
    EXPECT_FALSE(ui->SettingsPanel->activeSelf());
}

TEST_F(ModalWindowsTest, ClosedAlertCountsAsShowingUntilFadedThenIsDestroyed) {
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt,
                             false);
    Settle();
    EXPECT_TRUE(ui->modalWindowShowing);
    ui->CloseModalAlertWindow(true);
    // Three frames fall inside the fade: the panel still exists and modalWindowShowing is still
    // true. Code that reads the flag right after a close will therefore find a window showing.
    Frames(3);
    EXPECT_TRUE(ui->ModalWindowAlertPanel);
    EXPECT_TRUE(ui->modalWindowShowing);
    Settle();
    EXPECT_FALSE(ui->ModalWindowAlertPanel);
    EXPECT_FALSE(ui->ModalWindowAlert);
    EXPECT_FALSE(ui->modalWindowShowing);
    ui->CloseModalAlertWindow(true);  // nothing open: nothing happens
}

TEST_F(ModalWindowsTest, AnAlertClosedAtOnceIsDeactivated) {
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt,
                             false);
    // Passing false skips the fade. The panel is inactive as soon as the call returns, but its
    // handle can still be used.
    ui->CloseModalAlertWindow(false);
    EXPECT_FALSE(ui->ModalWindowAlertPanel->activeSelf());
}

TEST_F(ModalWindowsTest, CallerBindsButtonsAndReadsInputsAndCheckboxThroughClicks) {
    ui->OpenModalAlertWindow(true, true, false, true, false, false, true, 18, true, false, std::nullopt,
                             false);
    ModalWindowAlert* alert = Alert();
    alert->modalWindowTitle->text = "Rename";
    alert->modalWindowInputField1Component->SetText("My Piece");
    std::string typed;
    // Starts as true so that the false expected below can come only from the OK action reading the
    // checkbox.
    bool checked = true;
    Bind(alert->modalWindowOkButton, alert->modalWindowOkButtonText, alert->modalWindowOkButtonHighlightText,
         "OK", [&] {
             // Copies the values out before the close call, while the window they belong to is
             // still there.
             typed = ui->ModalWindowAlert->modalWindowInputField1Component->text();
             checked = ui->ModalWindowAlert->CheckboxOn;
             ui->CloseModalAlertWindow(true);
         });
    Settle();
    EXPECT_TRUE(alert->CheckboxOn);
    // The checkbox is on when the alert opens, so a single click turns it off.
    es->Click(alert->modalAlertCheckbox->gameObject());
    EXPECT_FALSE(alert->CheckboxOn);
    es->Click(alert->modalWindowOkButton->gameObject());
    EXPECT_EQ(typed, "My Piece");
    EXPECT_FALSE(checked);
    EXPECT_EQ(alert->modalWindowOkButtonHighlightText->text, "OK");
    Settle();
    EXPECT_FALSE(ui->ModalWindowAlertPanel);
}

TEST_F(ModalWindowsTest, CheckboxAndTutorialWindowsShowTheirFlaggedParts) {
    ui->OpenModalCheckboxWindow(false, true, false, true, false, true, false);
    ModalWindowCheckboxAlert* c = ui->ModalWindowCheckboxAlert.Get();
    ASSERT_TRUE(c);
    EXPECT_FALSE(Shown(c->modalWindowCheckboxText));
    EXPECT_TRUE(Shown(c->modalWindowCheckbox1));
    EXPECT_FALSE(Shown(c->modalWindowCheckbox2));
    EXPECT_TRUE(Shown(c->modalWindowCheckboxCancelButton));
    EXPECT_TRUE(Shown(c->modalWindowCheckboxButton3));
    EXPECT_FALSE(Shown(c->modalWindowCheckboxOkButton));

    ui->OpenModalTutorialWindow(true, false, false, false, true, false, 17.8f, true, TextAnchor::UpperCenter);
    ModalWindowTutorial* t = ui->ModalWindowTutorial.Get();
    ASSERT_TRUE(t);
    EXPECT_FALSE(Shown(t->modalWindowTutorialImagePanel));
    EXPECT_FALSE(Shown(t->modalWindowTutorialImageSpacer));
    // The size is cut to a whole number, not rounded: 17.8 gives 17 and not 18.
    EXPECT_FLOAT_EQ(t->modalWindowTutorialTextComponent->fontSize, 17);
    EXPECT_EQ(t->modalWindowTutorialTextComponent->alignment, TextAnchor::UpperCenter);
    EXPECT_EQ(t->modalWindowTutorialTextComponent->color, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(Shown(t->modalWindowTutorialButton4));
    EXPECT_TRUE(Shown(t->modalWindowTutorialOkButton));
    EXPECT_FALSE(Shown(t->modalWindowTutorialCancelButton));
    // The scroll position is checked after one frame; 1 is the top of the text, so a long text
    // opens at its beginning.
    Frames(1);
    EXPECT_FLOAT_EQ(t->modalWindowTutorialScrollView->verticalNormalizedPosition(), 1);

    // Both windows are open at the same time and close through their own methods. Neither close
    // may affect the other, and ui must see both panels gone.
    t->CloseModalTutorialWindow();
    c->CloseModalCheckboxWindow();
    Settle();
    EXPECT_FALSE(ui->ModalWindowTutorialPanel);
    EXPECT_FALSE(ui->ModalWindowCheckboxAlertPanel);
}

TEST_F(ModalWindowsTest, SpecialAlertRunsOkOnlyWithTheSwitchOnAndOutlivesTheFadedPass) {
    ui->OpenSpecialAlertWindow(true, true, false, false, false, true, 22);
    SpecialAlert* a = ui->SpecialAlert.Get();
    ASSERT_TRUE(a);
    EXPECT_TRUE(Shown(a->SwitchPanel));
    EXPECT_FLOAT_EQ(a->SpecialAlertButtons->GetComponent<LayoutElement>()->flexibleHeightValue, 5);
    int ran = 0;
    a->okAction = [&] { ++ran; };
    // Called directly instead of clicked, which shows that the method itself checks the switch.
    // The switch starts on, so the action runs once; after it is turned off the count stays at 1.
    a->OkButtonTapped();
    EXPECT_EQ(ran, 1);
    Settle();
    es->Click(a->SpecialAlertSwitch->gameObject());
    EXPECT_FALSE(a->SwitchOn);
    a->OkButtonTapped();
    EXPECT_EQ(ran, 1);

    ui->CloseSpecialAlertWindow();
    Settle();
    // Unlike a faded alert, this panel is not destroyed, so its handle being valid does not mean
    // that the window is visible.
    ASSERT_TRUE(ui->SpecialAlertPanel) << "stays, transparent, until the next special alert";
    EXPECT_LT(Alpha(ui->SpecialAlertPanel), 0.001f);
    // Closing whatever is open must leave the faded panel alone as well.
    ui->CloseOpenWindows();
    Frames(1);
    EXPECT_TRUE(ui->SpecialAlertPanel);

    // With neither the second nor the sixth flag set, the button row shrinks from 5 to 1.
    ui->OpenSpecialAlertWindow(true, false, false, false, false, false, 18);
    EXPECT_FLOAT_EQ(ui->SpecialAlert->SpecialAlertButtons->GetComponent<LayoutElement>()->flexibleHeightValue,
                    1);
}

TEST_F(ModalWindowsTest, PreviousWindowIsHiddenAndShownAgain) {
    ui->CheckSettingsCanvasActive();
    ui->SettingsPanel = CreateUIObject("Settings", ui->SettingsCanvas.Get());
    // Set by hand because the panel was created directly and not by opening the settings.
    ui->SettingsPanelOpen = true;
    auto notes = CreateUIObject("Note Settings", ui->SettingsCanvas.Get());
    auto lights = CreateUIObject("Light Settings", ui->SettingsCanvas.Get());
    // Two sub-panels are registered at once to check precedence. Just the first in the order, the
    // note settings, is hidden together with the main panel, and showing again brings that same
    // one back.
    ui->NoteSettingsPanel = notes;
    ui->LightSettingsPanel = lights;
    ui->ShowHidePreviousWindow(false);
    EXPECT_FALSE(notes->activeSelf()) << "note settings come before the light settings";
    EXPECT_TRUE(lights->activeSelf());
    EXPECT_FALSE(ui->SettingsPanel->activeSelf());
    ui->ShowHidePreviousWindow(true);
    EXPECT_TRUE(notes->activeSelf());
}

TEST_F(ModalWindowsTest, MainSettingsPanelsAreShownAndHiddenByTag) {
    ui->CheckSettingsCanvasActive();
    state->UseDesktopUI = false;
    ui->SettingsPanel = CreateUIObject("Settings", ui->SettingsCanvas.Get());
    auto tab = CreateUIObject("Tab", ui->SettingsPanel.Get());
    // Panels are picked by this tag and not by name or position. A child without it, such as
    // Other, keeps its state when the tagged ones are hidden.
    tab->tag = "MainSettingsPanel";
    auto other = CreateUIObject("Other", ui->SettingsPanel.Get());
    ui->ShowHideMainSettingsPanel(false);
    EXPECT_FALSE(tab->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    ui->ShowHideMainSettingsPanel(true);
    EXPECT_TRUE(tab->activeSelf());
}

// An open alert takes every click on the screen behind it, but a list window opened over it (a
// chooser raised from one of its buttons) is in front and answers its own buttons.
TEST_F(ModalWindowsTest, AListWindowOpenedOverAnAlertAnswersItsButtons) {
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt,
                             false);
    ModalWindowAlert* alert = Alert();
    Settle();
    // Hits are ordered from front to back, so the first is what a click at that point would reach.
    // The corner lies outside the window's box, which leaves the backdrop to catch it.
    const std::vector<RaycastResult> behind = es->RaycastAll({5, 5});
    ASSERT_FALSE(behind.empty()) << "a corner of the screen far from the window";
    EXPECT_EQ(behind.front().gameObject.Get(), alert->backdrop->gameObject());

    // Must stay in scope until the last click, because the chooser's controller points at this
    // vector.
    std::vector<ScrollerRowData> rows(2);
    rows[0].Name = "One";
    rows[1].Name = "Two";
    ui->OpenModalScrollerWindow(rows, true, false, false, false, true, false, TextAnchor::MiddleCenter);
    ModalWindowScrollSelection* chooser = ui->ModalWindowScrollSelection.Get();
    ASSERT_TRUE(chooser);
    bool chosen = false;
    Bind(chooser->modalWindowScrollerOkButton, chooser->modalWindowScrollerOkButtonText,
         chooser->modalWindowScrollerOkButtonHighlightText, "Confirm", [&] { chosen = true; });
    Settle();
    es->Click(chooser->modalWindowScrollerOkButton->gameObject());
    EXPECT_TRUE(chosen);
}

TEST_F(ModalWindowsTest, AButtonOfAnAlertMayOpenTheNextAlert) {
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt,
                             false);
    // The action runs inside a click on the first alert, and opening the second replaces that
    // alert at once, so the click has to cope with its own button going away. The title is set
    // through ui, which by then refers to the new alert, and not through a pointer taken earlier.
    Bind(Alert()->modalWindowOkButton, Alert()->modalWindowOkButtonText,
         Alert()->modalWindowOkButtonHighlightText, "Next", [this] {
             ui->OpenModalAlertWindow(true, false, false, true, false, false, false, 18, false, false,
                                      std::nullopt, false);
             ui->ModalWindowAlert->modalWindowTitle->text = "Second";
         });
    Settle();
    es->Click(Alert()->modalWindowOkButton->gameObject());
    Settle();
    ASSERT_TRUE(Alert());
    EXPECT_EQ(Alert()->modalWindowTitle->text, "Second");
    // The second alert was opened without OK, so a hidden button confirms that this is the new
    // window and not the first with a changed title.
    EXPECT_FALSE(Shown(Alert()->modalWindowOkButton));
}

}  // namespace
