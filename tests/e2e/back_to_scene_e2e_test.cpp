// The window's Back on a tab puts the settings window and its bar away, and a click on the scene
// brings them back: at once after the start, and after a long run through the program's other
// windows (the touch layout and back, the sync panel, a recording, the piano roll).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/SettingsPlayer.h"
#include "platform/devices/input.h"
#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/HideButton.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

class BackToSceneJourney : public SceneHarness {
  protected:
    UIManager& UI() { return *UIManager::Instance; }

    void ClickNamed(const std::string& name, int settle = 3) {
        GameObject* go = FindShown(name);
        ASSERT_NE(go, nullptr) << "no shown object " << name;
        ScrollIntoView(*go);
        Click(go);
        Frame(settle);
    }
    void ClickSegment(const std::string& control, int index) {
        Frame(2);
        GameObject* go = FindShown(control);
        ASSERT_NE(go, nullptr) << "no shown control " << control;
        auto segmented = go->GetComponent<SegmentedControl>();
        ASSERT_TRUE(segmented);
        ASSERT_TRUE(RunUntil([&] { return static_cast<int>(segmented->segments.size()) > index; }, 5));
        GameObject* target = segmented->segments[static_cast<size_t>(index)]->gameObject();
        ScrollIntoView(*target);
        Click(target);
        Frame(3);
    }
    // Whatever alert a step left standing, answered with its OK.
    void AnswerAlerts() {
        for (int i = 0; i < 3; ++i) {
            ModalWindowAlert* alert = UI().ModalWindowAlert.Get();
            if (!alert || !alert->gameObject()->activeInHierarchy()) return;
            Click(alert->modalWindowOkButton->gameObject());
            Frame(30);
        }
    }
    // A press and release of the real pointer on the scene, right of the window, as a user clicks.
    void ClickOnScene() {
        EventSystem::Get()->readMouse = true;
        Input::InjectMouseMove(window_->Width() * 0.8f, window_->Height() * 0.45f);
        Frame();
        Input::InjectMouseButton(0, true);
        Frame();
        Input::InjectMouseButton(0, false);
        Frame(30);
        EventSystem::Get()->readMouse = false;
        CheckStep("a click on the scene");
    }
    // The settings window with its playback bar drawn: shown, and its bar's play button inside the
    // window's picture with something drawn there.
    bool ControlsDrawn(const std::string& shot) {
        Frame(30);
        GameObject* panel = UI().SettingsPanel.Get();
        if (!panel || !panel->activeInHierarchy() || !UI().SettingsPanelClass) return false;
        GameObject* play = UI().SettingsPanelClass->PlayButton ? UI().SettingsPanelClass->PlayButton->gameObject() : nullptr;
        if (!play || !play->activeInHierarchy()) return false;
        Canvas::ForceUpdateCanvases();
        const Image frame = KeepShot(ReadFrame(), shot);
        const Rect r = GetRect(play)->WorldRect();
        return r.x >= 0 && r.y >= 0 && r.x + r.width <= frame.width && r.y + r.height <= frame.height &&
               InkIn(frame, r, 40) > 20;
    }
    // The window slid out with its eye button, when the click brought it slid away.
    void SlideOut() {
        HideButton* hider = UI().SettingsPanelClass ? UI().SettingsPanelClass->HideButtonComponent.Get() : nullptr;
        ASSERT_TRUE(hider);
        if (hider->isHidden) Click(hider->gameObject());
        Frame(10);
        ASSERT_FALSE(hider->isHidden);
    }
    // Visuals, then the window's Back: the window and its bar go away.
    void VisualsThenBack(const std::string& shot) {
        ClickNamed("VisualSettingsButton");
        ASSERT_TRUE(UI().SettingsVisual) << "the visual tab is open";
        ClickNamed("BackButton", 30);
        EXPECT_FALSE(ControlsDrawn(shot)) << "Back puts the window and its bar away";
    }
};

