// The settings window's frame (tab highlights, playback bar, quick buttons, slider seeks) and the
// main menu's flow between the window, the indicator and the scene.

#include <string>

#include "playback/MIDIControl.h"
#include "shell_fixture.h"
#include "ui/shell/HideButton.h"
#include "ui/shell/Menu.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

// Opens the settings window through the UIManager and checks what its frame shows and how the main
// menu replaces it. Tests set values in the shared scene state or in a MIDIControl, call
// SetControls or press a button, and then look at the frame's widgets. Open and closed flags
// change at once, while the panels themselves fade, so Settle separates the checks on an
// animation's start from those on its result. The tab last opened is remembered in the UIManager
// and decides what a returning window shows.
class SettingsFrameTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The desktop layout is the default here; a test that needs the touch layout switches it
        // before opening the window.
        state->UseDesktopUI = true;
        state->MinimizeVisualOn = false;
        // Stand-ins for the tab panels, which their own panels provide in the program.
        for (const char* path : {"UI/SettingsPieceTabPanelDesktop", "UI/SettingsPlayerTabPanelDesktop",
                                 "UI/SettingsPieceTabPanel", "UI/SettingsPlayerTabPanel"})
            if (!HasTemplate(path)) RegisterTemplate(path, [path] { return CreateUIObject(path); });
    }
    // Needs an open window, as it dereferences the handle. Closing can destroy the frame, so a
    // reference taken from here must be fetched again after reopening.
    SettingsPanelClass& Frame() { return *ui->SettingsPanelClass; }
    // Reads layer 0; the object must carry an Animator.
    std::string AnimatorState(const Handle<GameObject>& go) {
        return go->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name;
    }
    float Alpha(const Handle<GameObject>& go) { return go->GetComponent<CanvasGroup>()->alpha; }
    // The tab panel in the frame's tab area, or none.
    GameObject* TabContent() {
        Transform* area = Frame().DesktopParentPanel->transform();
        // Inactive children are passed over, so a tab panel that is merely switched off doesn't
        // count as shown.
        for (Transform* child : area->children())
            if (child->gameObject()->activeSelf()) return child->gameObject();
        return nullptr;
    }
};

TEST_F(SettingsFrameTest, TheOpenTabAloneIsHighlighted) {
    ui->OpenSettingsPanel(false);
    SettingsPanelClass& f = Frame();
    const Color rest = f.blueButtonColor, lit = f.buttonHighlightColor, bar = f.highlightColor;
    const Color clear{1, 1, 1, 0};
    // An empty handle equals none of the frame's images, so a case without a bar or button expects
    // all of them at rest. The colour tab has a bar but no button among those checked.
    struct Case {
        const char* tab;
        Handle<UIImage> litBar, litButton;
    } cases[] = {{"visualSettings", f.VisualSettingsHighlight, f.VisualSettingsButton},
                 {"color", f.ColorHighlight, {}},
                 {"piece", f.PiecesHighlight, f.PiecesButton},
                 {"player", f.PlayerHighlight, f.PlayerButton},
                 {"input", f.InputHighlight, f.InputButton},
                 {"advanced", {}, {}},
                 {"no such tab", {}, {}}};
    // Nothing is reset between cases, so a highlight left over from the previous tab would fail
    // the next one.
    for (const Case& c : cases) {
        f.UpdateNavigationButtons(c.tab);
        for (const auto& h : {f.VisualSettingsHighlight, f.ColorHighlight, f.PiecesHighlight, f.PlayerHighlight,
                              f.InputHighlight})
            EXPECT_EQ(h->color, h == c.litBar ? bar : clear) << c.tab << " " << h->gameObject()->name;
        for (const auto& b : {f.VisualSettingsButton, f.PiecesButton, f.PlayerButton, f.InputButton})
            EXPECT_EQ(b->color, b == c.litButton ? lit : rest) << c.tab << " " << b->gameObject()->name;
    }
}

