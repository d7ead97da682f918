#pragma once
// The library's scene on a 1280 x 720 screen with the settings canvas, driven through the UI event
// system: what the settings saves' and the phone panels' tests share.

#include "library/library_scene.h"
#include "platform/ui/ui.h"

class PhoneUISceneTest : public LibrarySceneTest {
  protected:
    void SetUp() override {
        UIScreen::SetOverride(1280, 720, 96);
        LibrarySceneTest::SetUp();
        ui->CheckSettingsCanvasActive();
        es = EventSystem::Get();
        es->readMouse = false;
        // The state object only holds values here: its start-up would apply the preferences file.
        state->SetEnabled(false);
        state->AddUndoState();
    }
    void TearDown() override {
        LibrarySceneTest::TearDown();
        UIScreen::ClearOverride();
    }
    void Click(GameObject* go) {
        ASSERT_NE(go, nullptr);
        es->Click(go);
        Frames(1);
    }
    EventSystem* es = nullptr;
};
