// The welcome's "Show at launch" box across starts: it shows the stored choice, and the next start
// opens the welcome exactly when the box was left ticked.

#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "platform/core/file_activation.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/shell/HelpClass.h"
#include "ui/shell/ModalWindowAlert.h"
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

// A settings file opened with the program at a first start: its import is answered while the
// welcome is open, and the welcome stays in front, whole, until its Enter is clicked.
TEST_F(WelcomeAtLaunch, ASettingsFileOpenedWithTheProgramLeavesTheWelcomeInFront) {
    StartProgram(false);
    Frame(10);
    UIManager* ui = scene->UIManager.Get();
    ASSERT_TRUE(ui->HelpClass) << "a first start shows the welcome";
    DrawEveryFrame(true);
    const Image welcome = KeepShot(ReadFrame(), "welcome-before-import");

    const std::filesystem::path file = data.parent_path() / "My Look.tlsettings";
    TonelumeSettingsSave().Save(file);
    FileActivation::Activate(file.string());
    ASSERT_TRUE(RunUntil([&] {
        ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
        return alert && alert->gameObject()->activeInHierarchy() && alert->modalWindowTitle->text == "Settings File Imported";
    }, 10));
    Click(ui->ModalWindowAlert->modalWindowButton2->gameObject());  // Don't Apply
    Frame(30);
    if (ui->SaveUIPanel && ui->SaveUIPanel->activeInHierarchy()) {
        GameObject* close = FindShown("CloseButton");
        ASSERT_NE(close, nullptr);
        Click(close);
    }
    Frame(60);
    const Image after = KeepShot(ReadFrame(), "welcome-after-import");
    ASSERT_TRUE(ui->HelpClass) << "the welcome is still open";
    GameObject* enter = FindShown("EnterAppButtonPanel");
    ASSERT_NE(enter, nullptr);
    const Rect r = GetRect(enter)->WorldRect();
    const int top = after.height - static_cast<int>(r.y + r.height), bottom = after.height - static_cast<int>(r.y);
    EXPECT_LT(ChangedPixels(after, welcome, 0, after.height, 24), after.width * after.height / 100)
        << "the welcome is drawn as it was, nothing over it";
    EXPECT_LT(ChangedPixels(after, welcome, top, bottom, 24), 20) << "its Enter shows whole";

    // Enter: the settings window comes as after any welcome.
    Click(enter);
    Frame(30);
    EXPECT_FALSE(ui->HelpClass);
    EXPECT_TRUE(ui->SettingsPanel && ui->SettingsPanel->activeInHierarchy());
}

}  // namespace
