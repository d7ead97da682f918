// The More tab's window size choice in the running program: the choice lit is the size the window
// really has, also after something other than the choice (the window manager, a drag of its
// corner) gave it another size.

#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/SettingsAdvanced.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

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
        EXPECT_EQ(highlight && highlight->activeInHierarchy(), lit >= 0) << "the highlight stands for segment " << lit;
        return lit;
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

}  // namespace
