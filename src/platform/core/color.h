#pragma once
// RGBA colour in floats, 0 to 1 nominally, as settings, materials and files hold it.

struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    friend constexpr bool operator==(const Color& x, const Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    // Component-wise arithmetic, alpha included, as shaders and tints combine colours.
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator*(float s, const Color& x) { return x * s; }
    friend constexpr Color operator/(const Color& x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
    // t is clamped to 0..1.
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    // Hexcone conversion in single precision; alpha 1. Hue is a fraction of a full turn.
    static Color HSVToRGB(float h, float s, float v);
    // The inverse: hue 0 for greys, black gives (0, 0, 0); alpha is not part of it.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);

    // Settings, pictures and files hold colours sRGB-encoded; the renderer blends in linear
    // light. These convert the red, green and blue (alpha is coverage and stays as it is).
    Color linear() const;
    Color gamma() const;
    static float SrgbToLinear(float c);
    static float LinearToSrgb(float c);
};
