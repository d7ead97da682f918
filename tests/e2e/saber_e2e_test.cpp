// The real scene loads its default saber video from the packaged samples and draws the video's
// frame as a band over the top of the keys; switching the saber off takes the band away.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "app/BuildScene.h"
#include "app/DrawFrame.h"
#include "app/SceneSingleton.h"
#include "app/startup_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/image.h"
#include "platform/core/time.h"
#include "platform/media/video.h"
#include "platform/render/assets.h"
#include "platform/render/scene.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

class SaberEndToEnd : public StartupSceneTest {
  protected:
    void SetUp() override {
        StartupSceneTest::SetUp();
        RenderAssets::SetRoot(TONELUME_ASSETS);
        Time::UseManualClock(0);
        Engine::SetDrawHook([] { DrawFrame(*window_); });
    }
    void TearDown() override {
        Engine::SetDrawHook({});
        StartupSceneTest::TearDown();
    }
    void Frame() {
        now += kStep;
        Time::SetManualTime(now);
        Engine::RunFrame();
    }
    bool RunUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    static Image ReadWindow() {
        AsyncReadback readback;
        readback.Start(nullptr, window_->DrawableWidth(), window_->DrawableHeight());
        return readback.Collect();
    }
    // Window row (top first) of a height in the main camera's view.
    static int RowOf(float sceneY) {
        Camera* cam = SceneSingleton::Instance->mainCamera.Get();
        const Vector3 p = cam->WorldToScreenPoint({0, sceneY, 0});
        return window_->DrawableHeight() - 1 - static_cast<int>(std::lround(p.y));
    }

    double now = 0;
};

// Pixels of rows [top, bottom) that got brighter, and those that got darker, by more than 8 levels.
struct Changes {
    long brighter = 0, darker = 0;
};
Changes Compare(const Image& a, const Image& b, int top, int bottom) {
    Changes c;
    for (int y = std::max(top, 0); y < std::min(bottom, a.height); ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint8_t* p = a.At(x, y);
            const uint8_t* q = b.At(x, y);
            const int d = (p[0] + p[1] + p[2]) - (q[0] + q[1] + q[2]);
            c.brighter += d > 8 * 3;
            c.darker += d < -8 * 3;
        }
    return c;
}

TEST_F(SaberEndToEnd, TheDefaultSaberVideoIsDrawnOverTheTopOfTheKeys) {
    BuildScene();
    ASSERT_TRUE(RunUntil([] { return SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized; }));
    Handle<SceneSingleton> scene = SceneSingleton::Instance;
    Handle<KeyboardAnimation> keyboard = KeyboardAnimation::Instance;
    ASSERT_TRUE(scene->KeyboardSaberOn) << "the saber is on by default";
    EXPECT_EQ(scene->SaberVideoFile, "Saber Preset 4.mp4");
    ASSERT_TRUE(RunUntil([&] { return keyboard->saberVideoLoaded && !keyboard->loadingSaberVideo; }))
        << "the packaged saber video did not load";
    ASSERT_TRUE(keyboard->keyboardSaber && keyboard->keyboardSaber->activeInHierarchy());
    EXPECT_EQ(UIManager::Instance->keyboardSaber.Get(), keyboard->keyboardSaber.Get());
    // The welcome window of a first start covers the scene; the user enters the program.
    if (Handle<GameObject> enter = GameObject::Find("EnterAppButtonPanel"); enter && enter->activeInHierarchy())
        EventSystem::Current()->Click(enter.Get());
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_TRUE(keyboard->keyboardSaberPlayer && keyboard->keyboardSaberPlayer->isPlaying());

    // Both pictures of the same moment: the frame is drawn again without the clock moving.
    DrawFrame(*window_);
    const Image with = ReadWindow();
    if (const char* dump = std::getenv("TONELUME_SABER_PNG")) with.SavePNG(dump);
    const int top = RowOf(keyboard->keyboardTop);
    // The band straddles the keys' top edge.
    const int band = std::max(8, window_->DrawableHeight() / 40);

    scene->KeyboardSaberOn = false;
    keyboard->UpdateSaberProperties();
    DrawFrame(*window_);
    const Image without = ReadWindow();
    if (const char* dump = std::getenv("TONELUME_SABER_PNG")) without.SavePNG(std::string(dump) + ".off.png");
    const Changes edge = Compare(with, without, top - band, top + band);
    EXPECT_GT(edge.brighter, window_->DrawableWidth() / 4) << "the saber lights the keys' top edge (row " << top << ")";
    EXPECT_LT(edge.darker, edge.brighter / 10) << "it adds light rather than shade";
    const int high = window_->DrawableHeight() / 4;
    const Changes far = Compare(with, without, high - band, high + band);
    EXPECT_EQ(far.brighter + far.darker, 0) << "nothing changes far above the keys";
}

}  // namespace
