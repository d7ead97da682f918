#pragma once
// The scene harness with the window's own mouse: a press and a release over a shown object, fed
// as the window's poll feeds them and seen by the frames' event processing, so that what a click
// starts runs inside a frame as it does in the program.

#include <string>

#include "support/scene_harness.h"
#include "support/shown_objects.h"

class MouseHarness : public SceneHarness {
  protected:
    void MouseClick(GameObject* go, int settleFrames = 1) {
        ASSERT_NE(go, nullptr);
        const std::string name = go->name;
        Canvas::ForceUpdateCanvases();
        EventSystem::Get()->readMouse = true;
        const Vector2 at = ScreenCenterOf(go);
        Input::InjectMouseMove(at.x, at.y);
        Frame();
        Input::InjectMouseButton(0, true);
        Frame();
        Input::InjectMouseButton(0, false);
        Frame(settleFrames);
        CheckStep("a mouse click on \"" + name + "\"");
    }
    // The shown object of that name or path, clicked.
    void MouseClick(const std::string& path, int settleFrames = 1) {
        GameObject* go = FindShown(path);
        ASSERT_NE(go, nullptr) << "no shown object " << path;
        MouseClick(go, settleFrames);
    }
};