TEST_F(SettingsFrameTest, TheDesktopWindowOpensOnThePieceTabOrSlidAway) {
    ui->OpenSettingsPanel(false);
    Frames(1);
    ASSERT_TRUE(ui->SettingsPanel);
    EXPECT_TRUE(ui->SettingsPanelOpen);
    EXPECT_FLOAT_EQ(Alpha(ui->SettingsPanel), 1);
    ASSERT_TRUE(ui->SettingsPieceTabPanel);
    // Compares the objects themselves: the panel the UIManager holds must be the one lying in the
    // frame's tab area.
    EXPECT_EQ(TabContent(), ui->SettingsPieceTabPanel.Get());
    EXPECT_EQ(ui->lastOpenTab, "piece");
    EXPECT_EQ(Frame().PiecesHighlight->color, Frame().highlightColor);
    EXPECT_FALSE(Frame().HideButtonComponent->isHidden);

    // Touching the scene opens it faded in and slid away; the tab stays.
    ui->CloseSettingsPanel(false);
    ui->OpenSettingsPanel(true);
    // Read before any frame passes, so the fade has started but the alpha isn't final until Settle
    // below.
    EXPECT_EQ(AnimatorState(ui->SettingsPanel), "Fade-in");
    EXPECT_TRUE(Frame().HideButtonComponent->isHidden);
    EXPECT_EQ(TabContent(), ui->SettingsPieceTabPanel.Get());
    Settle();
    EXPECT_FLOAT_EQ(Alpha(ui->SettingsPanel), 1);
}

TEST_F(SettingsFrameTest, SetControlsShowsThePlaybackBarAndOnTheDesktopTheQuickButtons) {
    auto midi = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
    // 65 s is 1:05 played, and 190 - 65 = 125 s leaves 2:05, shown with a minus sign.
    midi->trackTime = 65;
    midi->trackLength = 190;
    state->Title = "Nocturne";
    state->isRecording = true;
    for (bool desktop : {true, false}) {
        // The old window has to go before the layout flag changes, so that the next opening builds
        // the other layout.
        ui->CloseOpenWindows();
        Frames(1);
        state->UseDesktopUI = desktop;
        ui->OpenSettingsPanel(false);
        // Fetched anew in each round because the window of the round before was closed.
        SettingsPanelClass& f = Frame();
        // Switched off by hand, so that finding it active afterwards proves SetControls turned it
        // on.
        f.TimeRecordedText->gameObject()->SetActive(false);
        f.SetControls();
        EXPECT_FLOAT_EQ(f.PlaybackSlider->value(), 65.0f / 190.0f) << desktop;
        EXPECT_EQ(f.TimePlayedLabel->text, "1:05");
        EXPECT_EQ(f.TimeLeftLabel->text, "-2:05");
        EXPECT_EQ(f.PieceLabel->text, "Nocturne");
        // The recording state reaches only the desktop's quick buttons.
        EXPECT_EQ(f.TimeRecordedText->gameObject()->activeSelf(), desktop);
        EXPECT_EQ(f.TimeRecordedPanel->flexibleHeightValue, desktop ? 5.0f : 2.0f);
        if (desktop) { EXPECT_FALSE(f.recordMIDIButton->enabled()); }
    }
    // A track without length leaves the slider at its start.
    midi->trackLength = 0;
    // The played time is still 65 here; with a length of 0 the slider gets 0 instead of a division
    // by zero.
    Frame().SetControls();
    EXPECT_FLOAT_EQ(Frame().PlaybackSlider->value(), 0);
}

TEST_F(SettingsFrameTest, WhileRecordingTheRecordTypeAndVideoButtonsDoNotReact) {
    ui->OpenSettingsPanel(false);
    Frames(1);
    SettingsPanelClass& f = Frame();
    // Starts on, so a click that got through would show as a change to off.
    state->RecordMIDI = true;
    state->isRecording = true;
    // The recording flag reaches the buttons through this call; setting the flag alone doesn't
    // disable them within the test.
    f.SetControls();
    for (const auto& button : {f.recordMIDIButton, f.recordAudioButton, f.CreateVideoButton})
        EXPECT_FALSE(button->enabled()) << button->gameObject()->name;
    EXPECT_TRUE(f.RecordButton->enabled());
    es->Click(f.recordMIDIButton->gameObject());
    EXPECT_TRUE(state->RecordMIDI);

    state->isRecording = false;
    f.SetControls();
    // The same click as before now flips the switch, which shows that the disabled button was what
    // stopped it.
    es->Click(f.recordMIDIButton->gameObject());
    EXPECT_FALSE(state->RecordMIDI);
    // The switch shows its state in both the frame and the colour of its image.
    EXPECT_EQ(f.recordMIDIButton->GetComponent<UIImage>()->color, (Color{1, 1, 1, ui->inactiveButtonAlpha}));
    // Turns the switch back on without a click; the frame's button must follow here as well.
    ui->RecordMIDIButtonAction();
    EXPECT_EQ(f.recordMIDIButton->GetComponent<UIImage>()->color, ui->UIBlueColor);
}

