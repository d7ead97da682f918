// The settings window's pane as the user opens and closes what it holds: a category panel closed
// with its X gives the tab's content back, seen on the drawn frame and on the widgets shown.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

class SettingsPaneJourney : public SceneHarness {
  protected:
    // Pixels of the settings pane that differ clearly from its plain backdrop.
    static long DrawnInPane(const Image& frame, const Rect& pane) {
        const int x0 = int(pane.x), x1 = int(pane.xMax());
        const int y0 = frame.height - int(pane.yMax()), y1 = frame.height - int(pane.y);
        const uint8_t* ref = frame.At(std::max(0, x1 - 4), std::max(0, y1 - 4));
        long n = 0;
        for (int y = std::max(0, y0); y < std::min(frame.height, y1); y += 2)
            for (int x = std::max(0, x0); x < std::min(frame.width, x1); x += 2) {
                const uint8_t* p = frame.At(x, y);
                if (std::abs(p[0] - ref[0]) + std::abs(p[1] - ref[1]) + std::abs(p[2] - ref[2]) > 60) ++n;
            }
        return n;
    }
};

TEST_F(SettingsPaneJourney, ACategoryPanelClosedWithItsXGivesTheTabBack) {
    StartProgram();
    UIManager& ui = *UIManager::Instance;
    ASSERT_TRUE(ui.SettingsPanelClass);
    const Rect pane = GetRect(ui.SettingsPanelClass->DesktopParentPanel.Get())->WorldRect();
    for (const char* opener : {"BackgroundSettingsButton", "NoteSettingsButton", "KeyboardSettingsButton"}) {
        SCOPED_TRACE(opener);
        ClickShown("VisualSettingsButton", 3);
        ASSERT_TRUE(ui.SettingsVisual);
        const long before = DrawnInPane(KeepShot(ReadFrame(), std::string("pane-tab-") + opener), pane);
        ASSERT_GT(before, 2000) << "the visual tab draws its rows";
        ClickShown(opener, 3);
        ASSERT_TRUE(ui.DynamicSettingsPanelClass) << "the category panel opens";
        GameObject* close = ShownInView("CloseButton");
        ASSERT_NE(close, nullptr);
        Click(close);
        Frame(5);
        EXPECT_FALSE(ui.DynamicSettingsPanelClass);
        EXPECT_NE(FindShown("BackgroundTypeControl"), nullptr) << "the tab's rows are shown again";
        const long after = DrawnInPane(KeepShot(ReadFrame(), std::string("pane-closed-") + opener), pane);
        EXPECT_GT(after, before / 2) << "the pane is not blank";
    }
}

}  // namespace
