#pragma once
// A clean scene with one 800 x 600 screen-overlay canvas and the event system, for UI tests.
// UITestOn<RenderTestContext> adds a GL context for drawing.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/build.h"
#include "platform/ui/events.h"

template <class Base = ::testing::Test>
class UITestOn : public Base {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
        UIScreen::SetOverride(800, 600);
        canvas = CreateCanvas("Canvas");
        es = EventSystem::Get();
    }
    void TearDown() override {
        Engine::Reset();
        UIScreen::ClearOverride();
    }
    Handle<GameObject> canvas;
    EventSystem* es = nullptr;
};

using UITest = UITestOn<>;
