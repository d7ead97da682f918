/*
 * Supplies the defaults that the record's member initialisers call, so a fresh record is filled
 * without a settings record to copy from. Colours are given as hue, saturation and value, and each
 * call returns its own array.
 */
#include "settings/ColorSaveRecord.h"

#include "settings/SettingsCatalogue.h"

namespace {
Color Hsv(float h, float s, float v) {
    return Color::HSVToRGB(h, s, v);
}
}  // namespace

Color ColorSaveRecord::DefaultSchemeColor() {
    return Hsv(0.6f, 0.87f, 0.9f);
}

ColorArray ColorSaveRecord::DefaultPitchColors() {
    // Hues only; saturation and value match DefaultSchemeColor, so the 0.6 entries, including the
    // last for the background, equal that colour.
    static const float hues[13] = {0.16f, 0.6f,  0.91f,  0.54f,  0.6f,  0.125f, 0.414f,
                                   0.11f, 0.58f, 0.673f, 0.797f, 0.56f, 0.6f};
    ColorArray colors;
    colors.reserve(13);
    for (float h : hues) colors.push_back(Hsv(h, 0.87f, 0.9f));
    return colors;
}

ColorArray ColorSaveRecord::DefaultGradientColors() {
    return {Hsv(0.10653595f, 1, 1),    Hsv(0.59232026f, 1, 0.8f), Hsv(0.35751632f, 1, 1),
            Hsv(0.76715684f, 1, 0.8f), Hsv(0.0045751636f, 1, 1),  Hsv(0.1625817f, 1, 0.8f),
            Hsv(0.92091495f, 1, 1),    Hsv(0.9444444f, 0, 1)};
}

ColorArray ColorSaveRecord::DefaultTrackColors() {
    return {Hsv(0.55751634f, 1, 1),    Hsv(0.30473855f, 1, 0.8f), Hsv(0.039869282f, 1, 1),
            Hsv(0.76715684f, 1, 0.8f), Hsv(0.5084967f, 1, 1),     Hsv(0.1625817f, 1, 0.8f),
            Hsv(0.920915f, 1, 1),      Hsv(0.6617647f, 1, 0.8f)};
}

// Points and divide points are the same as a new settings record's.
FloatArray ColorSaveRecord::DefaultGradientPoints() {
    // The leading :: reaches the free function; without it the name would find this member and
    // recurse without end.
    return ::DefaultGradientPoints();
}

IntArray ColorSaveRecord::DefaultTrackDividePoints() {
    return ::DefaultTrackDividePoints();
}
