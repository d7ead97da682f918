#include "platform/render/present_glx.h"

#include <epoxy/gl.h>
#include <epoxy/glx.h>

bool CurrentGlxCopiesSubBuffers() {
  if (!glXGetCurrentContext()) return false;  // an EGL context
  Display* display = glXGetCurrentDisplay();
  if (!display || !glXGetCurrentDrawable()) return false;
  // The extension belongs to the display, the same for every window on it.
  static Display* asked = nullptr;
  static bool answer = false;
  if (display != asked) {
    asked = display;
    answer = epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
  }
  return answer;
}

void CopyCurrentGlxSubBuffer(int x, int y, int width, int height) {
  glXCopySubBufferMESA(glXGetCurrentDisplay(), glXGetCurrentDrawable(), x, y, width, height);
}
