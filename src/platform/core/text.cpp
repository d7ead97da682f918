/*
 * Turns UTF-8 text into positioned, textured quads, with FreeType supplying glyph shapes and
 * metrics. LayoutText decodes the string, measures it through GetGlyph, breaks it into lines and
 * places a quad for each glyph that has pixels. GetGlyph renders a character on first use,
 * converts it to a distance field and packs it into pixels the font owns; atlas() uploads those
 * pixels when they are dirty. Glyph metrics are held in ems, so one atlas serves all text sizes.
 * Growing the atlas changes the uv rectangles, so they are computed only after the last glyph is
 * in.
 */
#include "platform/core/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace {
FT_Library Lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face Face(void* p) { return static_cast<FT_Face>(p); }

// Signed distance field from FreeType's anti-aliased coverage. A binary mask would put every
// edge on a pixel boundary, and large text would show the stairs; instead each edge pixel places
// the outline at (coverage - 0.5) from its centre, and other pixels measure to the nearest edge
// pixel's outline. Glyphs are small: a brute search within the spread is plenty fast.
void DistanceField(const uint8_t* cov, int w, int h, int pitch, int spread, std::vector<uint8_t>& out,
                   int ow, int oh) {
  // The output is larger than the bitmap by the spread on each side (ow = w + 2 * spread), which
  // leaves room for the field to fade to 0 outside the glyph.
  out.assign(static_cast<size_t>(ow) * oh, 0);
  std::vector<float> a(static_cast<size_t>(ow) * oh, 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      a[static_cast<size_t>(y + spread) * ow + x + spread] = cov[y * pitch + x] / 255.0f;
  // Reads beyond the padded area count as uncovered, so the neighbour test below needs no border
  // cases.
  auto at = [&](int x, int y) {
    return x < 0 || y < 0 || x >= ow || y >= oh ? 0.0f : a[static_cast<size_t>(y) * ow + x];
  };
  // Edge pixels: partly covered, or beside a pixel on the other side of the outline.
  std::vector<uint8_t> edge(a.size(), 0);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      float v = at(x, y);
      bool in = v >= 0.5f;
      bool e = v > 0.0f && v < 1.0f;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        if ((at(x + dx, y + dy) >= 0.5f) != in) e = true;
      edge[static_cast<size_t>(y) * ow + x] = e;
    }
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      bool in = at(x, y) >= 0.5f;
      // The search starts at the spread, so a pixel with no edge in reach saturates at 0 or 255.
      float best = static_cast<float>(spread);
      for (int dy = -spread; dy <= spread; ++dy)
        for (int dx = -spread; dx <= spread; ++dx) {
          int ex = x + dx, ey = y + dy;
          if (ex < 0 || ey < 0 || ex >= ow || ey >= oh || !edge[static_cast<size_t>(ey) * ow + ex]) continue;
          float offset = at(ex, ey) - 0.5f;  // where the outline lies from that pixel's centre
          // Coverage above half puts the outline beyond the edge pixel's centre: farther for a
          // pixel inside, nearer for one outside. With an edge pixel of coverage 0.75 two pixels
          // away, the distance is 2.25 from inside and 1.75 from outside.
          float d = std::sqrt(static_cast<float>(dx * dx + dy * dy)) + (in ? offset : -offset);
          best = std::min(best, std::max(d, 0.0f));
        }
      float s = in ? best : -best;
      // Maps -spread..spread to 0..1 with the outline at 0.5: a distance of 0 is stored as 128, a
      // full spread inside as 255 and a full spread outside as 0.
      float v = 0.5f + 0.5f * s / spread;
      out[static_cast<size_t>(y) * ow + x] =
          static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
    }
}
}  // namespace

std::string FindFontFile(FontStyle style) {
  const char* name = style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                          "/usr/local/share/fonts/"}) {
    std::filesystem::path p = std::filesystem::path(dir) / name;
    std::error_code ec;
    // The error_code overload makes an unreadable or absent directory count as "not here" instead
    // of throwing. The first directory that has the file wins, and an empty result means none did.
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return "";
}

