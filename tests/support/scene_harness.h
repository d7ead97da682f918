#pragma once
// One harness for tests that start the real scene headless: the program's window (offscreen), a
// fresh data folder, the scene built as main.cpp builds it and drawn through the program's own frame
// drawing, frames on a manual clock, a read-back of the last frame, and input that reaches the UI
// through its event system as a user's would. After each step (a start, a click, a drag, a key, a
// wait that ended) the checks of what holds after any step run (support/step_checks.h).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/BuildScene.h"
#include "app/DrawFrame.h"
#include "app/SceneSingleton.h"
#include "library/TonelumePiece.h"
#include "platform/core/engine.h"
#include "platform/core/image.h"
#include "platform/core/prefs_store.h"
#include "platform/core/time.h"
#include "platform/devices/input.h"
#include "platform/render/assets.h"
#include "platform/render/texture.h"
#include "platform/ui/events.h"
#include "playback/MIDIControl.h"
#include "support/scroll_into_view.h"
#include "support/startup_fixture.h"
#include "support/step_checks.h"
#include "ui/shell/UIManager.h"

class SceneHarness : public StartupSceneTest {
  protected:
    static constexpr double kFrameStep = 1.0 / 60.0;

    void SetUp() override {
        StartupSceneTest::SetUp();
        RenderAssets::SetRoot(TONELUME_ASSETS);
        now = 0;
        Time::UseManualClock(0);
    }
    void TearDown() override {
        Engine::SetDrawHook({});
        StartupSceneTest::TearDown();
    }

