// The touch layout's settings indicator, the hide buttons' slide geometry, the desktop back
// button's way back from a detail panel, and the undo, record-type, camera and minimise buttons.

#include <string>

#include "shell_fixture.h"
#include "ui/shell/HideButton.h"
#include "ui/shell/PanelButtons.h"
#include "ui/shell/SettingsIndicator.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

// Covers the smaller controls around the settings window: the touch indicator, the hide and back
// buttons, and the undo, record, camera and minimise buttons. The UIManager owns the panels and
// their open flags, and the buttons act through it or on the shared scene state. The layout flag
// decides which panels get built, so a test sets it before opening one. Fades finish only in
// Settle, whereas geometry and flags can be read right after the action.
class SettingsIndicatorTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        state->MinimizeVisualOn = false;
    }
    std::string AnimatorState(GameObject* go) {
        return go->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name;
    }
    // A panel in a detail slot, named as the dynamic panels name theirs.
    Handle<GameObject> DetailPanel(const std::string& name) {
        // The canvas must exist before it is used as the parent below.
        ui->CheckSettingsCanvasActive();
        return CreateUIObject(name, ui->SettingsCanvas.Get());
    }
};

TEST_F(SettingsIndicatorTest, OnTheDesktopShowingTheIndicatorOpensTheSettingsWindow) {
    state->UseDesktopUI = true;
    // The desktop layout builds no indicator. The request opens the window instead and still
    // counts as the first showing, so the "never shown" flag falls.
    ui->ShowSettingsIndicator();
    EXPECT_TRUE(ui->SettingsPanel);
    EXPECT_TRUE(ui->SettingsPanelOpen);
    EXPECT_FALSE(ui->SettingsIndicator);
    EXPECT_FALSE(ui->SettingsIndicatorPanel);
    EXPECT_FALSE(ui->settingsIndicatorNeverShown);
}

TEST_F(SettingsIndicatorTest, TheTouchIndicatorPutsTheWindowAwayAndIsKeptWhenHidden) {
    state->UseDesktopUI = false;
    ui->OpenSettingsPanel(false);
    Settle();
    ui->ShowSettingsIndicator();
    ASSERT_TRUE(ui->SettingsIndicator);
    EXPECT_EQ(AnimatorState(ui->SettingsPanel.Get()), "Fade-out");
    // The flags swap at once, whereas the window object lives on until its fade-out has ended.
    EXPECT_FALSE(ui->SettingsPanelOpen);
    EXPECT_TRUE(ui->SettingsIndicatorOpen);
    EXPECT_EQ(AnimatorState(ui->SettingsIndicatorPanel.Get()), "Fade-in");
    Settle();
    EXPECT_FALSE(ui->SettingsPanel);

    // The frame rate shows on it.
    Frames(1);
    EXPECT_EQ(ui->SettingsIndicator->settingsIndicatorFramerateText->text, "60 FPS");

    // Its close button fades it out; it is deactivated, never destroyed, and shown again as it was.
    ui->SettingsIndicator->CloseSettingsIndicatorButtonAction();
    EXPECT_FALSE(ui->SettingsIndicatorOpen);
    Settle();
    // Unlike the window, the indicator survives its fade and is merely inactive.
    ASSERT_TRUE(ui->SettingsIndicatorPanel);
    EXPECT_FALSE(ui->SettingsIndicatorPanel->activeSelf());
    // The raw pointer is kept to show that the next opening reuses the same component instead of
    // building another.
    SettingsIndicator* first = ui->SettingsIndicator.Get();
    ui->ShowSettingsIndicator();
    EXPECT_EQ(ui->SettingsIndicator.Get(), first);
    EXPECT_TRUE(ui->SettingsIndicatorPanel->activeSelf());

    // A tab shortcut opens the window at that tab.
    if (!HasTemplate("UI/SettingsInputTabPanel"))
        RegisterTemplate("UI/SettingsInputTabPanel", [] { return CreateUIObject("SettingsInputTabPanel"); });
    ui->SettingsIndicator->SettingsInputTabButtonAction();
    EXPECT_FALSE(ui->SettingsIndicatorOpen);
    EXPECT_TRUE(ui->SettingsPanelOpen);
    EXPECT_TRUE(ui->SettingsInputTabPanel);
    // The indicator's flag is already down, but its fade has only begun.
    EXPECT_EQ(AnimatorState(ui->SettingsIndicatorPanel.Get()), "Fade-out");
}

