#pragma once
// Post-processing of a camera's picture: bloom (threshold, intensity, scatter) and
// anti-aliasing. FXAA stands in for every edge-smoothing mode a scene may ask for. At most four
// full-screen passes, one of them at output size; the glow works on half- and quarter-size targets,
// or on quarter- and eighth-size ones.

#include "platform/core/color.h"
#include "platform/render/texture.h"

struct BloomSettings {
  bool enabled = false;
  float intensity = 0;     // 0 = no glow
  float threshold = 0.9f;  // brightness where glow starts
  float scatter = 0.7f;    // 0..1: how far the glow spreads
  // The finest glow level's size as a part of the output's: 2 (half size) or 4 (quarter size,
  // a few times cheaper and within a small tolerance of the look; its edge smoothing reads the
  // scene alone, in the pass that adds the glow).
  int downsample = 4;
};

enum class AntialiasingMode { None, FXAA, SMAA };

// The glow's levels for an output size: level 0 at half size, each next one half as large, and
// the share of the glow each level carries (they sum to 1).
struct BloomLevels {
  static constexpr int kMaxLevels = 8;
  int count = 1;
  float weights[kMaxLevels] = {1, 0, 0, 0, 0, 0, 0, 0};
  static BloomLevels For(int width, int height, float scatter);
};

class PostProcess {
 public:
  // Reads `scene` (typically an RGBA16F render texture) and writes the result into `target`
  // (null: the default framebuffer of width × height). With a `region` only that part of the
  // target is written; with `keepGlow` too, the glow the last call made is used again when it is
  // of this size: the caller vouches that the scene changed since only within the region, too
  // little to move the soft glow. With `sceneOnlyInRegion` the scene holds a picture only in the
  // region (no one sees the rest): the glow is made anew from near the region alone. With
  // `written` (within the region) only that part is written: the rest lends the glow its reach.
  static void Apply(Texture& scene, RenderTexture* target, int width, int height,
                    const BloomSettings& bloom, AntialiasingMode aa, const Rect* region = nullptr,
                    bool keepGlow = false, bool sceneOnlyInRegion = false, const Rect* written = nullptr);
  static void Copy(Texture& source, RenderTexture* target, int width = 0, int height = 0);
  // The next Apply asked to keep the glow makes it anew near its region instead: what changed
  // there moves the glow (its far reach, too faint to see, is kept).
  static void RemakeGlowNearRegion();
  static void ReleaseTargets();
};
