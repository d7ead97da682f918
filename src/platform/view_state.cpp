#include "platform/view_state.h"

#include <array>

#include "platform/time.h"
#include "platform/ui_rect.h"
#include "platform/window.h"

namespace {
struct NamedLayer {
  std::string_view name;
  int number;
};
// The first five follow the usual engine numbering (UI is 5, as the UI toolkit uses); the
// scene's own layers start at 8.
constexpr std::array<NamedLayer, 10> kLayers = {{{"Default", 0},
                                                 {"TransparentFX", 1},
                                                 {"Water", 4},
                                                 {"UI", kUILayer},
                                                 {"Keyboard", 8},
                                                 {"Particles", 9},
                                                 {"Letterbox", 10},
                                                 {"Saber", 11},
                                                 {"Notes", 12},
                                                 {"Background", 13}}};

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

int LayerMask::NameToLayer(std::string_view name) {
  for (const auto& l : kLayers)
    if (l.name == name) return l.number;
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  for (const auto& l : kLayers)
    if (l.number == layer) return l.name;
  return {};
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
  return mask;
}

bool LayerMask::Contains(uint32_t mask, std::string_view name) {
  int l = NameToLayer(name);
  return l >= 0 && (mask & (1u << l)) != 0;
}

float ViewCamera::aspect() const {
  if (aspect_ > 0) return aspect_;
  int h = UIScreen::height();
  return h > 0 ? static_cast<float>(UIScreen::width()) / static_cast<float>(h) : 1.0f;
}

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
  LastRequest() = {width, height, fullScreen, refreshRate};
  Window* window = Window::Main();
  if (!window || window->IsHidden()) return;
  if (window->Width() != width || window->Height() != height) window->SetSize(width, height);
  if (window->IsFullscreen() != fullScreen) window->SetFullscreen(fullScreen);
}

ScreenResolution ScreenModes::lastRequest() { return LastRequest(); }

int ScreenModes::currentRefreshRate() { return Window::GetScreen().refreshRate; }
