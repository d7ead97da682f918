// What the program costs while nothing happens: the program started as main.cpp starts it (its
// window takes the display's size), left alone on the real clock through its own frame loop on
// each still screen. Reports the processor cores in use (process CPU time over wall time), the
// loop's frames a second ("frames/s"), the pictures it drew a second ("drawn/s"), those of them
// drawn anew only where what moved lies ("band/s") and the parts of those copied from the same
// drawn before ("again/s"), and the resident set at the end ("rss_mb").
//
//   BM_IdleWelcomeScreen                the welcome of a first start, the default look (the saber
//                                       band's and the note texture's looping videos on)
//   BM_WelcomeScreenDrawnEveryFrame     the same with a picture forced every frame, for comparison
//   BM_IdleWelcomeScreen{SaberOnly,Still}  the note texture's video off; then the saber off too
//   BM_IdlePausedWithSettingsSaberOnly  after the welcome's Enter (clicked through the UI
//                                       events), the piece paused and the settings window open
//   BM_IdleModalAlert{SaberOnly,Still}  a modal alert over that screen
//   BM_IdlePausedWithSettingsStill      the alert closed again
//   BM_WindowIdlePausedAfterPlaying     in the window only: the default look, Play clicked, the
//                                       sample piece played 5 s, Play clicked again to pause, and
//                                       the 20 s after the pause measured (the keys sounding at
//                                       the pause throw their sparks)
//   BM_Window...                        the same screens in the program's window on the X display
//                                       (DISPLAY), opened as main.cpp opens it at the display's
//                                       size, where what a swap keeps and shows is the display's;
//                                       with the paused main screen in the default look besides
//                                       (BM_WindowIdlePausedWithSettings). Skipped without one.
// The cases run in this order, each from the screen the one before left; a filter that runs a
// later case alone reaches its screen the same way. The window cases start the program anew.
//
// Run with SDL_VIDEODRIVER=offscreen and XDG_DATA_HOME set to a scratch folder; under an X server
// (xvfb-run -s "-screen 0 1920x1080x24") for the window cases.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "app/BuildScene.h"
#include "app/FrameLoop.h"
#include "app/SceneSingleton.h"
#include "bench_env.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/devices/backend.h"
#include "platform/devices/window.h"
#include "platform/render/scene.h"
#include "platform/ui/events.h"
#include "platform/ui/selectable.h"
#include "playback/MIDIControl.h"
#include "process_cpu.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

using bench::Clock;

// The loop until `done` answers true or `limit` passed.
void RunLoopUntil(Window& window, const std::function<bool()>& done, double limit = 60) {
    const auto started = Clock::now();
    RunFrameLoop(window, 0, {}, [&] {
        return done() || Clock::now() - started > std::chrono::duration<double>(limit);
    });
}
void RunLoopFor(Window& window, double seconds) {
    RunLoopUntil(window, [] { return false; }, seconds);
}

std::unique_ptr<Window> startedWindow;
bool startedInWindow = false;

enum class Look { Default, SaberOnly, Still };
enum class Screen { Welcome, PausedWithSettings, ModalAlert, PausedAfterPlaying };
Look lookNow = Look::Default;
Screen screenNow = Screen::Welcome;

// As main.cpp ends, so the next start begins afresh.
void EndProgram() {
    if (!startedWindow) return;
    Engine::SetDrawHook({});
    Engine::Reset();
    BackendClient::WaitForFetches(true);
    RenderPipeline::Shutdown();
    startedWindow.reset();
}

// The program started as main.cpp starts it: offscreen, or (`inWindow`) on the X display, which
// ends an offscreen one first. Null when the display gives no window.
Window* StartedProgram(bool inWindow = false) {
    if (startedWindow && startedInWindow != inWindow) EndProgram();
    if (!startedWindow) {
        std::unique_ptr<Window> w;
        if (inWindow) {
            // The video driver is read when the first window starts SDL.
            setenv("SDL_VIDEODRIVER", "x11", 1);
            try {
                w = Window::Create("Tonelume", 1280, 720);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "idle bench: no X window (%s)\n", e.what());
                return nullptr;
            }
        } else {
            w = Window::Create("Tonelume", 1280, 720);
        }
        lookNow = Look::Default;
        screenNow = Screen::Welcome;
        BuildScene();
        // Start-up and the saber's video, then a few seconds for the workers (SoundFont, save files)
        // to settle.
        RunLoopUntil(*w, [] {
            const KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
            return SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized && keyboard &&
                   !keyboard->loadingSaberVideo;
        });
        RunLoopFor(*w, 5);
        startedWindow = std::move(w);
        startedInWindow = inWindow;
    }
    return startedWindow.get();
}

