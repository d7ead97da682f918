// Starts the window, builds the scene and runs frames until the window closes.
//   tonelume [--frames N] [FILE...]
//     N > 0: stop after N frames (headless smoke runs)
//     FILE: files opened with the program, handed over once the scene is initialised
//   tonelume --help | --version

#include <charconv>
#include <cstdio>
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
#include "platform/render/assets.h"
#include "platform/render/device.h"
#include "platform/devices/window.h"

namespace {
const char* const kUsage =
    "Usage: tonelume [--frames N] [FILE...]\n"
    "Plays MIDI pieces as falling notes onto a lit piano keyboard, and renders them to video.\n"
    "\n"
    "  FILE        a MIDI file, a Tonelume piece (.tonelume) or settings file (.tlsettings) to open\n"
    "  --frames N  stop after N frames (0, the default: run until the window closes)\n"
    "  --help      print this help and exit\n"
    "  --version   print the version and exit\n";

enum class Parsed { Run, Help, Version, Wrong };

// `error` gets the one-line reason of a wrong command line.
Parsed ParseArguments(int argc, char** argv, long& frames, std::vector<std::string>& files, std::string& error) {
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
        } else if (arg == "--help" || arg == "-h") {
            return Parsed::Help;
        } else if (arg == "--version") {
            return Parsed::Version;
        } else if (arg == "--frames") {
            if (i + 1 >= argc) {
                error = "--frames needs a number of frames";
                return Parsed::Wrong;
            }
            std::string_view n = argv[++i];
            auto r = std::from_chars(n.data(), n.data() + n.size(), frames);
            if (r.ec != std::errc{} || r.ptr != n.data() + n.size() || frames < 0) {
                error = "--frames needs a number of frames, not '" + std::string(n) + "'";
                return Parsed::Wrong;
            }
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return Parsed::Wrong;
        }
    }
    return Parsed::Run;
}
}  // namespace

int main(int argc, char** argv) {
    long frameLimit = 0;
    std::vector<std::string> openedFiles;
    std::string error;
    switch (ParseArguments(argc, argv, frameLimit, openedFiles, error)) {
        case Parsed::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case Parsed::Version:
            std::printf("tonelume %s\n", TONELUME_VERSION);
            return 0;
        case Parsed::Wrong:
            std::fprintf(stderr, "tonelume: %s\n%s", error.c_str(), kUsage);
            return 2;
        case Parsed::Run:
            break;
    }
    // Without its shaders nothing can be drawn: say so rather than open a window that can't.
    if (const std::string missing = RenderAssets::MissingReason(); !missing.empty()) {
        std::fprintf(stderr, "tonelume: %s\n", missing.c_str());
        if (frameLimit == 0) Window::ShowStartError("Tonelume Cannot Start", missing);  // smoke runs have nobody to click it
        return 1;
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
