#pragma once
// Fonts and text layout through FreeType: DejaVu Sans and DejaVu Sans Bold as Debian installs them
// (they cover "♯" and "♭"). Glyphs are rendered once as signed distance fields into a shared
// atlas texture, so one atlas serves every size, and outlines come from the same field.
// Layout units: one unit per em (multiply by the font size you draw at); y runs up.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/math.h"
#include "platform/render/texture.h"

enum class FontStyle { Regular, Bold };
enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom, Baseline };

struct Glyph {
  bool present = false;    // false: the font has no such character (a box is not drawn)
  float advance = 0;       // em units
  float left = 0, top = 0;  // bitmap origin from the pen position, em units (top is above baseline)
  float width = 0, height = 0;  // em units, distance-field margin included
  int atlasX = 0, atlasY = 0, atlasW = 0, atlasH = 0;  // pixels in the atlas
};

class Font {
 public:
  // The packaged faces (found where Debian installs DejaVu). Throws std::runtime_error when the
  // font file is missing.
  static Font& Get(FontStyle style);
  static std::unique_ptr<Font> Load(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& familyName() const { return family_; }
  float ascender() const { return ascender_; }    // em units above the baseline
  float descender() const { return descender_; }  // em units, negative below the baseline
  float lineHeight() const { return lineHeight_; }
  bool HasCharacter(char32_t c) const;
  const Glyph& GetGlyph(char32_t c);
  float Kerning(char32_t left, char32_t right) const;

  // The distance-field atlas: RGBA8, value 128 on the glyph edge, higher inside. It grows as new
  // characters appear; its version changes when glyph positions move.
  std::shared_ptr<Texture> atlas();
  uint64_t atlasVersion() const { return atlasVersion_; }
  static constexpr int kPixelsPerEm = 48;
  static constexpr int kSpread = 6;  // distance-field margin in pixels

 private:
  Font() = default;
  void Grow();
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  std::string family_;
  float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<uint8_t> atlasPixels_;
  int atlasW_ = 512, atlasH_ = 512;
  int penX_ = 1, penY_ = 1, rowH_ = 0;
  std::shared_ptr<Texture> atlasTexture_;
  bool atlasDirty_ = true;
  uint64_t atlasVersion_ = 1;
};

struct TextLayoutOptions {
  float size = 1;          // em size in output units
  TextAlignH alignH = TextAlignH::Left;
  TextAlignV alignV = TextAlignV::Baseline;
  float maxWidth = 0;      // wrap at spaces beyond this width; 0 = no wrapping
  float lineSpacing = 1;   // multiple of the font's line height
};

struct GlyphQuad {
  Rect rect;  // output units, y up, relative to the layout origin
  Rect uv;    // texture coordinates in the atlas (y up)
  int charIndex = 0;  // index into the decoded text
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vector2 size;  // width of the widest line, height of all lines
  int lineCount = 0;
};

std::u32string DecodeUtf8(std::string_view utf8);

// Lays out text with '\n' line breaks. The origin is the alignment point: for Left/Top it is
// the top-left corner of the text block, for Center/Middle its centre, for Baseline the first
// line's baseline.
TextLayout LayoutText(Font& font, std::string_view utf8, const TextLayoutOptions& options);

// The Debian font files, or empty when absent.
std::string FindFontFile(FontStyle style);
