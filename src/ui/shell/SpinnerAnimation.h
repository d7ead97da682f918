#pragma once
// The loading spinner of the window templates: steps through its frames and turns stepwise, each
// on its own timer.

#include <memory>
#include <vector>

#include "platform/ui/graphic.h"

class SpinnerAnimation : public Component {
  public:
    // The spinner animates only when this is set.
    std::shared_ptr<Texture> multiSpriteTexture;
    std::vector<std::shared_ptr<Sprite>> sprites;
    // A frame lasts 1 - animationSpeed seconds; 0 stops the frame change.
    float animationSpeed = 0.9f;
    bool reverse = false;
    bool pingpong = false;
    bool rotate = false;
    float rotation = 15;        // degrees per rotation step
    float rotationTick = 0.1f;  // seconds between rotation steps
    int currentFrame = 0;
    int frameStep = 1;
    bool pingpongReversed = false;
    Handle<UIImage> image;

    void Start() override;
    // One frame step and one rotation step; the timers call them.
    void Animate();
    void RotateStep();

  private:
    Routine AnimateTimer();
    Routine RotateTimer();
};
