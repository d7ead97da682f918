// The real scene as the program starts it: once the welcome closes, the settings window stands
// beside the visualisation with its playback bar, and a click on its play button plays the piece;
// the player tab's bar follows it too.

#include <gtest/gtest.h>

#include "support/scene_harness.h"
#include "platform/ui/ui.h"
#include "library/SettingsPlayer.h"
#include "playback/MIDIControl.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"

namespace {

using SettingsWindowScene = SceneHarness;

TEST_F(SettingsWindowScene, AClickOnThePlayButtonPlaysThePiece) {
    BuildScene();
    ASSERT_TRUE(RunUntil([] { return SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized; }));
    Handle<SceneSingleton> scene = SceneSingleton::Instance;
    Handle<UIManager> ui = UIManager::Instance;
    ASSERT_TRUE(ui->playButtonSprite && ui->pauseButtonSprite);
    if (ui->HelpClass) ui->CloseHelp();
    for (int i = 0; i < 60; ++i) Frame();

    ASSERT_TRUE(ui->SettingsPanel) << "closing the welcome brings up the settings window";
    EXPECT_TRUE(ui->SettingsPanel->activeInHierarchy());
    SettingsPanelClass& frame = *ui->SettingsPanelClass;
    EXPECT_TRUE(frame.PlaybackControls->activeInHierarchy());
    EXPECT_EQ(frame.PieceLabel->text, scene->Title);
    Handle<MIDIControl> hub = MIDIControl::Instance;
    ASSERT_TRUE(RunUntil([&] { return !hub->loading && hub->MIDILoaded; }));
    ASSERT_FALSE(scene->playing);

    EventSystem* es = &Events();
    es->Click(frame.PlayButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->playing; })) << "the click starts the piece";
    const float started = hub->trackTime;
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_GT(hub->trackTime, started + 1) << "the track time runs";
    EXPECT_EQ(frame.PlayButton->targetGraphic.As<UIImage>()->sprite, ui->pauseButtonSprite);
    EXPECT_GT(frame.PlaybackSlider->value(), 0) << "the position follows the track";
    EXPECT_NE(frame.TimePlayedLabel->text, "0:00");

    // A second click stops it.
    es->Click(frame.PlayButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !scene->playing; }));
    Frame();
    EXPECT_EQ(frame.PlayButton->targetGraphic.As<UIImage>()->sprite, ui->playButtonSprite);
}

// The player tab's own playback bar follows the piece while it plays.
TEST_F(SettingsWindowScene, ThePlayerTabsPlaybackBarFollowsThePiece) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    Click(ui->SettingsPanelClass->PlayerButton->gameObject());
    ASSERT_TRUE(ui->SettingsPlayer);
    SettingsPlayer& tab = *ui->SettingsPlayer;
    ASSERT_TRUE(RunUntil([&] { return hub->MIDILoaded; }, 20));
    Frame(2);
    EXPECT_EQ(tab.TimePlayedLabelPlayer->text, "0:00");

    Click(tab.PlayButtonPlayer->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->playing && hub->trackTime > 1.2f; }, 20)) << "the piece plays";
    Frame();
    EXPECT_EQ(tab.TimePlayedLabelPlayer->text, UIManager::TimeToMinutesSeconds(hub->trackTime));
    EXPECT_EQ(tab.TimeLeftLabelPlayer->text, "-" + UIManager::TimeToMinutesSeconds(hub->trackLength - hub->trackTime));
    EXPECT_GT(tab.PlaybackSliderPlayer->value(), 0);
    Click(tab.PlayButtonPlayer->gameObject());
}

}  // namespace
