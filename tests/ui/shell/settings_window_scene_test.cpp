// The real scene as the program starts it: once the welcome closes, the settings window stands
// beside the visualisation with its playback bar, and a click on its play button plays the piece.

#include <gtest/gtest.h>

#include "support/scene_harness.h"
#include "platform/ui/ui.h"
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

}  // namespace
