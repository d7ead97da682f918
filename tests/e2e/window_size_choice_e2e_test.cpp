// The More tab's window size choice in the running program: the choice lit is the size the window
// really has, also after something other than the choice (the window manager, a drag of its
// corner) gave it another size; and on a desktop with a window manager the choice leaves the
// window's frame (title bar included) inside the display's work area, also on the way back from
// full screen. That journey needs a real X server and window manager, so the test runs itself
// again under its own (xvfb-run and openbox) and reads that run's result.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/SettingsAdvanced.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The tool a run under X needs that is not installed; "" when all are.
std::string MissingXTool() {
    for (const char* tool : {"xvfb-run", "openbox", "xprop"})
        if (!OnPath(tool)) return tool;
    return "";
}

// Runs the current test again under an X server of its own with a screen of that size
// ("WIDTHxHEIGHTxDEPTH") and a window manager, and expects that run to pass.
void RunAgainUnderX(const std::string& screen) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string command =
        // Each test program looks for a free display from a number of its own: programs that start
        // their servers at once would otherwise race for the same one.
        "xvfb-run -a -n " + std::to_string(100 + ::getpid() % 5000) + " -s '-screen 0 " + screen +
        "' sh -c '"
        "openbox >/dev/null 2>&1 & "
        "i=0; until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do "
        "i=$((i+1)); [ $i -gt 1200 ] && break; sleep 0.1; done; "
        "TONELUME_UNDER_X=1 SDL_VIDEODRIVER=x11 \"$0\" --gtest_filter=WindowSizeChoice." +
        name + "' '" + self + "'";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "the run under X failed (its output is above)";
}

class WindowSizeChoice : public SceneHarness {
  protected:
    SegmentedControl& OpenChoice() {
        UIManager& ui = *scene->UIManager;
        if (!ui.SettingsPanel || !ui.SettingsPanel->activeInHierarchy()) ui.OpenSettingsPanel(false);
        Frame();
        ClickShown("SettingsAdvancedTabButton", 3);
        EXPECT_TRUE(ui.SettingsAdvanced);
        SegmentedControl& choice = *ui.SettingsAdvanced->ResolutionControl;
        EXPECT_TRUE(RunUntil([&] { return choice.isInitialized && choice.segments.size() == 3; }, 10));
        return choice;
    }
    // The segment shown chosen: the one drawn white under the shown highlight; -1 when none is.
    static int Lit(SegmentedControl& choice) {
        int lit = -1;
        for (int i = 0; i < static_cast<int>(choice.segments.size()); ++i) {
            const Color c = choice.segments[i]->gameObject()->GetComponent<UIImage>()->color;
            if (c.r == 1 && c.g == 1 && c.b == 1) {
                EXPECT_EQ(lit, -1) << "two segments lit";
                lit = i;
            }
        }
        GameObject* highlight = choice.segmentHighlight.Get();
        EXPECT_EQ(highlight && highlight->activeInHierarchy(), lit >= 0)
            << "the highlight stands for segment " << lit;
        return lit;
    }
    // Frames with the window's events read, as the program's loop reads them, until `done`.
    bool SettleUntil(const std::function<bool()>& done) {
        return RunUntil(
            [&] {
                window_->PollEvents();
                return done();
            },
            30);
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
        return "window " + std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(a.width) +
               "x" + std::to_string(a.height) + ", frame top " + std::to_string(f.top) + " left " +
               std::to_string(f.left) + ", work area " + std::to_string(wa.x) + "," + std::to_string(wa.y) +
               " " + std::to_string(wa.width) + "x" + std::to_string(wa.height);
    }
};

TEST_F(WindowSizeChoice, TheChoiceLitIsTheSizeTheWindowHas) {
    StartProgram();
    SegmentedControl& choice = OpenChoice();
    // A first start takes "1080p", as large as this display allows.
    const ScreenArea area = window_->WorkArea();
    EXPECT_EQ(window_->Width(), std::min(1920, area.width));
    EXPECT_EQ(Lit(choice), 1);

    // The window manager gives it another size: no choice stands for it.
    Resize(900, 600);
    EXPECT_EQ(Lit(choice), -1);

    // "720p" chosen again: the window takes it and the choice is lit.
    Click(choice.segments[0]->gameObject());
    Frame(3);
    EXPECT_EQ(scene->Resolution, "720p");
    EXPECT_TRUE(window_->HasSizeWithin(1280, 720));
    EXPECT_EQ(Lit(choice), 0);

    // A drag back to the size "1080p" gives here lights that choice, the stored one unchanged.
    Resize(std::min(1920, area.width), std::min(1080, area.height));
    EXPECT_EQ(Lit(choice), 1);
    EXPECT_EQ(scene->Resolution, "720p");
}

TEST_F(WindowSizeChoice, ASizeChoiceAndTheWayBackFromFullScreenKeepTheFrameInsideTheWorkArea) {
    if (!std::getenv("TONELUME_UNDER_X")) {
        if (const std::string tool = MissingXTool(); !tool.empty())
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
        RunAgainUnderX("1920x1080x24");
        return;
    }

    StartProgram();
    // The first start's "1080p", framed by the window manager.
    ASSERT_TRUE(SettleUntil([] { return window_->Frame().top > 0 && FrameInsideWorkArea(); })) << Described();

    SegmentedControl& choice = OpenChoice();

    Click(choice.segments[2]->gameObject());  // "Full Screen"
    const ScreenInfo screen = Window::GetScreen();
    ASSERT_TRUE(SettleUntil([&] { return window_->IsFullscreen() && window_->Width() == screen.width; }))
        << Described();

    Click(choice.segments[0]->gameObject());  // "720p"
    ASSERT_TRUE(SettleUntil([] {
        return !window_->IsFullscreen() && window_->Width() == 1280 && window_->Height() == 720 &&
               window_->Frame().top > 0;
    })) << Described();
    // The window manager has its last word on the place: what it settles on counts.
    SettleUntil([] { return FrameInsideWorkArea(); });
    EXPECT_TRUE(FrameInsideWorkArea()) << Described();
}

TEST_F(WindowSizeChoice, OnAScreenWhereBothSizesFitToOneTheStoredChoiceIsLit) {
    if (!std::getenv("TONELUME_UNDER_X")) {
        if (const std::string tool = MissingXTool(); !tool.empty())
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
        RunAgainUnderX("1280x720x24");
        return;
    }

    StartProgram();
    SettleUntil([] { return window_->Frame().top > 0; });
    SegmentedControl& choice = OpenChoice();
    ASSERT_TRUE(window_->HasSizeWithin(1280, 720) && window_->HasSizeWithin(1920, 1080)) << Described();
    EXPECT_EQ(scene->Resolution, "1080p");
    EXPECT_EQ(Lit(choice), 1) << "the first start's \"1080p\" is shown as \"720p\"";

    // Each choice clicked: the window keeps its one size, and the choice clicked is the one lit.
    for (int index : {0, 1, 0}) {
        Click(choice.segments[static_cast<std::size_t>(index)]->gameObject());
        SettleUntil([] { return FrameInsideWorkArea(); });
        Frame(3);
        EXPECT_EQ(scene->Resolution, index == 0 ? "720p" : "1080p");
        EXPECT_EQ(Lit(choice), index);
    }
}

}  // namespace
