// Rich-text parsing and label layout (no drawing: only glyph metrics are used).
#include "platform/ui/label.h"

#include "platform/core/text.h"
#include "platform/ui_fixture.h"

namespace {

// Drops the styles and keeps one code point per styled character, so a test can check which tags
// were consumed and which stayed as text.
std::u32string Plain(const std::vector<StyledChar>& chars) {
    std::u32string s;
    for (const auto& c : chars) s.push_back(c.c);
    return s;
}

TEST(RichText, TagsSetStyleAndUnknownTagsStayText) {
    // The base size is 10, so 150% gives 15. Consumed tags take no index: a, B, r, s and p are 0
    // to 4, and index 5 is the "<" of the unknown <i>, which also shows that the closing size tag
    // went back to 10.
    auto chars = ParseRichText("a<b>B</b><color=#FF000080>r</color><size=20>s</size><size=150%>p</size><i>x", false,
                               10, true);
    EXPECT_EQ(Plain(chars), U"aBrsp<i>x");
    EXPECT_FALSE(chars[0].bold);
    EXPECT_TRUE(chars[1].bold);
    EXPECT_FALSE(chars[2].bold);
    ASSERT_TRUE(chars[2].hasColor);
    EXPECT_FLOAT_EQ(chars[2].color.r, 1);
    // The last two hex digits are alpha: 80 is 128 out of 255.
    EXPECT_NEAR(chars[2].color.a, 128 / 255.0f, 1e-6f);
    EXPECT_FALSE(chars[3].hasColor);
    EXPECT_FLOAT_EQ(chars[3].size, 20);
    EXPECT_FLOAT_EQ(chars[4].size, 15);
    EXPECT_FLOAT_EQ(chars[5].size, 10);

    // Nested and unbalanced tags; named colours; rich text off keeps every character.
    auto nested = ParseRichText("<b><b>x</b>y</b>z</b><color=red>w", false, 12, true);
    EXPECT_EQ(Plain(nested), U"xyzw");
    // Bold nests: the first closing tag ends only the inner level, so y is still bold and z is
    // not. The surplus closing tag after z is swallowed without becoming text.
    EXPECT_TRUE(nested[1].bold);
    EXPECT_FALSE(nested[2].bold);
    EXPECT_EQ(nested[3].color, Color(1, 0, 0, 1));
    EXPECT_EQ(Plain(ParseRichText("<b>x</b>", false, 12, false)), U"<b>x</b>");
    EXPECT_EQ(Plain(ParseRichText("a < b > c <color=nope>", false, 12, true)), U"a < b > c <color=nope>");
}

class UILabelTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto go = CreateUIObject("Label", canvas.Get());
        label = go->AddComponent<Label>();
        PlaceFixed(GetRect(go.Get()), {0.5f, 0.5f}, {200, 100});
        // The tests below count on these numbers: size 20 in a 200 x 100 rectangle whose local
        // edges are at -100 and 100 across, -50 and 50 up.
        label->fontSize = 20;
    }
    Handle<Label> label;
};

TEST_F(UILabelTest, WrapsAtBlanksOrOverflows) {
    label->text = "one two three four five six seven";
    // Every check on this reference comes before the label is changed, so none depends on what a
    // later layout does to it.
    const LabelLayout& wrapped = label->Layout();
    EXPECT_GT(wrapped.lineCount, 1);
    EXPECT_LE(wrapped.size.x, 200 + 1e-3f);
    for (const LaidGlyph& g : wrapped.glyphs) EXPECT_LE(g.rect.xMax(), 100 + 2) << "inside the right edge";

    label->enableWordWrapping = false;
    const LabelLayout& over = label->Layout();
    EXPECT_EQ(over.lineCount, 1);
    EXPECT_GT(over.size.x, 200);
    EXPECT_FLOAT_EQ(label->preferredWidth(), over.size.x);

    // A single word wider than the line is cut where it overflows.
    label->enableWordWrapping = true;
    // With 42 letters and no blank, fitting on one line would need under 5 units a letter at size
    // 20.
    label->text = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop";
    EXPECT_GT(label->Layout().lineCount, 1);
}

