/*
 * Turns a label's tagged text into placed glyphs and caret stops, and the glyphs into textured
 * quads. ParseRichText resolves the tags to one style per character, and ComputeWrapped breaks
 * those characters into lines and places them. Compute and ComputeWordsWhole sit around it and run
 * it again at a smaller font size when the block or a word does not fit. Drawing and the
 * preferred-size queries all go through Cached, whose key holds the label's own settings and
 * rectangle. A new property that affects layout must join that key, or an outdated layout is
 * returned.
 */
#include "platform/ui/label.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "platform/core/numbers.h"
#include "platform/core/text.h"

namespace {

Font& FaceOf(bool bold) { return Font::Get(bold ? FontStyle::Bold : FontStyle::Regular); }

// Works byte by byte and keeps the length, so offsets found in the lowered copy also hold in the
// original. The cast matters because tolower is undefined for negative char values, which UTF-8
// bytes can be.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Strips one pair of quotes, and only when both ends carry the same one; a lone quote stays and
// makes the value fail to parse later.
std::string Unquote(std::string s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return s.substr(1, s.size() - 2);
    return s;
}

// Takes a colour name or # with 3, 4, 6 or 8 hex digits, in either case and with optional quotes.
// Anything else gives nullopt, which leaves the whole tag visible as text.
std::optional<Color> ParseColor(std::string v) {
    v = Lower(Unquote(v));
    static const struct {
        const char* name;
        Color c;
    } named[] = {{"white", {1, 1, 1, 1}},          {"black", {0, 0, 0, 1}},       {"red", {1, 0, 0, 1}},
                 {"green", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},        {"yellow", {1, 0.92f, 0.016f, 1}},
                 {"orange", {1, 0.5f, 0, 1}},      {"purple", {0.63f, 0.13f, 0.94f, 1}},
                 {"grey", {0.5f, 0.5f, 0.5f, 1}},  {"gray", {0.5f, 0.5f, 0.5f, 1}}};
    for (const auto& n : named)
        if (v == n.name) return n.c;
    if (v.empty() || v[0] != '#') return std::nullopt;
    std::string hex = v.substr(1);
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Expects a checked, lower-case hex digit; the loop above and Lower guarantee both.
    auto nibble = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10; };
    std::vector<float> parts;
    if (hex.size() == 3 || hex.size() == 4) {
        // A short digit stands for itself doubled, and 17 does that: f is 15 * 17 = 255, 8 is 136,
        // so #f80 equals #ff8800.
        for (char c : hex) parts.push_back(nibble(c) * 17 / 255.0f);
    } else if (hex.size() == 6 || hex.size() == 8) {
        for (size_t i = 0; i < hex.size(); i += 2) parts.push_back((nibble(hex[i]) * 16 + nibble(hex[i + 1])) / 255.0f);
    } else {
        return std::nullopt;
    }
    return Color(parts[0], parts[1], parts[2], parts.size() > 3 ? parts[3] : 1.0f);
}

// Percentages are taken of the label's base size, signed values are added to the size in force,
// and plain numbers replace it. With base 20 and current 30, "150%" gives 30, "-4" gives 26 and
// "18" gives 18. The percent test comes first, so a signed percentage is still a share of the
// base.
std::optional<float> ParseSize(std::string v, float base, float current) {
    v = Unquote(v);
    if (v.empty()) return std::nullopt;
    bool percent = v.back() == '%';
    if (percent) v.pop_back();
    bool relative = v[0] == '+' || v[0] == '-';
    auto n = Numbers::ParseFloat(relative && v[0] == '+' ? v.substr(1) : v);
    if (!n) return std::nullopt;
    if (percent) return base * *n / 100;
    if (relative) return current + *n;
    return *n;
}

struct Style {
    bool bold;
    float size;
    Color color;
    bool hasColor;
};

