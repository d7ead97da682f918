// Gradient textures from up to eight colour keys along a direction.

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "ui/shell/UIManager.h"

namespace {

// One stop of the gradient. Colour keys fill three of the values and alpha keys one; the channel
// count passed to Evaluate says how many to read.
struct Key {
    float time;
    float value[4];
};

// Piecewise linear between keys, the end keys' values beyond them.
void Evaluate(const std::vector<Key>& keys, float t, int channels, float* out) {
    // The list must be non-empty and sorted by time, since front and back are read as the ends.
    if (t <= keys.front().time) {
        std::copy_n(keys.front().value, channels, out);
        return;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.1 / 0.4 = 0.25, a quarter of the way to
        // the later key.
        const float span = keys[i].time - keys[i - 1].time;
        const float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
        for (int c = 0; c < channels; ++c)
            out[c] = keys[i - 1].value[c] + (keys[i].value[c] - keys[i - 1].value[c]) * f;
        return;
    }
    std::copy_n(keys.back().value, channels, out);
}

}  // namespace

std::shared_ptr<Texture> UIManager::GenerateGradient(const std::vector<Color>& colors,
                                                     TextureWrapMode wrapMode, FilterMode filterMode,
                                                     bool linear, bool /*unused*/, float size, bool preview,
                                                     int keyCount, const std::string& direction,
                                                     const std::vector<float>& keyPositions) {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    // A negative keyCount asks for the stored number of colours, whereas 0 counts as an error
    // below.
    int count = keyCount < 0 ? (s ? s->NumberOfGradientColors : 0) : keyCount;
    const std::string dir =
        direction.empty() ? (s ? s->GradientDirection : std::string("vertical")) : direction;
    // Binds to one of the two lists without copying it; without a SceneSingleton the empty
    // argument itself is used.
    const std::vector<float>& points = keyPositions.empty() && s ? s->GradientPoints : keyPositions;
    if (colors.empty() || count == 0) {
        LogError("No colors assigned");
        return nullptr;
    }
    if (count > 8) {
        LogWarning("Too many colors! maximum is 8, assigned: ", count);
        count = 8;
    }
    // A preview leaves the cached gradient alone. The count is cached after the limit above, so it
    // is at most 8.
    if (!preview) {
        gradientColorsCache = colors;
        gradientDirectionCache = dir;
        gradientPointsCache = points;
        numberOfGradientColorsCache = count;
    }
    std::vector<Key> colorKeys, alphaKeys;
    for (int i = 0; i < count; ++i) {
        // With fewer colours than keys the last colour repeats: two colours and four keys use 0,
        // 1, 1, 1.
        const Color& c = colors[static_cast<std::size_t>(std::min(i, static_cast<int>(colors.size()) - 1))];
        // Missing positions (a short stored list) put the key at the end.
        const float at = i < static_cast<int>(points.size()) ? points[static_cast<std::size_t>(i)] : 1.0f;
        colorKeys.push_back({at, {c.r, c.g, c.b, 0}});
        // Alpha ignores the key positions and is spaced evenly: three keys sit at 0, 0.5 and 1. A
        // single key sits at 0, which also avoids dividing by zero.
        alphaKeys.push_back(
            {count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f, {c.a, 0, 0, 0}});
    }
    // Evaluate needs rising times. The stable sort keeps keys of equal time in their given order,
    // so two at 0.5 make a hard edge from the first colour to the second.
    std::stable_sort(colorKeys.begin(), colorKeys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    // The size cancels out: for ordinary positive values the product is sqrt(17000), about 130.4,
    // so the side is 130 pixels.
    const int side = std::max(1, static_cast<int>(size * std::sqrt(17000.0f / (size * size))));
    auto texture = Texture::Create(side, side, TextureFormat::RGBA8, false, linear);
    texture->SetWrapMode(wrapMode);
    texture->SetFilterMode(filterMode);
    try {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const float u = static_cast<float>(x) / side, v = static_cast<float>(y) / side;
                // "vertical" and any unknown direction keep v. Since x and y stop at side - 1, t
                // stays just below 1: 129 / 130 is about 0.992.
                float t = v;
                if (dir == "horizontal")
                    t = u;
                else if (dir == "diagonal")
                    t = (u + v) / 2;
                else if (dir == "diagonalDown")
                    t = (u + 1 - v) / 2;
                float rgb[4], a = 1;
                Evaluate(colorKeys, t, 3, rgb);
                Evaluate(alphaKeys, t, 1, &a);
                texture->SetPixel(x, y, Color(rgb[0], rgb[1], rgb[2], a));
            }
        }
    } catch (const std::exception& e) {
        Log("Could Not Generate Gradient - ", e.what());
    }
    // Also reached after a caught exception, so the caller then gets a texture with the pixels
    // written so far.
    texture->Apply();
    return texture;
}
