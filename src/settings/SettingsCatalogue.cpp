/*
 * Supplies the defaults that the settings list cannot write as a single literal: colour palettes,
 * number lists and the layout choice. The lists are built anew on each call, so a caller may
 * change its copy freely.
 */
#include "settings/SettingsCatalogue.h"

#include "platform/core/app_env.h"

Color HSV(float h, float s, float v) {
    return Color::HSVToRGB(h, s, v);
}

ColorArray DefaultPitchColors() {
    return {HSV(0.16f, 0.82f, 0.77f),  HSV(0.6f, 0.82f, 0.84f),   HSV(0.91f, 0.82f, 0.77f),
            HSV(0.54f, 0.82f, 0.77f),  HSV(0.6f, 0.82f, 0.77f),   HSV(0.125f, 0.82f, 0.77f),
            HSV(0.414f, 0.82f, 0.77f), HSV(0.11f, 0.82f, 0.77f),  HSV(0.58f, 0.82f, 0.77f),
            HSV(0.673f, 0.82f, 0.77f), HSV(0.797f, 0.82f, 0.77f), HSV(0.56f, 0.82f, 0.77f),
            HSV(0.6f, 0.82f, 0.77f)};
}

// Eight colours, as many as DefaultGradientPoints has entries. The last has saturation 0, which
// makes it a grey whatever its hue.
ColorArray DefaultGradientColors() {
    return {HSV(0.10653595f, 0.82f, 0.77f), HSV(0.59232026f, 0.82f, 0.84f),   HSV(0.35751632f, 0.82f, 0.77f),
            HSV(0.76715684f, 0.82f, 0.77f), HSV(0.0045751636f, 0.82f, 0.77f), HSV(0.1625817f, 0.82f, 0.77f),
            HSV(0.92091495f, 0.82f, 0.77f), HSV(0.9444444f, 0.0f, 0.77f)};
}

ColorArray DefaultTrackColors() {
    return {HSV(0.55751634f, 0.82f, 0.77f), HSV(0.30473855f, 0.82f, 0.77f), HSV(0.039869282f, 0.82f, 0.77f),
            HSV(0.76715684f, 0.82f, 0.77f), HSV(0.5084967f, 0.82f, 0.77f),  HSV(0.1625817f, 0.82f, 0.77f),
            HSV(0.920915f, 0.82f, 0.77f),   HSV(0.6617647f, 0.82f, 0.77f)};
}

FloatArray DefaultGradientPoints() {
    return {0, 1, 1, 1, 1, 1, 1, 1};
}

// Seven entries, one fewer than the eight colours of DefaultTrackColors.
IntArray DefaultTrackDividePoints() {
    return {44, -1, -1, -1, -1, -1, -1};
}

bool DesktopUIDefault() {
    return AppEnv::IsDesktopPlatform();
}
