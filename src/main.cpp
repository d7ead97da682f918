// Starts the window, builds the scene and runs frames until the window closes.
//   tonelume [--frames N] [FILE...]
//     N > 0: stop after N frames (headless smoke runs)
//     FILE: files opened with the program, handed over once the scene is initialised

#include <charconv>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/BuildScene.h"
#include "app/FrameLoop.h"
#include "app/SceneSingleton.h"
#include "platform/devices/backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/device.h"
#include "platform/devices/window.h"

namespace {
bool ParseArguments(int argc, char** argv, long& frames, std::vector<std::string>& files) {
    frames = 0;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg != "--frames" || i + 1 >= argc) return false;
        std::string_view n = argv[++i];
        auto r = std::from_chars(n.data(), n.data() + n.size(), frames);
        if (r.ec != std::errc{} || r.ptr != n.data() + n.size() || frames < 0) return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    long frameLimit = 0;
    std::vector<std::string> openedFiles;
    if (!ParseArguments(argc, argv, frameLimit, openedFiles)) {
        Log("Usage: tonelume [--frames N] [FILE...]");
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
    RunFrameLoop(*window, frameLimit, std::move(openedFiles));

    Engine::Shutdown();
    BackendClient::WaitForFetches(true);
    GraphicsDevice::Shutdown();
    return 0;
}
