/*
 * Drives the program frame by frame: each frame samples the clock, runs queued work and the fixed
 * steps due, then updates, draws and destroys. Fixed steps are numbered from time zero, and that
 * running count decides how many a frame owes. PaceFrame sleeps between frames on its own
 * schedule, and motion is noted through atomics separate from the frame's state.
 */
#include "platform/core/engine.h"

#include <atomic>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/core/prefs_store.h"
#include "platform/core/routine.h"
#include "platform/core/scene_internal.h"
#include "platform/core/time.h"

namespace {
std::function<void()> drawHook;
bool quit = false;
std::int64_t fixedStepsDone = 0;
int fixedStepsLast = 0;
// Past this many steps in one frame the rest is dropped, so a stall cannot snowball.
constexpr int kMaxFixedStepsPerFrame = 80;
std::chrono::steady_clock::time_point nextFrameSlot{};

void RunFixedSteps() {
    // Step n is due at n * kFixedDeltaTime, so step 0 already runs at time 0. The 1e-6 keeps a
    // time rounded just below a boundary from putting its step off.
    double due = std::floor(Time::time() / Time::kFixedDeltaTime + 1e-6) + 1;
    std::int64_t target = static_cast<std::int64_t>(due);
    // With 10 steps done and a target of 200, the count jumps to 120: steps 120 to 199 run, 10 to
    // 119 never do.
    if (target - fixedStepsDone > kMaxFixedStepsPerFrame) fixedStepsDone = target - kMaxFixedStepsPerFrame;
    fixedStepsLast = 0;
    while (fixedStepsDone < target) {
        scenedetail::RunStarts();
        Time::BeginFixedStep(static_cast<double>(fixedStepsDone) * Time::kFixedDeltaTime);
        scenedetail::RunFixedUpdate();
        Time::EndFixedStep();
        ++fixedStepsDone;
        ++fixedStepsLast;
    }
}
}  // namespace

void Engine::RunFrame() {
    static bool inFrame = false;
    if (inFrame) {
        Log("RunFrame ignored: a frame is already running");
        return;
    }
    inFrame = true;
    Time::BeginFrame();
    MainQueue::RunPending();
    RunFixedSteps();
    // Covers objects created during the fixed steps, and frames in which no step was due.
    scenedetail::RunStarts();
    scenedetail::RunUpdate();
    routinedetail::RunAfterUpdate();
    scenedetail::RunLateUpdate();
    if (drawHook) {
        // An exception stops here so that the end-of-frame routines, the destruction and the
        // clearing of inFrame still happen.
        try {
            drawHook();
        } catch (const std::exception& e) {
            LogError("Drawing failed: ", e.what());
        } catch (...) {
            LogError("Drawing failed");
        }
    }
    routinedetail::RunEndOfFrame();
    scenedetail::FlushDestroy();
    scenedetail::FreeDestroyed();
    inFrame = false;
}

void Engine::SetDrawHook(std::function<void()> draw) {
    drawHook = std::move(draw);
}

void Engine::PaceFrame(double displayHz) {
    if (Time::manualClock()) return;
    double seconds;
    if (Time::vSyncCount() > 0)
        seconds = Time::vSyncCount() / (displayHz > 0 ? displayHz : 60.0);
    else if (Time::targetFrameRate() > 0)
        seconds = 1.0 / Time::targetFrameRate();
    else
        return;
    using namespace std::chrono;
    auto period = duration_cast<steady_clock::duration>(duration<double>(seconds));
    auto now = steady_clock::now();
    if (nextFrameSlot <= now || nextFrameSlot - now > period) {
        nextFrameSlot = now + period;  // late, or the rate changed: start a new cadence
        return;
    }
    std::this_thread::sleep_until(nextFrameSlot);
    // Advances from the slot, not from the wake-up time, so oversleeping does not add up over
    // frames.
    nextFrameSlot += period;
}

namespace {
std::atomic<bool> motion{false};
std::atomic<unsigned long> motionCount{0};
}  // namespace

void Engine::NoteMotion() {
    motion.store(true, std::memory_order_relaxed);
    motionCount.fetch_add(1, std::memory_order_relaxed);
}

unsigned long Engine::MotionCount() {
    return motionCount.load(std::memory_order_relaxed);
}

bool Engine::TakeMotion() {
    // Reading and clearing in one exchange means a note from another thread is not lost between
    // the two.
    return motion.exchange(false, std::memory_order_relaxed);
}

void Engine::Quit() {
    quit = true;
}
bool Engine::quitRequested() {
    return quit;
}

void Engine::Shutdown() {
    routinedetail::StopAll();
    scenedetail::DestroyAll();
    // Destroying objects runs their callbacks, which may start routines again; this second pass
    // ends those.
    routinedetail::StopAll();
    MainQueue::Clear();
    // Saved last, so preferences changed during the teardown are included.
    PrefsStore::SaveShared();
}

void Engine::Reset() {
    Shutdown();
    drawHook = nullptr;
    Time::Reset();
    quit = false;
    fixedStepsDone = 0;
    fixedStepsLast = 0;
}

int Engine::fixedStepsLastFrame() {
    return fixedStepsLast;
}