// Brings the started program to `screen` with `look`, as a user's switches and clicks leave it;
// screens go one way only but for the alert's closing (the order of the cases).
Window& Reach(Window& window, Screen screen, Look look) {
    SceneSingleton& scene = *SceneSingleton::Instance;
    UIManager& ui = *scene.UIManager;
    KeyboardAnimation& keyboard = *KeyboardAnimation::Instance;
    const bool texture = look == Look::Default, saber = look != Look::Still;
    if (scene.NoteTextureOn != texture) {
        // Back on, its button also loads and plays the video again.
        scene.NoteTextureOn = texture;
        texture ? ui.ToggleNoteTextureButtonAction() : ui.ToggleNoteTexture(true);
    }
    if (scene.KeyboardSaberOn != saber) {
        // Its switch reloads and plays it.
        scene.KeyboardSaberOn = saber;
        ui.SaberMasterSwitchAction();
    }
    RunLoopUntil(window, [&] { return !keyboard.loadingSaberVideo && !keyboard.loadingNoteTexture; });
    lookNow = look;
    if (screen >= Screen::PausedWithSettings && screenNow < Screen::PausedWithSettings) {
        if (GameObject* enter = GameObject::Find("EnterAppButtonPanelButton").Get()) {
            EventSystem& events = *EventSystem::Get();
            events.readMouse = false;
            events.Click(enter);
        }
    }
    if (screen == Screen::ModalAlert && screenNow < Screen::ModalAlert)
        ui.OpenModalAlertWindow(true, false, false, true, false, false, true, 18, false, false, std::nullopt, true);
    if (screen >= Screen::PausedWithSettings && screenNow == Screen::ModalAlert) ui.CloseModalAlertWindow(false);
    if (screen == Screen::PausedAfterPlaying) {
        // Play, the piece for 5 s, and Play again: paused, measured from the pause on.
        RunLoopFor(window, 3);
        EventSystem& events = *EventSystem::Get();
        events.readMouse = false;
        GameObject* play = ui.SettingsPanelClass ? ui.SettingsPanelClass->PlayButton->gameObject() : nullptr;
        if (play) events.Click(play);
        RunLoopUntil(window, [&] { return scene.playing && !MIDIControl::Instance->seeking; });
        RunLoopFor(window, 5);
        if (play) events.Click(play);
        screenNow = screen;
        return window;
    }
    screenNow = screen;
    RunLoopFor(window, 3);  // window fades and the moments after the last input
    return window;
}

// Runs the loop for `seconds` of wall time; `everyFrame` forces a picture each frame.
void Idle(benchmark::State& state, Screen screen, Look look, bool everyFrame = false, bool inWindow = false,
          double warm = 5, double seconds = 5) {
    if (inWindow && !getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under an X server (e.g. xvfb-run -s '-screen 0 1920x1080x24')");
        return;
    }
    Window* started = StartedProgram(inWindow);
    if (!started) {
        state.SkipWithError("the X display gave no window with OpenGL 3.3");
        return;
    }
    Window& window = Reach(*started, screen, look);
    if (screen == Screen::PausedAfterPlaying && MIDIControl::Instance->trackTime < 1) {
        state.SkipWithError("the piece did not play");
        return;
    }
    // Measured in the same loop after a few seconds of it (`warm`), as the program's one loop runs
    // on: the videos' loops came round by then.
    for (auto _ : state) {
        long frames = 0, drawn0 = 0, band0 = 0, again0 = 0;
        double cpu0 = 0;
        bool measuring = false;
        const auto begin = Clock::now();
        auto start = begin;
        RunFrameLoop(window, 0, {}, [&] {
            if (!measuring && Clock::now() - begin > std::chrono::duration<double>(warm)) {
                measuring = true;
                drawn0 = FramesDrawnByLoop(), band0 = BandFramesDrawnByLoop(), again0 = PartsCopiedAgain();
                cpu0 = ProcessCpuSeconds();
                start = Clock::now();
            }
            frames += measuring;
            if (everyFrame) Engine::NoteMotion();
            return measuring && Clock::now() - start > std::chrono::duration<double>(seconds);
        });
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["cores"] = (ProcessCpuSeconds() - cpu0) / wall;
        state.counters["frames/s"] = double(frames) / wall;
        state.counters["drawn/s"] = double(FramesDrawnByLoop() - drawn0) / wall;
        state.counters["band/s"] = double(BandFramesDrawnByLoop() - band0) / wall;
        state.counters["rss_mb"] = static_cast<double>(ResidentBytes()) / 1e6;
        state.counters["again/s"] = double(PartsCopiedAgain() - again0) / wall;
    }
    state.SetLabel(std::to_string(window.DrawableWidth()) + "x" + std::to_string(window.DrawableHeight()));
}

