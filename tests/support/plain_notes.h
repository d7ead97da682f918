#pragma once
// The note view the note and editor tests measure against: the scene held still, notes falling
// flat in 2D piano-roll style, with no outline, glow or labels to change their shapes.

#include "app/SceneSingleton.h"

inline void UsePlainFallingNotes(SceneSingleton& scene) {
    scene.visualizationPlaying = false;
    scene.pianoRollMode = false;
    scene.AnimationDirection = "down";
    scene.NoteStyle = "pianoRoll";
    scene.NoteDimensions = "2D";
    scene.NoteOutlineOn = false;
    scene.NoteGlowOn = false;
    scene.NoteLabelsOn = false;
}
