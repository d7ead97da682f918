#pragma once
// What every fixed category panel of the phone layout shares: pages of control rows bound to their
// settings by variable name (built from the category's definition table, one page per group), a
// tab bar that shows one page, and reset and close buttons. SetControls shows the live values and
// never writes a setting.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "ui/settings_panels/dynamic/DynamicControlType.h"
#include "ui/settings_panels/dynamic/SettingsPanelDefinitions.h"

class DynamicSettingsPanelClass;
class SegmentedControl;
class UIManager;

class FixedSettingsPanel : public Component {
  public:
    std::vector<Handle<GameObject>> Pages;
    std::vector<Handle<DynamicSettingsPanelClass>> PageRows;
    Handle<SegmentedControl> TabControl;
    Handle<Label> TitleText;
    int shownPage = -1;

    // Creation: the page chosen before (the first when none was), then every value shown.
    void Start() override;
    // Hides every page and shows page `index` (none for an index outside them), then refreshes it.
    void ShowPage(int index);
    virtual void SetControls();
    // A click on the tab bar: the page of that segment.
    virtual void TabAction(int index) { ShowPage(index); }
    // A row of the panel bound to `variableName`, shown or not.
    template <class Row>
    Row* FindRow(const std::string& variableName) const;
    // The number field of the slider row of `variableName` with the value rounded to `decimals`.
    void ShowValue(const std::string& variableName, int decimals) const;
    // Every slider row's number field shows `decimals` from now on, whatever refreshes it.
    void ShowDecimals(int decimals);
    // Shows or hides the row of `variableName` (any kind) and lays its page out again when that changes.
    void ShowRow(const std::string& variableName, bool shown);
    // Runs `after` once the switch row of `variableName` has stored its new value.
    void AfterSwitch(const std::string& variableName, std::function<void()> after);
    // The segment clicked on the segmented row of `variableName` goes to `action` instead of the row.
    void OnSegments(const std::string& variableName, std::function<void(int)> action);
    // A strip `height` tall across the top (or the bottom) of page `page`; its rows give it room.
    Handle<GameObject> PageStrip(size_t page, const std::string& name, float height, bool atBottom = false);
    // A strip `height` tall under every page, above the reset and close buttons.
    Handle<GameObject> PanelStrip(const std::string& name, float height);
    // The template's close button.
    virtual void CloseAction() = 0;
};

template <class Row>
Row* FixedSettingsPanel::FindRow(const std::string& variableName) const {
    for (auto& row : gameObject()->GetComponentsInChildren<Row>(true))
        if (row->VariableName == variableName) return row.Get();
    return nullptr;
}

// An entry of a panel's own table (the positional fields of the definition tables).
inline DefinitionEntryPtr FixedEntry(DefinitionEntry entry) {
    return std::make_shared<const DefinitionEntry>(std::move(entry));
}

// A slider row of a panel's own table, its range `min` to `max`; a switch row.
inline DefinitionEntryPtr FixedSlider(const std::string& name, const std::string& label, float min, float max) {
    return FixedEntry({name, DynamicControlType::Slider, label, min, max});
}
inline DefinitionEntryPtr FixedSwitch(const std::string& name, const std::string& label) {
    return FixedEntry({name, DynamicControlType::Switch, label});
}

// The preferences file written after a panel's own change; a failed write is logged.
void SavePreferencesLogged();

// The template of a fixed panel: its title, a tab bar named `tabControlName` with `tabTitles`
// (one page per group of `table` after its title group; no tab bar for an empty name), the pages,
// and Reset (calling `reset`, when given) and Close.
template <class Panel>
Handle<GameObject> BuildFixedPanel(const std::string& objectName, const DefinitionTable& table,
                                   const std::string& tabControlName,
                                   const std::vector<std::string>& tabTitles, void (Panel::*reset)());

// The untyped part of BuildFixedPanel.
void BuildFixedPanelParts(FixedSettingsPanel& panel, const DefinitionTable& table,
                          const std::string& tabControlName, const std::vector<std::string>& tabTitles,
                          std::function<void()> reset);

template <class Panel>
Handle<GameObject> BuildFixedPanel(const std::string& objectName, const DefinitionTable& table,
                                   const std::string& tabControlName,
                                   const std::vector<std::string>& tabTitles, void (Panel::*reset)()) {
    Handle<GameObject> go = CreateUIObject(objectName);
    GetRect(go.Get())->Stretch();
    go->AddComponent<UIImage>()->color = {0.105f, 0.115f, 0.135f, 0.97f};
    Handle<Panel> panel = go->AddComponent<Panel>();
    std::function<void()> resetAction;
    if (reset)
        resetAction = [panel, reset] {
            if (panel) (panel.Get()->*reset)();
        };
    BuildFixedPanelParts(*panel, table, tabControlName, tabTitles, std::move(resetAction));
    return go;
}

// Opens a fixed panel of the phone layout under the settings canvas at scale 1 and hides the
// settings window; the caller keeps the object and its component in the UIManager's fields.
Handle<GameObject> OpenFixedPanel(UIManager& ui, const std::string& templatePath);
// Closes it: the fields cleared, the object destroyed, the settings window shown again when
// `showSettings` and it exists.
template <class Panel>
void CloseFixedPanel(UIManager& ui, Handle<Panel>& component, Handle<GameObject>& object, bool showSettings);
void DestroyFixedPanel(UIManager& ui, Handle<GameObject>& object, bool showSettings);

template <class Panel>
void CloseFixedPanel(UIManager& ui, Handle<Panel>& component, Handle<GameObject>& object, bool showSettings) {
    component.Reset();
    DestroyFixedPanel(ui, object, showSettings);
}