TEST_F(BackToSceneJourney, AClickOnTheSceneBringsTheControlsBackAfterEveryJourney) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    stepChecks.Waive(StepChecks::ControlsShown);  // the user puts them away with Back; checked here
    ASSERT_TRUE(ControlsDrawn("back-start"));

    // Each journey, then Visuals → Back and a click on the scene: the controls come back after every
    // one, and after all of them in a row.
    struct Journey {
        const char* name;
        std::function<void()> run;
    };
    const Journey journeys[] = {
        {"nothing", [] {}},
        {"the touch layout and back",
         [&] {
             ClickNamed("SettingsAdvancedTabButton");
             ASSERT_NO_FATAL_FAILURE(ClickSegment("UI Mode Control", 0));
             ASSERT_FALSE(scene->UseDesktopUI);
             Frame(30);
             // The touch window closed, the bar brought with a tap, its menu's Advanced.
             ClickNamed("CloseButton", 30);
             ClickOnScene();
             // The piano roll from the bar: its toolbar stands in the window, and its Back leaves it.
             ClickNamed("MIDIEditorButton", 10);
             ASSERT_TRUE(scene->MIDIEditingOn);
             GameObject* back = FindShown("Editor Interface/Commands/Back Button");
             ASSERT_NE(back, nullptr);
             const Rect r = GetRect(back)->WorldRect();
             EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= window_->DrawableWidth() &&
                         r.y + r.height <= window_->DrawableHeight())
                 << "the toolbar's Back is in the window, at " << r.x << "," << r.y;
             const Image editing = KeepShot(ReadFrame(), "back-touch-editor");
             EXPECT_GT(InkIn(editing, r, 40), 20) << "and drawn";
             ClickNamed("Editor Interface/Commands/Back Button", 30);
             ASSERT_FALSE(scene->MIDIEditingOn);
             ClickNamed("MenuButton", 30);
             ClickNamed("Advanced Button", 30);
             ASSERT_NO_FATAL_FAILURE(ClickSegment("UI Mode Control", 1));
             ASSERT_TRUE(scene->UseDesktopUI);
         }},
        {"the sync panel",
         [&] {
             ClickNamed("PlayerButton");
             ClickNamed("SyncButton", 10);
             ASSERT_TRUE(scene->SyncerOpen);
             ClickNamed("SyncCloseButton", 30);
             ASSERT_FALSE(scene->SyncerOpen);
             AnswerAlerts();
         }},
        {"a recording",
         [&] {
             ClickNamed("PlayerButton");
             ClickNamed("recordSettingsButton", 10);
             ClickNamed("recordSettingsCloseButton", 30);
             ASSERT_TRUE(UI().SettingsPanelClass && UI().SettingsPanelClass->RecordButton);
             Click(UI().SettingsPanelClass->RecordButton->gameObject());
             Frame(30);
             // No MIDI device here: the warning's Start Recording goes on without one.
             if (ModalWindowAlert* alert = UI().ModalWindowAlert.Get(); alert && alert->gameObject()->activeInHierarchy())
                 Click(alert->modalWindowOkButton->gameObject());
             ASSERT_TRUE(RunUntil([&] { return scene->isRecording; }, 10));
             Frame(120);
             Click(UI().SettingsPanelClass->RecordButton->gameObject());
             ASSERT_TRUE(RunUntil([&] { return !scene->isRecording; }, 10));
             Frame(30);
             AnswerAlerts();
         }},
        {"the piano roll",
         [&] {
             ClickNamed("MIDIEditorButton", 10);
             ASSERT_TRUE(scene->MIDIEditingOn);
             ClickNamed("Editor Interface/Commands/Back Button", 30);
             ASSERT_FALSE(scene->MIDIEditingOn);
             AnswerAlerts();
         }},
    };
    for (const Journey& journey : journeys) {
        SCOPED_TRACE(journey.name);
        ASSERT_NO_FATAL_FAILURE(journey.run());
        ASSERT_TRUE(ControlsDrawn(std::string("back-after-") + journey.name)) << "the journey ends in the window";
        ASSERT_NO_FATAL_FAILURE(VisualsThenBack(std::string("back-hidden-") + journey.name));
        ClickOnScene();
        ASSERT_TRUE(ControlsDrawn(std::string("back-click-") + journey.name))
            << "a click on the scene brings the controls back";
        ASSERT_NO_FATAL_FAILURE(SlideOut());
    }
}

}  // namespace
