/*
 * Runs a settings panel whose pages each hold a list of rows bound to settings.
 * BuildFixedPanelParts turns a definition table into title, tabs, pages and buttons, and fills
 * Pages and PageRows in step, so that one index serves both. Start then shows a page and loads its
 * controls; a tab click arrives through TabAction, and ShowPage does the switching. The methods
 * that look up a row by its variable name or add a strip work on a built panel, so they must come
 * after that step. OpenFixedPanel puts a panel in place of the settings list, and
 * DestroyFixedPanel removes it again.
 */
#include "ui/settings_panels/FixedSettingsPanel.h"

#include "platform/core/log.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/FixedPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/DynamicColorPicker.h"
#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"
#include "ui/settings_panels/dynamic/DynamicUIGroupPanel.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/settings_panels/dynamic/SettingsPanelDefinitions.h"
#include "ui/shell/UIManager.h"

namespace {

// The variable a row of the category tables is bound to.
std::string RowVariable(GameObject* row) {
    // The kinds are tried in turn and the first one found gives the name. A new kind of row has to
    // be added here, or ShowRow cannot find it.
    if (auto c = row->GetComponent<SliderControl>()) return c->VariableName;
    if (auto c = row->GetComponent<SwitchControl>()) return c->VariableName;
    if (auto c = row->GetComponent<DynamicSegmentedControl>()) return c->VariableName;
    if (auto c = row->GetComponent<NameButtonControl>()) return c->VariableName;
    if (auto c = row->GetComponent<DynamicColorPicker>()) return c->VariableName;
    return "";
}

}  // namespace

void FixedSettingsPanel::Start() {
    // A page chosen before Start is kept, and a negative index becomes the first page. The page
    // must be shown before SetControls, which skips rows that are not active on screen.
    ShowPage(shownPage >= 0 ? shownPage : 0);
    SetControls();
}

void FixedSettingsPanel::ShowValue(const std::string& variableName, int decimals) const {
    SliderControl* row = FindRow<SliderControl>(variableName);
    if (!row) return;
    // A row may carry either kind of field; the first is preferred and the basic one is used in
    // its absence.
    InputField* field = row->InputFieldComponent ? row->InputFieldComponent.Get() : row->InputFieldBasic.Get();
    // The text is set without notifying, so showing a value does not count as the user typing one.
    // A shown value of 0.5 with a FieldScale of 100 is formatted as 50.
    if (field) field->SetTextWithoutNotify(PanelNumberText::Format(row->ShownValue() * row->FieldScale, decimals));
}

// Reaches rows on hidden pages too. It only stores the number of decimals, so text already in a
// field stays until it is next written.
void FixedSettingsPanel::ShowDecimals(int decimals) {
    for (auto& row : gameObject()->GetComponentsInChildren<SliderControl>(true))
        row->FieldDecimals = decimals;
}

void FixedSettingsPanel::ShowRow(const std::string& variableName, bool shown) {
    for (auto& rowsHandle : PageRows) {
        DynamicSettingsPanelClass* rows = rowsHandle.Get();
        if (!rows) continue;
        bool changed = false;
        for (auto& groupObject : rows->ControlObjects) {
            auto group = groupObject ? groupObject->GetComponent<DynamicUIGroupPanel>() : Handle<DynamicUIGroupPanel>();
            if (!group) continue;
            // Compares the row's own active flag, not its visibility on screen, so rows on a
            // hidden page are handled correctly. Rows already in the wanted state are passed over,
            // and repeated calls cause no new layout.
            for (auto& row : group->ControlObjects)
                if (row && row->activeSelf() != shown && RowVariable(row.Get()) == variableName) {
                    row->SetActive(shown);
                    group->UpdatePanelLayout();
                    changed = true;
                }
        }
        // A hidden page can wait, because ShowPage lays it out again when it is next shown.
        if (changed && rows->gameObject()->activeInHierarchy()) rows->UpdatePanelLayout();
    }
}

// Adds a listener beside the existing ones, and does nothing if the row is missing. `after` is
// called without a test, so it must not be empty.
void FixedSettingsPanel::AfterSwitch(const std::string& variableName, std::function<void()> after) {
    SwitchControl* row = FindRow<SwitchControl>(variableName);
    // The row's own listener is wired first, so it has stored the value when this one runs.
    if (row && row->SwitchComponent)
        row->SwitchComponent->onValueChanged.AddPersistentListener([after = std::move(after)](bool) { after(); });
}

