#pragma once
// A short render of the loaded piece, started as a user starts one: the settings window's Video
// button, a small 16:9 video of the range's first seconds, then the Create Video panel's Render
// button, clicked through the UI event system.

#include <gtest/gtest.h>

#include "support/render_buttons.h"
#include "support/scene_harness.h"

class ShortRenderHarness : public SceneHarness {
  protected:
    // `seconds` of the piece from its start at `framerate` frames a second, with the render's
    // sound or without. The save dialog that follows is the caller's.
    void StartShortRender(float seconds, int framerate = 30, bool sound = true) {
        const std::string failed = ClickRender({.seconds = seconds, .framerate = framerate, .sound = sound},
                                               [this] { Frame(); });
        ASSERT_TRUE(failed.empty()) << failed;
    }
};
