/*
 * Turns pictures into sprites and sprites into drawable quads. Loading by name finds the picture,
 * reads its optional settings file and builds a sprite through Sprite::Create, which fixes the
 * border and the drawn rectangle that the geometry code relies on later. An atlas packs several
 * pictures into one texture and hands names it does not hold back to the single-sprite loader. For
 * drawing, SpriteEdges lays out the grid lines, CutEdges trims them to the drawn rectangle, and
 * the two public geometry functions use the result. Both loaders keep static caches that are
 * emptied when the render context is lost.
 */
#include "platform/render/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "platform/core/image.h"
#include "platform/core/log.h"
#include "platform/render/assets.h"

namespace {
// The smallest part of `rect` outside which every pixel is fully transparent, widened by a pixel
// each way for the filtered reads next to it; the rect itself when that cannot be told.
Rect OpaqueBounds(const Texture& tex, Rect rect) {
  const std::vector<Color32>& px = tex.pixels32();
  const int w = tex.width(), h = tex.height();
  // Smaller mip levels spread the edge pixels further; without a CPU copy nothing is known.
  if (tex.mipmaps() || px.size() != static_cast<size_t>(w) * h) return rect;
  // Rounding outward takes in pixels the rect covers only partly, so 1.5 to 4.2 scans columns 1 to
  // 4; the clamp keeps the indexing inside the pixel array.
  const int x0 = std::clamp(static_cast<int>(std::floor(rect.x)), 0, w);
  const int y0 = std::clamp(static_cast<int>(std::floor(rect.y)), 0, h);
  const int x1 = std::clamp(static_cast<int>(std::ceil(rect.xMax())), 0, w);
  const int y1 = std::clamp(static_cast<int>(std::ceil(rect.yMax())), 0, h);
  // The bounds start inside out, so the first visible pixel sets all four, and hx still below lx
  // after the scan means no pixel was visible.
  int lx = x1, ly = y1, hx = x0 - 1, hy = y0 - 1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (px[static_cast<size_t>(y) * w + x].a != 0) {
        lx = std::min(lx, x), hx = std::max(hx, x);
        ly = std::min(ly, y), hy = std::max(hy, y);
      }
  if (hx < lx) return rect;  // nothing shows: keep the quads as they are
  const float l = std::max(rect.x, static_cast<float>(lx - 1));
  const float b = std::max(rect.y, static_cast<float>(ly - 1));
  // hx is the last visible column, so its right edge is hx + 1 and the extra pixel makes hx + 2.
  // Visible columns 3 to 5 give 2 to 7, limited to the rect.
  const float r = std::min(rect.xMax(), static_cast<float>(hx + 2));
  const float t = std::min(rect.yMax(), static_cast<float>(hy + 2));
  return Rect(l, b, r - l, t - b);
}

// Cuts a row of quad edges (positions `pos`, texture coordinates `tc`, not decreasing) to the
// texture-coordinate range [lo, hi]: each piece keeps the part of it inside the range, cut where
// its texture coordinate runs through the range's ends, so every pixel left reads what it read
// before. A piece of one texture coordinate (a stretched middle) stays whole or goes.
int CutEdges(float* pos, float* tc, int n, float lo, float hi) {
  // Nothing is cut when the range already covers all edges, which leaves the positions exactly as
  // they were.
  if (lo <= tc[0] && hi >= tc[n - 1]) return n;
  // Four slots are enough for n up to 4: the kept pieces touch each other, so each one after the
  // first adds a single edge.
  float p[4], c[4];
  int m = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const float a = tc[i], b = tc[i + 1];
    float ca = a, cb = b, pa = pos[i], pb = pos[i + 1];
    // A piece without texture extent would divide by zero in the interpolation below, so it is
    // kept or dropped whole.
    if (a == b) {
      if (a < lo || a > hi) continue;
    } else {
      ca = std::max(a, lo), cb = std::min(b, hi);
      if (cb <= ca) continue;
      // The position moves by the same fraction as the texture coordinate. Positions 0 to 2 with
      // coordinates 0 to 1, cut to 0.25 and 0.5, become 0.5 to 1.
      pa = pos[i] + (ca - a) / (b - a) * (pos[i + 1] - pos[i]);
      pb = pos[i] + (cb - a) / (b - a) * (pos[i + 1] - pos[i]);
    }
    if (m == 0) p[m] = pa, c[m++] = ca;
    p[m] = pb, c[m++] = cb;
  }
  // No piece lies inside the range: the arrays are still untouched, so the caller goes on with its
  // uncut edges.
  if (m < 2) return n;
  std::copy(p, p + m, pos);
  std::copy(c, c + m, tc);
  return m;
}
}  // namespace

