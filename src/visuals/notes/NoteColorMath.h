#pragma once
// Colour arithmetic of the note colours: HSV helpers, balanced hues, brightness, velocity hues,
// 8-bit conversion, and a gradient of up to eight colour and alpha keys.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/color.h"

namespace notecolor {

struct HSV {
    float h = 0, s = 0, v = 0;
};
HSV ToHSV(Color c);
Color FromHSV(HSV x);

// The balanced colour of x's hue: value 0.85, lower for greens and cyans, higher for blues.
Color BalanceColor(Color x);
// Brighter (k > 1: to full value first, then washing out the saturation) or darker (k <= 1).
Color GetColorWithBrightness(Color x, float k);
// Editor velocity colour: 250° at 0, 60° at 85, 0° at 127; saturation 0.2 when selected.
Color VelocityColor(float velocity, bool selected);
// Same hue and value, saturation 0.2.
Color SelectionColor(Color x);
// Each channel clamped to 0..1, times 255, rounded half to even.
uint8_t To8Bit(float channel);

// A gradient with at most eight colour and eight alpha keys, blended linearly.
class Gradient {
  public:
    struct ColorKey {
        Color color;
        float time = 0;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
    };
    void SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);
    Color Evaluate(float t) const;
    bool Empty() const { return colors_.empty(); }

  private:
    std::vector<ColorKey> colors_;
    std::vector<AlphaKey> alphas_;
};

// The keys of a note gradient: colour i = colors[min(i, size - 1)] at points[i], alpha keys at
// i / (n - 1). n is capped at 8; `error` gets the message when there are no colours, `warning`
// the one for too many.
Gradient BuildGradient(const std::vector<Color>& colors, int n, const std::vector<float>& points, std::string* error,
                       std::string* warning);

// Position along a gradient of the pixel (fx, fy) (fractions of the texture) for a direction;
// false for an unknown direction.
bool GradientPosition(const std::string& direction, float fx, float fy, float& t);

}  // namespace notecolor
