#include "platform/core/time.h"

#include <chrono>

namespace {
struct Clock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool manual = false;
    double manualStep = 1.0 / 60.0;
    double manualBase = 0;
    std::int64_t manualIndex = 0;
    double manualSkip = 0;  // SkipAhead since the manual clock was chosen
    double frameNow = 0;  // unscaled time at this frame's start
    double scaled = 0;
    float delta = 0;
    float unscaledDelta = 0;
    std::int64_t frames = 0;
    float scale = 1;
    bool inFixed = false;
    double fixedTime = 0;
    int targetFps = -1;
    int vsync = 1;

    double RealNow() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};
Clock& C() {
    static Clock c;
    return c;
}
}  // namespace

double Time::time() {
    return C().inFixed ? C().fixedTime : C().scaled;
}
double Time::unscaledTime() {
    return C().frameNow;
}
float Time::deltaTime() {
    return C().inFixed ? fixedDeltaTime() : C().delta;
}
float Time::unscaledDeltaTime() {
    return C().unscaledDelta;
}
double Time::realtimeSinceStartup() {
    return C().manual ? C().frameNow : C().RealNow();
}
double Time::fixedTime() {
    return C().fixedTime;
}
std::int64_t Time::frameCount() {
    return C().frames;
}
float Time::timeScale() {
    return C().scale;
}
void Time::SetTimeScale(float scale) {
    C().scale = scale < 0 ? 0 : scale;
}
int Time::targetFrameRate() {
    return C().targetFps;
}
void Time::SetTargetFrameRate(int fps) {
    C().targetFps = fps;
}
int Time::vSyncCount() {
    return C().vsync;
}
void Time::SetVSyncCount(int count) {
    C().vsync = count < 0 ? 0 : count;
}

void Time::UseRealClock() {
    Clock& c = C();
    if (!c.manual) return;
    // Real time continues from where the manual clock stood.
    c.manual = false;
    c.manualSkip = 0;
    c.start =
        std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(c.frameNow));
}

void Time::UseManualClock(double frameStep) {
    Clock& c = C();
    c.manual = true;
    c.manualStep = frameStep;
    c.manualBase = c.frameNow;
    c.manualIndex = 0;
    c.manualSkip = 0;
}

void Time::SetManualTime(double seconds) {
    Clock& c = C();
    c.manual = true;
    c.manualBase = seconds;
    c.manualIndex = -1;
}

bool Time::manualClock() {
    return C().manual;
}

void Time::SkipAhead(double seconds) {
    Clock& c = C();
    if (!c.manual || !(seconds > 0)) return;
    c.manualSkip += seconds;
    c.frameNow += seconds;
    c.scaled += seconds * c.scale;
}

void Time::BeginFrame() {
    Clock& c = C();
    double now;
    if (c.manual) {
        ++c.manualIndex;
        now = c.manualBase + static_cast<double>(c.manualIndex) * c.manualStep + c.manualSkip;
    } else {
        now = c.RealNow();
    }
    double d = now - c.frameNow;
    if (d < 0) d = 0;
    c.frameNow = now;
    c.unscaledDelta = static_cast<float>(d);
    c.delta = static_cast<float>(d * c.scale);
    c.scaled += d * c.scale;
    ++c.frames;
}

void Time::BeginFixedStep(double stepTime) {
    C().inFixed = true;
    C().fixedTime = stepTime;
}

void Time::EndFixedStep() {
    C().inFixed = false;
}

void Time::Reset() {
    C() = Clock{};
}
