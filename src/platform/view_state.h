#pragma once
// The view values the view set-up writes and the renderer reads: cameras with their orthographic
// size, culling layers, renderer choice and camera stack; named layers; switchable renderer
// features; post-processing volumes with their bloom; the reflection probe; the quality level; the
// vertical sync of the window; and the screen resolution request. Drawing itself is render*.h.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render_math.h"
#include "platform/render_post.h"
#include "platform/scene.h"

// The scene's named layers and their numbers (the numbers are the scene's own choice).
class LayerMask {
 public:
  static int NameToLayer(std::string_view name);    // -1 when no layer has that name
  static std::string_view LayerToName(int layer);   // "" for a layer without a name
  static uint32_t GetMask(std::initializer_list<std::string_view> names);  // unknown names add nothing
  static bool Contains(uint32_t mask, std::string_view name);
};

// A camera's view: where it looks from is its object's transform.
class ViewCamera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 5;  // half the visible height, world units
  uint32_t cullingMask = 0xFFFFFFFFu;
  int rendererIndex = 0;       // which renderer set-up of the pipeline draws this camera
  bool renderPostProcessing = false;
  // Cameras drawn over this one, in order (an overlay stack).
  std::vector<Handle<ViewCamera>> cameraStack;

  // Width over height of the picture: the screen's unless an aspect is set.
  float aspect() const;
  void SetAspect(float value) { aspect_ = value; }
  void ResetAspect() { aspect_ = 0; }

 private:
  float aspect_ = 0;
};

// A renderer set-up whose features (extra passes) are switched on and off by index.
struct RendererData {
  std::vector<bool> rendererFeatures;
  bool FeatureOn(size_t index) const { return index < rendererFeatures.size() && rendererFeatures[index]; }
  void SetFeature(size_t index, bool on);
};

struct VolumeProfile {
  BloomSettings bloom;
};

// A post-processing volume; its profile may be shared by several volumes.
class PostProcessVolume : public Component {
 public:
  std::shared_ptr<VolumeProfile> sharedProfile = std::make_shared<VolumeProfile>();
};

class ReflectionProbe : public Component {
 public:
  Vector3 size{10, 10, 10};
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
