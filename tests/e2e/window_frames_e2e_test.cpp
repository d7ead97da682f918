// What the started program's window shows, read back from its frames: every row of the window is
// drawn at any window size, the touch window's tab fills the window under its tab bar, and the
// Create Video settings page stacks its rows at one height.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "render/CreateVideo.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

class WindowFrames : public SceneHarness {
  protected:
    void TearDown() override {
        window_->SetFullscreen(false);
        SceneHarness::TearDown();
    }
    UIManager& UI() { return *UIManager::Instance; }

    Image Shot(const std::string& name) { return KeepShot(ReadFrame(), name); }
    void ClickNamed(const std::string& name) {
        GameObject* go = FindShown(name);
        ASSERT_NE(go, nullptr) << "no shown object " << name;
        ScrollIntoView(*go);
        Click(go);
        Frame();
    }
    void ClickSegment(const std::string& control, int index) {
        GameObject* go = FindShown(control);
        ASSERT_NE(go, nullptr) << "no shown control " << control;
        auto segmented = go->GetComponent<SegmentedControl>();
        ASSERT_TRUE(segmented && index < static_cast<int>(segmented->segments.size())) << control;
        GameObject* segment = segmented->segments[static_cast<size_t>(index)]->gameObject();
        ScrollIntoView(*segment);
        Click(segment);
        Frame();
    }
    void OpenSettingsWindow() {
        if (!UI().SettingsPanel || !UI().SettingsPanel->activeInHierarchy()) UI().OpenSettingsPanel(false);
        Frame(3);
        ASSERT_TRUE(UI().SettingsPanelClass);
    }

    // Pixels of `frame` inside a band of screen rows (counted from the window's bottom, as the
    // UI's rectangles are), split by brightness: text and bright controls, and dark backdrop.
    struct Tally {
        int bright = 0, dark = 0;
    };
    static Tally Count(const Image& frame, float left, float right, float bottom, float top) {
        Tally t;
        for (int row = std::max(0, frame.height - int(top)); row < std::min(frame.height, frame.height - int(bottom)); ++row)
            for (int x = std::max(0, int(left)); x < std::min(frame.width, int(right)); ++x) {
                const uint8_t* p = frame.At(x, row);
                const int luma = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
                if (p[3] < 250) continue;  // not written by an opaque draw
                if (luma > 190) ++t.bright;
                if (luma < 70) ++t.dark;
            }
        return t;
    }
};

// The program takes the display's size at start; the frames it draws cover the whole window then
// and at every size the user drags the window to: the piece title at the top of the playback bar
// shows in the read-back frame's top rows, bright text on the bar's dark backdrop.
TEST_F(WindowFrames, EveryRowOfTheWindowIsDrawnAtAnySize) {
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(OpenSettingsWindow());
    SettingsPanelClass& frame = *UI().SettingsPanelClass;
    ASSERT_TRUE(frame.PieceLabel && frame.PlaybackControls->activeInHierarchy());
    for (auto [w, h] : {std::pair{0, 0}, std::pair{1920, 1080}, std::pair{1280, 720}}) {
        if (w > 0) {
            window_->SetFullscreen(false);
            Resize(w, h);
        }
        SCOPED_TRACE(std::to_string(window_->Width()) + " x " + std::to_string(window_->Height()));
        Canvas::ForceUpdateCanvases();
        const Image picture = Shot("window-top-" + std::to_string(window_->Width()));
        ASSERT_EQ(picture.width, window_->Width());
        ASSERT_EQ(picture.height, window_->Height());
        const Rect title = GetRect(frame.PieceLabel.Get())->WorldRect();
        ASSERT_GT(title.yMax(), picture.height - 30) << "the title stands in the top rows";
        const Tally t = Count(picture, title.x, title.xMax(), title.y, title.yMax());
        EXPECT_GT(t.bright, 50) << "the title's letters";
        EXPECT_GT(t.dark, int(title.width * title.height / 2)) << "the bar's backdrop";
    }
}

