/*
 * Builds the application scene and checks the managers reached through their static Instance
 * members: that they exist, refer to one another, and survive both a second build and a scene
 * load. Those instances outlast a single test, so the fixture resets the engine before and after
 * each one. A manual clock with a step of a sixtieth of a second keeps frames independent of real
 * time.
 */
#include <gtest/gtest.h>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "playback/LiveCamera.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/BarAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {

class MainSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
    }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(MainSceneTest, EveryManagerIsTheInstanceOfItsClassWiredToTheOthers) {
    BuildScene();
    ASSERT_TRUE(SceneSingleton::Instance);
    EXPECT_TRUE(Preferences::Instance);
    EXPECT_TRUE(MIDIControl::Instance);
    EXPECT_TRUE(NoteAnimation::Instance);
    EXPECT_TRUE(KeyboardAnimation::Instance);
    EXPECT_TRUE(ParticleAnimation::Instance);
    EXPECT_TRUE(BarAnimation::Instance);
    EXPECT_TRUE(Background::Instance);
    EXPECT_TRUE(UIManager::Instance);
    EXPECT_TRUE(NoteOperations::Instance);
    EXPECT_TRUE(LiveCamera::Instance);
    EXPECT_EQ(SceneSingleton::Instance->MIDIControl, MIDIControl::Instance);
    EXPECT_EQ(SceneSingleton::Instance->UIManager, UIManager::Instance);
    EXPECT_EQ(Preferences::Instance->SceneSingleton, SceneSingleton::Instance);
    EXPECT_TRUE(GameObject::Find("MIDIControl"));
    // Nothing is expected after these frames; the wired managers only have to get through them.
    for (int i = 0; i < 3; ++i) Engine::RunFrame();
}

TEST_F(MainSceneTest, ASecondSceneBuildLeavesTheFirstManagers) {
    BuildScene();
    auto midi = MIDIControl::Instance;
    auto ui = UIManager::Instance;
    std::size_t roots = RootObjects().size();
    BuildScene();
    // The roots are counted after a frame, so copies that remove themselves by then do not count.
    Engine::RunFrame();
    EXPECT_EQ(MIDIControl::Instance, midi);
    EXPECT_EQ(UIManager::Instance, ui);
    EXPECT_EQ(RootObjects().size(), roots) << "the copies destroyed their own objects";
}

TEST_F(MainSceneTest, ManagersOutliveASceneLoad) {
    BuildScene();
    auto scene = SceneSingleton::Instance;
    LoadScene(nullptr);
    // This reference was taken before the load, so it tests the same object and not a replacement.
    EXPECT_TRUE(scene);
    EXPECT_TRUE(MIDIControl::Instance);
}

}  // namespace
