// The background panel of the desktop layout as a user meets it: its file chooser's Unassign File
// gives the settings window and its bar back, the visual tab's background type shows what the
// scene draws after the panel is closed, and the panel's hue box and the colour tab's swatch label
// read the same number.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ui/ui.h"
#include "support/drawn_controls.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/SettingsVisual.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

class BackgroundPanelJourney : public SceneHarness {
  protected:
    UIManager& ui() { return *UIManager::Instance; }
    void OpenBackgroundPanel() {
        ClickShown("VisualSettingsButton", 3);
        ASSERT_TRUE(ui().SettingsVisual);
        ClickShown("BackgroundSettingsButton", 3);
        ASSERT_TRUE(ui().DynamicSettingsPanelClass) << "the background panel opens";
    }
    void ClosePanelWithItsX() {
        GameObject* close = ShownInView("CloseButton");
        ASSERT_NE(close, nullptr);
        Click(close);
        Frame(5);
        ASSERT_FALSE(ui().DynamicSettingsPanelClass);
    }
    // The background type control as shown, once its highlight has come to rest.
    int ShownBackgroundType() {
        GameObject* go = ShownInView("BackgroundTypeControl");
        if (!go) return -1;
        auto control = go->GetComponent<SegmentedControl>();
        RunUntil([&] { return !control->highlightMoving; }, 5);
        Frame(2);
        return HighlightedSegment(*control);
    }
};

// With a picture assigned, Unassign File in the panel's chooser leaves the settings window, its
// playback bar and the panel shown, the row asking for a file.
TEST_F(BackgroundPanelJourney, UnassignFileKeepsTheSettingsWindowItsBarAndThePanelShown) {
    StartProgram();
    const std::filesystem::path folder = ui().backgroundFilesPath;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(TONELUME_FIXTURES) / "render/post_bloom_before.png",
                               folder / "sky.png", std::filesystem::copy_options::overwrite_existing);
    scene->BackgroundFile = "sky.png";
    OpenBackgroundPanel();
    GameObject* rowObject = ShownInView("Background File Name Button");
    ASSERT_NE(rowObject, nullptr);
    NameButtonControl& row = *rowObject->GetComponent<NameButtonControl>();
    EXPECT_EQ(row.ButtonText->text, "sky.png");
    Click(row.ButtonComponent->gameObject());
    Frame(3);
    ASSERT_TRUE(ui().ModalWindowScrollSelection) << "the chooser opens";
    ModalWindowScrollSelection& chooser = *ui().ModalWindowScrollSelection;
    ASSERT_EQ(chooser.modalWindowScrollerButton4Text->text, "Unassign File");
    Click(chooser.modalWindowScrollerButton4->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !ui().ModalWindowScrollSelectionPanel ||
                                      !ui().ModalWindowScrollSelectionPanel->activeInHierarchy(); }, 10))
        << "the chooser goes";
    Frame(3);
    KeepShot(ReadFrame(), "background-unassigned");
    EXPECT_EQ(scene->BackgroundFile, "");
    SettingsPanelClass& frame = *ui().SettingsPanelClass;
    EXPECT_TRUE(frame.gameObject()->activeInHierarchy()) << "the settings window is shown";
    EXPECT_TRUE(frame.PlaybackControls->activeInHierarchy()) << "the playback bar is shown";
    EXPECT_TRUE(frame.PlayButton->gameObject()->activeInHierarchy());
    GameObject* shownRow = FindShown("Background File Name Button");
    ASSERT_NE(shownRow, nullptr) << "the panel is shown";
    EXPECT_EQ(shownRow->GetComponent<NameButtonControl>()->ButtonText->text, "Click to Assign");
}

// The visual tab's background type shows what the scene draws, after the background panel was
// opened and closed and on every later visit.
TEST_F(BackgroundPanelJourney, TheBackgroundTypeShowsTheSceneColourAfterThePanelIsClosed) {
    StartProgram();
    ClickShown("VisualSettingsButton", 3);
    GameObject* type = ShownInView("BackgroundTypeControl");
    ASSERT_NE(type, nullptr);
    auto control = type->GetComponent<SegmentedControl>();
    for (int chosen : {1, 2, 0}) {
        SCOPED_TRACE(chosen);
        Click(control->segments.at(size_t(chosen))->gameObject());
        Frame(2);
        ASSERT_EQ(scene->BackgroundColorOn, chosen != 0);
        ClickShown("BackgroundSettingsButton", 3);
        ASSERT_TRUE(ui().DynamicSettingsPanelClass);
        ClosePanelWithItsX();
        EXPECT_EQ(ShownBackgroundType(), chosen) << "after the panel's X";
        ClickShown("PiecesButton", 3);
        ClickShown("VisualSettingsButton", 3);
        EXPECT_EQ(ShownBackgroundType(), chosen) << "on a later visit";
        type = ShownInView("BackgroundTypeControl");
        ASSERT_NE(type, nullptr);
        control = type->GetComponent<SegmentedControl>();
    }
}

// A hue typed into the background panel's hue box reads the same there and under the colour
// tab's background swatch.
TEST_F(BackgroundPanelJourney, TheHueBoxAndTheSwatchLabelReadTheSameHue) {
    StartProgram();
    scene->BackgroundColorOn = true;
    scene->BackgroundColor = Color::HSVToRGB(0.55f, 0.8f, 0.7f);
    OpenBackgroundPanel();
    for (const char* typed : {"17.6", "359.7"}) {
        SCOPED_TRACE(typed);
        if (!ui().DynamicSettingsPanelClass) OpenBackgroundPanel();
        GameObject* hueField = ShownInView("Hue Field");
        ASSERT_NE(hueField, nullptr);
        Click(hueField);
        Type(typed);
        Frame(2);
        hueField = FindShown("Hue Field");
        ASSERT_NE(hueField, nullptr);
        const std::string box = hueField->GetComponent<InputField>()->text();
        ClosePanelWithItsX();
        ClickShown("ColorButton", 3);
        GameObject* label = FindShown("ColorPreviewHueLabelBG");
        ASSERT_NE(label, nullptr) << "the colour tab shows the background swatch";
        EXPECT_EQ(label->GetComponent<Label>()->text, box);
    }
}

}  // namespace
