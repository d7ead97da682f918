// Where the window goes on a desktop with a window manager when the user picks a window size in
// the More tab: the choice leaves the window's frame (title bar included) inside the display's
// work area, also on the way back from full screen. The journey needs a real X server and window
// manager, so the test runs itself again under its own (xvfb-run and openbox) and reads that run's
// result.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/SettingsAdvanced.h"

namespace {

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

class WindowPlacement : public SceneHarness {
  protected:
    // Frames with the window's events read, as the program's loop reads them, until `done`.
    bool SettleUntil(const std::function<bool()>& done) {
        return RunUntil([&] {
            window_->PollEvents();
            return done();
        }, 30);
    }
    // The client area and its frame lie inside the work area.
    static bool FrameInsideWorkArea() {
        const ScreenArea a = window_->Area(), wa = window_->WorkArea();
        const WindowFrame f = window_->Frame();
        return a.x - f.left >= wa.x && a.y - f.top >= wa.y && a.x + a.width + f.right <= wa.x + wa.width &&
               a.y + a.height + f.bottom <= wa.y + wa.height;
    }
    static std::string Described() {
        const ScreenArea a = window_->Area(), wa = window_->WorkArea();
        const WindowFrame f = window_->Frame();
        return "window " + std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(a.width) + "x" +
               std::to_string(a.height) + ", frame top " + std::to_string(f.top) + " left " + std::to_string(f.left) +
               ", work area " + std::to_string(wa.x) + "," + std::to_string(wa.y) + " " + std::to_string(wa.width) +
               "x" + std::to_string(wa.height);
    }
};

TEST_F(WindowPlacement, ASizeChoiceAndTheWayBackFromFullScreenKeepTheFrameInsideTheWorkArea) {
    if (!std::getenv("TONELUME_UNDER_X")) {
        for (const char* tool : {"xvfb-run", "openbox", "xprop"})
            if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string command =
            "xvfb-run -a -s '-screen 0 1920x1080x24' sh -c '"
            "openbox >/dev/null 2>&1 & "
            "i=0; until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do "
            "i=$((i+1)); [ $i -gt 1200 ] && break; sleep 0.1; done; "
            "TONELUME_UNDER_X=1 SDL_VIDEODRIVER=x11 \"$0\" --gtest_filter=WindowPlacement." + name + "' '" + self + "'";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "the run under X failed (its output is above)";
        return;
    }

    StartProgram();
    // The first start's "1080p", framed by the window manager.
    ASSERT_TRUE(SettleUntil([] { return window_->Frame().top > 0 && FrameInsideWorkArea(); })) << Described();

    UIManager& ui = *scene->UIManager;
    if (!ui.SettingsPanel || !ui.SettingsPanel->activeInHierarchy()) ui.OpenSettingsPanel(false);
    Frame();
    ClickShown("SettingsAdvancedTabButton", 3);
    ASSERT_TRUE(ui.SettingsAdvanced);
    SegmentedControl& choice = *ui.SettingsAdvanced->ResolutionControl;
    ASSERT_TRUE(RunUntil([&] { return choice.isInitialized && choice.segments.size() == 3; }, 10));

    Click(choice.segments[2]->gameObject());  // "Full Screen"
    const ScreenInfo screen = Window::GetScreen();
    ASSERT_TRUE(SettleUntil([&] { return window_->IsFullscreen() && window_->Width() == screen.width; })) << Described();

    Click(choice.segments[0]->gameObject());  // "720p"
    ASSERT_TRUE(SettleUntil([] {
        return !window_->IsFullscreen() && window_->Width() == 1280 && window_->Height() == 720 &&
               window_->Frame().top > 0;
    })) << Described();
    // The window manager has its last word on the place: what it settles on counts.
    SettleUntil([] { return FrameInsideWorkArea(); });
    EXPECT_TRUE(FrameInsideWorkArea()) << Described();
}

}  // namespace
