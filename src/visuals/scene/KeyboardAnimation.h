#pragma once
// The 88-key keyboard: keys, colours, lights, glow and labels.

#include "platform/scene.h"

class KeyboardAnimation : public Component {
  public:
    static inline Handle<KeyboardAnimation> Instance;

    void Awake() override;
    void SetKeyboardPositionAndScale() {}
    void SetLockedImageWidth() {}

    // What the settings dispatcher, the preferences load and the resets call; they do nothing until
    // the keyboard and texture layers land.
    void SetAllLightPositions() {}
    void ToggleKeyboard() {}
    void SetKeyboardBaseColor() {}
    void UpdateKeyLabels() {}
    void UpdateKeyGuides() {}
    void UpdateLightGlow() {}
    void SetKeyboardLightsAboveBelowVideo() {}
    Routine LoadSaberVideo() { co_return; }
    void UpdateSaberProperties() {}
    void SetSaberVideoFrame() {}
    Routine LoadNoteTexture(bool /*forceLoad*/) { co_return; }
    void SetNoteTextureFrame() {}
    // True when the lower-cased extension of NoteTextureFile is ".mp4", ".mov" or ".webm".
    bool NoteTextureIsVideo();
    Routine MakeTextureImageSprite(bool /*ForceEmbossRecreation*/) { co_return; }
};
