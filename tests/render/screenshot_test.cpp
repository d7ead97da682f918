// Screenshots of the running scene: the picture has the window's pixel size and lands in the
// Screenshots folder under its time-stamped name; captures closer than 330 ms are refused.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "app/BuildScene.h"
#include "app/DrawFrame.h"
#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/core/image.h"
#include "platform/core/time.h"
#include "platform/render/assets.h"
#include "support/scene_harness.h"
#include "ui/shell/UIManager.h"

namespace {

class Screenshots : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        DrawEveryFrame(true);
    }
    std::vector<std::filesystem::path> Files(const std::string& folder) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(folder))
            for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
        return files;
    }
};

TEST(ScreenshotName, SlashesAndColonsOfTheDateAndTimeLeaveTheName) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 25;
    t.tm_hour = 13;
    t.tm_min = 4;
    t.tm_sec = 5;
    t.tm_isdst = -1;
    EXPECT_EQ(UIManager::ScreenshotFilename(std::mktime(&t)), "Screenshot 12-25-2026 13 04 05.jpg");
}

TEST_F(Screenshots, ACaptureWritesTheWindowAndOneTooSoonIsRefused) {
    BuildScene();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!(SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized) &&
           std::chrono::steady_clock::now() < limit)
        Frame();
    ASSERT_TRUE(SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized);
    UIManager& ui = *UIManager::Instance;
    ASSERT_FALSE(ui.screenshotsPath.empty());
    for (const auto& f : Files(ui.screenshotsPath)) std::filesystem::remove(f);

    // Two started in the same frame write one file, of the window's size.
    ui.StartCoroutine(ui.TakeScreenshot());
    ui.StartCoroutine(ui.TakeScreenshot());
    Frame();
    std::vector<std::filesystem::path> files = Files(ui.screenshotsPath);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("Screenshot ", 0), 0u);
    EXPECT_EQ(files[0].extension(), ".jpg");
    const Image picture = Image::LoadFile(files[0].string());
    EXPECT_EQ(picture.width, window_->DrawableWidth());
    EXPECT_EQ(picture.height, window_->DrawableHeight());
    std::filesystem::remove(files[0]);

    // Inside the interval after the last capture: refused (the last capture is stamped ahead, so
    // the frame's own duration cannot carry the capture past the interval); well after it: taken.
    ui.LastScreenshotTime = std::chrono::system_clock::now() + std::chrono::seconds(5);
    ui.StartCoroutine(ui.TakeScreenshot());
    Frame();
    EXPECT_TRUE(Files(ui.screenshotsPath).empty()) << "too soon after the last capture";
    ui.LastScreenshotTime = std::chrono::system_clock::now() - std::chrono::milliseconds(400);
    ui.StartCoroutine(ui.TakeScreenshot());
    Frame();
    EXPECT_EQ(Files(ui.screenshotsPath).size(), 1u);
    // The main camera draws to the window again.
    EXPECT_EQ(SceneSingleton::Instance->mainCamera->targetTexture, nullptr);
}

}  // namespace
