#pragma once
// The GLX side of showing a picture in place, apart from the window code: Xlib names a type
// Window too.

// Whether the current context draws an X window through GLX with GLX_MESA_copy_sub_buffer.
bool CurrentGlxCopiesSubBuffers();
// Copies the rectangle (pixels from the bottom-left) of the current X window's back buffer to
// the window; the back buffer keeps it.
void CopyCurrentGlxSubBuffer(int x, int y, int width, int height);
