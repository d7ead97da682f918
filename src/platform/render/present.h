#pragma once
// Showing a window's picture so that its back buffer keeps it: the frames that draw anew only a
// part of the last picture need the rest of it where they draw. A swap leaves a display's back
// buffer with no known picture; copying the back buffer's pixels to the window instead leaves it
// as it was, so the next part is drawn over the picture itself and no copy of it is kept and put
// back at every frame (two window-sized copies a frame, the most of such a frame's cost on a
// software renderer).

#include "platform/render/math.h"

class Window;

// Whether `window` can show its back buffer's pixels without a swap (an X window whose GLX has
// GLX_MESA_copy_sub_buffer).
bool ShowsInPlace(Window& window);
// Shows `region` (window pixels from the bottom-left; null: all) of the back buffer in `window`,
// which keeps its back buffer. False, showing nothing, where the window cannot.
bool ShowInPlace(Window& window, const Rect* region);