TEST_F(SettingsFrameTest, MovingTheSliderSeeksUnlessASeekIsRunning) {
    auto midi = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
    // This MIDIControl is made by the test, so its link to the scene state is set by hand before a
    // seek uses it.
    midi->SceneSingleton = state;
    midi->trackLength = 200;
    midi->trackTime = 10;
    ui->OpenSettingsPanel(false);
    Slider& slider = *Frame().PlaybackSlider;

    // While a seek runs, a moving slider must not start another: half of 200 s would be 100, yet
    // the time stays at 10 and the request count stands still.
    ui->seeking = true;
    const int requests = midi->seekRequest;
    slider.SetValue(0.5f);
    EXPECT_FLOAT_EQ(midi->trackTime, 10);
    EXPECT_EQ(midi->seekRequest, requests);

    ui->seeking = false;
    // A quarter of 200 s is 50 s, reached with exactly one more request.
    slider.SetValue(0.25f);
    EXPECT_FLOAT_EQ(midi->trackTime, 50);
    EXPECT_EQ(midi->seekRequest, requests + 1);
}

TEST_F(SettingsFrameTest, TheEditorToolbarShowsTheZoomRoundedHalvesToEven) {
    ui->OpenSettingsPanel(false);
    SettingsPanelClass& f = Frame();
    // The toolbar is assembled by hand. Just the toolbar and the slider are handed to the frame
    // later, so the value text and the piece label have to be found below the toolbar.
    auto toolbar = CreateUIObject("EditorButtonsDesktop", f.gameObject());
    auto zoomSlider = BuildSlider(toolbar->transform(), "EditorZoomSlider", 0, 10).slider;
    auto zoomText = BuildInputField(toolbar->transform(), "EditorZoomValueText", "").field;
    auto pieceLabel = BuildLabel(toolbar->transform(), "PieceLabel", "");
    state->Title = "Etude";
    f.SetControls();
    EXPECT_EQ(zoomText->text(), "") << "no toolbar component, no toolbar";

    // Both handles are needed before SetControls fills the toolbar; until then the text stays
    // empty.
    f.MIDIEditorButtons = toolbar;
    f.EditorButtons = Handle<Component>(zoomSlider.Get());
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The text keeps a negative
    // zoom, while the slider, whose range starts at 0, stops there for -2.5.
    struct Case {
        float zoom;
        const char* text;
    } cases[] = {{2.5f, "2"}, {3.5f, "4"}, {4.4f, "4"}, {-2.5f, "-2"}};
    for (const Case& c : cases) {
        state->EditorZoom = c.zoom;
        f.SetControls();
        EXPECT_EQ(zoomText->text(), c.text) << c.zoom;
        EXPECT_FLOAT_EQ(zoomSlider->value(), std::max(c.zoom, 0.0f));
    }
    EXPECT_EQ(pieceLabel->text, "Etude");
}

TEST_F(SettingsFrameTest, TheMenuPutsTheWindowAwayAndBringsItBackWithTheLastTab) {
    ui->OpenSettingsPanel(false);
    // A tab other than the one the window opens on, so that its return can't be mistaken for the
    // default.
    ui->SettingsTabButtonAction("player");
    Settle();
    ui->MenuButtonAction();
    EXPECT_EQ(AnimatorState(ui->SettingsPanel), "Fade-out");
    EXPECT_TRUE(ui->SettingsPanelOpen) << "closing the menu brings the window back";
    ASSERT_TRUE(ui->Menu);
    EXPECT_EQ(AnimatorState(ui->MenuPanel), "Fade-in");
    // The window is destroyed when its fade ends, so its handle is still set before this and empty
    // after it.
    Settle();
    EXPECT_FALSE(ui->SettingsPanel) << "the faded window is gone";
    EXPECT_FLOAT_EQ(Alpha(ui->MenuPanel), 1);

    ui->MenuButtonAction();
    EXPECT_EQ(AnimatorState(ui->MenuPanel), "Fade-out");
    ASSERT_TRUE(ui->SettingsPanel);
    // Checked without a settle: the window comes back at full alpha at once, while the menu is
    // still fading above.
    EXPECT_FLOAT_EQ(Alpha(ui->SettingsPanel), 1);
    ASSERT_TRUE(ui->SettingsPlayerTabPanel);
    EXPECT_EQ(TabContent(), ui->SettingsPlayerTabPanel.Get());
    EXPECT_EQ(Frame().PlayerHighlight->color, Frame().highlightColor);
    // Pressed again during its fade-out the menu still counts as open and closes again.
    ui->MenuButtonAction();
    EXPECT_EQ(AnimatorState(ui->MenuPanel), "Fade-out");
    Settle();
    EXPECT_FALSE(ui->Menu);
    EXPECT_FALSE(ui->MenuPanel);
    EXPECT_TRUE(ui->SettingsPanel);
}

