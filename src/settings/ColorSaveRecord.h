#pragma once
// One timed colour scheme of a piece: from `Time` on (seconds on the main sequencer's clock) the
// live colour settings take these values. A record owns its arrays; whatever fills one copies.

#include <string>

#include "platform/core/color.h"
#include "platform/core/fields.h"

struct ColorSaveRecord {
    float Time = 0;
    std::string ColorMode = "singleColor";
    std::string GradientDirection = "vertical";
    Color BackgroundColor = DefaultSchemeColor();
    bool BackgroundChangesColor = false;
    Color KeyColor = DefaultSchemeColor();
    Color SaberColor = DefaultSchemeColor();
    bool CustomSaberColorOn = false;
    ColorArray PitchColors = DefaultPitchColors();
    ColorArray GradientColors = DefaultGradientColors();
    FloatArray GradientPoints = DefaultGradientPoints();
    ColorArray TrackColors = DefaultTrackColors();
    int32_t NumberOfTracks = 2;
    int32_t NumberOfGradientColors = 2;
    bool UseChannelForTrackColor = false;  // carried, never read or stored
    IntArray TrackDividePoints = DefaultTrackDividePoints();
    std::string TrackColorMode = "track";
    int32_t RandomNumberOfChannels = 3;
    bool RandomTrackColorOn = false;

    // A scheme's defaults are brighter than those of a new settings record.
    static Color DefaultSchemeColor();
    static ColorArray DefaultPitchColors();      // 13: twelve pitch classes, then the background
    static ColorArray DefaultGradientColors();   // 8, the last white
    static ColorArray DefaultTrackColors();      // 8
    static FloatArray DefaultGradientPoints();   // 8
    static IntArray DefaultTrackDividePoints();  // 7
};
