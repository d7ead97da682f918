/*
 * Changes colours by taking them to HSV, altering the parts and converting back, and blends sorted
 * keys into gradients. BuildGradient makes the keys, GradientPosition turns a pixel into a
 * position t, Gradient::Evaluate gives the colour there and To8Bit the byte to store. A gradient
 * needs SetKeys before Evaluate, which otherwise gives white.
 */
#include "visuals/notes/NoteColorMath.h"

#include <algorithm>
#include <cmath>

namespace notecolor {

HSV ToHSV(Color c) {
    HSV x;
    Color::RGBToHSV(c, x.h, x.s, x.v);
    return x;
}

Color FromHSV(HSV x) {
    return Color::HSVToRGB(x.h, x.s, x.v);
}

// Only the hue of x counts. The ramps meet without a jump in value: hue 40 gives d = -0.6 and
// value 0.79, hue 220 gives d = 0.65 and value 0.915.
Color BalanceColor(Color x) {
    const float h = ToHSV(x).h * 360;
    float d = 0;
    if (h >= 25 && h <= 210) {
        if (h <= 50) d = -(h - 25) / 25;
        else if (h <= 180) d = -1;
        else d = -(210 - h) / 30;
    } else if (h > 210 && h <= 290) {
        if (h < 230) d = 1.3f * ((h - 210) / 20);
        else if (h < 270) d = 1.3f;
        else d = 1.3f * ((290 - h) / 20);
    }
    return FromHSV({h / 360, 0.85f, (85 + 10 * d) / 100});
}

Color GetColorWithBrightness(Color x, float k) {
    HSV c = ToHSV(x);
    if (k > 1) {
        const float room = 1 - c.v;
        // What does not fit in the room comes off the saturation. With s 0.6, v 0.8 and k 1.5 the
        // amount is 0.4: half fills v to 1, half lowers s to 0.4.
        const float amount = (k - 1) * (c.s + room);
        const float v = std::min(c.v + amount, 1.0f);
        if (amount > room) c.s = std::max(c.s - (amount - room), 0.0f);
        c.v = v;
    } else {
        c.v *= k;
    }
    return FromHSV(c);
}

Color VelocityColor(float v, bool selected) {
    // Both slopes give hue 60 at v = 85, so the colour does not jump there.
    const float hue = v < 85 ? 250 - (v / 85) * 190 : 60 - ((v - 85) / 42) * 60;
    return FromHSV({hue / 360, selected ? 0.2f : 1.0f, 1});
}

Color SelectionColor(Color x) {
    HSV c = ToHSV(x);
    c.s = 0.2f;
    return FromHSV(c);
}

uint8_t To8Bit(float channel) {
    const float c = std::clamp(channel, 0.0f, 1.0f) * 255;
    return static_cast<uint8_t>(std::nearbyint(c));
}

void Gradient::SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
    // Blend needs ascending times; the stable sort keeps keys of equal time in the order given.
    std::stable_sort(colors_.begin(), colors_.end(), [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphas_.begin(), alphas_.end(), [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}

namespace {
// The keys must not be empty, which Evaluate checks first. Outside the keys the end values hold;
// between keys at 0.2 and 0.6, t = 0.3 gives f = 0.25.
template <class Key, class Get, class Mix>
auto Blend(const std::vector<Key>& keys, float t, Get get, Mix mix) {
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
            return mix(get(keys[i - 1]), get(keys[i]), f);
        }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    if (colors_.empty()) return Color(1, 1, 1, 1);
    Color c = Blend(
        colors_, t, [](const ColorKey& k) { return k.color; },
        [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    c.a = alphas_.empty() ? 1
                          : Blend(
                                alphas_, t, [](const AlphaKey& k) { return k.alpha; },
                                [](float a, float b, float f) { return a + (b - a) * f; });
    return c;
}

Gradient BuildGradient(const std::vector<Color>& colors, int n, const std::vector<float>& points, std::string* error,
                       std::string* warning) {
    Gradient g;
    if (n <= 0 || colors.empty()) {
        if (error) *error = "No colors assigned";
        return g;
    }
    if (n > 8) {
        if (warning) *warning = "Too many colors! maximum is 8, assigned: " + std::to_string(colors.size());
        n = 8;
    }
    std::vector<Gradient::ColorKey> ck;
    std::vector<Gradient::AlphaKey> ak;
    for (int i = 0; i < n; ++i) {
        const Color c = colors[std::min<size_t>(static_cast<size_t>(i), colors.size() - 1)];
        const float p = static_cast<size_t>(i) < points.size() ? points[static_cast<size_t>(i)] : 0;
        ck.push_back({c, p});
        // Alpha keys are spread evenly whatever the points: three colours give 0, 0.5 and 1. A
        // single key avoids the division by zero.
        ak.push_back({c.a, n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0});
    }
    g.SetKeys(std::move(ck), std::move(ak));
    return g;
}

bool GradientPosition(const std::string& direction, float fx, float fy, float& t) {
    if (direction == "horizontal") t = fx;
    else if (direction == "vertical") t = fy;
    else if (direction == "diagonal") t = 0.5f * fx + 0.5f * fy;
    else if (direction == "diagonalDown") t = 0.5f * fx + 0.5f * (1 - fy);
    else return false;
    return true;
}

}  // namespace notecolor
