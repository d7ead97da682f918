/*
 * Builds a settings panel from the Variables table and keeps its rows in step with the settings.
 * The first table entry supplies the title, and each later one becomes a group whose entries
 * become rows. CreateEntry picks the kind of row from an entry's type field, and the creation
 * methods bind the new row to its setting and to this panel. Once the groups exist, the layout
 * pass sums their heights and then has the rows load their current values. ControlObjects holds
 * the groups and each group holds its own rows, so layout and refresh both start from that list.
 */
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"

#include "platform/core/numbers.h"
#include "platform/render/sprite.h"
#include "ui/settings_panels/dynamic/DynamicColorPicker.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"
#include "ui/settings_panels/dynamic/DynamicUIGroupPanel.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/UIManager.h"
#include "ui/settings_panels/dynamic/SimpleRows.h"
#include "ui/settings_panels/dynamic/SliderControl.h"

namespace {

// The four readers below treat an entry as a loosely typed list: a missing position or a field of
// another type gives a default instead of an error, so short entries are valid.
std::string TextAt(const DefinitionEntry& e, size_t i) {
    if (i < e.size())
        if (const auto* s = std::get_if<std::string>(&e[i])) return *s;
    return "";
}
// Only a field stored as float counts. A number stored under another type gives the fallback, so
// table ranges need float literals such as 2.0f.
float FloatAt(const DefinitionEntry& e, size_t i, float fallback) {
    if (i < e.size())
        if (const auto* f = std::get_if<float>(&e[i])) return *f;
    return fallback;
}
bool BoolAt(const DefinitionEntry& e, size_t i) {
    if (i < e.size())
        if (const auto* b = std::get_if<bool>(&e[i])) return *b;
    return false;
}
std::vector<std::string> TextsAt(const DefinitionEntry& e, size_t i) {
    if (i < e.size())
        if (const auto* v = std::get_if<std::vector<std::string>>(&e[i])) return *v;
    return {};
}
// An entry's label changes only the text on screen; the setting is still found through the display
// name.
std::string ShownLabel(const std::string& label, const std::string& displayName) {
    return label.empty() ? displayName : label;
}
// Searches from the start again after each erase, so a match formed by joining the two remaining
// ends is removed too. The pattern must not be empty: an empty match erases nothing and the loop
// would not end.
std::string ReplaceAll(std::string text, const std::string& what) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what)) text.erase(at, what.size());
    return text;
}
// A sprite that fails to load with a standard exception becomes null, so one bad image name does
// not stop the rest of the panel from being built.
std::shared_ptr<Sprite> TryLoadSprite(const std::string& name) {
    try {
        return Sprite::Load(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}
void ShowLabel(const Handle<Label>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

void DynamicSettingsPanelClass::Start() {
    // The flag is set inside CreateControls, so a panel that was already built by a direct call is
    // not built a second time here.
    if (MainPanel && !built_) CreateControls();
}

// Needs MainPanel and VerticalLayoutPanel to be set, as both are used unchecked. The built flag is
// not tested here, so a second direct call would append another set of groups.
void DynamicSettingsPanelClass::CreateControls() {
    built_ = true;
    // Has to precede the first Instantiate, which looks the group and row templates up by name.
    // Repeated calls from further panels cost nothing.
    RegisterDynamicPanelTemplates();
    MainPanel->transform()->localScale = {1, 1, 1};
    PanelHeight = 0;
    if (!Variables.empty() && !Variables[0].empty() && SettingsTitleText)
        SettingsTitleText->text = SettingsPanelDefinitions::DisplayName(*Variables[0][0]);
    // Starts at 1 because entry 0 holds the title. A table with only that entry gives a panel
    // without groups.
    for (size_t g = 1; g < Variables.size(); ++g) {
        Handle<GameObject> groupObject = Instantiate(DynamicPanelTemplates::GroupPanel);
        Handle<DynamicUIGroupPanel> group = groupObject->GetComponent<DynamicUIGroupPanel>();
        for (const DefinitionEntryPtr& entry : Variables[g])
            if (entry) CreateEntry(*entry, *group);
        groupObject->transform()->SetParent(VerticalLayoutPanel->transform(), false);
        groupObject->transform()->localScale = {1, 1, 1};
        group->DynamicSettingsPanelClass = Handle<DynamicSettingsPanelClass>(this);
        // Runs after the rows are added and the group has its parent, scale and link to this
        // panel, so the group lays itself out in its final place.
        group->UpdatePanelLayout();
        ControlObjects.push_back(groupObject);
    }
    // Comes after the loop because the total height needs every group; it also loads the current
    // values into the rows.
    UpdatePanelLayout();
}

// Turns one table entry into a row. Field 0 is the display name, field 1 the control type and
// field 2 the optional label; the meaning of later fields depends on the type. An entry without a
// control type in field 1 is skipped and adds no row.
void DynamicSettingsPanelClass::CreateEntry(const DefinitionEntry& e, DynamicUIGroupPanel& group) {
    if (e.size() < 2) return;
    const auto* type = std::get_if<DynamicControlType>(&e[1]);
    if (!type) return;
    const std::string name = TextAt(e, 0);
    const std::string label = e.size() >= 3 ? TextAt(e, 2) : "";
    switch (*type) {
        case DynamicControlType::Slider:
            // The range is read only when both ends can be present. Fields 3 and 4 of 0.5 and 3
            // give a slider from 0.5 to 3, while an entry of three fields keeps its label and gets
            // 0 to 2. Fields 5 and 6 switch on Multiply100 and whole numbers, and both are off
            // when absent.
            if (e.size() == 3 || e.size() >= 5) {
                const bool ranged = e.size() >= 5;
                CreateSlider(name, group, ranged ? FloatAt(e, 3, 0) : 0, ranged ? FloatAt(e, 4, 2) : 2, label,
                             e.size() >= 6 && BoolAt(e, 5), e.size() >= 7 && BoolAt(e, 6));
            } else {
                // Reached with two or four fields: the slider runs from 0 to 2 and shows the
                // display name.
                CreateSlider(name, group, 0, 2, "", false, false);
            }
            return;
        case DynamicControlType::Switch:
            CreateSwitch(name, group, label);
            return;
        case DynamicControlType::SegmentedControl:
            // Field 3 lists the titles and field 4 the values. They pair up by position, so both
            // lists must keep the same order.
            CreateSegmentedControl(name, TextsAt(e, 3), TextsAt(e, 4), group, label);
            return;
        case DynamicControlType::NameButton:
            CreateNameButton(name, group, label);
            return;
        case DynamicControlType::ColorPicker:
            CreateColorPickerControl(name, group, label);
            return;
        case DynamicControlType::PresetButton: {
            std::vector<std::string> presets;
            // All fields from 3 onward are preset names, one button each. An entry that ends
            // earlier gives a row without buttons.
            for (size_t i = 3; i < e.size(); ++i) presets.push_back(TextAt(e, i));
            CreatePresetButtonControl(name, group, presets, label);
            return;
        }
        case DynamicControlType::Text:
            // A text row has no setting behind it: field 0 is itself the text shown, and a label
            // is ignored.
            CreateTextControl(name, group);
            return;
        case DynamicControlType::Lighting:
            CreateLightingButton(name, group, label);
            return;
    }
}

// Common first step of every row. The row is recorded in the group's ControlObjects, the list
// SetControls walks, so a row made without this method would miss later refreshes.
Handle<GameObject> DynamicSettingsPanelClass::MakeRow(const std::string& templateName, const std::string& objectName,
                                                      DynamicUIGroupPanel& group) {
    Handle<GameObject> row = Instantiate(templateName);
    row->name = objectName;
    group.ControlObjects.push_back(row);
    row->transform()->SetParent(group.VerticalLayoutPanel->transform(), false);
    row->transform()->localScale = {1, 1, 1};
    return row;
}

void DynamicSettingsPanelClass::CreateSlider(const std::string& displayName, DynamicUIGroupPanel& group, float min,
                                             float max, const std::string& label, bool multiply100,
                                             bool wholeNumbers) {
    Handle<GameObject> row = MakeRow(DynamicPanelTemplates::Slider, displayName + " Slider", group);
    auto c = row->GetComponent<SliderControl>();
    c->desktopSettingsPanel = Handle<DynamicSettingsPanelClass>(this);
    c->Multiply100 = multiply100;
    ShowLabel(c->LabelText, ShownLabel(label, displayName));
    // Whole numbers must be set on both parts, otherwise the input field would still accept
    // fractions that the slider cannot hold.
    if (wholeNumbers) {
        if (c->SliderComponent) c->SliderComponent->SetWholeNumbers(true);
        if (c->InputFieldComponent) c->InputFieldComponent->contentType = InputField::ContentType::IntegerNumber;
    }
    c->VariableName = SettingsPanelDefinitions::VariableName(displayName);
    // The range is kept on the row as well as on the slider component, so the row knows its limits
    // even when that component is absent.
    c->min = min;
    c->max = max;
    if (c->SliderComponent) {
        c->SliderComponent->SetMinValue(min);
        c->SliderComponent->SetMaxValue(max);
    }
}

void DynamicSettingsPanelClass::CreateSwitch(const std::string& displayName, DynamicUIGroupPanel& group,
                                             const std::string& label) {
    Handle<GameObject> row = MakeRow(DynamicPanelTemplates::Switch, displayName + " Switch", group);
    auto c = row->GetComponent<SwitchControl>();
    c->desktopSettingsPanel = Handle<DynamicSettingsPanelClass>(this);
    ShowLabel(c->LabelText, ShownLabel(label, displayName));
    c->VariableName = SettingsPanelDefinitions::VariableName(displayName);
}

void DynamicSettingsPanelClass::CreateSegmentedControl(const std::string& displayName,
                                                       const std::vector<std::string>& titles,
                                                       const std::vector<std::string>& values,
                                                       DynamicUIGroupPanel& group, const std::string& label) {
    Handle<GameObject> row = MakeRow(DynamicPanelTemplates::Segmented, displayName + " Segmented", group);
    auto c = row->GetComponent<DynamicSegmentedControl>();
    c->desktopSettingsPanel = Handle<DynamicSettingsPanelClass>(this);
    ShowLabel(c->LabelText, ShownLabel(label, displayName));
    c->VariableName = SettingsPanelDefinitions::VariableName(displayName);
    // The control is given exactly six slots for titles and six for images. An entry with eight
    // titles fills the six slots and the last two are dropped.
    std::vector<std::optional<std::string>> titleSlots(6);
    std::vector<std::shared_ptr<Sprite>> imageSlots(6);
    for (size_t i = 0; i < titles.size() && i < 6; ++i) {
        // A title containing "Image:" names a sprite: "Image:sun" loads "sun" into the image slot
        // and leaves the title slot empty. If the load fails, both slots stay empty but the
        // segment still counts.
        if (titles[i].find("Image:") != std::string::npos) imageSlots[i] = TryLoadSprite(ReplaceAll(titles[i], "Image:"));
        else titleSlots[i] = titles[i];
    }
    SegmentedControl* control = c->SegmentedControlComponent.Get();
    // Values are stored before the check for a missing control, and they are not cut to six as the
    // titles are.
    for (const std::string& v : values) c->SegmentValues.emplace_back(v);
    if (!control) return;
    control->segmentTitles = std::move(titleSlots);
    control->segmentImages = std::move(imageSlots);
    control->numberOfSegments = static_cast<int>(std::min<size_t>(titles.size(), 6));
    // The callback holds a handle rather than a raw pointer and tests it on each click, so a click
    // that arrives after the row is gone does nothing.
    Handle<DynamicSegmentedControl> rowHandle = c;
    control->CustomClickAction = [rowHandle] {
        if (rowHandle) rowHandle->SegmentedControlAction();
    };
}

void DynamicSettingsPanelClass::CreateNameButton(const std::string& displayName, DynamicUIGroupPanel& group,
                                                 const std::string& label) {
    Handle<GameObject> row = MakeRow(DynamicPanelTemplates::NameButton, displayName + " Name Button", group);
    auto c = row->GetComponent<NameButtonControl>();
    c->desktopSettingsPanel = Handle<DynamicSettingsPanelClass>(this);
    ShowLabel(c->LabelText, ShownLabel(label, displayName));
    c->VariableName = SettingsPanelDefinitions::VariableName(displayName);
}

void DynamicSettingsPanelClass::CreateColorPickerControl(const std::string& displayName, DynamicUIGroupPanel& group,
                                                         const std::string& label) {
    Handle<GameObject> row = MakeRow(DynamicPanelTemplates::ColorPicker, displayName + " Color Picker", group);
    auto c = row->GetComponent<DynamicColorPicker>();
    c->desktopSettingsPanel = Handle<DynamicSettingsPanelClass>(this);
    ShowLabel(c->LabelText, ShownLabel(label, displayName));
    c->VariableName = SettingsPanelDefinitions::VariableName(displayName);
}

void DynamicSettingsPanelClass::CreatePresetButtonControl(const std::string& displayName, DynamicUIGroupPanel& group,
                                                          const std::vector<std::string>& presetNames,
                                                          const std::string& label) {
    Handle<GameObject> row = MakeRow(DynamicPanelTemplates::PresetRow, displayName + " Preset Button", group);
    auto c = row->GetComponent<PresetButtonControl>();
    c->desktopSettingsPanel = Handle<DynamicSettingsPanelClass>(this);
    ShowLabel(c->LabelText, ShownLabel(label, displayName));
    c->VariableName = SettingsPanelDefinitions::VariableName(displayName);
    // Each button carries its preset name twice: as the visible text, when its first child has a
    // label, and as the object name.
    for (const std::string& preset : presetNames) {
        Handle<GameObject> button = Instantiate(DynamicPanelTemplates::PresetButton);
        button->transform()->SetParent(c->HorizontalLayoutPanel->transform(), false);
        button->transform()->localScale = {1, 1, 1};
        if (button->transform()->childCount() > 0)
            if (auto text = button->transform()->GetChild(0)->gameObject()->GetComponent<Label>()) text->text = preset;
        button->name = preset;
        Handle<DynamicSettingsPanelClass> panel(this);
        Handle<PresetButtonControl> control = c;
        Handle<GameObject> self = button;
        button->GetComponent<Button>()->onClick.AddListener([panel, control, self] {
            // Setting and preset are read at the moment of the click, the preset from the button's
            // object name. Renaming a button would therefore change which preset it applies.
            if (panel && control && self) panel->PresetButtonAction(control->VariableName, self->name);
        });
    }
}

void DynamicSettingsPanelClass::CreateTextControl(const std::string& text, DynamicUIGroupPanel& group) {
    Handle<GameObject> row = MakeRow(DynamicPanelTemplates::Text, "Text", group);
    auto c = row->GetComponent<TextControl>();
    c->desktopSettingsPanel = Handle<DynamicSettingsPanelClass>(this);
    ShowLabel(c->Text, text);
}

void DynamicSettingsPanelClass::CreateLightingButton(const std::string& displayName, DynamicUIGroupPanel& group,
                                                     const std::string& label) {
    Handle<GameObject> row = MakeRow(DynamicPanelTemplates::Lighting, displayName + " Lighting Button", group);
    auto c = row->GetComponent<LightingButtonControl>();
    c->desktopSettingsPanel = Handle<DynamicSettingsPanelClass>(this);
    c->ParentSettingsName = gameObject()->name;
    ShowLabel(c->LabelText, ShownLabel(label, displayName));
    c->VariableName = SettingsPanelDefinitions::VariableName(displayName);
    ShowLabel(c->ButtonText, "Adjust Lighting");
}

// Only asks the UIManager to open the reset panel; nothing is reset here, and without a UIManager
// the click does nothing.
void DynamicSettingsPanelClass::ResetSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->OpenResetSettingsPanel();
}

// Recomputes the height from zero, so it can be called again whenever a group changes size. Groups
// of 100 and 60 with a spacing of 10 in a table of three entries give 160 + 20 = 180. A group that
// no longer exists adds no height, but its spacing still counts because that comes from the table.
void DynamicSettingsPanelClass::UpdatePanelLayout() {
    PanelHeight = 0;
    for (auto& group : ControlObjects)
        if (group) PanelHeight += DynamicUIGroupPanel::MeasuredHeight(group.Get());
    float spacing = 0;
    if (VerticalLayoutPanel)
        if (auto layout = VerticalLayoutPanel->GetComponent<VerticalLayoutGroup>()) spacing = layout->spacing;
    // The spacing counts once per group of the table, not once less.
    PanelHeight += spacing * (static_cast<float>(Variables.size()) - 1);
    if (VerticalLayoutPanelRT)
        VerticalLayoutPanelRT->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, PanelHeight);
    // The rebuild follows the new size at once instead of waiting for a later layout pass, so the
    // scroll position set next applies to the final content. Each layout pass therefore also moves
    // the scroll view back to that position.
    LayoutRebuilder::ForceRebuildLayoutImmediate(GetRect(this));
    if (scrollRect) scrollRect->SetNormalizedPosition({0, 1});
    SetControls();
}

// Pulls the current settings into the rows; groups and rows that no longer exist are passed over.
void DynamicSettingsPanelClass::SetControls() {
    for (auto& groupObject : ControlObjects) {
        if (!groupObject) continue;
        auto group = groupObject->GetComponent<DynamicUIGroupPanel>();
        if (!group) continue;
        for (auto& row : group->ControlObjects) {
            if (!row) continue;
            // The row's kind is not stored, so each component type is tried in turn. Preset, text
            // and lighting rows match none of them and are left alone, as they show no current
            // value.
            if (auto c = row->GetComponent<SliderControl>()) c->SetControls();
            if (auto c = row->GetComponent<SwitchControl>()) c->SetControls();
            if (auto c = row->GetComponent<DynamicSegmentedControl>()) c->SetControls();
            if (auto c = row->GetComponent<DynamicColorPicker>()) c->SetControls();
            if (auto c = row->GetComponent<NameButtonControl>()) c->SetControls();
        }
    }
}

// Chooses the action by the row's setting name; a name other than these two applies nothing.
void DynamicSettingsPanelClass::PresetButtonAction(const std::string& variableName, const std::string& presetName) {
    if (variableName == "KeyboardPresets") {
        // Keyboard presets are named by a number, so "61" is passed on as 61. A name that does not
        // parse is ignored.
        if (auto keys = Numbers::ParseInt32(presetName)) DynamicPanelOpeners::KeyboardPresetButtonAction(*keys);
    } else if (variableName == "LightPresets") {
        DynamicPanelOpeners::LightPresetButtonAction(presetName);
    }
    // One preset can change several settings, so all rows are reloaded rather than just the one
    // clicked.
    SetControls();
}

// The X gives the settings window its tab back, as the back action does.
void DynamicSettingsPanelClass::CloseDynamicSettingsAction() {
    // The UIManager takes the close when there is one; only without it does the request go
    // straight to DynamicPanelOpeners.
    if (UIManager* ui = UIManager::Instance.Get())
        ui->CloseDynamicSettingsAction();
    else
        DynamicPanelOpeners::CloseDynamicSettingsAction();
}
