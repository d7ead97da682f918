#pragma once
// A clean scene with the state object and the window hub on a 1280 x 720 screen, the manual
// clock, and the event system, for the UI shell's tests.

#include <gtest/gtest.h>

#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/devices/input.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"
#include "ui/shell/UIManager.h"

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Input::Reset();
        Time::UseManualClock(1.0 / 60.0);
        UIScreen::SetOverride(1280, 720, 107);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        // The state object only holds values here: its start-up and frame work stay off.
        state->SetEnabled(false);
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        state->UIManager = ui;
        es = EventSystem::Get();
        es->readMouse = false;
    }
    void TearDown() override {
        Engine::Reset();
        Input::Reset();
        UIScreen::ClearOverride();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::RunFrame();
    }
    // Frames until every window fade has run its course (2.5 x speed: 0.4 s).
    void Settle() { Frames(40); }

    Handle<SceneSingleton> state;
    Handle<UIManager> ui;
    EventSystem* es = nullptr;
};
