/*
 * Checks text layout on real font faces, from glyph lookup and UTF-8 decoding to alignment,
 * wrapping and the distance field stored in the atlas. The fixture is the plain render context
 * under another name, and faces come from Font::Get by style. The layout test keeps one options
 * struct and changes it between calls, so later expectations rest on the settings made before
 * them.
 */
#include <gtest/gtest.h>

#include "render_test_context.h"

using TextLayoutTest = RenderTestContext;

TEST_F(TextLayoutTest, DejaVuHasSharpAndFlatAndBothFacesLoad) {
  Font& regular = Font::Get(FontStyle::Regular);
  Font& bold = Font::Get(FontStyle::Bold);
  EXPECT_EQ(regular.familyName(), "DejaVu Sans");
  EXPECT_TRUE(regular.HasCharacter(U'\u266F'));
  EXPECT_TRUE(bold.HasCharacter(U'\u266D'));
  // The factor lets the bold W be up to one percent narrower than the regular one.
  EXPECT_GT(bold.GetGlyph(U'W').advance, regular.GetGlyph(U'W').advance * 0.99f);
  // A character the face lacks still yields a glyph, marked as not present.
  EXPECT_FALSE(regular.GetGlyph(U'\u4E2D').present);
}

TEST_F(TextLayoutTest, AlignmentLinesAndWrapping) {
  Font& f = Font::Get(FontStyle::Regular);
  TextLayoutOptions o;
  o.size = 2;
  o.alignH = TextAlignH::Center;
  o.alignV = TextAlignV::Middle;
  TextLayout one = LayoutText(f, "A#", o);
  ASSERT_EQ(one.quads.size(), 2u);
  // The outer edges of a centred line cancel out: -1.2 and 1.2 sum to 0.
  float left = one.quads[0].rect.x, right = one.quads[1].rect.xMax();
  EXPECT_NEAR(left + right, 0, 0.25f) << "centred about the origin";
  EXPECT_EQ(one.lineCount, 1);

  TextLayout two = LayoutText(f, "A\nB", o);
  EXPECT_EQ(two.lineCount, 2);
  EXPECT_GT(two.quads[0].rect.y, two.quads[1].rect.y) << "the second line sits below";

  o.alignH = TextAlignH::Left;
  o.maxWidth = 3;
  TextLayout wrapped = LayoutText(f, "one two three", o);
  EXPECT_EQ(wrapped.lineCount, 3) << "words wider than the line still break at spaces";
  o.maxWidth = 10;
  EXPECT_EQ(LayoutText(f, "one two three", o).lineCount, 2);
  EXPECT_LE(LayoutText(f, "one two three", o).size.x, 10.0f);
  TextLayout spaces = LayoutText(f, "   ", o);
  EXPECT_TRUE(spaces.quads.empty());
}

TEST_F(TextLayoutTest, Utf8DecodingReplacesBrokenSequences) {
  EXPECT_EQ(DecodeUtf8("C\xE2\x99\xAF"), std::u32string(U"C\u266F"));
  // A cut-off sequence becomes one replacement character, not one per byte.
  EXPECT_EQ(DecodeUtf8("a\xE2\x99"), std::u32string(U"a\uFFFD"));
  // Only the bad byte is replaced; decoding resumes at the very next one.
  EXPECT_EQ(DecodeUtf8("\xFFz"), std::u32string(U"\uFFFDz"));
}

// Large text magnifies the field: its outline must follow the glyph's curve, not the pixel grid.
// Along the left flank of an "O" the edge's x position, row by row, then changes smoothly.
TEST_F(TextLayoutTest, DistanceFieldOutlineFollowsTheCurveBetweenPixels) {
  Font& font = Font::Get(FontStyle::Bold);
  const Glyph& g = font.GetGlyph(U'O');
  ASSERT_TRUE(g.present);
  auto atlas = font.atlas();
  const int aw = atlas->width(), ah = atlas->height();
  // The texture holds the atlas flipped: texture row r is atlas row (ah - 1 - r).
  auto field = [&](int x, int y) {
    return atlas->pixels32()[static_cast<size_t>(ah - 1 - (g.atlasY + y)) * aw + g.atlasX + x].r / 255.0f;
  };
  std::vector<float> edgeX;
  // The middle third of the rows avoids the top and bottom of the O, where the outline runs nearly
  // level and has no clear x per row.
  for (int y = g.atlasH / 3; y < 2 * g.atlasH / 3; ++y)
    for (int x = 0; x + 1 < g.atlasW / 2; ++x) {
      float a = field(x, y), b = field(x + 1, y);
      if (a < 0.5f && b >= 0.5f) {
        // Interpolates where the field crosses 0.5: with a = 0.25 and b = 0.75 the edge lies at x
        // + 0.5. Stopping at the first crossing keeps to the outer flank.
        edgeX.push_back(x + (0.5f - a) / (b - a));
        break;
      }
    }
  ASSERT_GT(edgeX.size(), 8u);
  float worst = 0;
  // The second difference is 0 on a straight run such as 4, 3.5, 3, while a pixel step such as 4,
  // 4, 3 gives -1 and fails.
  for (size_t i = 1; i + 1 < edgeX.size(); ++i)
    worst = std::max(worst, std::abs(edgeX[i - 1] - 2 * edgeX[i] + edgeX[i + 1]));
  EXPECT_LT(worst, 0.35f) << "the outline steps from pixel to pixel";
}