// The touch window puts its playback bar away while a tab shows (the player tab has its own
// transport): the tab takes the window from the tab bar down, and the band under the tab bar shows
// the tab's controls instead of an empty backdrop.
TEST_F(WindowFrames, TheTouchWindowsTabFillsTheWindowUnderItsTabBar) {
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(OpenSettingsWindow());
    ClickNamed("SettingsAdvancedTabButton");
    Frame(2);
    ClickSegment("UI Mode Control", 0);
    Frame(3);
    ASSERT_FALSE(scene->UseDesktopUI) << "the layout control chose the touch layout";
    ClickNamed("PlayerButton");
    Frame(60);  // the window's fade-in
    SettingsPanelClass& frame = *UI().SettingsPanelClass;
    ASSERT_TRUE(UI().SettingsPlayerTabPanel) << "the player tab opened";
    EXPECT_FALSE(frame.PlaybackControls->activeSelf());

    Canvas::ForceUpdateCanvases();
    const Image picture = Shot("window-touch-player");
    const Rect bar = GetRect(frame.NavigationPanel.Get())->WorldRect();
    const Rect tab = GetRect(UI().SettingsPlayerTabPanel.Get())->WorldRect();
    EXPECT_NEAR(tab.yMax(), bar.y, 1) << "the tab starts under the tab bar";
    // The band the playback bar would take (84 of the tab bar's 50 units high) shows the tab's
    // title and position slider.
    const float band = bar.height * 84 / 50;
    const Tally t = Count(picture, tab.x, tab.xMax(), bar.y - band, bar.y - 2);
    EXPECT_GT(t.bright, 400) << "the tab's controls in the band under the tab bar";

    // The tab bar shares its room so each tab keeps its word on one line ("Col" over "ors" before).
    for (const char* name : {"ColorButton", "VisualSettingsButton", "PiecesButton", "PlayerButton", "InputButton"}) {
        GameObject* button = FindShown(name);
        ASSERT_NE(button, nullptr) << name;
        Transform* text = button->transform()->Find(std::string(name) + "Text");
        ASSERT_NE(text, nullptr) << name;
        Handle<Label> label = text->gameObject()->GetComponent<Label>();
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->Layout().lineCount, 1) << name << " \"" << label->text << "\"";
    }
}

// The Create Video settings page stacks its shown rows at one height and one spacing; the volume
// boost row is one of them, and the room to spare stays below the Back button.
TEST_F(WindowFrames, TheCreateVideoSettingsRowsAreEven) {
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(OpenSettingsWindow());
    Click(UI().SettingsPanelClass->CreateVideoButton->gameObject());
    ASSERT_TRUE(UI().CreateVideo);
    ClickNamed("SettingsButton");
    Frame(3);
    CreateVideo& panel = *UI().CreateVideo;
    ASSERT_TRUE(panel.CreateVideoSettings->activeInHierarchy());
    Canvas::ForceUpdateCanvases();
    const Image picture = Shot("window-create-video-settings");

    std::vector<Rect> rows;
    for (Transform* child : panel.CreateVideoSettings->transform()->children())
        if (child->gameObject()->activeSelf()) rows.push_back(GetRect(child->gameObject())->WorldRect());
    ASSERT_GE(rows.size(), 10u);
    const Rect boost = GetRect(panel.VolumeBoostSlider->transform()->parent()->gameObject())->WorldRect();
    EXPECT_NEAR(boost.height, rows[0].height, 0.5f) << "the volume boost row";
    const float gap = rows[0].y - rows[1].yMax();
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_NEAR(rows[i].height, rows[0].height, 0.5f);
        EXPECT_NEAR(rows[i - 1].y - rows[i].yMax(), gap, 0.5f);
    }
    const Rect page = GetRect(panel.CreateVideoSettings.Get())->WorldRect();
    EXPECT_GT(rows.back().y - page.y, rows[0].height) << "the room to spare is below the last row";
    // The picture shows the Back button's label in the last row.
    const Tally t = Count(picture, rows.back().x, rows.back().xMax(), rows.back().y, rows.back().yMax());
    EXPECT_GT(t.bright, 20);
}

}  // namespace
