#pragma once
// View values that the renderer's scene components (render_scene.h) do not hold: which renderer
// set-up draws a camera, the switchable features of a renderer set-up, the quality level and
// shadows, the window's vertical sync, and the screen resolution request.

#include <cstddef>
#include <vector>

#include "platform/scene.h"

// Beside a camera: the index of the renderer set-up that draws it.
class AdditionalCameraData : public Component {
 public:
  int rendererIndex = 0;
};

// A renderer set-up whose features (extra passes) are switched on and off by index.
struct RendererData {
  std::vector<bool> rendererFeatures;
  bool FeatureOn(std::size_t index) const {
    return index < rendererFeatures.size() && rendererFeatures[index];
  }
  void SetFeature(std::size_t index, bool on);
};

enum class ShadowQuality { Disable, HardOnly, All };

class QualitySettings {
 public:
  static int GetQualityLevel();
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static ShadowQuality shadows();
  static void SetShadows(ShadowQuality value);
  static int shadowCascades();
  static void SetShadowCascades(int count);
  static void Reset();  // tests
};

// The window's vertical sync from Time::vSyncCount(). A driver that refuses a swap interval of 2
// gets interval 1, and Time's vsync count drops to 0 so the frame pacing holds the target rate.
// Returns the swap interval the window runs with (-1 without a window).
int ApplyVSyncToWindow();

// The screen resolution request: the window takes the size, full screen or not. The refresh rate
// is the display's own on this platform and is only recorded.
struct ScreenResolution {
  int width = 0;
  int height = 0;
  bool fullScreen = false;
  int refreshRate = 0;
};
class ScreenModes {
 public:
  static void SetResolution(int width, int height, bool fullScreen, int refreshRate);
  static ScreenResolution lastRequest();
  // Refresh rate of the display's current mode, Hz (0 when unknown).
  static int currentRefreshRate();
};
