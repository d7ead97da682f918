#pragma once
// A data folder of the test program's own and a clean key-value store for the start-up tests; the
// packaged folder is the program's assets unless a test gives its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "app/SceneSingleton.h"
#include "support/scratch_folder.h"
#include "platform/devices/backend.h"
#include "platform/core/engine.h"
#include "platform/core/file_activation.h"
#include "platform/core/packaged_files.h"
#include "platform/core/prefs_store.h"
#include "platform/render/scene.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"

class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One data folder per test program: the key-value store keeps the first folder it sees. A
        // test that runs a program of its own as a second process hands it its folder.
        static const char* given = std::getenv("TONELUME_TEST_DATA_ROOT");
        static const std::filesystem::path root =
            given ? std::filesystem::path(given)
                  : std::filesystem::temp_directory_path() / ("tonelume-startup-" + std::to_string(::getpid()));
        // Gone as the program ends; a folder handed over is the handing program's.
        static bool removing = false;
        if (!given && !std::exchange(removing, true)) RemoveAtExit(root);
        data = root / "Tonelume";
        if (!given) std::filesystem::remove_all(data);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        unsetenv("TONELUME_PLATFORM");
        PrefsStore::Shared().DeleteAll();
        PackagedFiles::SetRoot(TONELUME_ASSETS);
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
    }
    void TearDown() override {
        Engine::Reset();
        BackendClient::WaitForFetches(true);
        BackendClient::SetTransport({});
        FileActivation::Clear();
        PackagedFiles::SetRoot({});
        unsetenv("TONELUME_PLATFORM");
        PrefsStore::Shared().DeleteAll();
        std::filesystem::remove_all(data);
    }

    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path data;
};

// The same with the program's window open: the whole scene draws its keyboard and notes into
// textures while it starts.
class StartupSceneTest : public StartupTest {
  protected:
    static void SetUpTestSuite() { OpenWindow(1280, 720); }
    static void TearDownTestSuite() { CloseWindow(); }
    // A suite whose scene wants another window size opens it in its own SetUpTestSuite.
    static void OpenWindow(int width, int height) { window_ = Window::Create("Tonelume", width, height).release(); }
    static void CloseWindow() {
        Engine::Reset();
        RenderPipeline::Shutdown();
        delete window_;
        window_ = nullptr;
    }
    static inline Window* window_ = nullptr;

    // Frames, a millisecond apart, until the scene is initialised; the platform services it waits
    // for work in real time.
    static void RunUntilInitialized() {
        const auto start = std::chrono::steady_clock::now();
        while (!(SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
            Engine::RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};
