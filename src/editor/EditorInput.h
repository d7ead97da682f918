#pragma once
// The editor's pointer events: each frame while the editor is on, the pointer is tested against the
// note objects' colliders (front-most first) and the editor area behind them, and the press, drag
// step, click release, release, hover and exit of the one under it are raised.

#include "platform/core/scene.h"

class BoxCollider;

namespace EditorInput {
bool ShiftHeld();
bool AltHeld();
}  // namespace EditorInput

class EditorPointerEvents : public Component {
  public:
    void Update() override;
    // One frame of pointer routing; Update calls it, tests may too.
    void Route();

  private:
    void Raise(BoxCollider* target, int kind);
    Handle<BoxCollider> pressed_;
    Handle<BoxCollider> hovered_;
};
