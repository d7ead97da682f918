// The settings window's pane as the user opens and closes what it holds: a category panel closed
// with its X gives the tab's content back, seen on the drawn frame and on the widgets shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/devices/dialogs.h"
#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

// Drives the running program through the settings window by clicks on shown widgets, then judges
// the result from widget state and, in the first test, from the pixels read back. The first test
// compares a pixel count of the pane before a category panel opens with the count after it closes.
// The second holds back a file dialog's answer, changes a setting while an alert has replaced the
// window, and reads the panel's text once the window returns.
class SettingsPaneJourney : public SceneHarness {
  protected:
    // Pixels of the settings pane that differ clearly from its plain backdrop.
    static long DrawnInPane(const Image& frame, const Rect& pane) {
        const int x0 = int(pane.x), x1 = int(pane.xMax());
        // The rect's y grows upwards while frame rows run downwards, so the edges swap: with a
        // frame 1000 high and a pane from y 100 to 800, y0 is 200 and y1 is 900.
        const int y0 = frame.height - int(pane.yMax()), y1 = frame.height - int(pane.y);
        // The backdrop colour is sampled just inside the pane's lower right corner, so that spot
        // has to stay free of widgets.
        const uint8_t* ref = frame.At(std::max(0, x1 - 4), std::max(0, y1 - 4));
        long n = 0;
        // Clamping keeps the reads inside the frame. Stepping by two both ways makes the count
        // about a quarter of the differing pixels.
        for (int y = std::max(0, y0); y < std::min(frame.height, y1); y += 2)
            for (int x = std::max(0, x0); x < std::min(frame.width, x1); x += 2) {
                const uint8_t* p = frame.At(x, y);
                // The three channel differences are summed: 20 on each gives 60 and is not
                // counted, 21 on each gives 63 and is.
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
        // Half the earlier count allows for small drawing differences; with 5000 before, 2500
        // still fails and 2501 passes.
        EXPECT_GT(after, before / 2) << "the pane is not blank";
    }
}

// While the import's alert stands in place of the settings window, a setting of the open
// category panel changes elsewhere; when the alert's answer brings the window back, the panel
// shows the new value.
TEST_F(SettingsPaneJourney, TheOpenCategoryPanelShowsAValueChangedWhileTheWindowWasAway) {
    StartProgram();
    UIManager& ui = *UIManager::Instance;
    FileDialogs::Done answer;
    // The presenter only stores the callback, so the dialog stays unanswered until the test calls
    // it.
    FileDialogs::SetPresenter([&](const FileDialogRequest&, FileDialogs::Done done) { answer = std::move(done); });
    const std::filesystem::path outside = std::filesystem::path(::testing::TempDir()) / "sky.png";
    // Overwriting lets the copy succeed when an earlier run left sky.png behind.
    std::filesystem::copy_file(std::filesystem::path(TONELUME_FIXTURES) / "render/post_bloom_before.png", outside,
                               std::filesystem::copy_options::overwrite_existing);
    scene->BackgroundImageOpacity = 40;
    ClickShown("VisualSettingsButton", 3);
    ClickShown("BackgroundSettingsButton", 3);
    ASSERT_TRUE(ui.DynamicSettingsPanelClass);
    // A missing row or field yields a text that matches no number, so the comparison fails
    // readably instead of dereferencing null.
    auto opacityText = [] {
        GameObject* row = FindShown("Background Image Opacity Slider");
        InputField* field = nullptr;
        if (row)
            for (auto& f : row->GetComponentsInChildren<InputField>(false)) field = f.Get();
        return field ? field->text() : std::string("(not shown)");
    };
    ASSERT_EQ(opacityText(), "40");

    GameObject* file = ShownInView("Background File Name Button");
    ASSERT_NE(file, nullptr);
    Click(file->GetComponent<NameButtonControl>()->ButtonComponent->gameObject());
    Frame(3);
    ASSERT_TRUE(ui.ModalWindowScrollSelection);
    Click(ui.ModalWindowScrollSelection->modalWindowScrollerButton3->gameObject());  // "Import File"
    ASSERT_TRUE(answer) << "the file dialog opens";
    // Moved to a local first, so a dialog opened during the call could refill answer without
    // replacing the function being run.
    FileDialogs::Done picked = std::move(answer);
    picked({outside.string()});
    // The pointers are tested before the text because the alert may not exist yet on early passes.
    ASSERT_TRUE(RunUntil([&] { return ui.ModalWindowAlert && ui.ModalWindowAlert->modalWindowButton3Text &&
                                      ui.ModalWindowAlert->modalWindowButton3Text->text == "Assign to Current"; },
                         20));
    ASSERT_FALSE(ui.SettingsPanel->activeInHierarchy()) << "the alert stands in place of the window";
    scene->BackgroundImageOpacity = 55;  // changed elsewhere, with no refresh asked for
    ASSERT_EQ(ui.ModalWindowAlert->modalWindowButton2Text->text, "Store");
    Click(ui.ModalWindowAlert->modalWindowButton2->gameObject());
    Frame(3);
    FileDialogs::SetPresenter(nullptr);
    ASSERT_TRUE(ui.SettingsPanel->activeInHierarchy()) << "the settings window is back";
    ASSERT_TRUE(ui.DynamicSettingsPanelClass);
    // A panel that kept its old text would still read 40 here.
    EXPECT_EQ(opacityText(), "55");
}

}  // namespace
