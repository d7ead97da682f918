#pragma once
// The performance video's quad under the pointer: a press near a corner resizes it, a press
// elsewhere moves it; every drag step writes the video's settings and lays it out again, and a
// gesture that changed something leaves one settings undo snapshot.

#include <string>

#include "platform/render/math.h"
#include "platform/core/scene.h"

class VideoObject : public Component {
  public:
    std::string mouseOperation;  // "", "scale" or "position"
    Vector3 lastPointerPosition;
    bool topLeftCorner = false, topRightCorner = false, bottomLeftCorner = false, bottomRightCorner = false;
    float pressPositionTopBottom = 0, pressPositionLeftRight = 0, pressScale = 0;

    // Pointer positions in world units.
    void OnPointerPressed(Vector3 world);
    void OnPointerDragged(Vector3 world);
    void OnPointerReleased();
    // The pointer's press, drag and release on the quad's collider, from the mouse.
    void Update() override;

  private:
    bool pressed_ = false;
    Vector3 lastDragPoint_;
};