void BM_IdleWelcomeScreen(benchmark::State& s) { Idle(s, Screen::Welcome, Look::Default); }
void BM_WelcomeScreenDrawnEveryFrame(benchmark::State& s) { Idle(s, Screen::Welcome, Look::Default, true); }
void BM_IdleWelcomeScreenSaberOnly(benchmark::State& s) { Idle(s, Screen::Welcome, Look::SaberOnly); }
void BM_IdleWelcomeScreenStill(benchmark::State& s) { Idle(s, Screen::Welcome, Look::Still); }
void BM_IdlePausedWithSettingsSaberOnly(benchmark::State& s) { Idle(s, Screen::PausedWithSettings, Look::SaberOnly); }
void BM_IdleModalAlertSaberOnly(benchmark::State& s) { Idle(s, Screen::ModalAlert, Look::SaberOnly); }
void BM_IdleModalAlertStill(benchmark::State& s) { Idle(s, Screen::ModalAlert, Look::Still); }
void BM_IdlePausedWithSettingsStill(benchmark::State& s) { Idle(s, Screen::PausedWithSettings, Look::Still); }

void BM_WindowIdleWelcomeScreen(benchmark::State& s) { Idle(s, Screen::Welcome, Look::Default, false, true); }
void BM_WindowIdleWelcomeScreenSaberOnly(benchmark::State& s) {
    Idle(s, Screen::Welcome, Look::SaberOnly, false, true);
}
void BM_WindowIdleWelcomeScreenStill(benchmark::State& s) { Idle(s, Screen::Welcome, Look::Still, false, true); }
void BM_WindowIdlePausedWithSettings(benchmark::State& s) {
    Idle(s, Screen::PausedWithSettings, Look::Default, false, true);
}
void BM_WindowIdlePausedWithSettingsSaberOnly(benchmark::State& s) {
    Idle(s, Screen::PausedWithSettings, Look::SaberOnly, false, true);
}
void BM_WindowIdleModalAlertSaberOnly(benchmark::State& s) {
    Idle(s, Screen::ModalAlert, Look::SaberOnly, false, true);
}
void BM_WindowIdleModalAlertStill(benchmark::State& s) { Idle(s, Screen::ModalAlert, Look::Still, false, true); }
void BM_WindowIdlePausedWithSettingsStill(benchmark::State& s) {
    Idle(s, Screen::PausedWithSettings, Look::Still, false, true);
}
void BM_WindowIdlePausedAfterPlaying(benchmark::State& s) {
    Idle(s, Screen::PausedAfterPlaying, Look::Default, false, true, 0, 20);
}

#define IDLE_CASE(f) BENCHMARK(f)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime()
IDLE_CASE(BM_IdleWelcomeScreen);
IDLE_CASE(BM_WelcomeScreenDrawnEveryFrame);
IDLE_CASE(BM_IdleWelcomeScreenSaberOnly);
IDLE_CASE(BM_IdleWelcomeScreenStill);
IDLE_CASE(BM_IdlePausedWithSettingsSaberOnly);
IDLE_CASE(BM_IdleModalAlertSaberOnly);
IDLE_CASE(BM_IdleModalAlertStill);
IDLE_CASE(BM_IdlePausedWithSettingsStill);
IDLE_CASE(BM_WindowIdleWelcomeScreen);
IDLE_CASE(BM_WindowIdleWelcomeScreenSaberOnly);
IDLE_CASE(BM_WindowIdleWelcomeScreenStill);
IDLE_CASE(BM_WindowIdlePausedWithSettings);
IDLE_CASE(BM_WindowIdlePausedWithSettingsSaberOnly);
IDLE_CASE(BM_WindowIdleModalAlertSaberOnly);
IDLE_CASE(BM_WindowIdleModalAlertStill);
IDLE_CASE(BM_WindowIdlePausedWithSettingsStill);
IDLE_CASE(BM_WindowIdlePausedAfterPlaying);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::EndAsTheProgramEnds();
    startedWindow.reset();
    return 0;
}
