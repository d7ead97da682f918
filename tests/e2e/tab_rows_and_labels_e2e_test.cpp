// The input tab's camera list answers a tap on a row, and the player tab's playback bar follows the
// piece while it plays, as a user meets them in the settings window.

#include <gtest/gtest.h>

#include "library/SettingsPlayer.h"
#include "platform/devices/camera.h"
#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "ui/settings_panels/tabs/SettingsInput.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/TonelumeScrollerController.h"

namespace {

// Both tests run with the camera test pattern forced on. It is switched on only after the harness
// is set up and off again before the harness is torn down, so the static switch does not carry
// over into later tests.
class TabRowsJourney : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        CameraDevice::ForceTestPattern(true);
    }
    void TearDown() override {
        CameraDevice::ForceTestPattern(false);
        SceneHarness::TearDown();
    }
    // Gives null while the list has no scroller or the scroller has no cell for the row, so a test
    // can poll it frame by frame before clicking.
    static GameObject* Cell(const TonelumeScrollerController& list, int row) {
        ListViewCell* cell = list.myScroller ? list.myScroller->GetCellViewAtDataIndex(row) : nullptr;
        return cell ? cell->gameObject() : nullptr;
    }
};

TEST_F(TabRowsJourney, ATapOnACameraRowSelectsThatCamera) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    scene->CameraFramework = "DeviceCamera";
    hub->UpdateVideoInputs();
    Click(ui->SettingsPanelClass->InputButton->gameObject());
    ASSERT_TRUE(ui->SettingsInput);
    SettingsInput& tab = *ui->SettingsInput;
    ASSERT_TRUE(RunUntil([&] { return Cell(*tab.VideoInputScrollerController, 0) != nullptr; }, 10))
        << "the tab lists the camera";
    // Clearing the selection first means the 0 expected below has to come from the click, not from
    // a camera that was already selected.
    hub->selectedVideoInput = -1;
    Click(Cell(*tab.VideoInputScrollerController, 0));
    EXPECT_EQ(hub->selectedVideoInput, 0);
}

TEST_F(TabRowsJourney, ThePlayerTabsPlaybackBarFollowsThePiece) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    Click(ui->SettingsPanelClass->PlayerButton->gameObject());
    ASSERT_TRUE(ui->SettingsPlayer);
    SettingsPlayer& tab = *ui->SettingsPlayer;
    ASSERT_TRUE(RunUntil([&] { return hub->MIDILoaded; }, 20));
    Frame(2);
    EXPECT_EQ(tab.TimePlayedLabelPlayer->text, "0:00");

    Click(tab.PlayButtonPlayer->gameObject());
    // Waiting until 1.2 s takes the piece past a whole second, so a label stuck at 0:00 cannot
    // match.
    ASSERT_TRUE(RunUntil([&] { return scene->playing && hub->trackTime > 1.2f; }, 20)) << "the piece plays";
    Frame();
    EXPECT_EQ(tab.TimePlayedLabelPlayer->text, UIManager::TimeToMinutesSeconds(hub->trackTime));
    // The difference is taken before formatting: at 1.2 s of a 60 s piece, 58.8 s is what gets
    // converted.
    EXPECT_EQ(tab.TimeLeftLabelPlayer->text, "-" + UIManager::TimeToMinutesSeconds(hub->trackLength - hub->trackTime));
    EXPECT_GT(tab.PlaybackSliderPlayer->value(), 0);
    Click(tab.PlayButtonPlayer->gameObject());
}

}  // namespace