void FixedSettingsPanel::OnSegments(const std::string& variableName, std::function<void(int)> action) {
    DynamicSegmentedControl* row = FindRow<DynamicSegmentedControl>(variableName);
    if (!row || !row->SegmentedControlComponent) return;
    Handle<SegmentedControl> control = row->SegmentedControlComponent;
    // This replaces the control's click action, so whatever was set there before no longer runs.
    // That differs from AfterSwitch, which adds to the listeners.
    control->CustomClickAction = [control, action = std::move(action)] {
        if (control) action(control->selectedSegment);
    };
}

// Makes room below all pages at once, so the pages must exist already. With a height of 92 the
// strip reaches from 62 to 154, and the bottom of each page moves up by 92, from 62 to 154.
Handle<GameObject> FixedSettingsPanel::PanelStrip(const std::string& name, float height) {
    for (auto& page : Pages)
        if (page) {
            RectTransform* rt = GetRect(page.Get());
            rt->SetOffsetMin(rt->offsetMin() + Vector2{0, height});
        }
    Handle<GameObject> strip = CreateUIObject(name, transform());
    Place(GetRect(strip.Get()), {0, 0}, {1, 0}, {20, FixedPanelParts::kButtonsHeight}, {-20, FixedPanelParts::kButtonsHeight + height});
    return strip;
}

// The strip is a child of the page and is hidden along with it, unlike one from PanelStrip. The
// rows give up the same height on that side: a strip of 50 at the top lowers their upper edge by
// 50. A missing page yields an empty handle, which the caller has to expect.
Handle<GameObject> FixedSettingsPanel::PageStrip(size_t page, const std::string& name, float height, bool atBottom) {
    if (page >= Pages.size() || !Pages[page]) return {};
    Handle<GameObject> strip = CreateUIObject(name, Pages[page]->transform());
    if (atBottom) Place(GetRect(strip.Get()), {0, 0}, {1, 0}, {8, 0}, {-8, height});
    else Place(GetRect(strip.Get()), {0, 1}, {1, 1}, {8, -height}, {-8, 0});
    if (DynamicSettingsPanelClass* rows = PageRows[page].Get()) {
        RectTransform* rt = GetRect(rows->gameObject());
        if (atBottom) rt->SetOffsetMin(rt->offsetMin() + Vector2{0, height});
        else rt->SetOffsetMax(rt->offsetMax() - Vector2{0, height});
    }
    return strip;
}

void FixedSettingsPanel::ShowPage(int index) {
    for (auto& page : Pages)
        if (page) page->SetActive(false);
    // The index is stored even if no page matches it. With -1 everything stays hidden, and
    // SetControls then leaves the tab bar alone.
    shownPage = index;
    if (index < 0 || index >= static_cast<int>(Pages.size()) || !Pages[static_cast<size_t>(index)]) return;
    Pages[static_cast<size_t>(index)]->SetActive(true);
    // Laid out again now that the page is on the canvas: its height, the scroll at the top, the values.
    if (DynamicSettingsPanelClass* rows = PageRows[static_cast<size_t>(index)].Get()) rows->UpdatePanelLayout();
}

void FixedSettingsPanel::SetControls() {
    // Only rows on screen are refreshed here; those of other pages are brought up to date by
    // ShowPage.
    for (auto& rows : PageRows)
        if (rows && rows->gameObject()->activeInHierarchy()) rows->SetControls();
    if (TabControl && shownPage >= 0 && shownPage < static_cast<int>(Pages.size())) {
        // Keeps the tab bar in line with the page when the page was chosen by code and not by a
        // click.
        TabControl->selectedSegment = shownPage;
        TabControl->SegmentClicked(shownPage, true, false);
    }
}

namespace {

std::string PageTitle(const DefinitionGroup& group, size_t index) {
    // The first entry that offers a title wins: its third value if that is a non-empty string,
    // otherwise its first. An entry starting with "a" and having "B" third gives "B", and with
    // fewer than three values it gives "a". If no entry has either, index 0 becomes "Page 1".
    for (const auto& entry : group) {
        if (!entry || entry->empty()) continue;
        const auto* name = std::get_if<std::string>(&(*entry)[0]);
        std::string label;
        if (entry->size() >= 3)
            if (const auto* l = std::get_if<std::string>(&(*entry)[2])) label = *l;
        if (!label.empty()) return label;
        if (name) return *name;
    }
    return "Page " + std::to_string(index + 1);
}

}  // namespace

