/*
 * Builds the desktop settings panel, its group box and the control rows in code, and registers a
 * maker function for each under its template name. A maker creates the object, adds the row's
 * component, places the parts and stores them in the component's fields, then connects the events
 * to the component's methods. Titles are mostly left empty here, because a template does not know
 * which setting it will serve. RegisterDynamicPanelTemplates has to run before one of these
 * templates is instantiated.
 */
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"

#include "app/SceneSingleton.h"
#include "platform/ui/ui.h"
#include "ui/settings_panels/dynamic/DynamicColorPicker.h"
#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/DynamicUIGroupPanel.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SimpleRows.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/TemplateParts.h"

namespace T = DynamicPanelTemplates;

namespace {

// Fractions of the row's width. On a row 400 wide the label ends at 152 and the control starts at
// 160, which leaves a gap of 8.
constexpr float kLabelEnd = 0.38f;
constexpr float kControlStart = 0.4f;

// The height is what counts for the layout: the group's column does not control child heights, so
// a row keeps the one set here.
Handle<GameObject> Row(const std::string& name, float height) {
    Handle<GameObject> go = CreateUIObject(name);
    GetRect(go.Get())->SetSizeDelta({400, height});
    return go;
}

// Anchors a part between two fractions of the row's width, over its whole height.
void Span(Component* part, float from, float to, float inset = 0) {
    // The inset trims the part at top and bottom alike: 10 on a row 40 high leaves a part 20 high.
    Place(GetRect(part), {from, 0}, {to, 1}, {0, inset}, {0, -inset});
}

Handle<Label> RowLabel(GameObject* row) {
    auto label = BuildLabel(row->transform(), "Label", "");
    Span(label.Get(), 0, kLabelEnd);
    return label;
}

Handle<GameObject> MakePanel() {
    Handle<GameObject> go = CreateUIObject("Dynamic Settings Prefab");
    GetRect(go.Get())->Stretch();
    auto panel = go->AddComponent<DynamicSettingsPanelClass>();
    auto main = BuildPanel(go->transform(), "MainPanel", UITheme::panel);
    GetRect(main.Get())->Stretch();
    panel->MainPanel = main->gameObject();
    panel->SettingsTitleText = BuildLabel(main->transform(), "Title", "", UITheme::titleSize, TextAnchor::MiddleCenter);
    panel->SettingsTitleText->bold = true;
    // The title band lies from 8 to 44 below the top edge. The 48 left free on both sides keeps it
    // clear of the reset and close buttons in the corners.
    Place(GetRect(panel->SettingsTitleText.Get()), {0, 1}, {1, 1}, {48, -44}, {-48, -8});
    ButtonParts close = BuildButton(main->transform(), "CloseButton", "X");
    PlaceFixed(GetRect(close.go.Get()), {1, 1}, {32, 32}, {-24, -26});
    Handle<DynamicSettingsPanelClass> p = panel;
    close.button->onClick.AddPersistentListener(Call(p, &DynamicSettingsPanelClass::CloseDynamicSettingsAction));
    ButtonParts reset = BuildButton(main->transform(), "ResetButton", "Reset");
    PlaceFixed(GetRect(reset.go.Get()), {0, 1}, {64, 28}, {44, -26});
    reset.button->onClick.AddPersistentListener(Call(p, &DynamicSettingsPanelClass::ResetSettingsAction));
    ScrollViewParts scroll = BuildScrollView(main->transform(), "Scroll View");
    // The list starts 52 below the top, 8 under the title band, so scrolled rows do not run
    // beneath the title and buttons.
    Place(GetRect(scroll.go.Get()), {0, 0}, {1, 1}, {8, 8}, {-8, -52});
    RectTransform* content = ScrollColumn(scroll, 8);
    // Both fields refer to the same scroll content, once as an object and once as its rectangle.
    panel->VerticalLayoutPanel = content->gameObject();
    panel->VerticalLayoutPanelRT = Handle<RectTransform>(content);
    panel->scrollRect = scroll.scroll;
    return go;
}

Handle<GameObject> MakeGroup() {
    Handle<GameObject> go = CreateUIObject("Dynamic UI Group Panel");
    GetRect(go.Get())->SetSizeDelta({400, 40});
    go->AddComponent<UIImage>()->color = UITheme::panelRaised;
    // Clips the rows to the group's rectangle, so a group made lower than its column shows just
    // the part that fits.
    go->AddComponent<RectMask2D>();
    auto group = go->AddComponent<DynamicUIGroupPanel>();
    auto column = CreateUIObject("VerticalLayoutPanel", go->transform());
    // The 28 on the left keep the rows clear of the arrow button, which is 20 wide and sits in the
    // top left corner outside the column.
    Place(GetRect(column.Get()), {0, 0}, {1, 1}, {28, 0}, {-6, 0});
    auto layout = column->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 4;
    // Rows come in different heights, from 28 for text to 232 for the colour picker, so the column
    // must neither set nor stretch them.
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    group->VerticalLayoutPanel = column;
    ButtonParts arrow = BuildButton(go->transform(), "MinimizeButton", "v");
    PlaceFixed(GetRect(arrow.go.Get()), {0, 1}, {20, 20}, {14, -18});
    arrow.go->transform()->SetLocalEulerAngles({0, 0, -90});
    arrow.button->onClick.AddPersistentListener(Call(group, &DynamicUIGroupPanel::MinimizeButtonAction));
    // The group keeps the arrow's whole object, not just its button component.
    group->MinimizeButton = arrow.go;
    return go;
}

Handle<GameObject> MakeSlider() {
    Handle<GameObject> go = Row("SliderControl", 40);
    auto row = go->AddComponent<SliderControl>();
    row->LabelText = RowLabel(go.Get());
    SliderParts slider = BuildSlider(go->transform(), "Slider", 0, 2);
    Span(slider.go->GetComponent<Slider>().Get(), kControlStart, 0.8f, 10);
    row->SliderComponent = slider.slider;
    InputFieldParts field = BuildInputField(go->transform(), "InputField", "");
    // Restricts typing to the characters of a decimal number.
    field.field->contentType = InputField::ContentType::DecimalNumber;
    Span(field.field.Get(), 0.82f, 1, 6);
    row->InputFieldComponent = field.field;
    slider.slider->onValueChanged.AddPersistentListener(Call(row, &SliderControl::SliderAction));
    // Value changes go to the row while the slider moves, whereas the end of a drag goes to the
    // scene. The SceneSingleton is looked up when the drag ends, so the template holds no
    // reference to it.
    slider.slider->onEndDrag.AddPersistentListener([] {
        if (SceneSingleton* s = SceneSingleton::Instance.Get()) s->SliderEndDragAction();
    });
    field.field->onEndEdit.AddPersistentListener(Call(row, &SliderControl::InputFieldAction));
    return go;
}

Handle<GameObject> MakeSwitch() {
    Handle<GameObject> go = Row("SwitchControl", 36);
    auto row = go->AddComponent<SwitchControl>();
    row->LabelText = RowLabel(go.Get());
    // Widens the label that RowLabel has just placed: a switch needs only its fixed 46 at the
    // right end, so a long title may use 80 percent of the row.
    Span(row->LabelText.Get(), 0, 0.8f);
    SwitchParts sw = BuildSwitch(go->transform(), "Switch");
    PlaceFixed(GetRect(sw.go.Get()), {1, 0.5f}, {46, 24}, {-30, 0});
    row->SwitchComponent = sw.sw;
    sw.sw->onValueChanged.AddPersistentListener(Call(row, &SwitchControl::SwitchAction));
    return go;
}

Handle<GameObject> MakeSegment() {
    // Size and place are starting values for a segment that is made on its own, without a parent.
    Handle<GameObject> go = CreateUIObject("Segment");
    PlaceFixed(GetRect(go.Get()), {0.5f, 0.5f}, {60, 30});
    auto image = go->AddComponent<UIImage>();
    auto button = go->AddComponent<Button>();
    button->targetGraphic = image;
    auto label = BuildLabel(go->transform(), "Text", "", UITheme::fontSize, TextAnchor::MiddleCenter);
    GetRect(label.Get())->Stretch();
    // A text segment hides its image, so its title takes the pointer for the button.
    label->raycastTarget = true;
    return go;
}

Handle<GameObject> MakeSegmented() {
    Handle<GameObject> go = Row("DynamicSegmentedControl", 44);
    auto row = go->AddComponent<DynamicSegmentedControl>();
    row->LabelText = RowLabel(go.Get());
    auto bar = CreateUIObject("SegmentedControl", go->transform());
    Place(GetRect(bar.Get()), {kControlStart, 0}, {1, 1}, {0, 4}, {0, -4});
    bar->AddComponent<UIImage>()->color = UITheme::control;
    auto control = bar->AddComponent<SegmentedControl>();
    // The control is given the template's name and no finished segments. That template is
    // registered in the same pass as this row.
    control->segmentedControlSegment = T::Segment;
    row->SegmentedControlComponent = control;
    return go;
}

// A labelled row whose button takes the rest of it, drawn as its text only.
template <class RowT>
Handle<GameObject> MakeButtonRow(const std::string& name) {
    // RowT has to offer LabelText, ButtonComponent, ButtonText and a ButtonAction method; a type
    // lacking one of them does not compile here.
    Handle<GameObject> go = Row(name, 36);
    auto row = go->AddComponent<RowT>();
    row->LabelText = RowLabel(go.Get());
    ButtonParts b = BuildButton(go->transform(), "Button", "");
    Span(b.button.Get(), kControlStart, 1, 3);
    row->ButtonComponent = b.button;
    row->ButtonText = b.text;
    // BuildButton makes a separate highlight text and sets graphics for the button's states.
    // Switching that text off and dropping both graphics leaves the plain text, which stays the
    // same in either state.
    b.highlightText->SetEnabled(false);
    b.button->highlightGraphic.Reset();
    b.button->normalGraphic.Reset();
    b.button->onClick.AddPersistentListener(Call(row, &RowT::ButtonAction));
    return go;
}

Handle<GameObject> MakeNameButton() { return MakeButtonRow<NameButtonControl>("NameButtonControl"); }

Handle<GameObject> MakeColorPicker() {
    Handle<GameObject> go = Row("DynamicColorPicker", 232);
    auto row = go->AddComponent<DynamicColorPicker>();
    row->LabelText = BuildLabel(go->transform(), "Label", "");
    // The title takes a strip 26 high across the top, unlike the other rows, because the picker
    // needs the space at the left.
    Place(GetRect(row->LabelText.Get()), {0, 1}, {1, 1}, {0, -26}, {0, 0});
    ColorPickerParts picker = BuildColorPicker(go->transform(), "ColorPicker");
    // Places are corners (the pivot is the anchor): the picker on the left under the label, the
    // number boxes and the sliders in a column at the right, clear of it.
    PlaceFixed(GetRect(picker.go.Get()), {0, 1}, {220, 180}, {8, -32});
    row->ColorPickerComponent = picker.picker;
    picker.picker->onValueChanged.AddPersistentListener(Call(row, &DynamicColorPicker::ColorPickerAction));

    float y = -32;
    // Each call places one box at the current y and then moves y down by 32, so the order of the
    // calls is the order on screen: -32, -64, -96 and -128. Boxes 28 high leave gaps of 4.
    auto field = [&](const std::string& name, Transform* parent, void (DynamicColorPicker::*handler)()) {
        auto holder = CreateUIObject(name + " Panel", parent);
        PlaceFixed(GetRect(holder.Get()), {1, 1}, {150, 28}, {-8, y});
        auto label = BuildLabel(holder->transform(), "Label", name);
        Span(label.Get(), 0, 0.45f);
        InputFieldParts f = BuildInputField(holder->transform(), name + " Field", "");
        f.field->contentType = InputField::ContentType::DecimalNumber;
        Span(f.field.Get(), 0.5f, 1);
        f.field->onEndEdit.AddPersistentListener(Call(row, handler));
        y -= 32;
        // The holder is returned with the field because the alpha box must be hidden as a whole,
        // label included; the other three calls use just the field.
        return std::make_pair(holder, f.field);
    };
    row->HueInputField = field("Hue", go->transform(), &DynamicColorPicker::HueInputFieldChanged).second;
    row->SatInputField = field("Sat", go->transform(), &DynamicColorPicker::SatInputFieldChanged).second;
    row->LumInputField = field("Lum", go->transform(), &DynamicColorPicker::LumInputFieldChanged).second;
    auto alpha = field("Alpha", go->transform(), &DynamicColorPicker::AlpInputFieldChanged);
    row->AlpInputField = alpha.second;
    row->AlphaInputFieldPanel = alpha.first;

    auto slider = [&](const std::string& name, Transform* parent) {
        // The range 0 to 1 is that of the picker's saturation and alpha, so the silent updates can
        // pass those values on unscaled.
        SliderParts s = BuildSlider(parent, name, 0, 1);
        // Both sliders share one handler, which reads the two of them together.
        s.slider->onValueChanged.AddPersistentListener(Call(row, &DynamicColorPicker::ColorSliderChanged));
        return s;
    };
    SliderParts sat = slider("Saturation Slider", go->transform());
    // Measured from the bottom edge: this slider lies between 44 and 62, the alpha slider between
    // 18 and 36. The alpha box above ends at 76, which leaves 14 free.
    PlaceFixed(GetRect(sat.go.Get()), {1, 0}, {150, 18}, {-8, 44});
    row->SaturationSlider = sat.slider;
    // The alpha slider gets a panel of its own, so that SetControls can hide it by switching off
    // one object while the saturation slider stays.
    auto alphaPanel = CreateUIObject("Alpha Slider Panel", go->transform());
    PlaceFixed(GetRect(alphaPanel.Get()), {1, 0}, {150, 18}, {-8, 18});
    SliderParts alp = slider("Alpha Slider", alphaPanel->transform());
    GetRect(alp.go.Get())->Stretch();
    row->AlphaSlider = alp.slider;
    row->AlphaSliderPanel = alphaPanel;
    return go;
}

Handle<GameObject> MakePresetRow() {
    Handle<GameObject> go = Row("PresetButtonControl", 40);
    auto row = go->AddComponent<PresetButtonControl>();
    row->LabelText = RowLabel(go.Get());
    // Narrower than the usual label, because several preset buttons share the rest of the row,
    // from 32 percent onwards.
    Span(row->LabelText.Get(), 0, 0.3f);
    auto buttons = CreateUIObject("HorizontalLayoutPanel", go->transform());
    Place(GetRect(buttons.Get()), {0.32f, 0}, {1, 1}, {0, 4}, {0, -4});
    // The layout group lines the buttons up side by side, so a preset button needs no position of
    // its own.
    auto layout = buttons->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 4;
    row->HorizontalLayoutPanel = buttons;
    return go;
}

// Made without a parent, since it joins a row later. Just the object is returned; its button and
// text have to be found on it.
Handle<GameObject> MakePresetButton() { return BuildButton(nullptr, "PresetButton", "").go; }

Handle<GameObject> MakeText() {
    Handle<GameObject> go = Row("TextControl", 28);
    auto row = go->AddComponent<TextControl>();
    row->Text = BuildLabel(go->transform(), "Text", "", UITheme::fontSize, TextAnchor::MiddleLeft);
    row->Text->color = UITheme::textDim;
    // There is no control beside it, so the text may use the whole row.
    GetRect(row->Text.Get())->Stretch();
    return go;
}

Handle<GameObject> MakeLighting() { return MakeButtonRow<LightingButtonControl>("LightingButtonControl"); }

}  // namespace

void RegisterDynamicPanelTemplates() {
    // The panel's name stands for the whole set: once it is registered, the rest counts as
    // registered too. A new template therefore belongs in this function, after this check, and not
    // in a separate conditional call.
    if (HasTemplate(T::Panel)) return;
    RegisterTemplate(T::Panel, MakePanel);
    RegisterTemplate(T::GroupPanel, MakeGroup);
    RegisterTemplate(T::Slider, MakeSlider);
    RegisterTemplate(T::Switch, MakeSwitch);
    RegisterTemplate(T::Segmented, MakeSegmented);
    RegisterTemplate(T::NameButton, MakeNameButton);
    RegisterTemplate(T::ColorPicker, MakeColorPicker);
    RegisterTemplate(T::PresetRow, MakePresetRow);
    RegisterTemplate(T::PresetButton, MakePresetButton);
    RegisterTemplate(T::Text, MakeText);
    RegisterTemplate(T::Lighting, MakeLighting);
    RegisterTemplate(T::Segment, MakeSegment);
}
