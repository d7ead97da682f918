/*
 * Keeps the quality values and the last resolution request in function-local statics, and applies
 * vertical sync and window size to the main window. The quality setters just store their value for
 * others to read.
 */
#include "platform/view_state.h"

#include "platform/time.h"
#include "platform/window.h"

namespace {
struct Quality {
  int level = 0;
  ShadowQuality shadows = ShadowQuality::All;
  int cascades = 4;
};
Quality& Q() {
  static Quality q;
  return q;
}

ScreenResolution& LastRequest() {
  static ScreenResolution r;
  return r;
}
}  // namespace

// Grows the list as needed, with the gap switched off: setting index 3 on an empty list makes four
// entries, the first three false.
void RendererData::SetFeature(size_t index, bool on) {
  if (index >= rendererFeatures.size()) rendererFeatures.resize(index + 1, false);
  rendererFeatures[index] = on;
}

int QualitySettings::GetQualityLevel() { return Q().level; }
void QualitySettings::SetQualityLevel(int level, bool) { Q().level = level; }
ShadowQuality QualitySettings::shadows() { return Q().shadows; }
void QualitySettings::SetShadows(ShadowQuality value) { Q().shadows = value; }
int QualitySettings::shadowCascades() { return Q().cascades; }
void QualitySettings::SetShadowCascades(int count) { Q().cascades = count; }
void QualitySettings::Reset() { Q() = {}; }

// Tries the wanted interval, then 1, then 0. Both fallbacks set Time's count to 0, so the return
// value, not Time, tells which interval was chosen.
int ApplyVSyncToWindow() {
  Window* window = Window::Main();
  if (!window) return -1;
  const int wanted = Time::vSyncCount();
  if (window->SetSwapInterval(wanted)) return wanted;
  // Swap intervals above 1 are not portable. Sync every refresh and let our own frame pacing
  // (Engine::PaceFrame, which runs when the vsync count is 0) hold the target frame rate.
  if (wanted > 1 && window->SetSwapInterval(1)) {
    Time::SetVSyncCount(0);
    return 1;
  }
  Time::SetVSyncCount(0);
  window->SetSwapInterval(0);
  return 0;
}

void ScreenModes::SetResolution(int width, int height, bool fullScreen, int refreshRate) {
  // Recorded before the window check, so lastRequest reports the request even with a hidden window
  // or none. Size and mode are then touched just where they differ.
  LastRequest() = {width, height, fullScreen, refreshRate};
  Window* window = Window::Main();
  if (!window || window->IsHidden()) return;
  if (window->Width() != width || window->Height() != height) window->SetSize(width, height);
  if (window->IsFullscreen() != fullScreen) window->SetFullscreen(fullScreen);
}

ScreenResolution ScreenModes::lastRequest() { return LastRequest(); }

int ScreenModes::currentRefreshRate() { return Window::GetScreen().refreshRate; }
