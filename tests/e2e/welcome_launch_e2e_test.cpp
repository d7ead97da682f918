// The welcome's "Show at launch" box across starts: it shows the stored choice, and the next start
// opens the welcome exactly when the box was left ticked.

#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/shell/HelpClass.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

class WelcomeAtLaunch : public SceneHarness {
  protected:
    // As the program ends and starts again on the same data folder, the welcome left as it opens.
    void Restart() {
        Engine::Shutdown();
        Engine::Reset();
        PrefsStore::Shared().Reload();
        now = 0;
        Time::UseManualClock(0);
        StartProgram(false);
        Frame(10);
    }
    GameObject* ShownSwitch() { return FindShown("HelpShowWelcomeSwitch"); }
    // Whether the box is drawn ticked: its middle has the tick's colour, not the box's own, which
    // shows at its rim.
    bool DrawnTicked() {
        GameObject* box = FindShown("HelpShowWelcomeSwitch/Background");
        EXPECT_NE(box, nullptr);
        if (!box) return false;
        Canvas::ForceUpdateCanvases();
        const Image frame = ReadFrame();
        const Rect r = GetRect(box)->WorldRect();
        const auto pixel = [&](float x, float y) {
            return frame.At(static_cast<int>(x), frame.height - 1 - static_cast<int>(y));
        };
        const uint8_t* middle = pixel(r.x + r.width / 2, r.y + r.height / 2);
        const uint8_t* rim = pixel(r.x + 2, r.y + r.height / 2);
        int difference = 0;
        for (int c = 0; c < 3; ++c) difference = std::max(difference, std::abs(middle[c] - rim[c]));
        return difference > 40;
    }
};

TEST_F(WelcomeAtLaunch, TheBoxShowsTheStoredChoiceAndTheNextStartFollowsIt) {
    StartProgram(false);
    Frame(10);
    ASSERT_NE(ShownSwitch(), nullptr) << "a first start shows the welcome";
    EXPECT_TRUE(DrawnTicked()) << "the welcome shows at launch, and its box says so";

    // Unticked: the next start opens on the scene.
    Click(ShownSwitch());
    EXPECT_FALSE(DrawnTicked());
    Restart();
    EXPECT_FALSE(scene->UIManager->HelpClass) << "the welcome opened though its box was unticked";
    EXPECT_EQ(ShownSwitch(), nullptr);

    // The help opened from the settings window shows the box as it was left; ticked again, the
    // welcome is back at the next start.
    Frame(30);
    UIManager* ui = scene->UIManager.Get();
    if (!ui->SettingsPanelClass) {
        // A click on the scene brings the settings window.
        EventSystem::Get()->readMouse = true;
        Input::InjectMouseMove(window_->Width() * 0.3f, window_->Height() * 0.5f);
        Input::InjectMouseButton(0, true);
        Frame();
        Input::InjectMouseButton(0, false);
        Frame(30);
    }
    ASSERT_TRUE(ui->SettingsPanelClass);
    Click(ui->SettingsPanelClass->HelpButton.Get());
    Frame(10);
    ASSERT_NE(ShownSwitch(), nullptr);
    EXPECT_FALSE(DrawnTicked());
    Click(ShownSwitch());
    EXPECT_TRUE(DrawnTicked());
    Restart();
    ASSERT_NE(ShownSwitch(), nullptr) << "the welcome stayed closed though its box was ticked";
    EXPECT_TRUE(DrawnTicked());
}

}  // namespace
