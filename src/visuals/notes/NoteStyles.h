#pragma once
// Tests of the note-look settings shared by the note visuals.

#include <string>

#include "app/SceneSingleton.h"

// "clearCircle" or "blurredCircle".
inline bool IsCircle(const std::string& style) {
    return style == "clearCircle" || style == "blurredCircle";
}

// Whether a circle note's colouring runs each frame: everywhere but the piano-roll directions,
// where only the dynamic colours and labelled gradients are coloured per note.
inline bool CircleColouredEachFrame(const SceneSingleton& s) {
    return s.ColorMode == "dynamicColor" || !s.pianoRollMode || (s.ColorMode == "gradient" && s.NoteLabelsOn);
}

// Whether a circle note's body starts unseen and fades in: in every direction but "down", where the
// colouring that fades it in runs; elsewhere it would stay unseen.
inline bool CircleBodyFadesIn(const SceneSingleton& s) {
    return IsCircle(s.NoteStyle) && s.AnimationDirection != "down" && CircleColouredEachFrame(s);
}

// The trace's opacity at a circle note's first colouring: where the colouring runs each frame it
// fades the trace in; elsewhere the trace shows at once at its full opacity, or a blurred circle
// would draw as a clear one.
inline float CircleTraceFirstOpacity(const SceneSingleton& s) {
    if (!IsCircle(s.NoteStyle) || CircleColouredEachFrame(s)) return 0;
    return s.NoteStyle == "blurredCircle" ? 0.92f : 0.75f;
}
