#pragma once
// Sprites: a rectangle of a texture with a pivot, a pixels-per-unit scale and a 9-slice border.
// Packaged sprites are assets/sprites/<name>.png with an optional <name>.sprite beside it
// ("ppu 100", "pivot 0.5 0.5", "border l b r t", "filter point|bilinear", "wrap clamp|repeat").

#include <memory>
#include <string>
#include <vector>

#include "platform/render/math.h"
#include "platform/render/texture.h"

enum class SpriteMeshType { FullRect, Tight };
enum class SpriteDrawMode { Simple, Sliced, Tiled };

class Sprite {
 public:
  // rect in texture pixels (origin bottom-left), pivot as a fraction of the rect, border in
  // pixels (left, bottom, right, top). Tight: the quads leave out the margins where the texture's
  // CPU pixels are fully transparent at the time of the call (for alpha-blended drawing, where
  // those pixels add nothing), so they cost no fragments.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                        float pixelsPerUnit = 100, unsigned extrude = 0,
                                        SpriteMeshType meshType = SpriteMeshType::FullRect,
                                        Vector4 border = {});
  // The whole texture, centred pivot.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100);
  // A packaged sprite by resource name, cached; null when there is none.
  static std::shared_ptr<Sprite> Load(const std::string& name);

  std::string name;
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }  // fraction of the rect
  float pixelsPerUnit() const { return ppu_; }
  Vector4 border() const { return border_; }
  // The part of the rect the quads cover, in texture pixels: the rect unless made Tight.
  Rect drawnRect() const { return drawn_; }
  // Size in world units at scale 1.
  Vector2 size() const { return {rect_.width / ppu_, rect_.height / ppu_}; }

 private:
  Sprite() = default;
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float ppu_ = 100;
  Vector4 border_;
  Rect drawn_;
};

// Packaged sprites packed into one texture, so draws that alternate among them share a texture and
// batch. Each picture is ringed by copies of its edge pixels, so bilinear sampling at its edges
// reads what the lone picture clamped to its edge would. Pictures that repeat or use point
// filtering are not packed: Find gives their own packaged sprite.
class SpriteAtlas {
 public:
  static constexpr int kPadding = 2;  // edge pixels repeated around each picture
  // The atlas of these packaged sprite names, cached by the list; null when none loads.
  static std::shared_ptr<const SpriteAtlas> Load(const std::vector<std::string>& names);
  // The sprite of `name` in the atlas, else the packaged sprite (Sprite::Load).
  std::shared_ptr<Sprite> Find(const std::string& name) const;
  const std::shared_ptr<Texture>& texture() const { return texture_; }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<Sprite>>> sprites_;  // sorted by name
  std::shared_ptr<Texture> texture_;
};

// Local-space quads for drawing a sprite: simple (the sprite's own size) or sliced to `size`.
struct SpriteVertex {
  Vector3 position;
  Vector2 uv;
};
void BuildSpriteGeometry(const Sprite& sprite, SpriteDrawMode mode, Vector2 size, bool flipX,
                         bool flipY, std::vector<SpriteVertex>& vertices,
                         std::vector<uint32_t>& indices);

// A sliced sprite as one quad: the slices' edges along each axis (local units from the pivot,
// unflipped) with the texture coordinates at them, and the quad's corners, the part the sliced
// mesh covers. Within the quad each slice maps its pixels linearly, as the mesh does: a shader
// given the edges finds every pixel's texture coordinate without the mesh's nine quads.
struct SpriteSlices {
  float x[4], y[4];  // edges, not decreasing; an edge pair may meet where borders shrink
  float u[4], v[4];  // texture coordinates at the edges
  float x0, x1, y0, y1;  // the quad
};
// False for a sprite drawn unsliced (simple, or without borders).
bool SliceSprite(const Sprite& sprite, SpriteDrawMode mode, Vector2 size, SpriteSlices& slices);
