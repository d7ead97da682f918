#pragma once
// The program's frame loop: window events, one engine frame, the picture drawn and shown when it may
// have changed, and the pacing sleep. main.cpp runs it; the idle bench runs the same loop.

#include <functional>
#include <string>
#include <vector>

class Window;

// Whether this frame's picture must be drawn: always while something runs (playback, recording, a
// render, a seek, a load, lit keys, input, work posted from other threads, motion the engine
// noted), a little longer after that, and once a second when nothing runs, so an unchanged screen
// costs little.
class IdleFrames {
  public:
    static constexpr double kGraceSeconds = 0.5;    // full rate after the last input or motion
    static constexpr double kIdleInterval = 1.0;  // seconds between pictures when all is still

    // `busy`: this frame may have changed the picture; `now`: real seconds.
    bool ShouldDraw(bool busy, double now);
    // Whether the scene runs something that changes the picture every frame.
    static bool SceneBusy();

  private:
    double lastBusy_ = -1e9;
    double lastDraw_ = -1e9;
};

// Runs frames until the window closes, the engine quits, `frameLimit` frames ran (0: no limit) or
// `stop` answers true. Files opened with the program are handed over once the scene is initialised.
void RunFrameLoop(Window& window, long frameLimit, std::vector<std::string> openedFiles,
                  const std::function<bool()>& stop = {});
