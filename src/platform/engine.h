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
  // Real clock only: sleeps out the rest of the frame for targetFrameRate when vSyncCount is 0.
  static void PaceFrame();

  static void Quit();
  static bool quitRequested();

  // Destroys every object at once (OnDisable, OnDestroy), ends all routines, empties the queue.
  static void Shutdown();
  // Shutdown, then time back to 0 on the real clock and the quit flag cleared (tests).
  static void Reset();

  static int fixedStepsLastFrame();
};