Font& Font::Get(FontStyle style) {
  static std::unique_ptr<Font> regular, bold;
  // The comma expression registers the callback once, on the first call. A lost render context
  // drops only the textures; glyphs and atlas pixels stay in memory, so the next atlas() call
  // uploads them again without rendering any glyph.
  static const bool registered = (OnRenderContextLost([] {
                                    for (auto* f : {&regular, &bold})
                                      if (*f) (*f)->atlasTexture_.reset();
                                  }),
                                  true);
  (void)registered;
  std::unique_ptr<Font>& f = style == FontStyle::Bold ? bold : regular;
  if (!f) {
    std::string path = FindFontFile(style);
    if (path.empty()) throw std::runtime_error("DejaVu Sans font not found (install fonts-dejavu-core)");
    // If Load throws, the slot stays empty and the next call tries again.
    f = Load(path);
  }
  return *f;
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
  std::unique_ptr<Font> f(new Font());
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType could not start");
  // Stored before the face is opened, so that the destructor releases the library if opening
  // throws.
  f->library_ = lib;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face)) throw std::runtime_error("Could not open font " + path);
  f->face_ = face;
  FT_Set_Pixel_Sizes(face, 0, kPixelsPerEm);
  f->family_ = face->family_name ? face->family_name : "";
  // Font units divided by units_per_EM give ems, which callers multiply by the text size. The
  // descender is normally negative, being below the baseline.
  const float em = static_cast<float>(face->units_per_EM);
  f->ascender_ = face->ascender / em;
  f->descender_ = face->descender / em;
  f->lineHeight_ = face->height / em;
  f->atlasPixels_.assign(static_cast<size_t>(f->atlasW_) * f->atlasH_, 0);
  return f;
}

Font::~Font() {
  // The face must go first: FT_Done_FreeType also discards the faces of its library, so releasing
  // one afterwards would touch freed memory.
  if (face_) FT_Done_Face(Face(face_));
  if (library_) FT_Done_FreeType(Lib(library_));
}

bool Font::HasCharacter(char32_t c) const { return FT_Get_Char_Index(Face(face_), c) != 0; }

float Font::Kerning(char32_t left, char32_t right) const {
  FT_Face face = Face(face_);
  if (!FT_HAS_KERNING(face)) return 0;
  FT_Vector k{};
  // Unscaled kerning comes in font units, so the result is in ems like the advances and does not
  // depend on the atlas pixel size.
  FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                 FT_KERNING_UNSCALED, &k);
  return k.x / static_cast<float>(face->units_per_EM);
}

void Font::Grow() {
  // Only the height doubles. Rows keep their length, so a plain copy leaves each packed glyph at
  // its old atlasX and atlasY.
  std::vector<uint8_t> bigger(static_cast<size_t>(atlasW_) * atlasH_ * 2, 0);
  std::memcpy(bigger.data(), atlasPixels_.data(), atlasPixels_.size());
  atlasPixels_.swap(bigger);
  atlasH_ *= 2;
  atlasDirty_ = true;
  ++atlasVersion_;  // uv rectangles change with the height
}

const Glyph& Font::GetGlyph(char32_t c) {
  // Characters the font lacks are cached too, with present left unset, so they are looked up in
  // the font only once.
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  FT_Face face = Face(face_);
  FT_UInt index = FT_Get_Char_Index(face, c);
  const bool loaded = index && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING) == 0;
  // The music signs (flat, natural, sharp) have hairline stems that vanish at label sizes: their
  // strokes are made about two atlas pixels wider, the advance kept.
  if (loaded && c >= 0x2669 && c <= 0x266F && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    FT_Outline_EmboldenXY(&face->glyph->outline, 2 * 64, 0);
  if (loaded && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    FT_GlyphSlot slot = face->glyph;
    const float ppem = static_cast<float>(kPixelsPerEm);
    g.present = true;
    // FreeType advances are in 1/64 pixel: dividing by 64 gives pixels, and by the pixels per em
    // gives ems.
    g.advance = slot->advance.x / 64.0f / ppem;
    const int bw = static_cast<int>(slot->bitmap.width), bh = static_cast<int>(slot->bitmap.rows);
    // A space has an advance but no bitmap. It takes no atlas room, and LayoutText moves the pen
    // past it without making a quad.
    if (bw > 0 && bh > 0) {
      const int ow = bw + 2 * kSpread, oh = bh + 2 * kSpread;
      std::vector<uint8_t> field;
      DistanceField(slot->bitmap.buffer, bw, bh, slot->bitmap.pitch, kSpread, field, ow, oh);
      // Glyphs are packed in rows from left to right, and a full row starts the next one below its
      // tallest glyph. The spare pixel between neighbours keeps bilinear filtering from blending
      // one glyph into another.
      if (penX_ + ow + 1 > atlasW_) {
        penX_ = 1;
        penY_ += rowH_ + 1;
        rowH_ = 0;
      }
      while (penY_ + oh + 1 > atlasH_) Grow();
      // Atlas rows run top-down like the bitmap; the texture flips them when uploading.
      for (int y = 0; y < oh; ++y)
        std::memcpy(&atlasPixels_[static_cast<size_t>(penY_ + y) * atlasW_ + penX_], &field[static_cast<size_t>(y) * ow], ow);
      g.atlasX = penX_, g.atlasY = penY_, g.atlasW = ow, g.atlasH = oh;
      penX_ += ow + 1;
      rowH_ = std::max(rowH_, oh);
      // The quad covers the padded field, not just the bitmap, so its left edge moves out and its
      // top edge moves up by the spread.
      g.left = (slot->bitmap_left - kSpread) / ppem;
      g.top = (slot->bitmap_top + kSpread) / ppem;
      g.width = ow / ppem;
      g.height = oh / ppem;
      atlasDirty_ = true;
    }
  }
  return glyphs_.emplace(c, g).first->second;
}

