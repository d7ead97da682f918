/*
 * Builds from code the pieces the fixed settings panels are made of, and ties each panel's
 * template path to the function that builds it. The part functions create objects under a given
 * parent, place them by anchors or layout sizes, and return the component or transform the caller
 * goes on with. Controls of a panel's own are wired to the caller's callbacks, while slider and
 * switch rows are instances of the dynamic panel templates that carry the name of their setting.
 * RegisterFixedPanelTemplates has to run before a panel path is instantiated. Some panels get
 * final adjustments in their registered function, once their rows exist.
 */
#include "ui/settings_panels/FixedPanelTemplates.h"

#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_panels/CameraSettings.h"
#include "ui/settings_panels/GlowSettings.h"
#include "ui/settings_panels/KeyboardSettings.h"
#include "ui/settings_panels/LightSettings.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/NoteTextureSettings.h"
#include "ui/settings_panels/ParticleSettings.h"
#include "ui/settings_panels/SaberSettings.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "platform/render/sprite.h"
#include "ui/shell/TemplateParts.h"

namespace FixedPanelParts {

// Hangs from the top edge, from 6 to 44 units below it. Tabs starts at 50, so the title and the
// tab bar stay clear of each other.
Handle<Label> Title(Transform* root, const std::string& text) {
    auto title = BuildLabel(root, "Title", text, UITheme::titleSize, TextAnchor::MiddleCenter);
    title->bold = true;
    Place(GetRect(title.Get()), {0, 1}, {1, 1}, {20, -44}, {-20, -6});
    return title;
}

namespace {

// Shared by Tabs and Segments. It sets no position: Tabs places the bar itself, and a bar from
// Segments is sized by its parent or by the caller.
Handle<SegmentedControl> Bar(Transform* parent, const std::string& name,
                             const std::vector<std::optional<std::string>>& titles, std::function<void(int)> clicked) {
    auto bar = CreateUIObject(name, parent);
    bar->AddComponent<UIImage>()->color = UITheme::control;
    auto control = bar->AddComponent<SegmentedControl>();
    control->segmentedControlSegment = DynamicPanelTemplates::Segment;
    control->numberOfSegments = static_cast<int>(titles.size());
    control->segmentTitles = titles;
    control->fontSize = 13;
    Handle<SegmentedControl> c = control;
    // The index is read from the control at click time, so the control must have stored the new
    // selection before it runs this action.
    control->CustomClickAction = [c, clicked] {
        if (c && clicked) clicked(c->selectedSegment);
    };
    return control;
}

// A part of a line: `width` wide (0: a share of the free width) and `height` tall.
void Size(GameObject* go, float width, float height) {
    auto e = go->AddComponent<LayoutElement>();
    if (width > 0) e->preferredWidthValue = width;
    else e->flexibleWidthValue = 1;
    e->preferredHeightValue = height;
}

}  // namespace

Handle<SegmentedControl> Tabs(Transform* root, const std::string& name,
                              const std::vector<std::optional<std::string>>& titles,
                              std::function<void(int)> clicked) {
    Handle<SegmentedControl> control = Bar(root, name, titles, std::move(clicked));
    // Covers the band from 50 to 84 below the top edge. Page starts at 90 when there are tabs, so
    // moving this bar means changing that number as well.
    Place(GetRect(control.Get()), {0, 1}, {1, 1}, {24, -84}, {-24, -50});
    return control;
}

Handle<SegmentedControl> Segments(Transform* parent, const std::string& name, const std::vector<std::string>& titles,
                                  std::function<void(int)> clicked) {
    // Bar takes optional titles, so each plain string is converted into a filled optional on the
    // way.
    return Bar(parent, name, {titles.begin(), titles.end()}, std::move(clicked));
}

Handle<SegmentedControl> LabelledSegments(Transform* parent, const std::string& label, const std::string& name,
                                          const std::vector<std::string>& titles, std::function<void(int)> clicked) {
    // Both parts are placed by fractions of the parent's width. In a parent 500 wide the label
    // runs from 20 to 190 and the bar from 200 to 488, so a longer label needs both fractions
    // moved.
    Handle<Label> text = BuildLabel(parent, name + " Label", label);
    Place(GetRect(text.Get()), {0, 0}, {0.38f, 1}, {20, 0}, {0, 0});
    Handle<SegmentedControl> control = Segments(parent, name, titles, std::move(clicked));
    Place(GetRect(control.Get()), {0.4f, 0}, {1, 1}, {0, 4}, {-12, -4});
    return control;
}

Transform* StripColumn(const Handle<GameObject>& strip) {
    auto column = strip->AddComponent<VerticalLayoutGroup>();
    column->spacing = 4;
    column->padding = {4, 4, 4, 4};
    // Lines keep their own height instead of being stretched over the strip. With the 40 unit
    // lines of StripLine, two lines need 4 + 40 + 4 + 40 + 4 = 92, which is the height to ask for
    // when making the strip.
    column->childForceExpandHeight = false;
    return strip->transform();
}

Transform* StripLine(Transform* column, const std::string& name) {
    auto line = CreateUIObject(name, column);
    line->AddComponent<LayoutElement>()->preferredHeightValue = 40;
    auto h = line->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 8;
    // With forced expansion off, children keep the widths given by Size, and only those of width 0
    // grow into the rest of the line.
    h->childForceExpandWidth = false;
    h->childForceExpandHeight = false;
    h->childAlignment = TextAnchor::MiddleCenter;
    return line->transform();
}

Handle<Button> StripButton(Transform* line, const std::string& name, const std::string& text, float width,
                           std::function<void()> clicked) {
    ButtonParts b = BuildButton(line, name, text);
    Size(b.go.Get(), width, 36);
    // The callback is tested when the click comes, because calling an empty std::function throws.
    // A button may therefore be made without an action.
    b.button->onClick.AddPersistentListener([clicked] {
        if (clicked) clicked();
    });
    return b.button;
}

Handle<Button> IconButton(Transform* line, const std::string& name, const std::string& sprite,
                          std::function<void()> clicked) {
    // Starts as a button with no text, 44 wide, and then puts the picture on that button's own
    // image.
    Handle<Button> button = StripButton(line, name, "", 44, std::move(clicked));
    if (auto image = button->GetComponent<UIImage>()) {
        try {
            image->sprite = Sprite::Load(sprite);
        } catch (const std::exception&) {
            // Drawn as a plain button without its picture.
        }
        image->preserveAspect = true;
        // Set whether or not the sprite was loaded, so a missing picture still leaves a visible,
        // working button.
        image->color = Color{1, 1, 1, 1};
    }
    return button;
}

// The parts appear in the order they are created: time played, slider, time left. The slider runs
// from 0 to 1, so it holds a fraction of the track, and the owner converts it to a time and writes
// both labels; the texts given here are only starting values.
TrackTimeStrip TimeStrip(Transform* line, const std::string& suffix, std::function<void()> moved) {
    TrackTimeStrip strip;
    strip.played = BuildLabel(line, "TimePlayedLabel" + suffix, "0:00", 14, TextAnchor::MiddleRight);
    Size(strip.played->gameObject(), 56, 24);
    SliderParts slider = BuildSlider(line, "PlaybackSlider" + suffix, 0, 1);
    Size(slider.go.Get(), 0, 20);
    strip.slider = slider.slider;
    // The new value is dropped on purpose of the signature: `moved` takes no argument, and the
    // owner reads the position from the returned slider.
    slider.slider->onValueChanged.AddPersistentListener([moved](float) {
        if (moved) moved();
    });
    strip.left = BuildLabel(line, "TimeLeftLabel" + suffix, "-0:00", 14);
    Size(strip.left->gameObject(), 60, 24);
    return strip;
}

// Nothing here ties the slider to the field or either of them to a setting. The panel has to copy
// the value across in `moved` and `typed`, reading it from the returned handles.
ValueLine SliderAndField(Transform* column, const std::string& name, const std::string& label, float min, float max,
                         std::function<void()> moved, std::function<void()> typed) {
    Transform* line = StripLine(column, name + " Panel");
    // Relies on StripLine having added the layout group; the result is used without a test.
    line->gameObject()->GetComponent<HorizontalLayoutGroup>()->padding.left = 16;
    Handle<Label> text = BuildLabel(line, name + " Label", label);
    Size(text->gameObject(), 200, 30);
    ValueLine parts;
    SliderParts slider = BuildSlider(line, name + "Slider", min, max);
    Size(slider.go.Get(), 0, 20);
    parts.slider = slider.slider;
    slider.slider->onValueChanged.AddPersistentListener([moved](float) {
        if (moved) moved();
    });
    InputFieldParts field = BuildInputField(line, name + "OffsetValueText", "");
    field.field->contentType = InputField::ContentType::DecimalNumber;
    Size(field.go.Get(), 100, 32);
    parts.field = field.field;
    // Reported when editing ends and not at each key, so a half typed number such as "-" does not
    // reach the panel.
    field.field->onEndEdit.AddPersistentListener([typed](const std::string&) {
        if (typed) typed();
    });
    return parts;
}

Handle<GameObject> SliderRow(Transform* parent, const std::string& variable, const std::string& label, float min,
                             float max) {
    // The row templates must be registered before one is instantiated. Doing it here lets a row be
    // added without relying on another panel having been built first.
    RegisterDynamicPanelTemplates();
    Handle<GameObject> row = Instantiate(DynamicPanelTemplates::Slider, parent);
    row->name = variable + " Slider";
    auto c = row->GetComponent<SliderControl>();
    if (c->LabelText) c->LabelText->text = label;
    c->VariableName = variable;
    // The range is kept twice, in the row and in its slider component. Both have to get the same
    // numbers, or the row and its handle would work with different limits.
    c->min = min;
    c->max = max;
    if (c->SliderComponent) {
        c->SliderComponent->SetMinValue(min);
        c->SliderComponent->SetMaxValue(max);
    }
    return row;
}

Handle<GameObject> SwitchRow(Transform* parent, const std::string& variable, const std::string& label) {
    // As in SliderRow, registration comes before the instance. The row has no range to set; the
    // variable name is its only link to the setting.
    RegisterDynamicPanelTemplates();
    Handle<GameObject> row = Instantiate(DynamicPanelTemplates::Switch, parent);
    row->name = variable + " Switch";
    auto c = row->GetComponent<SwitchControl>();
    if (c->LabelText) c->LabelText->text = label;
    c->VariableName = variable;
    return row;
}

Transform* ScrollingPage(Transform* root, const std::string& name) {
    ScrollViewParts scroll = BuildScrollView(root, name);
    // Uses the same top and bottom limits as Page without tabs, so the area ends above the button
    // row.
    Place(GetRect(scroll.go.Get()), {0, 0}, {1, 1}, {20, kButtonsHeight}, {-20, -50});
    RectTransform* content = ScrollColumn(scroll, 4);
    // The column gives each child its preferred height, and the fitter then makes the content as
    // tall as their sum. Without the fitter the scroll range would not follow rows that are added
    // or hidden later.
    content->gameObject()->GetComponent<VerticalLayoutGroup>()->childControlHeight = true;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    return content->gameObject()->transform();
}

Handle<GameObject> Page(Transform* root, const std::string& name, bool belowTabs) {
    auto page = CreateUIObject(name, root);
    // The page ends 62 above the bottom, clear of the buttons, which reach up to 54. In a panel
    // 600 tall it is 600 - 62 - 90 = 448 high below tabs and 488 without them.
    Place(GetRect(page.Get()), {0, 0}, {1, 1}, {12, kButtonsHeight}, {-12, belowTabs ? -90.0f : -50.0f});
    return page;
}

void Buttons(Transform* root, std::function<void()> reset, std::function<void()> close) {
    auto row = CreateUIObject("Buttons", root);
    Place(GetRect(row.Get()), {0, 0}, {1, 0}, {24, 10}, {-24, 54});
    auto h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 12;
    h->childAlignment = TextAnchor::MiddleCenter;
    // The helper refers to `row` only while this function runs. The listener copies its action,
    // because it is called long after the function has returned.
    auto add = [&](const std::string& name, const std::string& text, std::function<void()> action) {
        ButtonParts b = BuildButton(row->transform(), name, text);
        b.button->onClick.AddPersistentListener([action] {
            if (action) action();
        });
    };
    // An empty `reset` leaves the button out altogether, and Close then stands alone in the centre
    // of the row.
    if (reset) add("ResetButton", "Reset", reset);
    add("CloseButton", "Close", close);
}

}  // namespace FixedPanelParts