TEST_F(SettingsIndicatorTest, TheCloseButtonLeavesTheNoteEditorFirst) {
    state->UseDesktopUI = false;
    ui->ShowSettingsIndicator();
    Settle();
    state->MIDIEditingOn = true;
    // With note editing on, this press is used up by leaving the editor, so the indicator's open
    // flag must stay set.
    ui->SettingsIndicator->CloseSettingsIndicatorButtonAction();
    EXPECT_TRUE(ui->SettingsIndicatorOpen);
    // Gives a fade that was wrongly started the time to show; the panel must still be active and
    // opaque afterwards.
    Settle();
    EXPECT_TRUE(ui->SettingsIndicatorPanel->activeSelf());
    EXPECT_FLOAT_EQ(ui->SettingsIndicatorPanel->GetComponent<CanvasGroup>()->alpha, 1);
}

TEST_F(SettingsIndicatorTest, TheDesktopPanelSlidesAwayToItsRightStripAndBack) {
    state->UseDesktopUI = true;
    // The panel slides left by its width less the strip that stays visible: 560 - 50 = 510, hence
    // the offset of -510 below.
    state->SettingsPanelWidth = 560;
    state->SettingsPanelRightWidth = 50;
    ui->OpenSettingsPanel(false);
    SettingsPanelClass& f = *ui->SettingsPanelClass;
    HideButton& hide = *f.HideButtonComponent;
    RectTransform* panel = GetRect(hide.PanelToHide.Get());
    RectTransform* bar = GetRect(f.PlaybackControls.Get());
    // Taken before the first slide, since a slide may change the horizontal offsets and nothing
    // else.
    const float top = panel->offsetMax().y;
    // A forced press hides and, when repeated, leaves the panel hidden without sliding it further.
    // An unforced press toggles, so the last three steps go shown, hidden, shown.
    struct Step {
        bool force;
        bool hidden;
    } steps[] = {{true, true}, {true, true}, {false, false}, {false, true}, {false, false}};
    for (const Step& step : steps) {
        hide.HideButtonDesktopAction(step.force);
        ASSERT_EQ(hide.isHidden, step.hidden) << step.force;
        const float d = step.hidden ? -510.0f : 0.0f;
        // Both horizontal offsets move by the same amount, which keeps the panel's width.
        EXPECT_FLOAT_EQ(panel->offsetMin().x, d);
        EXPECT_FLOAT_EQ(panel->offsetMax().x, d);
        EXPECT_FLOAT_EQ(panel->offsetMax().y, top) << "the vertical offsets stay";
        EXPECT_FLOAT_EQ(bar->offsetMin().x, step.hidden ? 110.0f : 560.0f);
        const float height = step.hidden ? 290.0f : 464.0f;
        EXPECT_FLOAT_EQ(f.HideUndoLayoutRT->rect().height, height);
        // The position follows the height, -145 for 290 and -232 for 464, so the layout's top edge
        // stays put while its height changes.
        EXPECT_FLOAT_EQ(f.HideUndoLayoutRT->anchoredPosition().y, -0.5f * height);
        for (const auto& group : {f.RecordButtonPanel, f.ResetButtonPanel, f.MinimizeButtonPanel, f.SaveButtonPanel})
            EXPECT_EQ(group->activeSelf(), !step.hidden) << group->name;
        EXPECT_EQ(f.BackgroundImage->enabled(), !step.hidden);
        EXPECT_EQ(hide.ButtonImage->sprite, step.hidden ? hide.ShowPanelIcon : hide.HidePanelIcon);
    }
    // The close button slides it away and deactivates it, still counting as open.
    ui->CloseSettingsButtonAction();
    EXPECT_TRUE(hide.isHidden);
    EXPECT_FALSE(ui->SettingsPanel->activeSelf());
    EXPECT_TRUE(ui->SettingsPanelOpen);
}