// The unnamed parameter is ignored. The rect is in texels and its width and height must not be
// negative, since they serve as upper limits for the clamps.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, unsigned, SpriteMeshType meshType, Vector4 border) {
  std::shared_ptr<Sprite> s(new Sprite());
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  // Zero or negative values fall back to 100, because border sizes are later divided by this
  // number.
  s->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  // A border wider than the rect would fold the slices over each other.
  border.x = std::clamp(border.x, 0.0f, rect.width);
  // The right border gets only what the left one leaves: in a rect 10 wide, borders of 8 and 5
  // become 8 and 2. Bottom and top work the same way, with the bottom first.
  border.z = std::clamp(border.z, 0.0f, rect.width - border.x);
  border.y = std::clamp(border.y, 0.0f, rect.height);
  border.w = std::clamp(border.w, 0.0f, rect.height - border.y);
  s->border_ = border;
  // Only a tight sprite that has a texture is scanned for its visible part; otherwise the whole
  // rect is drawn. The scan has to read texture_, as the parameter was moved from above.
  s->drawn_ = meshType == SpriteMeshType::Tight && s->texture_ ? OpaqueBounds(*s->texture_, rect) : rect;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
  // The size is read before the pointer is moved on, and the texture must not be null.
  Rect r(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  return Create(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit);
}

namespace {

// What a packaged sprite's ".sprite" file says; filter and wrap only when it names them.
struct SpriteMeta {
  float ppu = 100;
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border;
  std::optional<FilterMode> filter;
  std::optional<TextureWrapMode> wrap;
};

// Reads whitespace-separated keys and values in any order. A missing file leaves the defaults, and
// a number that does not parse ends the loop, keeping what was read before it.
SpriteMeta ReadSpriteMeta(const std::string& name) {
  SpriteMeta meta;
  auto file = RenderAssets::Find("sprites", name, {".sprite"});
  if (!file) return meta;
  std::istringstream in(RenderAssets::ReadText(*file));
  // The classic locale keeps the decimal point a point whatever the global locale is.
  in.imbue(std::locale::classic());
  std::string key;
  while (in >> key) {
    if (key == "ppu") in >> meta.ppu;
    else if (key == "pivot") in >> meta.pivot.x >> meta.pivot.y;
    else if (key == "border") in >> meta.border.x >> meta.border.y >> meta.border.z >> meta.border.w;
    else if (key == "filter") {
      std::string f;
      in >> f;
      meta.filter = f == "point" ? FilterMode::Point : FilterMode::Bilinear;
    } else if (key == "wrap") {
      std::string w;
      in >> w;
      meta.wrap = w == "repeat" ? TextureWrapMode::Repeat : TextureWrapMode::Clamp;
    } else {
      // An unknown key drops the rest of its line, so its values are not taken for keys.
      std::string skip;
      std::getline(in, skip);
    }
  }
  return meta;
}

}  // namespace

// Returns null when there is no picture or it fails to load. Failures are not cached, so the next
// call tries again.
std::shared_ptr<Sprite> Sprite::Load(const std::string& name) {
  static std::map<std::string, std::shared_ptr<Sprite>> cache;
  // The static initialiser registers the callback once, on the first call; the comma expression
  // just gives it a value to store.
  static const bool registered = (OnRenderContextLost([] { cache.clear(); }), true);
  (void)registered;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto png = RenderAssets::Find("sprites", name, {".png", ".jpg"});
  if (!png) return nullptr;
  std::shared_ptr<Texture> tex;
  try {
    tex = Texture::LoadFile(*png, false);
  } catch (const std::exception& e) {
    Log("Sprite load failed - ", name, ": ", e.what());
    return nullptr;
  }
  tex->name = name;
  const SpriteMeta meta = ReadSpriteMeta(name);
  if (meta.filter) tex->SetFilterMode(*meta.filter);
  if (meta.wrap) tex->SetWrapMode(*meta.wrap);
  auto s = Create(tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                  meta.pivot, meta.ppu, 0, SpriteMeshType::FullRect, meta.border);
  s->name = name;
  cache[name] = s;
  return s;
}