// Applies one tag to the style stack; false when the tag is not one of ours.
bool ApplyTag(const std::string& tag, float baseSize, bool baseBold, std::vector<Style>& stack,
              std::vector<bool>& bolds, std::vector<float>& sizes, std::vector<std::pair<Color, bool>>& colors) {
    // The current style is changed in place. What a closing tag restores lies in a separate
    // history for each kind, so spans of different kinds may overlap: in "<b><size=20>x</b>y", y
    // loses the bold but keeps size 20.
    Style& s = stack.back();
    std::string lower = Lower(tag);
    if (lower == "b") {
        bolds.push_back(s.bold);
        s.bold = true;
    } else if (lower == "/b") {
        s.bold = bolds.empty() ? baseBold : bolds.back();
        if (!bolds.empty()) bolds.pop_back();
    } else if (lower.rfind("color=", 0) == 0) {
        auto c = ParseColor(tag.substr(6));
        // Nothing has been pushed yet at this point, so a rejected tag leaves the style and the
        // histories as they were.
        if (!c) return false;
        colors.push_back({s.color, s.hasColor});
        s.color = *c;
        s.hasColor = true;
    } else if (lower == "/color") {
        if (colors.empty()) {
            s.hasColor = false;
        } else {
            s.color = colors.back().first;
            s.hasColor = colors.back().second;
            colors.pop_back();
        }
    } else if (lower.rfind("size=", 0) == 0) {
        auto v = ParseSize(tag.substr(5), baseSize, s.size);
        if (!v) return false;
        sizes.push_back(s.size);
        s.size = *v;
    } else if (lower == "/size") {
        s.size = sizes.empty() ? baseSize : sizes.back();
        if (!sizes.empty()) sizes.pop_back();
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Walks the bytes, consuming recognised tags and decoding the runs between them with the style
// then in force. Tags leave no character behind, so indexes into the result count visible text,
// blanks and breaks, not bytes.
std::vector<StyledChar> ParseRichText(const std::string& utf8, bool bold, float size, bool richText) {
    std::vector<StyledChar> out;
    std::vector<Style> stack{{bold, size, {}, false}};
    std::vector<bool> bolds;
    std::vector<float> sizes;
    std::vector<std::pair<Color, bool>> colors;
    size_t i = 0;
    auto emit = [&](std::string_view piece) {
        for (char32_t c : DecodeUtf8(piece)) {
            const Style& s = stack.back();
            out.push_back({c, s.bold, s.size, s.color, s.hasColor});
        }
    };
    while (i < utf8.size()) {
        if (richText && utf8[i] == '<') {
            size_t close = utf8.find('>', i + 1);
            if (close != std::string::npos) {
                std::string tag = utf8.substr(i + 1, close - i - 1);
                if (ApplyTag(tag, size, bold, stack, bolds, sizes, colors)) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // The search starts after i, so a '<' that opened no valid tag is emitted as text and the
        // loop always moves on: "1 < 2" comes out unchanged. Cutting at '<' cannot split a UTF-8
        // sequence, since multi-byte sequences hold no ASCII bytes.
        size_t next = richText ? utf8.find('<', i + 1) : std::string::npos;
        if (next == std::string::npos) next = utf8.size();
        emit(std::string_view(utf8).substr(i, next - i));
        i = next;
    }
    return out;
}

// ---- layout -------------------------------------------------------------------------------------

Label::Key Label::MakeKey(float width, float height) const {
    Rect r = rectTransform()->rect();  // its corner places the block
    // The values follow the declaration order of Key. Neighbouring floats or bools swapped here
    // would still compile.
    return Key{text, fontSize, lineSpacing, tabStopWidth, width, height, r.x, r.y, bold, richText, enableWordWrapping,
               keepWordsWhole, keepTopInside, fitHeight, alignment};
}

// Returns a reference into the cache. Entries leave in the order they were added, and a hit does
// not renew one, so the reference may die at the next lookup that misses.
const LabelLayout& Label::Cached(const Key& key) const {
    for (auto& [k, layout] : cache_)
        if (k == key) return layout;
    constexpr size_t kKeep = 3;
    if (cache_.size() >= kKeep) cache_.erase(cache_.begin());
    cache_.emplace_back(key, Compute(key));
    return cache_.back().second;
}

// Height 0 turns off the shrinking to the rectangle's height in Compute, so this reports the
// height the text wants. Width 0 also turns off wrapping, and with it the shrinking for wide
// words.
LabelLayout Label::LayoutAt(float width) const {
    Key k = MakeKey(width, 0);
    k.wrap = width > 0 && enableWordWrapping;
    return Cached(k);
}

const LabelLayout& Label::Layout() const {
    Rect r = rectTransform()->rect();
    return Cached(MakeKey(r.width, r.height));
}

// Height does not shrink in proportion to the font size when lines wrap differently, so the
// fitting scale is searched for by laying the text out again.
LabelLayout Label::Compute(const Key& key) const {
    LabelLayout out = ComputeWordsWhole(key);
    if (!key.fitHeight || key.height <= 0 || out.size.y <= key.height) return out;
    // The largest size, down to half, whose block fits the rectangle's height.
    Key smaller = key;
    float fits = 0.5f, over = 1;
    smaller.fontSize = key.fontSize * fits;
    LabelLayout best = ComputeWordsWhole(smaller);
    // Halves the gap between a scale known to fit and one known not to, six times at most, ending
    // within 0.5 / 64 of the limit. If even half size is too tall, the loop never runs and the
    // half-size layout overflows.
    for (int i = 0; i < 6 && best.size.y <= key.height; ++i) {
        const float scale = (fits + over) / 2;
        smaller.fontSize = key.fontSize * scale;
        LabelLayout tried = ComputeWordsWhole(smaller);
        if (tried.size.y <= key.height) {
            fits = scale;
            best = std::move(tried);
        } else {
            over = scale;
        }
    }
    return best;
}

LabelLayout Label::ComputeWordsWhole(const Key& key) const {
    if (!key.keepWordsWhole || !key.wrap || key.width <= 0) return ComputeWrapped(key);
    // The widest word at the label's size decides how much smaller the text must be.
    const std::vector<StyledChar> chars = ParseRichText(key.text, key.bold, key.fontSize, key.richText);
    float word = 0, widest = 0;
    for (const StyledChar& c : chars) {
        if (c.c == U' ' || c.c == U'\n' || c.c == U'\r' || c.c == U'\t') {
            word = 0;
            continue;
        }
        // Kerning is left out of this sum; it only has to estimate the scale.
        word += FaceOf(c.bold).GetGlyph(c.c).advance * c.size;
        widest = std::max(widest, word);
    }
    if (widest <= key.width) return ComputeWrapped(key);
    Key smaller = key;
    // With width 100 and a widest word of 125 the scale is 0.8 * 0.999 = 0.7992; the small slack
    // keeps rounding from pushing the word over the edge. Below half size the limit wins, and
    // ComputeWrapped may then break inside the word.
    smaller.fontSize = key.fontSize * std::max(0.5f, key.width / widest * 0.999f);
    return ComputeWrapped(smaller);
}

// Splits at hard breaks, wraps each piece, stacks the baselines, then aligns the block in the
// rectangle. Coordinates have y up, so lines further down have smaller y.
LabelLayout Label::ComputeWrapped(const Key& key) const {
    LabelLayout out;
    std::vector<StyledChar> chars = ParseRichText(key.text, key.bold, key.fontSize, key.richText);
    const bool wrap = key.wrap && key.width > 0;

    auto advance = [](const StyledChar& c) { return FaceOf(c.bold).GetGlyph(c.c).advance * c.size; };
    auto kerning = [](const StyledChar& a, const StyledChar& b) {
        // Kerning pairs exist only within one face, so a change between bold and regular gets
        // none.
        return a.bold == b.bold ? FaceOf(a.bold).Kerning(a.c, b.c) * a.size : 0.0f;
    };
    float tab = key.tabStopWidth > 0 ? key.tabStopWidth : 4 * FaceOf(key.bold).GetGlyph(U' ').advance * key.fontSize;

    struct Line {
        size_t begin, end;  // chars [begin, end)
        float width = 0;
        float size = 0;
    };
    std::vector<Line> lines;
    // Pen positions of each char on its line (x before the char).
    std::vector<float> penX(chars.size(), 0);

    auto measure = [&](Line& l) {
        float x = 0;
        l.size = 0;
        for (size_t i = l.begin; i < l.end; ++i) {
            const StyledChar& c = chars[i];
            l.size = std::max(l.size, c.size);
            if (c.c == U'\t') {
                // Moves to the next stop strictly after x: with stops every 40, x = 50 goes to 80.
                // The small term makes 39.999 count as standing on 40, so rounding cannot produce
                // a tab of almost no width.
                x = tab > 0 ? (std::floor(x / tab + 1e-4f) + 1) * tab : x;
                penX[i] = x;
                continue;
            }
            penX[i] = x;
            x += advance(c);
            if (i + 1 < l.end) x += kerning(c, chars[i + 1]);
        }
        // Tabs move the pen before the char; the stored x of a tab is where it ends.
        l.width = x;
        // An empty line has no character to take a size from, yet must still take up height.
        if (l.size == 0) l.size = key.fontSize;
    };
    size_t start = 0;
    // Runs one step past the last character so that the end of the text closes the final line.
    // Empty text therefore still yields one line, and a caret has somewhere to stand.
    for (size_t i = 0; i <= chars.size(); ++i) {
        bool end = i == chars.size();
        bool cr = !end && chars[i].c == U'\r';
        if (!end && chars[i].c != U'\n' && !cr) continue;
        if (cr && i + 1 < chars.size() && chars[i + 1].c == U'\n') continue;  // \r\n is one break
        Line l{start, i};
        if (wrap) {
            size_t a = start;
            while (a < i) {
                Line cur{a, i};
                // Measures all that remains of this piece and refreshes penX from a on, which the
                // search for the overflowing character reads.
                measure(cur);
                if (cur.width <= key.width) break;
                // The first char that reaches past the edge, then the last blank at or before it.
                size_t k = a;
                for (; k < i; ++k) {
                    float right = penX[k] + (chars[k].c == U'\t' ? 0 : advance(chars[k]));
                    if (right > key.width) break;
                }
                size_t brk = std::string::npos;
                // Stops short of a, because breaking at a blank that opens the line would leave an
                // empty line. The blank chosen belongs to neither line, so it adds no width to
                // either.
                for (size_t b = std::min(k, i - 1); b > a; --b)
                    if (chars[b].c == U' ') {
                        brk = b;
                        break;
                    }
                if (brk != std::string::npos) {
                    lines.push_back({a, brk});
                    a = brk + 1;
                } else {
                    // At least one character is taken even if the line is narrower than a glyph;
                    // otherwise a would not advance and the loop would not end.
                    size_t cut = std::max(k, a + 1);  // a word wider than the line breaks where it overflows
                    lines.push_back({a, cut});
                    a = cut;
                }
            }
            l.begin = a;
        }
        lines.push_back(l);
        start = i + 1;
    }
    // Wrapped lines were stored with only their range, so width, size and pen positions are set
    // here from their final ends.
    for (Line& l : lines) measure(l);

    // Vertical metrics: baselines from the top of the block.
    const Font& regular = FaceOf(false);
    // The regular face supplies the vertical metrics for bold text too, so bold spans do not shift
    // the lines. Each later step uses the size of the line being entered, so a large span pushes
    // its own line down.
    std::vector<float> baselines(lines.size());
    float y = 0, maxW = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        if (li == 0)
            y = -regular.ascender() * l.size;
        else
            y -= regular.lineHeight() * l.size * key.lineSpacing;
        baselines[li] = y;
        maxW = std::max(maxW, l.width);
    }
    // The descender is negative: a last baseline at -21 with a descender of -2.5 gives a height of
    // 23.5.
    float blockH = lines.empty() ? 0 : -(baselines.back() + regular.descender() * lines.back().size);
    out.size = {maxW, blockH};
    out.lineCount = static_cast<int>(lines.size());

    // Place the block in the rectangle (origin at the pivot).
    float boxW = key.width > 0 ? key.width : maxW, boxH = key.height;
    Rect box = key.width > 0 || key.height > 0 ? Rect(key.rectX, key.rectY, boxW, boxH) : Rect(0, -blockH, maxW, blockH);
    int a = static_cast<int>(key.alignment);
    // Relies on the anchors being numbered row by row from the top, three to a row: value 5 gives
    // hx = 1 (right) and vy = 0.5 (middle).
    float hx = (a % 3) * 0.5f, vy = (a / 3) * 0.5f;
    float top = box.yMax() - (box.height - blockH) * vy;
    // A 60-high block centred in a 40-high box would start 10 above it; this holds the first line
    // at the box's top edge.
    if (key.keepTopInside) top = std::min(top, box.yMax());
    out.bounds = Rect(box.x + (box.width - maxW) * hx, top - blockH, maxW, blockH);

    out.stops.assign(chars.size() + 1, CaretStop{});
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x0 = box.x + (box.width - l.width) * hx;
        float base = top + baselines[li];
        CaretStop stop{x0 + l.width, base, regular.ascender() * l.size, -regular.descender() * l.size,
                       static_cast<int>(li)};
        // The break after a line (or the end of the text) stands at the line's end.
        if (l.end < out.stops.size()) out.stops[l.end] = stop;
        for (size_t i = l.begin; i < l.end; ++i) {
            stop.x = x0 + penX[i];
            out.stops[i] = stop;
        }
        for (size_t i = l.begin; i < l.end; ++i) {
            const StyledChar& c = chars[i];
            if (c.c == U'\t' || c.c == U'\n' || c.c == U'\r') continue;
            const Glyph& g = FaceOf(c.bold).GetGlyph(c.c);
            // Characters without an image draw nothing, but they already have their caret stop and
            // their advance.
            if (!g.present || g.atlasW <= 0) continue;
            LaidGlyph lg;
            lg.c = c.c;
            lg.bold = c.bold;
            lg.size = c.size;
            lg.rect = Rect(x0 + penX[i] + g.left * c.size, base + (g.top - g.height) * c.size, g.width * c.size,
                           g.height * c.size);
            lg.color = c.color;
            lg.hasColor = c.hasColor;
            lg.line = static_cast<int>(li);
            out.glyphs.push_back(lg);
        }
    }
    return out;
}

float Label::preferredWidth() const { return LayoutAt(0).size.x; }

// Depends on the current width when wrapping is on, so the width must be settled before this is
// asked.
float Label::preferredHeight() const {
    float w = rectTransform()->rect().width;
    return LayoutAt(enableWordWrapping ? w : 0).size.y;
}

void Label::PopulateMesh(UIMeshBuilder& out, float alpha) const {
    const LabelLayout& layout = Layout();
    Color base = drawColor();
    // Every glyph is in its atlas by now; fetch the atlases once (growing moves glyphs).
    std::shared_ptr<Texture> atlases[2];
    for (int b = 0; b < 2; ++b) atlases[b] = FaceOf(b == 1).atlas();
    for (const LaidGlyph& lg : layout.glyphs) {
        const Glyph& g = FaceOf(lg.bold).GetGlyph(lg.c);
        const auto& tex = atlases[lg.bold ? 1 : 0];
        float aw = static_cast<float>(tex->width()), ah = static_cast<float>(tex->height());
        // Atlas rows count from the top and texture coordinates from the bottom: in a 512-high
        // atlas, a 32-high glyph at row 0 starts at v = 480 / 512.
        Rect uv(g.atlasX / aw, (ah - g.atlasY - g.atlasH) / ah, g.atlasW / aw, g.atlasH / ah);
        // A tag colour replaces the label's red, green and blue but is still multiplied by its
        // alpha, so a faded label fades its coloured spans as well.
        Color c = lg.hasColor ? Color(lg.color.r, lg.color.g, lg.color.b, lg.color.a * base.a) : base;
        c.a *= alpha;
        out.AddQuad(tex, lg.rect, uv, c);
        out.quads.back().sdf = true;
        out.quads.back().bold = lg.bold;
    }
}