TEST_F(SettingsIndicatorTest, TheTouchHideToggleLeavesOnlyThePlaybackBar) {
    state->UseDesktopUI = false;
    ui->OpenSettingsPanel(false);
    Frames(1);
    SettingsPanelClass& f = *ui->SettingsPanelClass;
    GameObject* window = ui->SettingsPanel.Get();
    // A hide button three levels into a panel of the window.
    auto outer = CreateUIObject("DetailOuter", window);
    auto holder = CreateUIObject("DetailHolder", outer.Get());
    // The image sits on the parent of the panel to hide, and has to be switched off together with
    // the window's own.
    holder->AddComponent<UIImage>();
    auto panel = CreateUIObject("DetailPanel", holder.Get());
    // Stretching starts the panel with offsets of 0, the value it must have again after the second
    // press.
    GetRect(panel.Get())->Stretch();
    auto button = CreateUIObject("HideButton", panel.Get());
    auto hide = button->AddComponent<HideButton>();
    // The button finds its panel, the parent it lies in, once a frame has run; pressing earlier
    // would leave it without one.
    Frames(1);
    ASSERT_EQ(hide->PanelToHide.Get(), panel.Get());

    // The window object must stay active, because the playback bar is its child and would vanish
    // with it. Its image and its other children are switched off instead.
    hide->HideButtonAction();
    EXPECT_TRUE(hide->isHidden);
    EXPECT_TRUE(window->activeSelf());
    EXPECT_FALSE(window->GetComponent<UIImage>()->enabled());
    for (Transform* child : window->transform()->children())
        EXPECT_EQ(child->gameObject()->activeSelf(), child->gameObject() == f.PlaybackControls.Get())
            << child->gameObject()->name;
    EXPECT_FALSE(holder->GetComponent<UIImage>()->enabled());
    EXPECT_FLOAT_EQ(GetRect(f.PlaybackControls.Get())->offsetMin().x, 110);

    // The second press doesn't bring the window's contents back: the button counts as not hidden,
    // the window and the bar are deactivated, and the detail panel is at its old offset.
    hide->HideButtonAction();
    EXPECT_FALSE(hide->isHidden);
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FALSE(f.PlaybackControls->activeSelf());
    EXPECT_FLOAT_EQ(GetRect(panel.Get())->offsetMin().x, 0);
}