TEST_F(UILabelTest, AlignmentPlacesTheBlockInTheRectangle) {
    label->text = "Hi";
    struct Case {
        TextAnchor anchor;
        float fx, fy;  // where the block sits: 0 left/bottom, 0.5 centre, 1 right/top
    } cases[] = {{TextAnchor::UpperLeft, 0, 1},     {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                 {TextAnchor::LowerRight, 1, 0},    {TextAnchor::MiddleLeft, 0, 0.5f},
                 {TextAnchor::LowerCenter, 0.5f, 0}};
    // The free space around the block is shared out by fx and fy. A block 20 wide has 180 to
    // spare, so its left edge is at -100 for fx 0, -10 for 0.5 and 80 for 1, where its right edge
    // meets 100.
    for (const Case& c : cases) {
        label->alignment = c.anchor;
        const LabelLayout& l = label->Layout();
        Rect b = l.bounds;
        // Rectangle: x -100..100, y -50..50 around the pivot.
        EXPECT_NEAR(b.x, -100 + (200 - b.width) * c.fx, 1e-3f);
        EXPECT_NEAR(b.y, -50 + (100 - b.height) * c.fy, 1e-3f);
    }
}

TEST_F(UILabelTest, LineBreaksSpacingTabsAndBold) {
    label->enableWordWrapping = false;
    label->text = "A\nB";
    float two = label->Layout().size.y;
    label->lineSpacing = 1.2f;
    float spaced = label->Layout().size.y;
    Font& f = Font::Get(FontStyle::Regular);
    // Two lines have one gap between them, so raising the spacing from 1 to 1.2 adds a fifth of a
    // line height once, not once per line.
    EXPECT_NEAR(spaced - two, f.lineHeight() * 20 * 0.2f, 1e-3f);
    label->lineSpacing = 1;
    label->text = "A\r\nB";  // one break, not two
    EXPECT_EQ(label->Layout().lineCount, 2);

    // Tab stops: text after a tab starts on the next stop.
    label->tabStopWidth = 50;
    label->text = "x\ty";
    const auto& glyphs = label->Layout().glyphs;
    // The tab moves the pen but makes no glyph, so y is at index 1.
    ASSERT_EQ(glyphs.size(), 2u);
    float left = label->Layout().bounds.x;
    // A glyph's rectangle starts at its ink, so the left bearing, scaled by the font size, is
    // taken off to get the pen position that the stop fixes.
    EXPECT_NEAR(glyphs[1].rect.x - f.GetGlyph(U'y').left * 20, left + 50, 1e-3f);

    label->text = "Wide";
    float regular = label->preferredWidth();
    label->text = "<b>Wide</b>";
    EXPECT_GT(label->preferredWidth(), regular);
    // Measuring the tags as plain text would also widen the label; a bold first glyph shows that
    // they were parsed.
    EXPECT_TRUE(label->Layout().glyphs[0].bold);
}

TEST_F(UILabelTest, PreferredSizesDriveALayoutGroup) {
    auto rowGo = CreateUIObject("Row", canvas.Get());
    PlaceFixed(GetRect(rowGo.Get()), {0, 0}, {400, 50});
    auto group = rowGo->AddComponent<HorizontalLayoutGroup>();
    // Without forced expansion the spare width of the 400 wide row is not handed to the label,
    // which ends up as wide as its text.
    group->childForceExpandWidth = false;
    label->transform()->SetParent(rowGo->transform(), false);
    label->enableWordWrapping = false;
    label->text = "Label text";
    LayoutRebuilder::ForceRebuildLayoutImmediate(GetRect(rowGo.Get()));
    EXPECT_NEAR(label->rectTransform()->width(), label->LayoutAt(0).size.x, 1e-3f);
}

// Fitting the height: text that fits keeps its size; taller text is drawn at the largest size, down
// to half, whose block fits; text too tall even at half stays at half.
TEST_F(UILabelTest, FitHeightShrinksOnlyTextTallerThanTheRectangle) {
    label->fitHeight = true;
    struct Case {
        int words;
        bool shrinks, fits;
    };
    // At size 20, 3 words fit and stay; 40 words are too tall and land between 10 and 20; 400
    // words stop at the floor of 10 and still overflow.
    for (const Case c : {Case{3, false, true}, Case{40, true, true}, Case{400, true, false}}) {
        SCOPED_TRACE(c.words);
        std::string text;
        for (int i = 0; i < c.words; ++i) text += "word ";
        label->text = text;
        const LabelLayout& laid = label->Layout();
        ASSERT_FALSE(laid.glyphs.empty());
        const float size = laid.glyphs.front().size;
        EXPECT_EQ(size < 20, c.shrinks) << size;
        EXPECT_GE(size, 10 - 1e-3f);
        EXPECT_EQ(laid.size.y <= 100 + 1e-3f, c.fits) << laid.size.y;
        if (c.shrinks && c.fits) {
            // A size a little larger would not have fitted.
            label->fitHeight = false;
            // With fitting off, a size 10% larger must overflow, which shows that the fitted size
            // was close to the largest possible. The size and the flag are then put back because
            // the next case uses the same label.
            label->fontSize = size * 1.1f;
            EXPECT_GT(label->Layout().size.y, 100);
            label->fontSize = 20;
            label->fitHeight = true;
        }
    }
    label->fitHeight = false;
    label->text = "word word word word word word word word word word word word word word word word word";
    EXPECT_FLOAT_EQ(label->Layout().glyphs.front().size, 20) << "off, text overflows at its size";
}

}  // namespace