    // One frame, `frameStep` later on the manual clock, as the program's loop runs it: input
    // injected before it is seen by that frame only, as the window's poll would start the next.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            if (clockStepsItself) {
                Engine::RunFrame();
                Input::BeginFrame();
                now = Time::unscaledTime();
            } else {
                FrameAt(now + frameStep);
            }
        }
    }
    void Frame(double) = delete;  // a time goes to FrameAt
    // One frame whose clock reads `seconds`.
    void FrameAt(double seconds) {
        now = seconds;
        Time::SetManualTime(seconds);
        Engine::RunFrame();
        Input::BeginFrame();
    }
    // Frames `step` apart (`frameStep` when not given) for `seconds` of clock.
    void RunFor(double seconds, double step = -1) {
        if (step < 0) step = frameStep;
        const double end = now + seconds;
        while (now + step <= end + 1e-9) FrameAt(now + step);
    }
    // Every frame, the harness's and those the program or a test runs by itself, `step` later: for
    // fixtures that call Engine::RunFrame directly.
    void StepClockEveryFrame(double step) {
        frameStep = step;
        clockStepsItself = true;
        Time::UseManualClock(step);
    }
    // Frames until `done`, within `seconds` of real time (`runLimit` when not given; the platform's
    // workers load SoundFonts, files and videos meanwhile).
    bool RunUntil(const std::function<bool()>& done, double seconds = -1) {
        const auto limit = std::chrono::steady_clock::now() +
                           std::chrono::duration<double>(seconds < 0 ? runLimit : seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        CheckStep("a wait");
        return true;
    }
    // The same with frames `step` apart.
    bool RunUntil(const std::function<bool()>& done, double step, double seconds) {
        const double kept = frameStep;
        frameStep = step;
        const bool ok = RunUntil(done, seconds);
        frameStep = kept;
        return ok;
    }

    // The program as a user meets it: started, the welcome closed, the selected piece loaded.
    void StartProgram(bool closeWelcome = true) {
        BuildScene();
        ASSERT_TRUE(RunUntil([] { return SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized; }))
            << "start-up did not finish";
        scene = SceneSingleton::Instance;
        hub = MIDIControl::Instance;
        if (closeWelcome && scene->UIManager->HelpClass) scene->UIManager->CloseHelp();
        ASSERT_TRUE(RunUntil([this] { return !hub->loading; })) << "the piece did not load";
        Frame();
        CheckStep("the start");
    }

    // A piece of the user's own made the current one and loaded: a copy of the sample prelude in
    // the MIDI folder, "My Prelude.mid", titled "My Prelude". `path` is the copy's path.
    void OpenOwnPrelude(std::string& path) {
        const ::UIManager& ui = *scene->UIManager;
        const std::string name = "My Prelude.mid";
        path = ui.MIDIFilesPath + name;
        std::filesystem::create_directories(ui.MIDIFilesDirectory);
        std::filesystem::copy_file(ui.sampleMIDIFilesPath + "Bach - Prelude in C Major.mid", path,
                                   std::filesystem::copy_options::overwrite_existing);
        OpenOwnPiece(name, "My Prelude");
    }
    // A file of the MIDI folder made the current piece, titled `title`, and loaded.
    void OpenOwnPiece(const std::string& fileName, const std::string& title) {
        TonelumePiece piece;
        piece.Title = title;
        piece.MIDIFile = fileName;
        scene->piecesList.push_back(piece);
        const int index = static_cast<int>(scene->piecesList.size()) - 1;
        scene->StartCoroutine(scene->ChangePieceTo(index, false));
        ASSERT_TRUE(RunUntil([&] { return scene->selectedPieceIndex == index && !hub->loading && hub->MIDILoaded; }))
            << "the piece did not load";
    }

    // As the program ends (everything destroyed, the key-value store written) and starts again on
    // the same data folder.
    void RestartProgram() {
        Engine::Shutdown();
        Engine::Reset();
        PrefsStore::Shared().Reload();  // what the next run reads is what is on disk
        now = 0;
        Time::UseManualClock(0);
        StartProgram();
    }

    // Frames draw the window as the program's loop does; off by default, since most journeys only
    // look at pixels now and then and drawing is most of a headless frame's cost.
    static void DrawEveryFrame(bool on) {
        if (on)
            Engine::SetDrawHook([] { DrawFrame(*window_); });
        else
            Engine::SetDrawHook({});
    }
    // The picture of the scene as it stands, drawn now, top row first.
    static Image ReadFrame() {
        DrawFrame(*window_);
        return ReadWindow();
    }
    // The picture the window holds, as the last draw left it.
    static Image ReadWindow() {
        AsyncReadback readback;
        readback.Start(nullptr, window_->DrawableWidth(), window_->DrawableHeight());
        return readback.Collect();
    }

    // Input through the UI event system, then a frame so the scene answers as it would.
    static EventSystem& Events() {
        EventSystem& es = *EventSystem::Get();
        es.readMouse = false;  // the synthetic pointer, not the window's idle mouse, drives the UI
        return es;
    }
    void Click(GameObject* go) {
        ASSERT_NE(go, nullptr);
        const std::string name = go->name;
        Events().Click(go);
        Frame();
        CheckStep("a click on \"" + name + "\"");
    }
    // The shown object of that name or path, scrolled into view and clicked.
    void ClickShown(const std::string& path, int settleFrames = 1) {
        GameObject* go = ShownInView(path);
        ASSERT_NE(go, nullptr) << "no shown object " << path;
        Events().Click(go);
        Frame();
        Frame(settleFrames);
        CheckStep("a click on \"" + path + "\"");
    }
    void ClickAt(Vector2 point, int button = 0) {
        Events().PointerDown(point, button);
        Events().PointerUp(point, button);
        Frame();
        CheckStep("a click at " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    void Drag(Vector2 from, Vector2 to, int steps = 8) {
        Events().Drag(from, to, steps);
        Frame();
        CheckStep("a drag");
    }
    void Scroll(Vector2 at, Vector2 delta) {
        Events().Scroll(at, delta);
        Frame();
        CheckStep("a scroll");
    }
    // Text typed into the selected field, then Enter when `submit`.
    void Type(const std::string& text, bool submit = true) {
        Input::InjectText(text);
        Frame();
        if (submit) PressKey(KeyCode::Return);
        else CheckStep("typing \"" + text + "\"");
    }
    void PressKey(KeyCode key) {
        Input::InjectKey(key, true);
        Frame();
        Input::InjectKey(key, false);
        Frame();
        CheckStep("a key press");
    }
    // The window takes a new size, as a user's drag of its corner leaves it.
    void Resize(int width, int height, int settleFrames = 3) {
        // The headless display is smaller than the sizes some journeys lay out: such a size stands
        // for a larger screen, which the work-area check cannot see.
        if (step_checks::LargerThanWorkArea(width, height)) stepChecks.Waive(StepChecks::WindowFits);
        // A window that would reach past the screen's edge is moved in first, as a user would.
        step_checks::MoveInsideWorkArea(width, height);
        window_->SetSize(width, height);
        window_->PollEvents();
        Frame(settleFrames);
        CheckStep("a resize to " + std::to_string(width) + "x" + std::to_string(height));
    }

    // What holds after any step, checked now; `step` names it in a failure.
    void CheckStep(const std::string& step) { stepChecks.After(step, data); }
    StepChecks stepChecks;

    double now = 0;
    double frameStep = kFrameStep;
    bool clockStepsItself = false;
    double runLimit = 60;  // seconds of real time RunUntil waits by default
    Handle<SceneSingleton> scene;
    Handle<MIDIControl> hub;
};
