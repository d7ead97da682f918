// The real scene as the program starts it, in a window the user resizes: the welcome face uses the
// whole width, and the view, the settings window and the render panel follow every new size.

#include <gtest/gtest.h>

#include "support/scene_harness.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/SettingsAdvanced.h"
#include "platform/ui/ui.h"
#include "render/CreateVideo.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"

namespace {

class WindowLayoutScene : public SceneHarness {
  protected:
    void TearDown() override {
        window_->SetFullscreen(false);
        SceneHarness::TearDown();
    }
    // The user drags the window to this size (out of full screen first).
    void Resize(int width, int height) {
        window_->SetFullscreen(false);
        SceneHarness::Resize(width, height);
        ASSERT_EQ(window_->Width(), width) << "the window system kept its size";
    }
    static float Width(const char* name) {
        Handle<GameObject> go = GameObject::Find(name);
        return go ? GetRect(go.Get())->rect().width : -1;
    }
};

TEST_F(WindowLayoutScene, TheWelcomeAndTheMainScreenFollowTheWindowSize) {
    StartProgram(false);
    Handle<UIManager> ui = UIManager::Instance;
    Frame(5);
    ASSERT_TRUE(ui->HelpClass) << "the welcome shows at a first start";

    // The welcome's text column takes the page's width at every size.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{1280, 720}}) {
        Resize(w, h);
        const float page = Width("HelpPanel");
        ASSERT_GT(page, 0);
        EXPECT_GT(Width("HelpTextPanel"), 0.9f * page) << w << " x " << h;
        EXPECT_NEAR(scene->VisualizationAspectRatio, float(w) / float(h), 1e-3f);
    }

    // The main screen: the settings window beside the view, the render panel open.
    Click(GameObject::Find("EnterAppButtonPanelButton").Get());
    Frame(60);
    ASSERT_FALSE(ui->HelpClass);
    ASSERT_TRUE(ui->SettingsPanelClass);
    Click(ui->SettingsPanelClass->CreateVideoButton->gameObject());
    Frame(10);
    ASSERT_TRUE(ui->CreateVideo) << "the render panel opens";
    scene->AspectRatio = "fillWindow";
    scene->VideoResolution = "1080p";

    Resize(1920, 1080);
    EXPECT_NEAR(scene->VisualizationAspectRatio, 1920.0f / 1080.0f, 1e-3f);
    EXPECT_EQ(ui->CreateVideo->CreateVideoResolutionLabel->text, "1920 x 1080");
    const float canvasWide = Width("SettingsCanvas");
    Resize(1440, 1080);
    EXPECT_NEAR(scene->VisualizationAspectRatio, 1440.0f / 1080.0f, 1e-3f);
    EXPECT_EQ(ui->CreateVideo->CreateVideoResolutionLabel->text, "1920 x 1438")
        << "a 4:3 window renders a 4:3 video";
    EXPECT_LT(Width("SettingsCanvas"), canvasWide) << "the canvas follows the window";
}

// The pieces tab fills the settings window under its tab bar at any window size: no blank band above
// "Save Files" in a tall window, and its last buttons above the quick buttons in a short one.
TEST_F(WindowLayoutScene, ThePiecesTabFillsTheSettingsWindowAtEverySize) {
    StartProgram(false);
    Handle<UIManager> ui = UIManager::Instance;
    Frame(5);
    Click(GameObject::Find("EnterAppButtonPanelButton").Get());
    Frame(60);
    ASSERT_TRUE(ui->SettingsPanelClass);
    Click(ui->SettingsPanelClass->PiecesButton->gameObject());
    Frame(5);
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1024, 600}}) {
        Resize(w, h);
        Frame(3);
        const Rect area = GetRect(ui->SettingsPanelClass->DesktopParentPanel.Get())->WorldRect();
        Handle<GameObject> title = GameObject::Find("SaveFilesTitle");
        Handle<GameObject> last = GameObject::Find("PieceOrderButtons");
        ASSERT_TRUE(title && last);
        const Rect top = GetRect(title.Get())->WorldRect();
        const Rect bottom = GetRect(last.Get())->WorldRect();
        EXPECT_NEAR(top.yMax(), area.yMax(), 16) << w << " x " << h << ": the tab starts under the tab bar";
        EXPECT_GE(bottom.y, area.y - 1) << w << " x " << h << ": the last buttons stay in the window";
    }
}

// The advanced tab's "Window Size" gives the window that size, out of full screen and out of the
// maximised state, no bigger than the display; a size the window manager gives afterwards holds,
// and the view and the settings window are laid out for it.
TEST_F(WindowLayoutScene, TheWindowSizeChoiceAndTheWindowManagersSizeHold) {
    StartProgram();
    Handle<UIManager> ui = UIManager::Instance;
    const ScreenInfo display = Window::GetScreen();
    window_->SetFullscreen(true);
    Frame(3);
    ClickShown("SettingsAdvancedTabButton", 3);
    ASSERT_TRUE(ui->SettingsAdvanced);
    auto choose = [&](int segment) {
        GameObject* control = ShownInView("Resolution Control");
        ASSERT_NE(control, nullptr);
        Click(control->GetComponent<SegmentedControl>()->segments.at(size_t(segment))->gameObject());
        window_->PollEvents();
        Frame(3);
    };
    choose(0);  // "720p"
    EXPECT_EQ(scene->Resolution, "720p");
    EXPECT_FALSE(window_->IsFullscreen());
    EXPECT_EQ(window_->Width(), std::min(1280, display.width));
    EXPECT_EQ(window_->Height(), std::min(720, display.height));
    choose(1);  // "1080p"
    EXPECT_EQ(window_->Width(), std::min(1920, display.width));
    EXPECT_EQ(window_->Height(), std::min(1080, display.height));
    choose(2);  // "Full Screen"
    EXPECT_TRUE(window_->IsFullscreen());
    choose(0);

    // Sizes the window manager gives: the view and the settings window follow each.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1600, 900}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        SceneHarness::Resize(w, h);
        ASSERT_EQ(window_->Width(), w);
        ASSERT_EQ(window_->Height(), h);
        const Image frame = KeepShot(ReadFrame(), "window-size-" + std::to_string(w));
        EXPECT_EQ(frame.width, w);
        const Rect canvas = GetRect(ui->SettingsCanvas.Get())->WorldRect();
        const float beside = scene->GetMinimized() ? (canvas.width - scene->SettingsPanelWidth) / canvas.height : float(w) / float(h);
        EXPECT_NEAR(scene->VisualizationAspectRatio, beside, 1e-3f) << "the view's aspect is the window's";
        const Rect pane = GetRect(ui->SettingsPanelClass->DesktopParentPanel.Get())->WorldRect();
        EXPECT_NEAR(canvas.width, float(w), 1) << "the canvas takes the window";
        EXPECT_GE(pane.x, canvas.x - 1);
        EXPECT_LE(pane.yMax(), canvas.yMax() + 1) << "the settings pane stays in the window";
        EXPECT_GE(pane.y, canvas.y - 1);
    }
}

}  // namespace