TEST_F(SettingsIndicatorTest, BackStepsOutOfTheDetailPanelByItsName) {
    state->UseDesktopUI = true;
    ui->OpenSettingsPanel(false);
    // A lighting panel steps back to the panel it was opened from; any other closes.
    struct Case {
        const char* name;
        bool closes;
        const char* parent;
    } cases[] = {{"NoteSettingsDynamic", true, nullptr},
                 {"NoteTextureLightingSettingsDynamic", false, "TextureSettingsDynamic"},
                 {"NoteLightingSettingsDynamic", false, "NoteSettingsDynamic"},
                 {"KeyboardLightingSettingsDynamic", false, "KeyboardLightingSettingsDynamic"}};
    for (const Case& c : cases) {
        ui->DynamicSettingsPanel = DetailPanel(c.name);
        // Deactivated by hand, so that an active window afterwards proves that the back button
        // restored it.
        ui->SettingsPanel->SetActive(false);
        ui->BackButtonDesktopAction();
        // Lets a pending destruction take place before the handle is read.
        Frames(1);
        EXPECT_EQ(!ui->DynamicSettingsPanel, c.closes) << c.name;
        if (c.closes) { EXPECT_TRUE(ui->SettingsPanel->activeSelf()) << "the window comes back: " << c.name; }
        if (c.parent && ui->DynamicSettingsPanel) { EXPECT_EQ(ui->DynamicSettingsPanel->name, c.parent) << c.name; }
        // A parent panel opened by the step back would otherwise still fill the slot in the next
        // case.
        DestroyImmediate(ui->DynamicSettingsPanel);
        ui->DynamicSettingsPanel.Reset();
    }
    // The gallery has a slot of its own, which back must empty too.
    ui->PresetGalleryPanel = DetailPanel("PresetGallery");
    ui->BackButtonDesktopAction();
    Frames(1);
    EXPECT_FALSE(ui->PresetGalleryPanel);

    // With nothing but the window open, back does nothing; with a tab open it puts the window away.
    // The window opened on its pieces tab, which is closed first.
    ui->DestroyOpenMainSettingsPanels();
    ASSERT_FALSE(ui->SettingsPieceTabPanel);
    ui->BackButtonDesktopAction();
    EXPECT_TRUE(ui->SettingsPanel->activeSelf());
    // A filled tab slot is what makes the difference: the same press that did nothing before now
    // slides the window away and deactivates it.
    ui->SettingsPieceTabPanel = DetailPanel("SettingsPieceTabPanelDesktop");
    ui->BackButtonDesktopAction();
    EXPECT_FALSE(ui->SettingsPanel->activeSelf());
    EXPECT_TRUE(ui->SettingsPanelClass->HideButtonComponent->isHidden);
}

TEST_F(SettingsIndicatorTest, UndoButtonsRegisterByTheirHoldersName) {
    ui->CheckSettingsCanvasActive();
    // The component sits on a child, but the name that counts and the object that gets listed are
    // the holder's. Both handles are returned so that a test can destroy the one and press the
    // other.
    auto make = [this](const std::string& holderName) {
        auto holder = CreateUIObject(holderName, ui->SettingsCanvas.Get());
        auto button = CreateUIObject("Button", holder.Get());
        return std::make_pair(holder, button->AddComponent<UndoButton>());
    };
    auto [undoHolder, undo] = make("UndoButton");
    auto [redoHolder, redo] = make("RedoButton");
    auto [otherHolder, other] = make("Toolbar");
    // Registration happens as the component is added, with no frame in between. The button under
    // "Toolbar" joins neither list.
    ASSERT_EQ(ui->UndoButtons.size(), 1u);
    EXPECT_EQ(ui->UndoButtons[0].Get(), undoHolder.Get());
    ASSERT_EQ(ui->RedoButtons.size(), 1u);
    EXPECT_EQ(ui->RedoButtons[0].Get(), redoHolder.Get());

    // Destroyed buttons leave the list when the next one registers.
    DestroyImmediate(undoHolder);
    // The list still has the entry of the destroyed holder until this registration; a size of 1
    // shows that it was dropped and not just added to.
    auto [secondHolder, second] = make("UndoButton");
    ASSERT_EQ(ui->UndoButtons.size(), 1u);
    EXPECT_EQ(ui->UndoButtons[0].Get(), secondHolder.Get());

    // On its first frame a button shows the undo state; an unregistered one still forwards.
    state->undoHistory.resize(3);
    // Index 2 is the last of three entries, so there is something to undo and nothing to redo.
    state->undoHistoryIndex = 2;
    Frames(1);
    EXPECT_TRUE(secondHolder->activeSelf());
    EXPECT_FALSE(redoHolder->activeSelf());
    // Goes one step back, from 2 to 1, and the redo after it returns to 2.
    other->UndoButtonAction();
    EXPECT_EQ(state->undoHistoryIndex, 1);
    other->RedoButtonAction();
    EXPECT_EQ(state->undoHistoryIndex, 2);
}

