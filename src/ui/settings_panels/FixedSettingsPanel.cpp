#include "ui/settings_panels/FixedSettingsPanel.h"

#include "platform/core/log.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/FixedPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SettingsPanelDefinitions.h"
#include "ui/shell/UIManager.h"

void FixedSettingsPanel::Start() {
    ShowPage(shownPage >= 0 ? shownPage : 0);
    SetControls();
}

void FixedSettingsPanel::ShowPage(int index) {
    for (auto& page : Pages)
        if (page) page->SetActive(false);
    shownPage = index;
    if (index < 0 || index >= static_cast<int>(Pages.size()) || !Pages[static_cast<size_t>(index)]) return;
    Pages[static_cast<size_t>(index)]->SetActive(true);
    if (DynamicSettingsPanelClass* rows = PageRows[static_cast<size_t>(index)].Get()) rows->SetControls();
}

void FixedSettingsPanel::SetControls() {
    for (auto& rows : PageRows)
        if (rows && rows->gameObject()->activeInHierarchy()) rows->SetControls();
    if (TabControl && shownPage >= 0 && shownPage < static_cast<int>(Pages.size())) {
        TabControl->selectedSegment = shownPage;
        TabControl->SegmentClicked(shownPage, true, false);
    }
}

namespace {

std::string PageTitle(const DefinitionGroup& group, size_t index) {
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
    if (titles.size() > 1) {
        Handle<FixedSettingsPanel> self(&panel);
        panel.TabControl = FixedPanelParts::Tabs(root, tabControlName, titles, [self](int segment) {
            if (self) self->ShowPage(segment);
        });
    }
    for (size_t g = 1; g < table.size(); ++g) {
        Handle<GameObject> page = FixedPanelParts::Page(root, "Page " + std::to_string(g), titles.size() > 1);
        Handle<GameObject> rowsObject = Instantiate(DynamicPanelTemplates::Panel, page->transform());
        GetRect(rowsObject.Get())->Stretch();
        // The rows' own title and buttons belong to the desktop panel; this panel has its own.
        for (const char* part : {"MainPanel/Title", "MainPanel/CloseButton", "MainPanel/ResetButton"})
            if (Transform* t = rowsObject->transform()->Find(part)) t->gameObject()->SetActive(false);
        if (Transform* scroll = rowsObject->transform()->Find("MainPanel/Scroll View"))
            GetRect(scroll->gameObject())->Stretch(8, 8, 8, 8);
        Handle<DynamicSettingsPanelClass> rows = rowsObject->GetComponent<DynamicSettingsPanelClass>();
        rows->Variables = {table[0], table[g]};
        panel.Pages.push_back(page);
        panel.PageRows.push_back(rows);
    }
    Handle<FixedSettingsPanel> self(&panel);
    FixedPanelParts::Buttons(root, std::move(reset), [self] {
        if (self) self->CloseAction();
    });
}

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
    RegisterFixedPanelTemplates();
    ui.CheckSettingsCanvasActive();
    Handle<GameObject> go = Instantiate(templatePath);
    if (!go) {
        Log("Panel template missing: ", templatePath);
        return go;
    }
    if (ui.SettingsCanvas) go->transform()->SetParent(ui.SettingsCanvas->transform(), false);
    go->transform()->localScale = {1, 1, 1};
    if (ui.SettingsPanel) ui.SettingsPanel->SetActive(false);
    return go;
}

void DestroyFixedPanel(UIManager& ui, Handle<GameObject>& object, bool showSettings) {
    Destroy(object);
    object.Reset();
    if (showSettings && ui.SettingsPanel) ui.ShowSettingsPanel(false);
}
