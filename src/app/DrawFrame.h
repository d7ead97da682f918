#pragma once
// The frame's picture: the scene through its cameras, then the UI canvases over it. The program's
// draw hook and the tests that read the window back draw through these functions.

#include "platform/render/math.h"

class Window;

// Draws into the window's framebuffer; the caller swaps.
void DrawFrame(Window& window);
// The same, keeping a copy of the finished picture for DrawFrameRegion.
void DrawFrameAndKeep(Window& window);
// Draws anew only `region` (window pixels from the bottom-left) of the kept picture, whose scene
// must otherwise stand as it was, and puts the result in the window and the copy. False, drawing
// nothing, while no picture of the window's size is kept.
bool DrawFrameRegion(Window& window, const Rect& region);
// Drops the kept picture (the window's next pictures are drawn whole).
void ForgetKeptFrame();
