#include "app/SceneSingleton.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

// One pass without waits; the start-up sequence waits for keyboardReady afterwards.
Routine KeyboardAnimation::StartKeyboardAnimation() {
    SceneSingleton* state = SceneSingleton::Instance.Get();
    if (!state || state->stop) co_return;
    // The objects carry renderers, so they are made here, with the window up, rather than at creation.
    if (!keyboardContainer) {
        BuildKeyboardObjects();
        if (ParticleAnimation* particles = ParticleAnimation::Instance.Get())
            particles->BuildEmitters(keyboardEmitters.Get(), keyboardEmittersVFX.Get());
    }
    CreateKeyboardSaber();
    CreateKeyboard2D(false);
    SetKeyboardColor();
    CreateKeyboardLights();
    SetKeyboardPositionAndScale();
    CreateKeyboardLightsClassic();
    if (state->LightsAboveAndBelow) CopyLights();
    SetKeyboardLightsAboveBelowVideo();
    TurnOffAllLights();
    state->keyboardReady = true;
    ToggleKeyboard();
    if (ParticleAnimation* particles = ParticleAnimation::Instance.Get())
        StartCoroutine(particles->ClearParticles());
}