// The cache key is the list as given, so the same names in another order build another atlas.
// Pictures that are missing, unreadable or unsuitable are left out, and null comes back only when
// none remain.
std::shared_ptr<const SpriteAtlas> SpriteAtlas::Load(const std::vector<std::string>& names) {
  static std::map<std::vector<std::string>, std::shared_ptr<const SpriteAtlas>> cache;
  static const bool registered = (OnRenderContextLost([] { cache.clear(); }), true);
  (void)registered;
  if (auto it = cache.find(names); it != cache.end()) return it->second;

  struct Picture {
    std::string name;
    Image image;
    SpriteMeta meta;
    int x = 0, y = 0;  // top-left corner in the atlas, rows from the top
  };
  std::vector<Picture> pictures;
  for (const std::string& name : names) {
    if (std::any_of(pictures.begin(), pictures.end(), [&](const Picture& p) { return p.name == name; })) continue;
    auto png = RenderAssets::Find("sprites", name, {".png", ".jpg"});
    if (!png) continue;
    SpriteMeta meta = ReadSpriteMeta(name);
    // Repeating or point-sampled pictures sample past their own edges differently: left alone.
    if ((meta.filter && *meta.filter != FilterMode::Bilinear) || (meta.wrap && *meta.wrap != TextureWrapMode::Clamp))
      continue;
    try {
      Image image = Image::LoadFile(*png);
      if (image.Empty()) continue;
      pictures.push_back({name, std::move(image), meta});
    } catch (const std::exception& e) {
      Log("Sprite load failed - ", name, ": ", e.what());
    }
  }
  if (pictures.empty()) return nullptr;

  // Shelves, tallest pictures first.
  constexpr int kShelfWidth = 2048;
  constexpr int P = kPadding;
  // These pointers refer into `pictures`, which must not grow or be reordered from here on.
  std::vector<Picture*> byHeight;
  for (Picture& p : pictures) byHeight.push_back(&p);
  // The stable sort keeps pictures of equal height in the order of the names, so the same input
  // gives the same layout.
  std::stable_sort(byHeight.begin(), byHeight.end(),
                   [](const Picture* a, const Picture* b) { return a->image.height > b->image.height; });
  int x = 0, y = 0, shelf = 0, width = 0;
  for (Picture* p : byHeight) {
    const int w = p->image.width + 2 * P, h = p->image.height + 2 * P;
    // The x > 0 test lets a picture wider than the shelf have a shelf to itself instead of leaving
    // an empty one before it. Cells 1500 and 700 wide do not fit together in 2048, so the second
    // starts a new shelf.
    if (x > 0 && x + w > kShelfWidth) {
      y += shelf;
      x = shelf = 0;
    }
    p->x = x + P;
    p->y = y + P;
    x += w;
    shelf = std::max(shelf, h);
    width = std::max(width, x);
  }
  Image atlas;
  atlas.width = width;
  // y is the top of the last shelf, whose height has not been added yet.
  atlas.height = y + shelf;
  atlas.pixels.assign(static_cast<size_t>(atlas.width) * atlas.height * 4, 0);
  for (const Picture& p : pictures) {
    const int iw = p.image.width, ih = p.image.height;
    // The loops run into the padding, where the clamp repeats the nearest edge pixel, so filtered
    // reads at a border find the picture's own colour and not a neighbour's.
    for (int py = -P; py < ih + P; ++py)
      for (int px = -P; px < iw + P; ++px)
        std::memcpy(atlas.At(p.x + px, p.y + py), p.image.At(std::clamp(px, 0, iw - 1), std::clamp(py, 0, ih - 1)), 4);
  }

  auto made = std::make_shared<SpriteAtlas>();
  made->texture_ = Texture::FromImage(atlas);
  made->texture_->name = "atlas of " + pictures.front().name;
  // In an atlas 100 high, a picture 30 high placed 10 from the top gets a rect starting at 100 -
  // 10 - 30 = 60. The padding stays outside the rect.
  for (const Picture& p : pictures) {
    // Sprite rects count rows from the bottom.
    const Rect r(static_cast<float>(p.x), static_cast<float>(atlas.height - p.y - p.image.height),
                 static_cast<float>(p.image.width), static_cast<float>(p.image.height));
    auto s = Sprite::Create(made->texture_, r, p.meta.pivot, p.meta.ppu, 0, SpriteMeshType::FullRect, p.meta.border);
    s->name = p.name;
    made->sprites_.emplace_back(p.name, std::move(s));
  }
  // Find does a binary search by name and depends on this order.
  std::sort(made->sprites_.begin(), made->sprites_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  cache[names] = made;
  return made;
}

std::shared_ptr<Sprite> SpriteAtlas::Find(const std::string& name) const {
  auto it = std::lower_bound(sprites_.begin(), sprites_.end(), name,
                             [](const auto& e, const std::string& n) { return e.first < n; });
  if (it != sprites_.end() && it->first == name) return it->second;
  return Sprite::Load(name);
}

namespace {
// Column and row edges in local units (pivot at the origin) and in texture coordinates, before
// the cut to the drawn texels; 4 of each when sliced, else 2.
bool SpriteEdges(const Sprite& sprite, SpriteDrawMode mode, Vector2 size, float* xs, float* ys, float* us, float* vs) {
  const Rect r = sprite.rect();
  const Texture& tex = *sprite.texture();
  const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
  const float ppu = sprite.pixelsPerUnit();
  const Vector4 b = sprite.border();
  // Without any border a non-simple mode also gets two edges per axis, but stretched to the
  // requested size.
  const bool sliced = mode != SpriteDrawMode::Simple && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0);
  Vector2 full = mode == SpriteDrawMode::Simple ? sprite.size() : size;
  // The pivot is a fraction of the full size: 0.5 of a width of 2 puts the left edge at -1.
  const float left = -sprite.pivot().x * full.x, bottom = -sprite.pivot().y * full.y;
  if (sliced) {
    float bl = b.x / ppu, br = b.z / ppu, bb = b.y / ppu, bt = b.w / ppu;
    // When the size is smaller than both borders, they shrink in proportion.
    float sx = (bl + br) > full.x && (bl + br) > 0 ? full.x / (bl + br) : 1.0f;
    // Borders of 0.3 and 0.3 in a size of 0.3 scale by 0.5 to 0.15 each, so the inner edges meet
    // and do not cross.
    float sy = (bb + bt) > full.y && (bb + bt) > 0 ? full.y / (bb + bt) : 1.0f;
    xs[0] = left, xs[1] = left + bl * sx, xs[2] = left + full.x - br * sx, xs[3] = left + full.x;
    ys[0] = bottom, ys[1] = bottom + bb * sy, ys[2] = bottom + full.y - bt * sy, ys[3] = bottom + full.y;
    us[0] = r.x / tw, us[1] = (r.x + b.x) / tw, us[2] = (r.xMax() - b.z) / tw, us[3] = r.xMax() / tw;
    vs[0] = r.y / th, vs[1] = (r.y + b.y) / th, vs[2] = (r.yMax() - b.w) / th, vs[3] = r.yMax() / th;
  } else {
    xs[0] = left, xs[1] = left + full.x;
    ys[0] = bottom, ys[1] = bottom + full.y;
    us[0] = r.x / tw, us[1] = r.xMax() / tw;
    vs[0] = r.y / th, vs[1] = r.yMax() / th;
  }
  return sliced;
}
}  // namespace

