// Screenshots: the main camera's picture with the settings UI over it, at the window's pixel size,
// written as a JPG to the library folder "Screenshots" at the end of the frame.

#include <filesystem>

#include "app/SceneSingleton.h"
#include "platform/core/image.h"
#include "platform/core/log.h"
#include "platform/devices/input.h"
#include "platform/devices/window.h"
#include "platform/render/scene.h"
#include "platform/render/texture.h"
#include "platform/ui/draw.h"
#include "ui/shell/UIManager.h"

std::string UIManager::ScreenshotFilename(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[64];
    // The short date and long time of the C locale: month/day/year, 24-hour clock.
    std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M:%S", &local);
    std::string name = std::string("Screenshot ") + stamp;
    for (char& c : name) {
        if (c == '/') c = '-';
        else if (c == ':') c = ' ';
    }
    return name + ".jpg";
}

namespace {
// Gives the main camera its own target back however the capture ends.
struct CameraTarget {
    Camera* camera;
    std::shared_ptr<RenderTexture> before;
    ~CameraTarget() {
        if (camera) camera->targetTexture = before;
    }
};
}  // namespace

void UIManager::CheckScreenshotKey() {
    const ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    if (!Input::GetKeyDown(KeyCode::F12) || (scene && scene->isCreatingVideo)) return;
    StartCoroutine(TakeScreenshot());
}

Routine UIManager::TakeScreenshot() {
    const std::string screenshotFilename =
        ScreenshotFilename(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    co_await EndOfFrame();

    const auto now = std::chrono::system_clock::now();
    if (!(now > LastScreenshotTime + std::chrono::milliseconds(330))) co_return;
    Window* window = Window::Main();
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    if (!window || !scene) co_return;
    const int width = window->DrawableWidth(), height = window->DrawableHeight();
    if (width <= 0 || height <= 0) co_return;
    screenshotRenderTexture = RenderTexture::Create(width, height, 24);
    Log("Capture - ", screenshotFilename);
    LastScreenshotTime = now;
    try {
        if (Camera* camera = scene->mainCamera.Get()) {
            CameraTarget restore{camera, camera->targetTexture};
            camera->targetTexture = screenshotRenderTexture;
            camera->Render();
        }
        // The settings UI over the scene, as the window shows it.
        UIRenderer::DrawCanvases(screenshotRenderTexture.get(), width, height);
        screenshotImage = std::make_shared<Image>(screenshotRenderTexture->ReadPixels());
        std::filesystem::create_directories(screenshotsPath);
        screenshotImage->SaveJPG((std::filesystem::path(screenshotsPath) / screenshotFilename).string(), 100);
    } catch (const std::exception& e) {
        Log("TakeScreenshot Failed - ", e.what());
    }
}
