#pragma once
// Frame timing. The engine samples the clock once at the start of each frame; everything read
// during the frame sees that sample. The manual clock lets tests and the video renderer step
// frames exactly: frame k of a manual run is at start + k * step (computed, never summed).

#include <cstdint>

class Time {
  public:
    static constexpr double kFixedDeltaTime = 1.0 / 240.0;

    static double time();          // scaled seconds since start-up, at this frame's start
    static double unscaledTime();  // unscaled, at this frame's start
    static float deltaTime();      // scaled; the physics step while FixedUpdate runs
    static float unscaledDeltaTime();
    static double realtimeSinceStartup();  // real clock now (the manual time on the manual clock)
    static double fixedTime();             // time of the current physics step
    static float fixedDeltaTime() { return static_cast<float>(kFixedDeltaTime); }
    static std::int64_t frameCount();  // frames begun so far (0 before the first)

    static float timeScale();
    static void SetTimeScale(float scale);

    // -1: as fast as possible. Applied by the frame pacing when vSyncCount is 0.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // 0: no vertical sync, 1: every refresh, 2: every second refresh (the window applies it).
    static int vSyncCount();
    static void SetVSyncCount(int count);

    static void UseRealClock();
    // From now on each frame advances exactly `frameStep` seconds (0: only SetManualTime moves it).
    static void UseManualClock(double frameStep = 1.0 / 60.0);
    static void SetManualTime(double seconds);  // the clock reads this at the next frame start
    static bool manualClock();
    // Manual clock only: the rest of this frame, and every later frame, reads `seconds` later (an
    // offline pass that steps some work several times within one frame). The shift stays until
    // the clock is chosen again; SetManualTime's times are shifted by it too.
    static void SkipAhead(double seconds);

    // Engine side.
    static void BeginFrame();
    static void BeginFixedStep(double stepTime);
    static void EndFixedStep();
    static void Reset();  // back to time 0 on the real clock, scale 1, default frame rate
};
