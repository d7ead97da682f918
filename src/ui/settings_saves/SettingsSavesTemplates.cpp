/*
 * Builds the object trees of the save panel, the reset panel and the preset gallery in code and
 * registers them under the names they are loaded by. Each builder creates the objects, adds the
 * controlling component, stores handles to the parts in its fields and ties the buttons to its
 * methods. The components depend on this wiring: some parts are reached through those handles,
 * others by object name. The save and reset panels share the same checkbox panel, and its groups
 * and rows are templates of their own.
 */
#include "ui/settings_saves/SettingsSavesTemplates.h"

#include <functional>

#include "platform/ui/ui.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/settings_saves/ResetSettings.h"
#include "ui/settings_saves/SaveSettingsCheckboxPanel.h"
#include "ui/settings_saves/SaveUI.h"
#include "ui/shell/TemplateParts.h"

namespace {

// The template parameter is the component that answers the click, so one helper serves the save
// panel, the reset panel and the gallery; f is a member function of that component.
template <class C, class F>
Handle<Button> AddButton(Transform* row, const std::string& name, const std::string& text, const Handle<C>& c,
                         F f) {
    ButtonParts b = BuildButton(row, name, text);
    // At this width and a gap of 8 between buttons, a row of nine asks for 9 * 120 + 8 * 8 = 1144
    // units.
    b.go->AddComponent<LayoutElement>()->preferredWidthValue = 120;
    // Nine buttons share the save panel's row on the phone's canvas.
    if (b.text) b.text->fontSize = 13;
    if (b.highlightText) b.highlightText->fontSize = 13;
    b.button->onClick.AddPersistentListener(Call(c, f));
    return b.button;
}

// Callers pass anchors along the bottom edge with offsets {16, 14} and {-16, 58}: a strip 44 units
// high, inset by 16 on both sides. Content placed above it starts at 70, clear of its upper edge.
Handle<GameObject> ButtonRow(Transform* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                             Vector2 offsetMin, Vector2 offsetMax) {
    auto row = CreateUIObject(name, parent);
    Place(GetRect(row.Get()), anchorMin, anchorMax, offsetMin, offsetMax);
    auto h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 8;
    h->childForceExpandHeight = true;
    h->childAlignment = TextAnchor::MiddleCenter;
    return row;
}

Handle<Label> Caption(Transform* parent, const std::string& name, const std::string& text, float size,
                      TextAnchor anchor = TextAnchor::MiddleLeft) {
    auto label = BuildLabel(parent, name, text, size, anchor);
    return label;
}

// The checkbox panel: a scroll view whose content is the column of groups.
Handle<SaveSettingsCheckboxPanel> CheckboxPanel(Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                                                Vector2 offsetMin, Vector2 offsetMax) {
    auto go = CreateUIObject("SaveSettingsCheckboxPanel", parent);
    Place(GetRect(go.Get()), anchorMin, anchorMax, offsetMin, offsetMax);
    go->AddComponent<UIImage>()->color = UITheme::panelRaised;
    auto panel = go->AddComponent<SaveSettingsCheckboxPanel>();
    ScrollViewParts scroll = BuildScrollView(go->transform(), "Scroll View");
    GetRect(scroll.go.Get())->Stretch(4, 4, 4, 4);
    RectTransform* content = ScrollColumn(scroll, 6);
    // The panel gets the same scroll content twice, as an object and as a RectTransform. The
    // groups belong in this column, not in the panel's own object.
    panel->VerticalLayoutPanel = content->gameObject();
    panel->VerticalLayoutPanelRT = Handle<RectTransform>(content);
    panel->scrollRect = scroll.scroll;
    return panel;
}

// One category: a header line, with room below it for the category's rows. It has no parent here
// because it is a template of its own.
Handle<GameObject> BuildGroup() {
    auto go = CreateUIObject("Checkbox Group Panel");
    // The starting height is that of the header alone, so at this size no rows show below it.
    GetRect(go.Get())->SetSizeDelta({400, 34});
    go->AddComponent<UIImage>()->color = UITheme::control;
    // The mask cuts off whatever lies outside the group's rectangle. The column inside is far
    // taller, so the height of the group decides how many rows are visible.
    go->AddComponent<RectMask2D>();
    auto group = go->AddComponent<SaveSettingsCheckboxGroup>();
    auto column = CreateUIObject("VerticalLayoutPanel", go->transform());
    // Anchored to the top edge with its pivot there, the column hangs 2000 units down. Resizing
    // the group leaves the header in place and uncovers or hides rows from below.
    Place(GetRect(column.Get()), {0, 1}, {1, 1}, {0, -2000}, {0, 0}, {0.5f, 1});
    auto layout = column->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 2;
    // The column leaves heights to its children: the header keeps its 34 units and a row its 28.
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    group->VerticalLayoutPanel = column;

    // Created as the first child of the column, so the layout puts it above any rows added later.
    auto header = CreateUIObject("CategoryRow", column->transform());
    GetRect(header.Get())->SetSizeDelta({400, 34});
    ToggleParts check = BuildToggle(header->transform(), "CategoryCheckbox", "");
    PlaceFixed(GetRect(check.go.Get()), {0, 0.5f}, {26, 26}, {44, 0});
    group->CategoryCheckbox = check.toggle;
    // The listeners go to the group component itself, which is on the object this function
    // returns.
    check.toggle->onValueChanged.AddPersistentListener(
        Call(group, &SaveSettingsCheckboxGroup::CategoryCheckboxTapped));
    group->CategoryText = BuildLabel(header->transform(), "CategoryText", "", 17);
    group->CategoryText->bold = true;
    Place(GetRect(group->CategoryText.Get()), {0, 0}, {1, 1}, {76, 0}, {0, 0});
    ButtonParts arrow = BuildButton(header->transform(), "MinimizeButton", "v");
    PlaceFixed(GetRect(arrow.go.Get()), {0, 0.5f}, {22, 22}, {16, 0});
    arrow.button->onClick.AddPersistentListener(
        Call(group, &SaveSettingsCheckboxGroup::MinimizeButtonAction));
    group->MinimizeButton = arrow.go;
    // The header is the first entry of ControlObjects; anything appended comes after it.
    group->ControlObjects.push_back(header);
    return go;
}

// One setting in three columns: the name takes the left half, and two values take a quarter each.
// The captions of the save and reset panels are placed at the same fractions, so a change to the
// split here has to be made there too.
Handle<GameObject> BuildRow() {
    auto go = CreateUIObject("Settings Checkbox");
    GetRect(go.Get())->SetSizeDelta({400, 28});
    auto row = go->AddComponent<SaveSettingsCheckbox>();
    ToggleParts check = BuildToggle(go->transform(), "Checkbox", "");
    // The checkbox and the name start further right than in the category header, at 62 and 92
    // against 44 and 76, which indents the rows below their category.
    PlaceFixed(GetRect(check.go.Get()), {0, 0.5f}, {22, 22}, {62, 0});
    row->Checkbox = check.toggle;
    check.toggle->onValueChanged.AddPersistentListener(Call(row, &SaveSettingsCheckbox::CheckboxTapped));
    row->VariableText = BuildLabel(go->transform(), "VariableText", "", 14);
    Place(GetRect(row->VariableText.Get()), {0, 0}, {0.5f, 1}, {92, 0}, {0, 0});
    row->SaveValueText = BuildLabel(go->transform(), "SaveValueText", "", 14);
    Place(GetRect(row->SaveValueText.Get()), {0.5f, 0}, {0.75f, 1}, {4, 0}, {0, 0});
    row->SaveValueText->color = UITheme::textDim;
    row->CurrentValueText = BuildLabel(go->transform(), "CurrentValueText", "", 14);
    Place(GetRect(row->CurrentValueText.Get()), {0.75f, 0}, {1, 1}, {4, 0}, {-4, 0});
    row->CurrentValueText->color = UITheme::textDim;
    return go;
}

// Makes a background that fills its parent. It is created without one, so the stretch takes effect
// only where the object is placed.
Handle<GameObject> Root(const std::string& name) {
    auto go = CreateUIObject(name);
    GetRect(go.Get())->Stretch();
    go->AddComponent<UIImage>()->color = UITheme::panel;
    return go;
}

Handle<Label> PanelTitle(Transform* parent, const std::string& text) {
    auto title = BuildLabel(parent, "Title", text, UITheme::titleSize, TextAnchor::MiddleCenter);
    title->bold = true;
    // Offsets from the top edge run downwards as negative numbers: the title lies between 8 and 46
    // units below it, and what follows starts at 50 or lower.
    Place(GetRect(title.Get()), {0, 1}, {1, 1}, {20, -46}, {-20, -8});
    return title;
}

// Lays the panel out in fixed bands: the title on top, the save list in the left 30 percent, the
// captions and checkboxes in the rest, and the buttons at the bottom. Every handle that SaveUI
// later shows, hides or fills is set here.
Handle<GameObject> BuildSaveUI() {
    auto go = Root("SaveUI Prefab");
    Transform* t = go->transform();
    auto ui = go->AddComponent<SaveUI>();
    ui->TitleComponent = PanelTitle(t, "Save / Load Settings");

    auto scrollerPanel = CreateUIObject("SaveScrollerPanel", t);
    // Leaves 70 units at the bottom for the buttons and 54 at the top for the title.
    Place(GetRect(scrollerPanel.Get()), {0, 0}, {0.3f, 1}, {16, 70}, {-8, -54});
    scrollerPanel->AddComponent<UIImage>()->color = UITheme::panelRaised;
    ListViewParts list = BuildListView(scrollerPanel->transform(), "SettingsSaveScroller");
    GetRect(list.go.Get())->Stretch(4, 4, 4, 4);
    ui->SaveScrollerPanel = scrollerPanel;
    ui->SettingsSaveScroller = list.go;
    // The list may come without a scrollbar, in which case the handle stays empty.
    if (list.scrollbar) ui->SettingsSaveScrollbar = list.scrollbar->gameObject();

    auto captions = CreateUIObject("Captions", t);
    Place(GetRect(captions.Get()), {0.3f, 1}, {1, 1}, {8, -80}, {-16, -50});
    auto setting = Caption(captions->transform(), "SettingCaption", "Setting", 15);
    Place(GetRect(setting.Get()), {0, 0}, {0.5f, 1}, {88, 0}, {0, 0});
    auto inSave = Caption(captions->transform(), "InSaveText", "In Save", 15);
    Place(GetRect(inSave.Get()), {0.5f, 0}, {0.75f, 1}, {4, 0}, {0, 0});
    // The two value captions are kept as handles because SetSaveInterface hides them while a new
    // save is composed. The "Setting" caption applies in both modes and needs none.
    ui->InSaveText = inSave->gameObject();
    auto current = Caption(captions->transform(), "CurrentText", "Current", 15);
    Place(GetRect(current.Get()), {0.75f, 0}, {1, 1}, {4, 0}, {0, 0});
    ui->CurrentText = current->gameObject();
    // Starts 82 units below the top, just under the captions, which end at 80, and uses the same
    // side offsets so that the columns line up with them.
    ui->SaveSettingsCheckboxPanel = CheckboxPanel(t, {0.3f, 0}, {1, 1}, {8, 70}, {-16, -82});

    Handle<SaveUI> h = ui;
    // SaveUI enables and disables Overwrite, Apply, Delete and Export by looking for these object
    // names under this row. Renaming one of them here alone would leave that button without
    // updates.
    auto main = ButtonRow(t, "MainButtons", {0, 0}, {1, 0}, {16, 14}, {-16, 58});
    ui->MainButtons = main;
    AddButton(main->transform(), "NewSaveButton", "New Save", h, &SaveUI::NewSaveButtonAction);
    AddButton(main->transform(), "OverwriteButton", "Overwrite", h, &SaveUI::OverwriteButtonAction);
    AddButton(main->transform(), "ApplyButton", "Apply", h, &SaveUI::ApplyButtonAction);
    AddButton(main->transform(), "DeleteButton", "Delete", h, &SaveUI::DeleteButtonAction);
    AddButton(main->transform(), "ExportButton", "Export", h, &SaveUI::ExportButtonAction);
    AddButton(main->transform(), "ImportButton", "Import", h, &SaveUI::ImportButtonAction);
    AddButton(main->transform(), "SelectAllButton", "Select All", h, &SaveUI::SelectAllSettingsAction);
    AddButton(main->transform(), "SelectNoneButton", "Select None", h, &SaveUI::SelectNoneSettingsAction);
    AddButton(main->transform(), "CloseButton", "Close", h, &SaveUI::CloseSaveUIPanel);
    // Occupies the same rectangle as the main row, so only one of the two may be active at a time;
    // SetSaveInterface switches between them.
    auto compose = ButtonRow(t, "NewSaveButtons", {0, 0}, {1, 0}, {16, 14}, {-16, 58});
    ui->NewSaveButtons = compose;
    AddButton(compose->transform(), "SaveButton", "Save", h, &SaveUI::SaveButtonAction);
    AddButton(compose->transform(), "SelectAllButton", "Select All", h, &SaveUI::SelectAllSettingsAction);
    AddButton(compose->transform(), "SelectNoneButton", "Select None", h, &SaveUI::SelectNoneSettingsAction);
    AddButton(compose->transform(), "CancelButton", "Cancel", h, &SaveUI::CancelNewSaveAction);
    // Matches the initial CreatingNewSave of false, so the main row is the one seen first.
    compose->SetActive(false);
    return go;
}

// Uses the same checkbox rows as the save panel under other captions: the second column is headed
// "Current" and the third "Default". The checkbox panel takes the full width, as there is no list
// of files beside it.
Handle<GameObject> BuildReset() {
    auto go = Root("Reset Settings Prefab");
    Transform* t = go->transform();
    auto reset = go->AddComponent<ResetSettings>();
    PanelTitle(t, "Reset Settings");
    auto captions = CreateUIObject("Captions", t);
    Place(GetRect(captions.Get()), {0, 1}, {1, 1}, {16, -80}, {-16, -50});
    auto setting = Caption(captions->transform(), "SettingCaption", "Setting", 15);
    Place(GetRect(setting.Get()), {0, 0}, {0.5f, 1}, {88, 0}, {0, 0});
    auto live = Caption(captions->transform(), "CurrentText", "Current", 15);
    Place(GetRect(live.Get()), {0.5f, 0}, {0.75f, 1}, {4, 0}, {0, 0});
    auto defaults = Caption(captions->transform(), "DefaultText", "Default", 15);
    Place(GetRect(defaults.Get()), {0.75f, 0}, {1, 1}, {4, 0}, {0, 0});
    reset->SaveSettingsCheckboxPanel = CheckboxPanel(t, {0, 0}, {1, 1}, {16, 70}, {-16, -82});
    // The list view over the same rows; only its own operations fill it.
    ListViewParts list = BuildListView(t, "ResetSettingsScroller");
    reset->SettingsScroller = list.go;
    // As in the save panel, a list without a scrollbar leaves this handle empty.
    if (list.scrollbar) reset->SettingsScrollbar = list.scrollbar->gameObject();
    list.go->SetActive(false);
    Handle<ResetSettings> h = reset;
    auto buttons = ButtonRow(t, "Buttons", {0, 0}, {1, 0}, {16, 14}, {-16, 58});
    AddButton(buttons->transform(), "SelectAllButton", "Select All", h,
              &ResetSettings::SelectAllSettingsAction);
    AddButton(buttons->transform(), "SelectNoneButton", "Select None", h,
              &ResetSettings::SelectNoneSettingsAction);
    AddButton(buttons->transform(), "ResetButton", "Reset", h, &ResetSettings::ResetButtonAction);
    AddButton(buttons->transform(), "CloseButton", "Close", h, &ResetSettings::CloseResetSettingsPanel);
    return go;
}

// The gallery's panel; the mobile template wraps it in a full-screen object.
Handle<GameObject> BuildGallery(Transform* parent) {
    // Comes before the segmented control below is given DynamicPanelTemplates::Segment.
    RegisterDynamicPanelTemplates();
    auto go = Root("Preset Gallery Prefab");
    // Without a parent the gallery is a template root by itself. With one it is attached without
    // keeping its world position and then stretched again to fill that parent.
    if (parent) {
        go->transform()->SetParent(parent, false);
        GetRect(go.Get())->Stretch();
    }
    Transform* t = go->transform();
    auto gallery = go->AddComponent<PresetGallery>();
    PanelTitle(t, "Presets");
    auto bar = CreateUIObject("PresetCategoryControl", t);
    Place(GetRect(bar.Get()), {0, 1}, {1, 1}, {40, -92}, {-40, -54});
    bar->AddComponent<UIImage>()->color = UITheme::control;
    auto control = bar->AddComponent<SegmentedControl>();
    control->segmentedControlSegment = DynamicPanelTemplates::Segment;
    // Presets come in two kinds: the lights have no presets (no folder holds any), so no segment.
    control->numberOfSegments = 2;
    // The number of titles has to agree with numberOfSegments above; a further category needs both
    // changed.
    control->segmentTitles = std::vector<std::optional<std::string>>{"Notes", "Particles"};
    gallery->PresetCategoryControl = control;
    Handle<PresetGallery> h = gallery;
    ListViewParts list = BuildListView(t, "PresetScroller");
    // Starts 100 units below the top because the category bar ends at 92, and stops 70 above the
    // bottom to clear the buttons.
    Place(GetRect(list.go.Get()), {0, 0}, {1, 1}, {40, 70}, {-40, -100});
    gallery->SettingsSaveScroller = list.go;
    auto buttons = ButtonRow(t, "Buttons", {0, 0}, {1, 0}, {16, 14}, {-16, 58});
    AddButton(buttons->transform(), "RevertButton", "Revert", h, &PresetGallery::RevertButtonAction);
    AddButton(buttons->transform(), "SaveButton", "Save", h, &PresetGallery::SaveButtonAction);
    AddButton(buttons->transform(), "DeleteButton", "Delete", h, &PresetGallery::DeleteButtonAction);
    AddButton(buttons->transform(), "ExportButton", "Export", h, &PresetGallery::ExportButtonAction);
    AddButton(buttons->transform(), "ImportButton", "Import", h, &PresetGallery::ImportButtonAction);
    AddButton(buttons->transform(), "CloseButton", "Close", h, &PresetGallery::CloseButtonAction);
    return go;
}

}  // namespace

// The strings are the keys under which the templates are looked up, so they have to match the
// names used by the code that loads them.
void RegisterSettingsSavesTemplates() {
    RegisterIfMissing("UI/Settings Checkbox Group Panel", BuildGroup);
    RegisterIfMissing("UI/Settings Checkbox Control", BuildRow);
    RegisterIfMissing("UI/SaveUI Prefab", BuildSaveUI);
    RegisterIfMissing("UI/Reset Settings Prefab", BuildReset);
    // Wrapped in a lambda because BuildGallery takes a parent, while the builders above take no
    // arguments.
    RegisterIfMissing("UI/Preset Gallery Prefab", [] { return BuildGallery(nullptr); });
    RegisterIfMissing("UI/Preset Gallery Mobile", [] {
        auto root = CreateUIObject("Preset Gallery Mobile");
        GetRect(root.Get())->Stretch();
        // On mobile the PresetGallery component sits on this child and not on the returned root,
        // so code that needs it has to search below the root.
        BuildGallery(root->transform());
        return root;
    });
}