std::shared_ptr<Texture> Font::atlas() {
  // The texture is made anew when there is none or when Grow has changed the height; a new one
  // starts without pixels, hence the forced upload.
  if (!atlasTexture_ || atlasTexture_->height() != atlasH_) {
    atlasTexture_ = Texture::Create(atlasW_, atlasH_, TextureFormat::RGBA8, false, true);  // a distance field
    atlasTexture_->SetFilterMode(FilterMode::Bilinear);
    atlasTexture_->name = family_ + " atlas";
    atlasDirty_ = true;
  }
  if (atlasDirty_) {
    auto& px = atlasTexture_->pixels32();
    for (int y = 0; y < atlasH_; ++y)
      for (int x = 0; x < atlasW_; ++x) {
        uint8_t v = atlasPixels_[static_cast<size_t>(atlasH_ - 1 - y) * atlasW_ + x];
        px[static_cast<size_t>(y) * atlasW_ + x] = {v, v, v, v};
      }
    atlasTexture_->Apply();
    atlasDirty_ = false;
  }
  return atlasTexture_;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // U+FFFD stands for whatever cannot be decoded, including a stray continuation byte. For a
    // valid pair such as C3 A9, the lead byte gives 3 and the next adds six bits: (3 << 6) | 0x29
    // = 0xE9.
    char32_t cp = 0xFFFD;
    int len = 1;
    if (c < 0x80) cp = c;
    else if ((c >> 5) == 0x6) len = 2, cp = c & 0x1F;
    else if ((c >> 4) == 0xE) len = 3, cp = c & 0x0F;
    else if ((c >> 3) == 0x1E) len = 4, cp = c & 0x07;
    else len = 1, cp = 0xFFFD;
    if (len > 1) {
      if (i + len > s.size()) {
        // A truncated sequence counts once, with the continuation bytes it has.
        cp = 0xFFFD;
        int have = 1;
        while (i + have < s.size() && (static_cast<unsigned char>(s[i + have]) >> 6) == 0x2) ++have;
        len = have;
      } else {
        for (int k = 1; k < len; ++k) {
          unsigned char cc = static_cast<unsigned char>(s[i + k]);
          if ((cc >> 6) != 0x2) {
            cp = 0xFFFD;
            // Consumes only the bytes before the offending one, which is then decoded as the start
            // of a character of its own. Since k is at least 1, the outer loop still advances.
            len = k;
            break;
          }
          cp = (cp << 6) | (cc & 0x3F);
        }
      }
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

TextLayout LayoutText(Font& font, std::string_view utf8, const TextLayoutOptions& o) {
  TextLayout out;
  std::u32string text = DecodeUtf8(utf8);
  // Break into lines (explicit breaks, then wrapping at spaces).
  struct Line { size_t begin, end; float width; };
  std::vector<Line> lines;
  // Measures characters a up to, not including, b. Kerning is added only between two characters
  // inside the range, matching how the pen moves when the quads are placed.
  auto widthOf = [&](size_t a, size_t b) {
    float w = 0;
    for (size_t i = a; i < b; ++i) {
      w += font.GetGlyph(text[i]).advance;
      if (i + 1 < b) w += font.Kerning(text[i], text[i + 1]);
    }
    return w * o.size;
  };
  size_t start = 0;
  // Running to i == text.size() closes the last line as well. Empty text therefore gives one empty
  // line, and a trailing newline adds one, so lines is never empty.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != U'\n') continue;
    size_t a = start;
    while (o.maxWidth > 0 && widthOf(a, i) > o.maxWidth) {
      // Takes the last space that still fits. If each character is 1 wide and maxWidth is 7, "aaa
      // bbb ccc" breaks at index 7 into "aaa bbb" and "ccc"; the space at the break belongs to
      // neither line.
      size_t brk = std::string::npos;
      for (size_t k = a; k < i; ++k)
        if (text[k] == U' ' && widthOf(a, k) <= o.maxWidth) brk = k;
      // A word longer than the line stands on a line of its own.
      for (size_t k = a; brk == std::string::npos && k < i; ++k)
        if (text[k] == U' ') brk = k;
      // With no space left, the rest stays on one line even though it is wider than maxWidth.
      if (brk == std::string::npos) break;
      lines.push_back({a, brk, widthOf(a, brk)});
      a = brk + 1;
    }
    lines.push_back({a, i, widthOf(a, i)});
    start = i + 1;
  }
  const float lh = font.lineHeight() * o.lineSpacing * o.size;
  const float asc = font.ascender() * o.size, desc = font.descender() * o.size;
  float maxW = 0;
  for (auto& l : lines) maxW = std::max(maxW, l.width);
  // From the first line's ascender to the last line's descender; line spacing counts only between
  // baselines.
  const float blockH = asc - desc + lh * (lines.size() - 1);
  out.size = {maxW, blockH};
  out.lineCount = static_cast<int>(lines.size());
  // Baseline of the first line relative to the origin.
  float y0 = 0;
  // y points up and later lines go down from y0. With ascender 0.9, descender -0.2 and one line,
  // the block is 1.1 high, so Middle gives 0.55 - 0.9 = -0.35 and the block spans -0.55 to 0.55.
  switch (o.alignV) {
    case TextAlignV::Top: y0 = -asc; break;
    case TextAlignV::Middle: y0 = blockH * 0.5f - asc; break;
    case TextAlignV::Bottom: y0 = blockH - asc; break;
    case TextAlignV::Baseline: y0 = 0; break;
  }
  auto atlas = font.atlas();
  (void)atlas;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float x = o.alignH == TextAlignH::Left ? 0 : o.alignH == TextAlignH::Center ? -l.width * 0.5f : -l.width;
    float y = y0 - lh * li;
    for (size_t i = l.begin; i < l.end; ++i) {
      const Glyph& g = font.GetGlyph(text[i]);
      if (g.present && g.atlasW > 0) {
        GlyphQuad q;
        q.rect = Rect(x + g.left * o.size, y + (g.top - g.height) * o.size, g.width * o.size, g.height * o.size);
        // Counts decoded characters, not UTF-8 bytes. The uv pass uses it to find the glyph again,
        // as skipped characters make quad numbers differ from character numbers.
        q.charIndex = static_cast<int>(i);
        out.quads.push_back(q);
      }
      x += g.advance * o.size;
      if (i + 1 < l.end) x += font.Kerning(text[i], text[i + 1]) * o.size;
    }
  }
  // UVs after every glyph is in the atlas (growing moves them).
  auto tex = font.atlas();
  const float aw = static_cast<float>(tex->width()), ah = static_cast<float>(tex->height());
  for (GlyphQuad& q : out.quads) {
    // For a 512-high atlas, a glyph 40 high at atlasY 1 has its lower uv edge at (512 - 1 - 40) /
    // 512 = 471 / 512.
    const Glyph& g = font.GetGlyph(text[q.charIndex]);
    // The texture stores atlas row r at texture row (height - 1 - r).
    q.uv = Rect(g.atlasX / aw, (ah - g.atlasY - g.atlasH) / ah, g.atlasW / aw, g.atlasH / ah);
  }
  return out;
}
