/*
 * Builds ready-made controls as small trees of UI objects in the theme's colours. A typical
 * builder makes a root of default size, adds images and labels beneath it, puts the control
 * component on the root, points its handles at those pieces and returns them in a parts struct.
 * Initial values are set only after the handles are wired, because placing a fill, knob or handle
 * needs its rectangle. Callers can then move or resize the root, since most inner parts are
 * stretched to it by margins.
 */
#include "platform/ui/theme.h"

namespace {

// Pass raycast as false for parts that only decorate, so that the pointer reaches the control
// behind them.
Handle<UIImage> Image(GameObject* go, Color color, bool raycast = true) {
    auto img = go->AddComponent<UIImage>();
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

Handle<GameObject> Child(Transform* parent, const std::string& name) { return CreateUIObject(name, parent); }

// The top object of a control, centred at a default size.
Handle<GameObject> Root(Transform* parent, const std::string& name, Vector2 size) {
    auto go = Child(parent, name);
    PlaceFixed(GetRect(go.Get()), {0.5f, 0.5f}, size);
    return go;
}

// A stretched child with margins (left, bottom, right, top).
Handle<GameObject> Fill(Transform* parent, const std::string& name, float l = 0, float b = 0, float r = 0, float t = 0) {
    auto go = Child(parent, name);
    GetRect(go.Get())->Stretch(l, b, r, t);
    return go;
}

}  // namespace

// The highlight goes above 1, so clamping these colours to 0..1 would make its red, green and blue
// equal to normal. Selected matches normal on purpose of look: a control that stays selected after
// a click shows no lasting tint.
ColorBlock UITheme::ControlColors() {
    ColorBlock c;
    c.normalColor = {1, 1, 1, 1};
    c.highlightedColor = {1.25f, 1.25f, 1.3f, 1};
    c.pressedColor = {0.8f, 0.8f, 0.85f, 1};
    c.selectedColor = {1, 1, 1, 1};
    c.disabledColor = {0.7f, 0.7f, 0.7f, 0.45f};
    return c;
}

Handle<UIImage> BuildPanel(Transform* parent, const std::string& name, Color color) {
    return Image(Root(parent, name, {200, 100}).Get(), color);
}

Handle<Label> BuildLabel(Transform* parent, const std::string& name, const std::string& text, float size,
                         TextAnchor alignment) {
    // The box is 1.6 times the font size high, so size 20 gives 32. Builders that put a label
    // inside a control usually replace this rectangle with a stretched one.
    auto go = Root(parent, name, {160, size * 1.6f});
    auto label = go->AddComponent<Label>();
    label->text = text;
    label->fontSize = size;
    label->alignment = alignment;
    label->color = UITheme::text;
    label->raycastTarget = false;
    return label;
}

ButtonParts BuildButton(Transform* parent, const std::string& name, const std::string& text) {
    ButtonParts p;
    p.go = Root(parent, name, {120, 32});
    p.background = Image(p.go.Get(), UITheme::control);
    // Two captions share one rectangle and Selectable shows one of them at a time, so a later
    // change of text must be made to both.
    p.text = BuildLabel(p.go->transform(), name + "Text", text, UITheme::fontSize, TextAnchor::MiddleCenter);
    GetRect(p.text.Get())->Stretch(6, 0, 6, 0);
    p.highlightText = BuildLabel(p.go->transform(), name + "HighlightText", text, UITheme::fontSize, TextAnchor::MiddleCenter);
    GetRect(p.highlightText.Get())->Stretch(6, 0, 6, 0);
    p.highlightText->color = UITheme::knob;
    p.button = p.go->AddComponent<Button>();
    p.button->targetGraphic = p.background;
    p.button->colors = UITheme::ControlColors();
    p.button->normalGraphic = p.text;
    p.button->highlightGraphic = p.highlightText;
    return p;
}

ToggleParts BuildToggle(Transform* parent, const std::string& name, const std::string& label) {
    ToggleParts p;
    p.go = Root(parent, name, {180, 26});
    Image(p.go.Get(), Color(0, 0, 0, 0));  // the whole row takes the tap
    auto boxGo = Child(p.go->transform(), "Background");
    PlaceFixed(GetRect(boxGo.Get()), {0, 0.5f}, {22, 22}, {2, 0});
    // A light rim round a dark well: the box shows on a panel and on a control's face alike.
    p.box = Image(boxGo.Get(), UITheme::textDim);
    // Margins of 2 turn the 22 box into an 18 well with the rim showing round it; margins of 5
    // leave a tick of 12.
    auto wellGo = Fill(boxGo->transform(), "Well", 2, 2, 2, 2);
    Image(wellGo.Get(), UITheme::panelCovering, false);
    auto tickGo = Fill(boxGo->transform(), "Checkmark", 5, 5, 5, 5);
    p.tick = Image(tickGo.Get(), UITheme::accent, false);
    p.label = BuildLabel(p.go->transform(), "Label", label);
    Place(GetRect(p.label.Get()), {0, 0}, {1, 1}, {32, 0}, {0, 0});
    p.toggle = p.go->AddComponent<Toggle>();
    p.toggle->targetGraphic = p.box;
    p.toggle->colors = UITheme::ControlColors();
    p.toggle->graphic = p.tick;
    return p;
}

SwitchParts BuildSwitch(Transform* parent, const std::string& name) {
    SwitchParts p;
    p.go = Root(parent, name, {46, 24});
    p.track = Image(p.go.Get(), UITheme::control);
    // The inset of 3 turns 46 x 24 into 40 x 18, so the 18 knob fits the height and has 22 to
    // travel.
    auto area = Fill(p.go->transform(), "Knob Area", 3, 3, 3, 3);
    auto knobGo = Child(area->transform(), "Knob");
    PlaceFixed(GetRect(knobGo.Get()), {0, 0.5f}, {18, 18});
    p.knob = Image(knobGo.Get(), UITheme::knob, false);
    p.sw = p.go->AddComponent<Switch>();
    p.sw->knob = GetRect(knobGo.Get());
    p.sw->track = p.track;
    p.sw->onColor = UITheme::accent;
    p.sw->offColor = UITheme::track;
    // Needs the knob, track and colours set above. It shows the off look at once, replacing the
    // colour the track image was created with.
    p.sw->AnimateSwitch(false);
    return p;
}

SliderParts BuildSlider(Transform* parent, const std::string& name, float min, float max) {
    SliderParts p;
    p.go = Root(parent, name, {200, 20});
    auto bg = Fill(p.go->transform(), "Background", 0, 7, 0, 7);
    Image(bg.Get(), UITheme::track);
    // Margins of 7 in a height of 20 leave a bar 6 thick. It runs the full width while the handle
    // area is inset, so the fill's end and the handle's centre differ by up to 9, which the handle
    // covers.
    auto fillArea = Fill(p.go->transform(), "Fill Area", 0, 7, 0, 7);
    auto fillGo = Fill(fillArea->transform(), "Fill");
    p.fill = Image(fillGo.Get(), UITheme::accent, false);
    // The inset of 9 is half the handle's width, so at either end the handle stops flush with the
    // control's edge.
    auto area = Fill(p.go->transform(), "Handle Slide Area", 9, 0, 9, 0);
    auto handleGo = Child(area->transform(), "Handle");
    RectTransform* h = GetRect(handleGo.Get());
    // Stretched in height and 18 wide. The slider later moves only the horizontal anchors, so this
    // height setting lasts.
    h->SetAnchors({0, 0}, {0, 1});
    h->SetSizeDelta({18, 0});
    p.handle = Image(handleGo.Get(), UITheme::knob);
    p.slider = p.go->AddComponent<Slider>();
    p.slider->fillRect = GetRect(fillGo.Get());
    p.slider->handleRect = h;
    p.slider->targetGraphic = p.handle;
    p.slider->colors = UITheme::ControlColors();
    p.slider->SetMinValue(min);
    p.slider->SetMaxValue(max);
    // Clamping alone would not start the slider at its minimum: for -10..10 the default value 0 is
    // already in range and would stay.
    p.slider->SetValueWithoutNotify(min);
    return p;
}

RangeSliderParts BuildRangeSlider(Transform* parent, const std::string& name) {
    RangeSliderParts p;
    p.go = Root(parent, name, {200, 20});
    Image(Fill(p.go->transform(), "Background", 0, 7, 0, 7).Get(), UITheme::track);
    // Inset like the handle area below, so both ends of the fill meet the handle centres.
    auto fillArea = Fill(p.go->transform(), "Fill Area", 9, 7, 9, 7);
    auto fillGo = Fill(fillArea->transform(), "Fill");
    p.fill = Image(fillGo.Get(), UITheme::accent, false);
    auto area = Fill(p.go->transform(), "Handle Slide Area", 9, 0, 9, 0);
    // Both handles need the same parent, because RangeSlider measures the pointer in the low
    // handle's parent for either one.
    auto handle = [&](const char* n) {
        auto go = Child(area->transform(), n);
        RectTransform* h = GetRect(go.Get());
        h->SetAnchors({0, 0}, {0, 1});
        h->SetSizeDelta({16, 0});
        return Image(go.Get(), UITheme::knob);
    };
    p.lowHandle = handle("Low Handle");
    p.highHandle = handle("High Handle");
    p.slider = p.go->AddComponent<RangeSlider>();
    p.slider->fillRect = GetRect(fillGo.Get());
    p.slider->lowHandleRect = GetRect(p.lowHandle.Get());
    p.slider->highHandleRect = GetRect(p.highHandle.Get());
    // These equal the default values; the call matters because it places the fill and both
    // handles.
    p.slider->SetValuesWithoutNotify(0, 1);
    return p;
}

InputFieldParts BuildInputField(Transform* parent, const std::string& name, const std::string& placeholder) {
    InputFieldParts p;
    p.go = Root(parent, name, {200, 30});
    auto bg = Image(p.go.Get(), UITheme::control);
    auto area = Fill(p.go->transform(), "Text Area", 8, 2, 8, 2);
    // Clips text that outgrows the field, which happens because wrapping is turned off below.
    area->AddComponent<RectMask2D>();
    p.placeholder = BuildLabel(area->transform(), "Placeholder", placeholder);
    GetRect(p.placeholder.Get())->Stretch();
    p.placeholder->color = UITheme::textDim;
    p.placeholder->enableWordWrapping = false;
    p.text = BuildLabel(area->transform(), "Text", "");
    GetRect(p.text.Get())->Stretch();
    p.text->enableWordWrapping = false;
    p.field = p.go->AddComponent<InputField>();
    p.field->targetGraphic = bg;
    p.field->colors = UITheme::ControlColors();
    p.field->textComponent = p.text;
    p.field->placeholder = p.placeholder;
    p.field->selectionColor = Color(UITheme::accent.r, UITheme::accent.g, UITheme::accent.b, 0.45f);
    return p;
}

ScrollViewParts BuildScrollView(Transform* parent, const std::string& name) {
    ScrollViewParts p;
    p.go = Root(parent, name, {240, 200});
    Image(p.go.Get(), UITheme::panelRaised);
    // The 12 kept free on the right holds the scrollbar, which spans 10 to 2 from the edge and so
    // is 8 wide.
    auto viewport = Fill(p.go->transform(), "Viewport", 0, 0, 12, 0);
    viewport->AddComponent<RectMask2D>();
    p.viewport = GetRect(viewport.Get());
    auto content = Child(viewport->transform(), "Content");
    p.content = GetRect(content.Get());
    // Tied to the top edge across the full width, 200 high, with its pivot at the top, so a change
    // of height extends the content downwards.
    Place(p.content.Get(), {0, 1}, {1, 1}, {0, -200}, {0, 0}, {0.5f, 1});
    auto barGo = Child(p.go->transform(), "Scrollbar Vertical");
    Place(GetRect(barGo.Get()), {1, 0}, {1, 1}, {-10, 2}, {-2, -2}, {1, 0.5f});
    Image(barGo.Get(), UITheme::panel);
    auto sliding = Fill(barGo->transform(), "Sliding Area");
    auto handleGo = Fill(sliding->transform(), "Handle");
    auto handle = Image(handleGo.Get(), UITheme::track);
    p.scrollbar = barGo->AddComponent<Scrollbar>();
    p.scrollbar->handleRect = GetRect(handleGo.Get());
    p.scrollbar->targetGraphic = handle;
    p.scrollbar->colors = UITheme::ControlColors();
    p.scroll = p.go->AddComponent<ScrollRect>();
    p.scroll->viewport = p.viewport;
    p.scroll->content = p.content;
    p.scroll->horizontal = false;
    p.scroll->SetVerticalScrollbar(p.scrollbar.Get());
    return p;
}

ListViewParts BuildListView(Transform* parent, const std::string& name) {
    ListViewParts p;
    // Fills just the scroll view portion of the larger struct; the list is added to the same
    // object afterwards.
    static_cast<ScrollViewParts&>(p) = BuildScrollView(parent, name);
    p.list = p.go->AddComponent<ListView>();
    p.list->scrollRect = p.scroll;
    return p;
}

ProgressBarParts BuildProgressBar(Transform* parent, const std::string& name) {
    ProgressBarParts p;
    p.go = Root(parent, name, {240, 22});
    Image(p.go.Get(), UITheme::track);
    auto fillGo = Fill(p.go->transform(), "Bar");
    auto fill = Image(fillGo.Get(), UITheme::accent, false);
    fill->type = UIImage::Type::Filled;
    // Matches the "0%" label and the bar's starting percentage, as SetPercent is not called here.
    fill->fillAmount = 0;
    p.label = BuildLabel(p.go->transform(), "Percent", "0%", UITheme::fontSize - 2, TextAnchor::MiddleCenter);
    GetRect(p.label.Get())->Stretch();
    p.bar = p.go->AddComponent<ProgressBar>();
    p.bar->bar = fill;
    Handle<Label> label = p.label;
    // The handle is captured by value because p is local to this function, and tested because the
    // label may be gone by then. The cast drops the fraction, so 99.9 reads "99%" and "100%"
    // appears only at the end.
    p.bar->onValueChanged.AddPersistentListener([label](float percent) {
        if (label) label->text = std::to_string(static_cast<int>(percent)) + "%";
    });
    return p;
}

WindowParts BuildWindow(Transform* parent, const std::string& name, Vector2 size) {
    WindowParts p;
    p.go = Root(parent, name, size);
    p.background = Image(p.go.Get(), UITheme::panel);
    // Controls placed in the window consult the canvas groups above them in IsInteractable, so
    // this one can switch them all off together.
    p.group = p.go->AddComponent<CanvasGroup>();
    p.animator = p.go->AddComponent<Animator>();
    p.animator->AddFadeStates();
    p.windowManager = p.go->AddComponent<WindowManager>();
    return p;
}

Handle<TooltipHost> BuildTooltipHost(Transform* canvas) {
    auto go = Fill(canvas, "Tooltip");
    auto host = go->AddComponent<TooltipHost>();
    auto box = Child(go->transform(), "Tooltip Box");
    PlaceFixed(GetRect(box.Get()), {0.5f, 0.5f}, {220, 26});
    // Neither box nor label takes the pointer, so a tooltip appearing under it does not cut off
    // the control being hovered.
    Image(box.Get(), UITheme::panelRaised, false);
    auto label = BuildLabel(box->transform(), "Text", "", UITheme::fontSize - 2);
    GetRect(label.Get())->Stretch(8, 0, 8, 0);
    host->tooltipObject = box;
    host->tooltipLabel = label;
    // Only the box is hidden; the host object stays active so that it can show the box later.
    box->SetActive(false);
    return host;
}
