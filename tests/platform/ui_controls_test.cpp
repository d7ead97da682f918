// Buttons, toggles, switches, sliders and scrollbars driven by synthetic pointer events.
#include "platform/ui/ui.h"

#include "platform/ui_fixture.h"

namespace {

class UIControlsTest : public UITest {
protected:
    // A graphic-backed object of `size` centred at `centre` (window pixels) under the canvas.
    Handle<GameObject> Box(const char* name, Vector2 centre, Vector2 size, GameObject* parent = nullptr) {
        auto go = CreateUIObject(name, parent ? parent : canvas.Get());
        RectTransform* rt = GetRect(go.Get());
        if (parent) {
            PlaceFixed(rt, {0.5f, 0.5f}, size, centre);
        } else {
            PlaceFixed(rt, {0, 0}, size, centre);
            rt->SetPivot({0.5f, 0.5f});
            rt->SetAnchoredPosition(centre);
        }
        go->AddComponent<Graphic>();
        return go;
    }
    // A left-to-right slider 200 wide centred at (400, 300), handle area inset by 10 at each end.
    Handle<Slider> MakeSlider() {
        auto go = Box("Slider", {400, 300}, {220, 20});
        auto area = CreateUIObject("Handle Slide Area", go.Get());
        Place(GetRect(area.Get()), {0, 0}, {1, 1}, {10, 0}, {-10, 0});
        auto handle = Box("Handle", {0, 0}, {20, 20}, area.Get());
        auto slider = go->AddComponent<Slider>();
        slider->handleRect = GetRect(handle.Get());
        slider->targetGraphic = handle->GetComponent<Graphic>();
        return slider;
    }
};

TEST_F(UIControlsTest, ButtonClickRunsItsListenersUntilTheyAreReplaced) {
    auto go = Box("OkButton", {100, 100}, {80, 30});
    auto button = go->AddComponent<Button>();
    int template_ = 0, first = 0, second = 0;
    button->onClick.AddPersistentListener([&] { ++template_; });
    button->onClick.AddListener([&] { ++first; });
    es->Click(go.Get());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(template_, 1);

    // Callers remove the actions they added before adding their own; the template's wiring stays.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { ++second; });
    es->Click(go.Get());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(template_, 2);

    // Not interactable, or under a group that forbids interaction: nothing runs.
    button->SetInteractable(false);
    es->Click(go.Get());
    button->SetInteractable(true);
    auto group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    es->Click(go.Get());
    EXPECT_EQ(second, 1);
    // A group that does not block rays lets the click through to nothing.
    group->interactable = true;
    group->blocksRaycasts = false;
    es->Click(go.Get());
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(es->RaycastAll(ScreenCenterOf(go.Get())).empty());
}

TEST_F(UIControlsTest, PressDraggedOffTheButtonDoesNotClick) {
    auto go = Box("Button", {100, 100}, {80, 30});
    auto button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    es->PointerDown({100, 100});
    EXPECT_EQ(button->currentState(), Selectable::State::Pressed);
    es->PointerMove({300, 300});
    es->PointerUp({300, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentState(), Selectable::State::Selected);  // it keeps the focus
}

TEST_F(UIControlsTest, TopmostGraphicTakesTheClick) {
    auto below = Box("Below", {100, 100}, {80, 30});
    auto above = Box("Above", {100, 100}, {80, 30});
    int hits[2] = {0, 0};
    below->AddComponent<Button>()->onClick.AddListener([&] { ++hits[0]; });
    above->AddComponent<Button>()->onClick.AddListener([&] { ++hits[1]; });
    es->Click(below.Get());
    EXPECT_EQ(hits[0], 0);
    EXPECT_EQ(hits[1], 1);
    // A canvas with a higher sorting order is hit first.
    auto top = CreateCanvas("Top", 10);
    auto cover = Box("Cover", {100, 100}, {80, 30}, nullptr);
    cover->transform()->SetParent(top->transform(), false);
    auto hitsUnder = es->RaycastAll({100, 100});
    ASSERT_FALSE(hitsUnder.empty());
    EXPECT_EQ(hitsUnder.front().gameObject.Get(), cover.Get());
    EXPECT_EQ(hitsUnder.front().gameObject->layer, kUILayer);
    es->PointerMove({100, 100});
    EXPECT_TRUE(EventSystem::IsAnyResultOnUILayer(es->RaycastAtPointer()));
    // An object on another layer does not count as UI; empty space neither.
    cover->layer = 0;
    below->layer = above->layer = 0;
    EXPECT_FALSE(EventSystem::IsAnyResultOnUILayer(es->RaycastAtPointer()));
    es->PointerMove({700, 500});
    EXPECT_TRUE(es->RaycastAtPointer().empty());
}

TEST_F(UIControlsTest, ToggleAndSwitchRaiseOnTapAndStaySilentWhenSet) {
    auto tickObj = Box("Tick", {0, 0}, {10, 10});
    auto go = Box("Checkbox", {200, 200}, {30, 30});
    auto toggle = go->AddComponent<Toggle>();
    toggle->graphic = tickObj->GetComponent<Graphic>();
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(seen.empty());
    EXPECT_FLOAT_EQ(tickObj->GetComponent<Graphic>()->tint.a, 1);
    es->Click(go.Get());
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(tickObj->GetComponent<Graphic>()->tint.a, 0);

    auto swGo = Box("Switch", {300, 200}, {60, 30});
    auto knob = Box("Knob", {0, 0}, {26, 26}, swGo.Get());
    auto sw = swGo->AddComponent<Switch>();
    sw->knob = GetRect(knob.Get());
    sw->track = swGo->GetComponent<Graphic>();
    sw->animationDuration = 0.1f;
    bool last = false;
    int raised = 0;
    sw->onValueChanged.AddListener([&](bool v) { last = v, ++raised; });
    es->Click(swGo.Get());
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(last);
    EXPECT_TRUE(sw->isOn());
    EXPECT_TRUE(sw->animating());
    // 0.1 s at 60 frames a second: the knob arrives within 6 or 7 frames and stays.
    for (int i = 0; i < 7; ++i) Engine::RunFrame();
    EXPECT_FLOAT_EQ(sw->lookPosition(), 1);
    EXPECT_NEAR(knob->GetComponent<RectTransform>()->WorldRect().xMax(), GetRect(swGo.Get())->WorldRect().xMax(), 1e-3f);
    sw->SetIsOnWithoutNotify(false);
    sw->AnimateSwitch(false);
    EXPECT_FLOAT_EQ(sw->lookPosition(), 0);
    EXPECT_EQ(raised, 1);
}

TEST_F(UIControlsTest, SliderDragRaisesOncePerChangeAndSilentSetRaisesNothing) {
    auto slider = MakeSlider();
    slider->SetMaxValue(100);
    std::vector<float> values;
    int ups = 0, endDrags = 0;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    slider->onPointerUp.AddListener([&] { ++ups; });
    slider->onEndDrag.AddListener([&] { ++endDrags; });

    slider->SetValueWithoutNotify(40);
    EXPECT_FLOAT_EQ(slider->value(), 40);
    EXPECT_TRUE(values.empty());

    // The handle area runs from x = 300 to 500: press on the track at 350 jumps to 25, then drag.
    es->PointerDown({350, 300});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values[0], 25);
    es->PointerMove({400, 300});
    es->PointerMove({400, 300});  // no movement, no change, no event
    es->PointerMove({450, 305});
    es->PointerUp({450, 305});
    EXPECT_EQ(values, (std::vector<float>{25, 50, 75}));
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(endDrags, 1);
    // The handle stands where the value says.
    EXPECT_NEAR(ScreenCenterOf(slider->handleRect->gameObject()).x, 450, 1e-3f);

    // Beyond the end it clamps; whole numbers round.
    values.clear();
    es->Drag({450, 300}, {700, 300});
    EXPECT_FLOAT_EQ(slider->value(), 100);
    slider->SetWholeNumbers(true);
    slider->SetValue(12.5f);
    EXPECT_FLOAT_EQ(slider->value(), 12);  // halves go to the even neighbour
    // Narrowing the range clamps the value and raises the change, as the row builders expect.
    values.clear();
    slider->SetMaxValue(10);
    EXPECT_EQ(values, std::vector<float>{10});
}

TEST_F(UIControlsTest, GrabbingTheHandleKeepsItsOffset) {
    auto slider = MakeSlider();
    slider->SetValueWithoutNotify(0.5f);
    int changes = 0;
    slider->onValueChanged.AddListener([&](float) { ++changes; });
    // Grab the handle 5 px right of its centre: no jump; then move 20 px.
    es->PointerDown({405, 300});
    EXPECT_EQ(changes, 0);
    es->PointerMove({425, 300});
    es->PointerUp({425, 300});
    EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
}

TEST_F(UIControlsTest, RangeSliderMovesTheNearerHandleAndKeepsThemOrdered) {
    auto go = Box("Range", {400, 300}, {200, 20});
    auto low = Box("Low", {0, 0}, {10, 20}, go.Get());
    auto high = Box("High", {0, 0}, {10, 20}, go.Get());
    auto range = go->AddComponent<RangeSlider>();
    range->lowHandleRect = GetRect(low.Get());
    range->highHandleRect = GetRect(high.Get());
    range->SetValuesWithoutNotify(0.2f, 0.8f);
    int raised = 0;
    range->onValueChanged.AddListener([&](float, float) { ++raised; });
    es->Drag({330, 300}, {480, 300});  // grabs the low handle (0.15 from it), stops at the high one
    EXPECT_FLOAT_EQ(range->lowValue(), 0.8f);
    EXPECT_FLOAT_EQ(range->highValue(), 0.8f);
    es->Drag({490, 300}, {350, 300});  // beyond both: the high handle, held at the low one
    EXPECT_FLOAT_EQ(range->highValue(), 0.8f);
    EXPECT_GT(raised, 0);
    range->SetValuesWithoutNotify(0.1f, 0.9f);
    es->Drag({495, 300}, {500, 300});
    EXPECT_FLOAT_EQ(range->highValue(), 1);
    EXPECT_FLOAT_EQ(range->lowValue(), 0.1f);
}

TEST_F(UIControlsTest, ScrollbarDragFollowsThePointer) {
    auto go = Box("Scrollbar", {700, 300}, {20, 400});
    auto area = CreateUIObject("Sliding Area", go.Get());
    Place(GetRect(area.Get()), {0, 0}, {1, 1});
    auto handle = Box("Handle", {0, 0}, {0, 0}, area.Get());
    Place(GetRect(handle.Get()), {0, 0}, {1, 1});
    auto bar = go->AddComponent<Scrollbar>();
    bar->handleRect = GetRect(handle.Get());
    bar->SetSize(0.25f);
    bar->SetValueWithoutNotify(1);
    EXPECT_NEAR(GetRect(handle.Get())->WorldRect().yMax(), 500, 1e-3f);
    float seen = -1;
    bar->onValueChanged.AddListener([&](float v) { seen = v; });
    // Handle is 100 high; its centre starts at y = 450; drag it down by 150 of the 300 it can move.
    es->Drag({700, 450}, {700, 300});
    EXPECT_NEAR(seen, 0.5f, 1e-5f);
}

TEST_F(UIControlsTest, ProgressBarShowsAndAdvancesItsPercentage) {
    ProgressBarParts p = BuildProgressBar(canvas->transform(), "CreateVideoProgressBar");
    std::vector<float> seen;
    p.bar->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    p.bar->SetPercent(40);
    EXPECT_FLOAT_EQ(p.bar->bar->fillAmount, 0.4f);
    EXPECT_EQ(p.label->text, "40%");
    p.bar->SetPercent(150);
    EXPECT_FLOAT_EQ(p.bar->currentPercent(), 100);
    // Advancing on its own at 30 percent a second, from 0: 60 frames of 1/60 s give 30.
    p.bar->SetPercent(0);
    p.bar->speed = 30;
    p.bar->isOn = true;
    for (int i = 0; i < 60; ++i) Engine::RunFrame();
    EXPECT_NEAR(p.bar->currentPercent(), 30, 0.6f);
    EXPECT_GT(seen.size(), 60u);
}

TEST_F(UIControlsTest, ACanvasBringsItsEventSystem) {
    Engine::Reset();
    EXPECT_EQ(EventSystem::Current(), nullptr);
    auto go = GameObject::Create("SettingsCanvas");
    go->AddComponent<Canvas>();
    EXPECT_NE(EventSystem::Current(), nullptr);
}

}  // namespace
