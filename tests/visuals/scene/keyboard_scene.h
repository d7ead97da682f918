#pragma once
// A scene with the state object and the keyboard, built as start-up builds it.

#include <gtest/gtest.h>

#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"
#include "support/gl_suite.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/KeyboardLightHolders.h"

// The key sprites are textures, so the suite needs a GL context.
class KeyboardScene : public GlSceneTest {
  protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        keyboard = GameObject::Create("KeyboardAnimation")->AddComponent<KeyboardAnimation>();
        state->KeyboardAnimation = keyboard;
    }

    void StartKeyboard() { keyboard->StartCoroutine(keyboard->StartKeyboardAnimation()); }

    bool Lit(int k) const { return keyboard->KeyShownOn(k); }
    Color KeyColour(int k) const {
        MaterialPropertyBlock block;
        keyboard->pianoKeySpriteRenderers[size_t(k)]->GetPropertyBlock(block);
        return block.GetColor("_BaseColor");
    }

    Handle<SceneSingleton> state;
    Handle<KeyboardAnimation> keyboard;
};