TEST_F(SettingsFrameTest, ReturnToSceneLeavesNothingOpen) {
    ui->OpenSettingsPanel(false);
    ui->MenuButtonAction();
    Settle();
    // Set by hand, without an indicator, to show that the flag is cleared as well as the window's.
    ui->SettingsIndicatorOpen = true;
    ui->Menu->CloseSettingsButtonAction();
    // Both flags fall at once; the window and menu objects are gone only after the fade.
    EXPECT_FALSE(ui->SettingsPanelOpen);
    EXPECT_FALSE(ui->SettingsIndicatorOpen);
    Settle();
    EXPECT_FALSE(ui->SettingsPanel);
    EXPECT_FALSE(ui->Menu);
}

TEST_F(SettingsFrameTest, ClosingTheMenuBeforeAnyTabOpenedShowsTheWindowWithoutATab) {
    ASSERT_EQ(ui->lastOpenTab, "");
    // The flag alone makes the menu believe a window is to be brought back. No window was opened,
    // so no last tab is recorded.
    ui->SettingsPanelOpen = true;
    ui->OpenMenuPanel();
    ui->MenuButtonAction();
    ASSERT_TRUE(ui->SettingsPanel);
    Frames(1);
    // An empty tab name must not open a default tab: the area stays empty and all highlight bars
    // are transparent.
    EXPECT_EQ(TabContent(), nullptr);
    for (const auto& h : {Frame().VisualSettingsHighlight, Frame().ColorHighlight, Frame().PiecesHighlight,
                          Frame().PlayerHighlight, Frame().InputHighlight})
        EXPECT_EQ(h->color.a, 0) << h->gameObject()->name;
}

TEST_F(SettingsFrameTest, AMenuEntryOpensTheWindowAtItsTab) {
    ui->SettingsIndicatorOpen = true;
    ui->OpenMenuPanel();
    Settle();
    // The entry is looked up by its object name and clicked through the event system, so its
    // wiring is tested along with the action.
    Transform* entry = ui->MenuPanel->transform()->Find("Player Button");
    ASSERT_NE(entry, nullptr);
    es->Click(entry->gameObject());
    EXPECT_FALSE(ui->SettingsIndicatorOpen);
    EXPECT_TRUE(ui->SettingsPanelOpen);
    EXPECT_EQ(ui->lastOpenTab, "player");
    EXPECT_TRUE(ui->SettingsPlayerTabPanel);
    // No settle comes before this, so the menu is still there to show its fade.
    EXPECT_EQ(AnimatorState(ui->MenuPanel), "Fade-out");
}

TEST_F(SettingsFrameTest, TheHelpButtonHidesWhileThePlayerOrVisualTabIsOpen) {
    if (!HasTemplate("UI/SettingsVisualTabPanelDesktop"))
        RegisterTemplate("UI/SettingsVisualTabPanelDesktop", [] { return CreateUIObject("SettingsVisualTabPanelDesktop"); });
    ui->OpenSettingsPanel(false);
    GameObject* help = Frame().HelpButton.Get();
    // Hidden and shown alternate, so each step has to change the button's state to pass.
    for (auto [tab, shown] : {std::pair{"player", false}, {"piece", true}, {"visualSettings", false}, {"advanced", true}}) {
        ui->SettingsTabButtonAction(tab);
        EXPECT_EQ(help->activeSelf(), shown) << tab;
    }
}

}  // namespace
