/*
 * Creates the spinner's image at start, tints it with a brighter form of the UI blue and launches
 * two endless coroutines, one stepping frames and one turning the transform. Both read their
 * settings again on each pass, so changes to speed or rotation apply while it runs.
 */
#include "ui/shell/SpinnerAnimation.h"

#include "platform/core/engine.h"
#include "ui/shell/UIManager.h"

void SpinnerAnimation::Start() {
    image = gameObject()->AddComponent<UIImage>();
    if (!sprites.empty()) image->sprite = sprites.front();
    image->preserveAspect = true;
    float h = 0, s = 0, v = 0;
    const Color blue = UIManager::Instance ? UIManager::Instance->UIBlueColor : Color{0.2f, 0.55f, 1, 1};
    Color::RGBToHSV(blue, h, s, v);
    Color shown = Color::HSVToRGB(h, s, v + 0.2f);
    shown.a = 1;
    image->color = shown;
    // Tested once, so the texture must be set before Start runs.
    if (multiSpriteTexture) {
        StartCoroutine(AnimateTimer());
        StartCoroutine(RotateTimer());
    }
}

void SpinnerAnimation::Animate() {
    const int count = static_cast<int>(sprites.size());
    if (count == 0 || animationSpeed == 0) return;
    Engine::NoteMotion();
    if (pingpong && (currentFrame == count || currentFrame == 0)) {
        pingpongReversed = !pingpongReversed;
        reverse = pingpongReversed;
    }
    if (reverse) {
        // Restarting at count shows sprite 0 through the modulo below: four sprites run 0, 3, 2,
        // 1, 0.
        if (currentFrame == 0) currentFrame = count;
        frameStep = -1;
    } else {
        frameStep = 1;
    }
    // Adding count keeps a negative frame in range: -1 of 4 gives 3.
    if (image) image->sprite = sprites[static_cast<std::size_t>(((currentFrame % count) + count) % count)];
    currentFrame += frameStep;
}

void SpinnerAnimation::RotateStep() {
    if (!rotate || rotation == 0) return;
    Transform* t = transform();
    t->localRotation = t->localRotation * Quaternion::Euler({0, 0, rotation});
}

Routine SpinnerAnimation::AnimateTimer() {
    for (;;) {
        co_await WaitForSeconds(1 - animationSpeed);
        Animate();
    }
}

Routine SpinnerAnimation::RotateTimer() {
    for (;;) {
        co_await WaitForSeconds(rotationTick);
        RotateStep();
    }
}