// The first group of the table holds the title and each later one becomes a page, so group g is
// page g - 1. A table of four groups gives pages 0 to 2, named "Page 1" to "Page 3". `tabTitles`
// may be shorter than that; the remaining tabs take their titles from PageTitle.
void BuildFixedPanelParts(FixedSettingsPanel& panel, const DefinitionTable& table,
                          const std::string& tabControlName, const std::vector<std::string>& tabTitles,
                          std::function<void()> reset) {
    RegisterDynamicPanelTemplates();
    Transform* root = panel.transform();
    const std::string title = !table.empty() && !table[0].empty() && table[0][0]
                                  ? SettingsPanelDefinitions::DisplayName(*table[0][0])
                                  : std::string();
    panel.TitleText = FixedPanelParts::Title(root, title);

    std::vector<std::optional<std::string>> titles;
    for (size_t g = 1; g < table.size(); ++g)
        titles.emplace_back(g - 1 < tabTitles.size() ? tabTitles[g - 1] : PageTitle(table[g], g - 1));
    // The bar has to be made before the pages, because each page asks whether it exists to find
    // its own top edge.
    if (titles.size() > 1 && !tabControlName.empty()) {
        Handle<FixedSettingsPanel> self(&panel);
        panel.TabControl = FixedPanelParts::Tabs(root, tabControlName, titles, [self](int segment) {
            if (self) self->TabAction(segment);
        });
    }
    for (size_t g = 1; g < table.size(); ++g) {
        Handle<GameObject> page = FixedPanelParts::Page(root, "Page " + std::to_string(g), static_cast<bool>(panel.TabControl));
        Handle<GameObject> rowsObject = Instantiate(DynamicPanelTemplates::Panel, page->transform());
        GetRect(rowsObject.Get())->Stretch();
        // The rows' own title and buttons belong to the desktop panel; this panel has its own.
        for (const char* part : {"MainPanel/Title", "MainPanel/CloseButton", "MainPanel/ResetButton"})
            if (Transform* t = rowsObject->transform()->Find(part)) t->gameObject()->SetActive(false);
        if (Transform* scroll = rowsObject->transform()->Find("MainPanel/Scroll View"))
            GetRect(scroll->gameObject())->Stretch(8, 8, 8, 8);
        Handle<DynamicSettingsPanelClass> rows = rowsObject->GetComponent<DynamicSettingsPanelClass>();
        // Each list gets the title group plus its own group, the same shape as a full table. This
        // must be set before CreateControls, which builds the rows from it.
        rows->Variables = {table[0], table[g]};
        // A page of the panel's own controls only shows no empty list.
        if (table[g].empty()) rowsObject->SetActive(false);
        // Built at once, so the panel's own code reaches every row before its page first shows.
        rows->CreateControls();
        // Both lists grow together, also for a page without rows; other methods index PageRows
        // after checking only the size of Pages.
        panel.Pages.push_back(page);
        panel.PageRows.push_back(rows);
    }
    Handle<FixedSettingsPanel> self(&panel);
    // Close goes through the virtual CloseAction, so a derived panel's own closing steps are run.
    FixedPanelParts::Buttons(root, std::move(reset), [self] {
        if (self) self->CloseAction();
    });
}

// A failed save is logged and goes no further, so the control that asked for it carries on. The
// caller is not told, and without a Preferences instance nothing is written.
void SavePreferencesLogged() {
    Preferences* p = Preferences::Instance.Get();
    if (!p) return;
    try {
        p->SaveSettings();
    } catch (const std::exception& e) {
        Log("SaveSettings Failed - ", e.what());
    }
}

Handle<GameObject> OpenFixedPanel(UIManager& ui, const std::string& templatePath) {
    // The path can be instantiated only once it is registered, so this comes first.
    RegisterFixedPanelTemplates();
    ui.CheckSettingsCanvasActive();
    Handle<GameObject> go = Instantiate(templatePath);
    // Returning here leaves the settings list visible, since it is hidden only after the new panel
    // exists. Callers have to test the handle.
    if (!go) {
        Log("Panel template missing: ", templatePath);
        return go;
    }
    if (ui.SettingsCanvas) go->transform()->SetParent(ui.SettingsCanvas->transform(), false);
    go->transform()->localScale = {1, 1, 1};
    if (ui.SettingsPanel) ui.SettingsPanel->SetActive(false);
    return go;
}

// Takes the owner's handle by reference and clears it, so the owner can see that the panel is
// gone. With `showSettings` false the list hidden by OpenFixedPanel stays hidden.
void DestroyFixedPanel(UIManager& ui, Handle<GameObject>& object, bool showSettings) {
    Destroy(object);
    object.Reset();
    if (showSettings && ui.SettingsPanel) ui.ShowSettingsPanel(false);
}