TEST_F(SettingsIndicatorTest, RecordTypeAndCameraButtonsShowTheirStateInTheIndicatorAndTheFrame) {
    // The indicator of the touch layout, then the desktop frame.
    state->UseDesktopUI = false;
    ui->ShowSettingsIndicator();
    SettingsIndicator& s = *ui->SettingsIndicator;
    // Changing the layout now, with the indicator already built, gives both views at once, so one
    // action must update the two of them.
    state->UseDesktopUI = true;
    ui->OpenSettingsPanel(false);
    SettingsPanelClass& f = *ui->SettingsPanelClass;
    const Color off{1, 1, 1, ui->inactiveButtonAlpha};
    // The starting values differ, so the three presses test switching on as well as switching off.
    state->RecordMIDI = false;
    state->RecordAudio = true;
    state->RecordVideo = false;
    ui->RecordMIDIButtonAction();
    ui->RecordVideoButtonAction();
    ui->RecordAudioButtonAction();
    EXPECT_TRUE(state->RecordMIDI);
    EXPECT_TRUE(state->RecordVideo);
    EXPECT_FALSE(state->RecordAudio);
    auto color = [](const Handle<Button>& b) { return b->GetComponent<UIImage>()->color; };
    EXPECT_EQ(color(s.recordMIDIButton), ui->UIBlueColor);
    EXPECT_EQ(color(s.recordVideoButton), ui->UIBlueColor);
    EXPECT_EQ(color(s.recordAudioButton), off);
    EXPECT_EQ(color(f.recordMIDIButton), ui->UIBlueColor);
    EXPECT_EQ(color(f.recordAudioButton), off);

    state->CameraViewOn = false;
    ui->CameraViewButtonTapped();
    EXPECT_TRUE(state->CameraViewOn);
    // White at full alpha marks the camera view as on; off is a grey at 0.7 alpha, checked after
    // the second tap.
    EXPECT_EQ(color(s.CameraViewButtonScene), (Color{1, 1, 1, 1}));
    EXPECT_EQ(color(f.CameraViewButtonScene), (Color{1, 1, 1, 1}));
    ui->CameraViewButtonTapped();
    EXPECT_EQ(color(s.CameraViewButtonScene), (Color{0.6f, 0.6f, 0.6f, 0.7f}));
}

TEST_F(SettingsIndicatorTest, TheRecordButtonPulsesWhileRecording) {
    state->UseDesktopUI = false;
    ui->ShowSettingsIndicator();
    Settle();
    state->isRecording = true;
    // Each starts at the opposite extreme, so the first samples replace them and the results come
    // from the pulse itself.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 150; ++i) {  // 2.5 s: down to 0.15 in about 0.9 s and up again
        Frames(1);
        lowest = std::min(lowest, ui->recordButtonAlpha);
        highest = std::max(highest, ui->recordButtonAlpha);
        // The button's graphic must carry the alpha of the same frame, not of the one before.
        EXPECT_FLOAT_EQ(ui->SettingsIndicator->RecordButton->targetGraphic->color.a, ui->recordButtonAlpha);
    }
    // Exact limits: the pulse has to stop at 0.15 and 1 instead of running past them between two
    // frames.
    EXPECT_FLOAT_EQ(lowest, 0.15f);
    EXPECT_FLOAT_EQ(highest, 1);
}

TEST_F(SettingsIndicatorTest, TheMinimiseButtonSwitchesTheMinimisedVisualisation) {
    auto go = CreateUIObject("MinimizeButton");
    // The button works without a window or an indicator, as it switches the flag in the scene
    // state.
    auto button = go->AddComponent<MinimizeButton>();
    state->MinimizeVisualOn = false;
    button->MinimizeButtonAction();
    EXPECT_TRUE(state->MinimizeVisualOn);
    button->MinimizeButtonAction();
    EXPECT_FALSE(state->MinimizeVisualOn);
}

}  // namespace