namespace {

// A category table as one page: its title and every row of its groups in order (the panels of
// these categories have no tabs).
DefinitionTable OnePage(const DefinitionTable& table) {
    // Without a first entry there is no title to keep, so an empty table goes back as it is.
    // Otherwise groups of 3 and 2 rows become one group of 5, and a table with only a title gets
    // one empty group. A single group is also what makes BuildFixedPanelParts leave out the tab
    // bar.
    if (table.empty()) return table;
    DefinitionGroup rows;
    for (size_t g = 1; g < table.size(); ++g) rows.insert(rows.end(), table[g].begin(), table[g].end());
    return {table[0], rows};
}

// The panel with the file chooser of its `variable` row titled `title`.
Handle<GameObject> TitledChooser(Handle<GameObject> panel, const std::string& variable, const std::string& title) {
    // Passing true includes rows on inactive objects, so the title is set even while the row's
    // page is hidden. If no row has this variable, the panel is returned unchanged.
    for (auto& row : panel->GetComponentsInChildren<NameButtonControl>(true))
        if (row->VariableName == variable) row->ChooserTitle = title;
    return panel;
}

}  // namespace

// OpenFixedPanel calls this at each opening, so registering a path must be harmless when it is
// already there. The paths are the keys the panels are opened by and have to match those strings
// exactly.
void RegisterFixedPanelTemplates() {
    using D = SettingsPanelDefinitions;
    RegisterIfMissing("UI/Note Settings Prefab", BuildNoteSettingsPanel);
    RegisterIfMissing("UI/Note Texture Settings Prefab", BuildNoteTextureSettingsPanel);
    RegisterIfMissing("UI/KeyboardSettingsPrefab", [] {
        Handle<GameObject> go = BuildFixedPanel<KeyboardSettings>("KeyboardSettingsPrefab", OnePage(D::KeyboardTable()),
                                                                  "KeyboardSettingsControl", {},
                                                                  &KeyboardSettings::ResetKeyboardSettings);
        // This works on a finished panel, so it has to follow BuildFixedPanel.
        go->GetComponent<KeyboardSettings>()->UsePhoneScales();
        return go;
    });
    RegisterIfMissing("UI/Light Settings Prefab", BuildLightSettingsPanel);
    RegisterIfMissing("UI/Glow Settings Prefab", [] {
        Handle<GameObject> go = BuildFixedPanel<GlowSettings>("Glow Settings Prefab", OnePage(D::GlowTable()),
                                                              "GlowSettingsControl", {},
                                                              &GlowSettings::ResetGlowSettingsButtonAction);
        // ShowDecimals changes only the slider rows that exist when it is called, which is why it
        // comes after the build.
        go->GetComponent<GlowSettings>()->ShowDecimals(2);
        return go;
    });
    RegisterIfMissing("UI/Video Settings Prefab", BuildVideoSettingsPanel);
    RegisterIfMissing("UI/Camera Settings Prefab", BuildCameraSettingsPanel);
    RegisterIfMissing("UI/Saber Settings Prefab", [] {
        Handle<GameObject> go = BuildFixedPanel<SaberSettings>("Saber Settings Prefab", OnePage(D::SaberTable()),
                                                               "SaberSettingsControl", {},
                                                               &SaberSettings::ResetSaberSettingsAction);
        // The callbacks below keep this handle and test it when they run, since they are stored in
        // rows and called later.
        Handle<SaberSettings> p = go->GetComponent<SaberSettings>();
        p->ShowDecimals(2);
        p->AfterSwitch("CustomSaberColorOn", [p] {
            if (p) p->SaberCustomColorSwitchAction();
        });
        TitledChooser(go, "SaberVideoFile", "Choose Saber Video File");
        // FindRow gives null if the table has no such row, and the panel then works without the
        // confirm step.
        if (NameButtonControl* file = p->FindRow<NameButtonControl>("SaberVideoFile")) {
            file->PreselectIgnoringCase = true;
            file->Confirm = [p](const std::string& name) {
                if (p) p->SaberVideoConfirmAction(name);
            };
        }
        return go;
    });
    RegisterIfMissing("UI/Background Settings Prefab", BuildBackgroundSettingsPanel);
    RegisterIfMissing("UI/Particle Settings Prefab", BuildParticleSettingsPanel);
    RegisterIfMissing("UI/MIDI Settings Prefab", BuildMIDISettingsPanel);
}
