#pragma once
// The frame driver. RunFrame runs one frame:
//   clock sample; main-thread queue; FixedUpdate once per 1/240 s step due (Start first where
//   needed); Start; Update; routines (next frame, seconds, conditions); LateUpdate; the draw
//   hook; end-of-frame routines; Destroy requests.

#include <functional>

class Engine {
  public:
    static void RunFrame();
    // Drawing between LateUpdate and the end-of-frame routines (the window installs it).
    static void SetDrawHook(std::function<void()> draw);
    // Real clock only: sleeps out the rest of the frame. With vSyncCount 0 it keeps to
    // targetFrameRate (none when -1); with vertical sync it caps the rate at displayHz / vSyncCount,
    // for drivers whose buffer swap does not wait (the headless one).
    static void PaceFrame(double displayHz = 60);

    static void Quit();
    static bool quitRequested();

    // Destroys every object at once (OnDisable, OnDestroy), ends all routines, empties the queue.
    static void Shutdown();
    // Shutdown, then time back to 0 on the real clock and the quit flag cleared (tests).
    static void Reset();

    static int fixedStepsLastFrame();

    // Something changed the picture by itself this frame (an animation step, particles moving, a
    // new video picture, a blinking caret); a frame without it and without input can be skipped.
    static void NoteMotion();
    // Whether a frame noted motion since the last call, which clears it.
    static bool TakeMotion();
    // How often motion was noted since the program started: a caller that knows some of its
    // sources tells from it whether anything else moved.
    static unsigned long MotionCount();
};
