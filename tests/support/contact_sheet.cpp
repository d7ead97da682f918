/*
 * Shrinks frames to tiles and lays them out in a grid with wrapped labels beneath. Add shrinks a
 * frame at once, so the sheet keeps the small picture and not the full frame. Compose first wraps
 * all labels and finds the tallest tile and the longest label, because one cell size serves the
 * whole grid; then it copies the pictures and draws the text. The font is opened inside Compose
 * and closed when it returns.
 */
#include "support/contact_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "platform/core/text.h"

namespace {

constexpr int kLabelPixels = 14;
constexpr int kLineHeight = kLabelPixels + 4;
constexpr int kGap = 6;

// The program's own face, opened through FreeType for the time of one sheet.
class LabelFont {
  public:
    explicit LabelFont(int pixels) {
        const std::string path = FindFontFile(FontStyle::Regular);
        if (path.empty()) throw std::runtime_error("no font for the contact sheet's labels");
        if (FT_Init_FreeType(&library_)) throw std::runtime_error("FreeType did not start");
        // A constructor that throws gets no destructor call, so the library has to be released
        // here by hand.
        if (FT_New_Face(library_, path.c_str(), 0, &face_)) {
            FT_Done_FreeType(library_);
            throw std::runtime_error("the label font did not open");
        }
        // A width of 0 tells FreeType to use the same size as the height.
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
    }
    ~LabelFont() {
        // The face belongs to the library, so it must go first.
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    // A copy would hold the same two handles and release them a second time.
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    // Advances come in 64ths of a pixel, hence the shift by 6. A character that fails to load adds
    // nothing, just as Write skips it. The bytes are read as unsigned so that values above 127 do
    // not become negative character codes.
    int Width(const std::string& text) {
        int pen = 0;
        for (unsigned char ch : text)
            if (!FT_Load_Char(face_, ch, FT_LOAD_DEFAULT))
                pen += static_cast<int>(face_->glyph->advance.x >> 6);
        return pen;
    }
    // Takes y as the top of the line and adds the font's ascender to reach the baseline, from
    // which bitmap_top counts upwards.
    void Write(Image& image, int x, int y, const std::string& text) {
        const int baseline = y + static_cast<int>(face_->size->metrics.ascender >> 6);
        int pen = x;
        for (unsigned char ch : text) {
            if (FT_Load_Char(face_, ch, FT_LOAD_RENDER)) continue;
            const FT_GlyphSlot g = face_->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    const int px = pen + g->bitmap_left + int(col), py = baseline - g->bitmap_top + int(row);
                    // Glyphs may reach past the picture's edge, so each pixel is checked before it
                    // is written.
                    if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
                    const unsigned a = g->bitmap.buffer[row * g->bitmap.pitch + col];
                    uint8_t* p = image.At(px, py);
                    // Blends towards white by the glyph's coverage: over a grey of 40, a coverage
                    // of 128 gives (40 * 127 + 255 * 128) / 255 = 147.
                    for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * (255 - a) + 255 * a) / 255);
                    p[3] = 255;
                }
            pen += static_cast<int>(g->advance.x >> 6);
        }
    }
    // The text broken at spaces into lines no wider than `width`.
    std::vector<std::string> Wrap(const std::string& text, int width) {
        std::vector<std::string> lines;
        std::istringstream words(text);
        std::string line;
        for (std::string word; words >> word;) {
            const std::string longer = line.empty() ? word : line + " " + word;
            // The first word of a line is taken whatever its width, so a very long word stays
            // whole and no empty line is stored before it.
            if (!line.empty() && Width(longer) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.empty()) lines.push_back(line);
        return lines;
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

}  // namespace

Image ShrinkImage(const Image& frame, int width) {
    Image out;
    if (frame.Empty() || width <= 0) return out;
    out.width = width;
    // A very flat frame would round to height 0: 1000 by 2 shrunk to 320 wide gives 640 / 1000 =
    // 0, which becomes 1.
    out.height = std::max(1, frame.height * width / frame.width);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Each block ends where the next begins, so no source column is lost when the widths
            // do not divide evenly: 10 columns to 4 gives 0-2, 2-5, 5-7 and 7-10, the end not
            // included. When the picture is enlarged, x0 + 1 keeps at least one column in the
            // block, so n below is never 0.
            const int x0 = x * frame.width / out.width,
                      x1 = std::max(x0 + 1, (x + 1) * frame.width / out.width);
            const int y0 = y * frame.height / out.height,
                      y1 = std::max(y0 + 1, (y + 1) * frame.height / out.height);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += frame.At(sx, sy)[c];
            const unsigned n = unsigned((x1 - x0) * (y1 - y0));
            for (int c = 0; c < 4; ++c) out.At(x, y)[c] = uint8_t(sum[c] / n);
        }
    return out;
}

void ContactSheet::Add(const Image& frame, const std::string& label) {
    tiles_.push_back({ShrinkImage(frame, tileWidth_), label});
}

Image ContactSheet::Compose() const {
    Image sheet;
    if (tiles_.empty()) return sheet;
    LabelFont font(kLabelPixels);
    std::vector<std::vector<std::string>> labels;
    int tileHeight = 0;
    // Starts at 1, so room for a line of text is kept even if every label is empty.
    size_t lines = 1;
    for (const Tile& t : tiles_) {
        tileHeight = std::max(tileHeight, t.picture.height);
        labels.push_back(font.Wrap(t.label, tileWidth_));
        lines = std::max(lines, labels.back().size());
    }
    const int cellW = tileWidth_ + kGap, cellH = tileHeight + int(lines) * kLineHeight + kGap;
    // Rounds up, so a part-filled last row counts: 7 tiles in 6 columns give 12 / 6 = 2 rows.
    const int rows = (int(tiles_.size()) + columns_ - 1) / columns_;
    // Each cell carries the gap on its right and bottom; the extra one is the left and top margin.
    // With tiles of 320 in 6 columns the width is 6 * 326 + 6 = 1962.
    sheet.width = columns_ * cellW + kGap;
    sheet.height = rows * cellH + kGap;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 40);
    // The fill above also set the alpha bytes to 40; this makes the background opaque.
    for (size_t i = 3; i < sheet.pixels.size(); i += 4) sheet.pixels[i] = 255;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        const Tile& t = tiles_[i];
        const int left = kGap + int(i % columns_) * cellW, top = kGap + int(i / columns_) * cellH;
        for (int y = 0; y < t.picture.height; ++y)
            for (int x = 0; x < t.picture.width; ++x) {
                uint8_t* p = sheet.At(left + x, top + y);
                const uint8_t* q = t.picture.At(x, y);
                p[0] = q[0], p[1] = q[1], p[2] = q[2], p[3] = 255;
            }
        // Labels start below the tallest tile, not below their own picture, so they line up across
        // the sheet's rows.
        for (size_t line = 0; line < labels[i].size(); ++line)
            font.Write(sheet, left, top + tileHeight + 2 + kLineHeight * int(line), labels[i][line]);
    }
    return sheet;
}
