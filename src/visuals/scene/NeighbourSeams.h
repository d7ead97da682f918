#pragma once
// Reads and writes of neighbours' members that the keyboard uses and that are still being added by
// their owners: each one uses the member once it exists and otherwise takes the stated stand-in.

#include <algorithm>

#include "platform/core/color.h"
#include "platform/render/math.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"

namespace seams {

template <class N>
void SetHorizontalOffsetFactor(N* notes, float value) {
    if constexpr (requires { notes->horizontalOffsetFactor = value; })
        if (notes) notes->horizontalOffsetFactor = value;
}

template <class N>
float HorizontalOffsetFactor(N* notes) {
    if constexpr (requires { float(notes->horizontalOffsetFactor); })
        if (notes) return notes->horizontalOffsetFactor;
    return 0;
}

// Without the note layout: keys spaced evenly, the end keys by (key + 0.5 - 44) / 44.5.
inline float PlainPositionValue(float key) {
    return (key + 0.5f - 44) / 44.5f;
}

template <class N>
float GetNotePosition(N* notes, float key, float keyboardWidth, bool editing, bool syncer) {
    if constexpr (requires { notes->GetNotePosition(key, false, true); })
        if (notes) return notes->GetNotePosition(key, false, true);
    if (editing) return ((key - 44 + 0.4f) / 44) * keyboardWidth * 0.5f * 0.9875f;
    if (syncer) return ((key - 44 + 0.5f) / 44) * keyboardWidth * 0.5f * 0.9875f;
    return keyboardWidth * PlainPositionValue(key) * 0.5f;
}

// In the keyboard's own design units (half-width 8.888889).
template <class N>
float GetNotePositionUnscaled(N* notes, float key) {
    if constexpr (requires { notes->GetNotePositionUnscaled(key, false, true); })
        if (notes) return notes->GetNotePositionUnscaled(key, false, true);
    return PlainPositionValue(key) * 8.888889f;
}

// The note-position distortion's offset for key k; none without the note layout.
template <class N>
float GetPitchPositionOffset(N* notes, float key) {
    if constexpr (requires {
                      notes->GetOffsetForPitchPositionValue(notes->GetNotePositionValue(key, false));
                  })
        if (notes) return notes->GetOffsetForPitchPositionValue(notes->GetNotePositionValue(key, false));
    return 0;
}

template <class N>
float DecayTime(N* notes) {
    if constexpr (requires { float(notes->decayTime); })
        if (notes) return notes->decayTime;
    return 1.5f;
}

template <class N>
Color GetPitchColor(N* notes, int key, float track) {
    if constexpr (requires { notes->GetPitchColor(key, track, false); })
        if (notes) return notes->GetPitchColor(key, track, false);
    return Color(1, 1, 1, 1);
}

template <class N>
Color GetVelocityColor(N* notes, float velocity) {
    if constexpr (requires { notes->GetVelocityColor(velocity, false); })
        if (notes) return notes->GetVelocityColor(velocity, false);
    return Color(1, 1, 1, 1);
}

// True while the scene is shutting down; false until the state object carries the flag.
template <class S>
bool Stopping(S* state) {
    if constexpr (requires { bool(state->stop); })
        if (state) return state->stop;
    return false;
}

// The keyboard gradient at t (0..1). Until the state object carries the built gradient, the same
// keys are read straight from the gradient settings: colour i at point i, for the colour count
// (at most 8, clamped to the arrays), blended linearly and held beyond the ends.
template <class S>
Color EvaluateKeyboardGradient(S* state, float t) {
    if constexpr (requires { state->KeyboardGradient.Evaluate(t); }) {
        return state->KeyboardGradient.Evaluate(t);
    } else {
        const auto& colours = state->GradientColors;
        const auto& points = state->GradientPoints;
        int n = std::min<int>(state->NumberOfGradientColors, 8);
        n = std::min<int>(n, static_cast<int>(points.size()));
        if (colours.empty() || n <= 0) return Color(1, 1, 1, 1);
        auto colourAt = [&](int i) { return colours[size_t(std::min<int>(i, int(colours.size()) - 1))]; };
        if (t <= points[0]) return colourAt(0);
        for (int i = 1; i < n; ++i) {
            if (t <= points[size_t(i)]) {
                const float a = points[size_t(i - 1)], b = points[size_t(i)];
                const float f = b > a ? (t - a) / (b - a) : 1.0f;
                return Color::Lerp(colourAt(i - 1), colourAt(i), f);
            }
        }
        return colourAt(n - 1);
    }
}

template <class U>
float EditorInterfaceTop(U* ui) {
    if constexpr (requires { float(ui->EditorInterfaceTop); })
        if (ui) return ui->EditorInterfaceTop;
    return 0;
}

// The probe's refresh: every frame, or only when asked by code; nothing while the probe has no mode.
template <class P>
void SetProbeRefreshEveryFrame(P* probe, bool everyFrame) {
    if constexpr (requires { probe->refreshEveryFrame = everyFrame; })
        if (probe) probe->refreshEveryFrame = everyFrame;
}

// The plug-in back end's frames arrive upside down; one player serves both back ends here.
template <class M>
bool FlipVideo(M* media) {
    if constexpr (requires { bool(media->FlipVideo()); })
        if (media) return media->FlipVideo();
    return false;
}

// Places the saber layer's object when the window hub has one.
template <class U>
void PlaceKeyboardSaber(U* ui, Vector3 position) {
    if constexpr (requires { ui->keyboardSaber->transform()->localPosition = position; })
        if (ui && ui->keyboardSaber) ui->keyboardSaber->transform()->localPosition = position;
}

}  // namespace seams