// On false the sprite is not sliced, only the first two entries of each edge array are set, and
// the outer bounds are left alone.
bool SliceSprite(const Sprite& sprite, SpriteDrawMode mode, Vector2 size, SpriteSlices& slices) {
  if (!SpriteEdges(sprite, mode, size, slices.x, slices.y, slices.u, slices.v)) return false;
  const Texture& tex = *sprite.texture();
  const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
  const Rect drawn = sprite.drawnRect();
  // CutEdges works in place, so it gets copies: `slices` keeps the full grid and takes only the
  // outer bounds from the cut one.
  float xs[4], ys[4], us[4], vs[4];
  std::copy(slices.x, slices.x + 4, xs), std::copy(slices.y, slices.y + 4, ys);
  std::copy(slices.u, slices.u + 4, us), std::copy(slices.v, slices.v + 4, vs);
  const int nx = CutEdges(xs, us, 4, drawn.x / tw, drawn.xMax() / tw);
  const int ny = CutEdges(ys, vs, 4, drawn.y / th, drawn.yMax() / th);
  slices.x0 = xs[0], slices.x1 = xs[nx - 1], slices.y0 = ys[0], slices.y1 = ys[ny - 1];
  return true;
}

void BuildSpriteGeometry(const Sprite& sprite, SpriteDrawMode mode, Vector2 size, bool flipX,
                         bool flipY, std::vector<SpriteVertex>& vertices,
                         std::vector<uint32_t>& indices) {
  const Texture& tex = *sprite.texture();
  const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
  float xs[4], ys[4], us[4], vs[4];
  int nx = 2, ny = 2;
  if (SpriteEdges(sprite, mode, size, xs, ys, us, vs)) nx = ny = 4;
  const Rect drawn = sprite.drawnRect();
  // The cut can change the number of edges, so the vertex and index loops below must use the new
  // counts.
  nx = CutEdges(xs, us, nx, drawn.x / tw, drawn.xMax() / tw);
  ny = CutEdges(ys, vs, ny, drawn.y / th, drawn.yMax() / th);
  // The geometry is appended, and the indices start at the vertices already there, so several
  // sprites can share the two lists.
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      float x = flipX ? -xs[i] : xs[i];
      float y = flipY ? -ys[j] : ys[j];
      vertices.push_back({{x, y, 0}, {us[i], vs[j]}});
    }
  // One flip reverses the winding of the triangles, while two cancel out. The index order is
  // swapped for a single flip so that the quads face the same way in all four cases.
  const bool mirrored = flipX != flipY;
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      // Vertices lie row by row, with c to the right of a, d above it and e diagonal. With base 0
      // and nx 4, the cell at j 1 and i 2 has a 6, c 7, d 10 and e 11.
      uint32_t a = base + j * nx + i, c = a + 1, d = a + nx, e = d + 1;
      if (mirrored)
        indices.insert(indices.end(), {a, c, e, a, e, d});
      else
        indices.insert(indices.end(), {a, e, c, a, d, e});
    }
}
