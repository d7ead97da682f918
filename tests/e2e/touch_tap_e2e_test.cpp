// A press on the scene brings up the settings surface of the layout however short it is: a tap
// whose press and release reach the window between two frames (a slow frame, a quick finger) counts
// as much as a press held over many frames.

#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "platform/devices/input.h"

namespace {

class SceneTap : public SceneHarness {
  protected:
    // The program in the chosen layout with no window open, the mouse over the middle of the scene.
    void StartWithNothingOpen(bool desktop) {
        StartProgram();
        ui = scene->UIManager.Get();
        scene->UseDesktopUI = desktop;
        ui->CloseOpenWindows();
        ui->UpdateCanvasScaler();
        Frame(30);
        EventSystem::Get()->readMouse = true;  // the window's own mouse, as the poll feeds it
        Input::InjectMouseMove(window_->Width() * 0.5f, window_->Height() * 0.6f);
        Frame(2);
    }
    // Press and release, `heldFrames` frames apart (0: both between the same two frames).
    void Tap(int heldFrames) {
        Input::InjectMouseButton(0, true);
        Frame(heldFrames);
        Input::InjectMouseButton(0, false);
        Frame();
    }
    GameObject* Surface() const {
        GameObject* panel = scene->UseDesktopUI ? ui->SettingsPanel.Get() : ui->SettingsIndicatorPanel.Get();
        return panel && panel->activeInHierarchy() ? panel : nullptr;
    }
    UIManager* ui = nullptr;
};

TEST_F(SceneTap, AQuickTapOnTheSceneShowsTheSettingsSurfaceOfEitherLayout) {
    for (const bool desktop : {false, true}) {
        for (const int heldFrames : {0, 1, 20}) {
            SCOPED_TRACE(::testing::Message() << (desktop ? "desktop" : "touch") << " layout, press held "
                                              << heldFrames << " frames");
            StartWithNothingOpen(desktop);
            ASSERT_EQ(Surface(), nullptr);
            Tap(heldFrames);
            Frame(30);
            GameObject* shown = Surface();
            ASSERT_NE(shown, nullptr);
            EXPECT_NE(FindShown(shown->name), nullptr);
            Engine::Shutdown();
            Engine::Reset();
        }
    }
}

}  // namespace
