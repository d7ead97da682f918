// A user presses F12 in the window: the view with the settings UI over it is saved as a JPG of the
// window's size in the library's Screenshots folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/core/image.h"
#include "platform/devices/input.h"
#include "support/scene_harness.h"

namespace {

class ScreenshotKey : public SceneHarness {};

TEST_F(ScreenshotKey, F12SavesTheWindowInTheScreenshotsFolder) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    UIManager& ui = *scene->UIManager;
    std::error_code ec;
    std::filesystem::remove_all(ui.screenshotsPath, ec);
    auto files = [&] {
        std::vector<std::filesystem::path> found;
        if (std::filesystem::is_directory(ui.screenshotsPath))
            for (const auto& e : std::filesystem::directory_iterator(ui.screenshotsPath)) found.push_back(e.path());
        return found;
    };
    Frame(3);
    EXPECT_TRUE(files().empty()) << "nothing is captured unasked";

    PressKey(KeyCode::F12);
    const std::vector<std::filesystem::path> saved = files();
    ASSERT_EQ(saved.size(), 1u) << "one picture for one press";
    EXPECT_EQ(saved[0].filename().string().rfind("Screenshot ", 0), 0u);
    EXPECT_EQ(saved[0].extension(), ".jpg");
    const Image picture = Image::LoadFile(saved[0].string());
    EXPECT_EQ(picture.width, window_->DrawableWidth());
    EXPECT_EQ(picture.height, window_->DrawableHeight());

    // Another key starts none.
    std::filesystem::remove(saved[0]);
    ui.LastScreenshotTime = {};
    PressKey(KeyCode::F11);
    EXPECT_TRUE(files().empty());
}

}  // namespace
