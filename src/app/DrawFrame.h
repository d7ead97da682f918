#pragma once
// The frame's picture: the scene through its cameras, then the UI canvases over it. The program's
// draw hook and the tests that read the window back draw through this one function.

class Window;

// Draws into the window's framebuffer; the caller swaps.
void DrawFrame(Window& window);
