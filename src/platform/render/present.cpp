/*
 * Copies part or all of an X11 window's back buffer to the window without a swap, after checking
 * the driver, framebuffer and GLX extension.
 */
#include "platform/render/present.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/devices/window.h"
#include "platform/render/present_glx.h"

bool ShowsInPlace(Window& window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return false;
  // The framebuffer and GLX checks read whatever context is current, so this window's must be
  // current first.
  window.MakeCurrent();
  return Window::CurrentFramebuffer() == 0 && CurrentGlxCopiesSubBuffers();
}

bool ShowInPlace(Window& window, const Rect* region) {
  if (!ShowsInPlace(window)) return false;
  const int width = window.DrawableWidth(), height = window.DrawableHeight();
  int x0 = 0, y0 = 0, x1 = width, y1 = height;
  if (region) {
    // Rounding outward keeps partly covered pixels: 10.4 to 20.2 gives 10 to 21.
    x0 = std::clamp(static_cast<int>(std::floor(region->x)), 0, width);
    y0 = std::clamp(static_cast<int>(std::floor(region->y)), 0, height);
    x1 = std::clamp(static_cast<int>(std::ceil(region->xMax())), x0, width);
    y1 = std::clamp(static_cast<int>(std::ceil(region->yMax())), y0, height);
  }
  if (x1 > x0 && y1 > y0) CopyCurrentGlxSubBuffer(x0, y0, x1 - x0, y1 - y0);
  return true;
}
