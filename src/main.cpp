// Starts the window, builds the scene and runs frames until the window closes.
//   tonelume [--frames N]   N > 0: stop after N frames (headless smoke runs)

#include <charconv>
#include <cstring>
#include <exception>
#include <string_view>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render_device.h"
#include "platform/time.h"
#include "platform/ui_draw.h"
#include "platform/window.h"

namespace {
bool ParseFrames(int argc, char** argv, long& frames) {
    frames = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg != "--frames") continue;
        if (i + 1 >= argc) return false;
        std::string_view n = argv[++i];
        auto r = std::from_chars(n.data(), n.data() + n.size(), frames);
        if (r.ec != std::errc{} || r.ptr != n.data() + n.size() || frames < 0) return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    long frameLimit = 0;
    if (!ParseFrames(argc, argv, frameLimit)) {
        Log("Usage: tonelume [--frames N]");
        return 2;
    }
    std::unique_ptr<Window> window;
    try {
        window = Window::Create("Tonelume", 1280, 720);
    } catch (const std::exception& e) {
        Log("Could not open the window: ", e.what());
        return 1;
    }

    BuildScene();
    Engine::SetDrawHook([&window] {
        RenderView view;
        view.width = window->DrawableWidth();
        view.height = window->DrawableHeight();
        if (SceneSingleton::Instance) view.background = SceneSingleton::Instance->BackgroundColor;
        DrawList nothing;
        GraphicsDevice::Execute(view, nothing);
        // The settings canvas and its windows over the finished scene.
        UIRenderer::DrawCanvases();
    });

    int refresh = Window::GetScreen().refreshRate;
    int swapInterval = -2;  // not applied yet
    for (long frame = 0; frameLimit == 0 || frame < frameLimit; ++frame) {
        if (window->PollEvents().quit || Engine::quitRequested()) break;
        Engine::RunFrame();
        if (int wanted = Time::vSyncCount() > 0 ? 1 : 0; wanted != swapInterval) {
            window->SetSwapInterval(wanted);
            swapInterval = wanted;
        }
        window->Swap();
        Engine::PaceFrame(refresh > 0 ? refresh : 60);
    }

    Engine::Shutdown();
    GraphicsDevice::Shutdown();
    return 0;
}
