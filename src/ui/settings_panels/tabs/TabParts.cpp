/*
 * Builds the pieces of a settings tab from the shared UI parts and sizes them through
 * LayoutElement values. TabRoot comes first: it registers the dynamic panel templates and hands
 * back the scrolled column that titles and rows are added to. Row and LabelledRow make a
 * horizontal strip in that column, and the functions ending in "In" then place a control in the
 * strip. Handlers are attached while a control is built, and the returned handle lets the tab keep
 * it.
 */
#include "ui/settings_panels/tabs/TabParts.h"

#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"

namespace TabParts {

namespace {
constexpr float kLabelWidth = 190;

// Reuses a LayoutElement the object already has, so sizing it twice edits one component instead of
// adding a second.
Handle<LayoutElement> Element(GameObject* go) {
    if (auto e = go->GetComponent<LayoutElement>()) return e;
    return go->AddComponent<LayoutElement>();
}

// A control 30 high, of a fixed width or (width <= 0) taking the rest of its row.
void ControlSize(GameObject* go, float width) {
    auto e = Element(go);
    e->preferredHeightValue = 30;
    e->minHeightValue = 30;
    if (width > 0) {
        e->preferredWidthValue = width;
        e->minWidthValue = width;
    } else {
        e->flexibleWidthValue = 1;
    }
}
}  // namespace

// A negative size leaves that axis as it was: Fixed(go, -1, 28) sets the height to 28 and does not
// touch the width. Zero is a real size here, while ControlSize takes a width of 0 as flexible.
void Fixed(GameObject* go, float width, float height) {
    auto e = Element(go);
    if (width >= 0) {
        e->preferredWidthValue = width;
        e->minWidthValue = width;
        e->flexibleWidthValue = 0;
    }
    if (height >= 0) {
        e->preferredHeightValue = height;
        e->minHeightValue = height;
    }
}

Handle<GameObject> TabRoot(const std::string& name, Transform*& column) {
    RegisterDynamicPanelTemplates();
    Handle<GameObject> go = CreateUIObject(name);
    go->tag = "MainSettingsPanel";
    GetRect(go.Get())->Stretch();
    ScrollViewParts scroll = BuildScrollView(go->transform(), "Scroll View");
    GetRect(scroll.go.Get())->Stretch(4, 4, 4, 4);
    RectTransform* content = TopContent(scroll);
    Column(content->gameObject(), 6, {12, 12, 10, 12});
    auto fit = content->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // A raw pointer into the tree under the returned object, so it must not be used after that
    // object is gone.
    column = content->transform();
    return go;
}

Handle<Label> Title(Transform* column, const std::string& name, const std::string& text) {
    auto label = BuildLabel(column, name, text, UITheme::titleSize - 3);
    label->bold = true;
    Fixed(label->gameObject(), -1, 28);
    return label;
}

Handle<GameObject> Row(Transform* column, const std::string& name, float height) {
    Handle<GameObject> row = CreateUIObject(name, column);
    Fixed(row.Get(), -1, height);
    Across(row.Get(), 8)->childForceExpandHeight = false;
    return row;
}

Handle<GameObject> LabelledRow(Transform* column, const std::string& name, const std::string& label, float height) {
    Handle<GameObject> row = Row(column, name, height);
    auto text = BuildLabel(row->transform(), name + "Label", label);
    Fixed(text->gameObject(), kLabelWidth, height);
    return row;
}

Handle<Switch> SwitchIn(Transform* row, const std::string& name, std::function<void()> action) {
    SwitchParts s = BuildSwitch(row, name);
    Fixed(s.go.Get(), 52, 28);
    // The tab's handler flips the setting itself; the switch's own change of state is undone.
    Handle<Switch> sw = s.sw;
    // A click that turns the switch on arrives as true; the switch is set back to false without a
    // second event, and then the action runs. The reset must come before the action, or it would
    // overwrite the state the action shows.
    s.sw->onValueChanged.AddPersistentListener([sw, action](bool on) {
        if (sw) sw->SetIsOnWithoutNotify(!on);
        action();
    });
    return s.sw;
}

Handle<Button> ButtonIn(Transform* row, const std::string& name, const std::string& text, std::function<void()> action,
                        float width) {
    ButtonParts b = BuildButton(row, name, text);
    ControlSize(b.go.Get(), width);
    b.button->onClick.AddPersistentListener(std::move(action));
    return b.button;
}

Handle<Slider> SliderIn(Transform* row, const std::string& name, float min, float max, bool wholeNumbers) {
    SliderParts s = BuildSlider(row, name, min, max);
    auto e = Element(s.go.Get());
    e->flexibleWidthValue = 1;
    e->preferredHeightValue = 24;
    if (wholeNumbers) s.slider->SetWholeNumbers(true);
    return s.slider;
}

Handle<InputField> NumberFieldIn(Transform* row, const std::string& name, float width) {
    InputFieldParts f = BuildInputField(row, name, "");
    Fixed(f.go.Get(), width, 28);
    f.field->contentType = InputField::ContentType::DecimalNumber;
    return f.field;
}

Handle<SegmentedControl> SegmentsIn(Transform* row, const std::string& name, std::initializer_list<const char*> titles,
                                    float width) {
    Handle<GameObject> bar = CreateUIObject(name, row);
    ControlSize(bar.Get(), width);
    bar->AddComponent<UIImage>()->color = UITheme::control;
    auto control = bar->AddComponent<SegmentedControl>();
    control->segmentedControlSegment = DynamicPanelTemplates::Segment;
    control->fontSize = 13;
    // The vector has six slots whatever the number of titles: four titles take slots 0 to 3, leave
    // 4 and 5 empty and give a segment count of 4. A seventh title would be dropped.
    std::vector<std::optional<std::string>> slots(6);
    int n = 0;
    for (const char* t : titles)
        if (n < 6) slots[static_cast<size_t>(n++)] = std::string(t);
    control->segmentTitles = std::move(slots);
    control->segmentImages = std::vector<std::shared_ptr<Sprite>>(6);
    control->numberOfSegments = n;
    return control;
}

}  // namespace TabParts
