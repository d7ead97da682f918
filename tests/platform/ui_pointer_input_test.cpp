// The pointer as the window reports it: presses and releases that fall inside one frame still click.
#include "platform/devices/input.h"
#include "platform/ui/ui.h"
#include "platform/ui_fixture.h"

namespace {

class PointerInputTest : public UITest {
  protected:
    Handle<Button> MakeButton(int& clicks) {
        auto go = CreateUIObject("Button", canvas.Get());
        RectTransform* rt = GetRect(go.Get());
        PlaceFixed(rt, {0, 0}, {80, 30}, {100, 100});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetAnchoredPosition({100, 100});
        go->AddComponent<Graphic>();
        auto button = go->AddComponent<Button>();
        button->onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }
    // One frame of the window's events, then the event system's step.
    void FrameWith(std::initializer_list<bool> buttonEvents) {
        Input::BeginFrame();
        Input::InjectMouseMove(100, 100);
        for (bool down : buttonEvents) Input::InjectMouseButton(0, down);
        es->Update();
    }
    void TearDown() override {
        Input::Reset();
        UITest::TearDown();
    }
};

TEST_F(PointerInputTest, AClickInsideOneFrameOrSpreadOverFramesClicksOnce) {
    int clicks = 0;
    MakeButton(clicks);
    es->readMouse = true;
    FrameWith({true, false});  // a tap: press and release between two frames
    EXPECT_EQ(clicks, 1);
    FrameWith({true});
    FrameWith({false});
    EXPECT_EQ(clicks, 2) << "press in one frame, release in the next";
    FrameWith({true});
    FrameWith({false, true});  // released and pressed again before the frame
    EXPECT_EQ(clicks, 3);
    FrameWith({false});
    EXPECT_EQ(clicks, 4);
    FrameWith({});
    EXPECT_EQ(clicks, 4) << "no button event, no click";
}

}  // namespace
