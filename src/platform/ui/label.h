#pragma once
// Rich-text labels: "<b>", "<color=...>" and "<size=...>" spans, line breaks, tab stops, word
// wrapping or horizontal overflow, line spacing and the nine alignments, laid out with the DejaVu
// faces of text.h. Layout runs without a GL context; drawing uses the faces' atlases.

#include <list>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"


// One character with the style its tags give it.
struct StyledChar {
    char32_t c = 0;
    bool bold = false;
    float size = 0;  // canvas units
    Color color;
    bool hasColor = false;  // a <color> tag set it; otherwise the label's colour
};

// Splits rich text into styled characters; unknown tags stay as text.
std::vector<StyledChar> ParseRichText(const std::string& utf8, bool bold, float size, bool richText);

struct LaidGlyph {
    char32_t c = 0;
    bool bold = false;
    float size = 0;
    Rect rect;  // local space of the label, y up
    Color color;
    bool hasColor = false;
    int line = 0;
};

// Where a caret stands before character i (the last one: after the text).
struct CaretStop {
    float x = 0;
    float baseline = 0;
    float ascent = 0, descent = 0;  // above and below the baseline, positive
    int line = 0;
};

struct LabelLayout {
    std::vector<LaidGlyph> glyphs;  // visible glyphs only (no blanks)
    std::vector<CaretStop> stops;   // one per parsed character, plus the end
    Vector2 size;                   // widest line, height of all lines
    int lineCount = 0;
    Rect bounds;  // the text block in local space
};

class Label : public Graphic, public ILayoutElement {
public:
    std::string text;
    float fontSize = 14;
    bool bold = false;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool enableWordWrapping = true;  // false: lines overflow to the side
    float lineSpacing = 1;           // multiple of the font's line height
    float tabStopWidth = 0;          // canvas units between tab stops; 0 = four spaces
    // Wrapping keeps every word whole: a word wider than the line makes the whole text smaller
    // (down to half its size) instead of breaking inside it.
    bool keepWordsWhole = false;
    // Text taller than the rectangle overflows below it only: its first line never stands over
    // what is above the rectangle (a title's rule), whatever the vertical alignment.
    bool keepTopInside = false;
    // Text taller than the rectangle is drawn smaller (down to half its size) to fit in it, rather
    // than over what lies below.
    bool fitHeight = false;

    void SetText(const std::string& value) { text = value; }

    // The layout for the current rectangle (cached until something changes).
    const LabelLayout& Layout() const;
    // Layout at a given wrapping width (0 = no wrapping).
    LabelLayout LayoutAt(float width) const;

    void PopulateMesh(UIMeshBuilder& out, float alpha) const override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }

private:
    struct Key {
        std::string text;
        float fontSize, lineSpacing, tabStopWidth, width, height, rectX, rectY;
        bool bold, richText, wrap, keepWordsWhole, keepTopInside, fitHeight;
        TextAnchor alignment;
        bool operator==(const Key&) const = default;
    };
    Key MakeKey(float width, float height) const;
    LabelLayout Compute(const Key& key) const;
    LabelLayout ComputeWordsWhole(const Key& key) const;
    LabelLayout ComputeWrapped(const Key& key) const;
    const LabelLayout& Cached(const Key& key) const;
    // The last few layouts (the rectangle's, and the preferred-size ones the layout pass asks for).
    mutable std::list<std::pair<Key, LabelLayout>> cache_;  // a list: references stay valid
};
