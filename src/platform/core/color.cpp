/*
 * Converts colours between RGB and HSV and between sRGB-encoded and linear light; linear() and
 * gamma() run the per-channel curves and pass alpha through.
 */
#include "platform/core/color.h"

#include <algorithm>
#include <cmath>

Color Color::HSVToRGB(float h, float s, float v) {
    // NaN or infinity would survive the wrap below and reach the integer cast, which is undefined
    // for them.
    if (!std::isfinite(h)) h = 0;
    if (h < 0 || h > 1) h -= std::floor(h);  // hues wrap around the circle
    if (s == 0) return Color(v, v, v, 1);
    if (v == 0) return Color(0, 0, 0, 1);
    float scaled = h * 6.0f;
    float sector = std::floor(scaled);
    // Position within the sixth of the circle: hue 0.75 gives scaled 4.5, sector 4 and f 0.5, so
    // full s and v return (0.5, 0, 1).
    float f = scaled - sector;
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (static_cast<int>(sector)) {
        case 0:
            return Color(v, t, p, 1);
        case 1:
            return Color(q, v, p, 1);
        case 2:
            return Color(p, v, t, 1);
        case 3:
            return Color(p, q, v, 1);
        case 4:
            return Color(t, p, v, 1);
        case 5:
            return Color(v, p, q, 1);
        default:
            return Color(v, t, p, 1);  // hue exactly 1 is red again
    }
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    float maxc = std::max({rgb.r, rgb.g, rgb.b});
    float minc = std::min({rgb.r, rgb.g, rgb.b});
    float delta = maxc - minc;
    v = maxc;
    if (maxc <= 0) {
        h = 0;
        s = 0;
        return;
    }
    s = delta / maxc;
    if (delta <= 0) {
        h = 0;
        return;
    }
    float hue;
    if (rgb.r == maxc) {
        hue = (rgb.g - rgb.b) / delta;
    } else if (rgb.g == maxc) {
        hue = 2.0f + (rgb.b - rgb.r) / delta;
    } else {
        hue = 4.0f + (rgb.r - rgb.g) / delta;
    }
    hue /= 6.0f;
    // With red largest and blue above green the hue is negative: (1, 0, 0.5) gives -0.5 / 6, about
    // -0.083, which wraps to 0.917.
    if (hue < 0) hue += 1.0f;
    h = hue;
}

float Color::SrgbToLinear(float c) {
    // The straight segment also takes negative inputs, so pow never sees a negative base.
    if (c <= 0.04045f) return c / 12.92f;
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Color::LinearToSrgb(float c) {
    if (c <= 0.0031308f) return c * 12.92f;
    return 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

Color Color::linear() const { return {SrgbToLinear(r), SrgbToLinear(g), SrgbToLinear(b), a}; }
Color Color::gamma() const { return {LinearToSrgb(r), LinearToSrgb(g), LinearToSrgb(b), a}; }
