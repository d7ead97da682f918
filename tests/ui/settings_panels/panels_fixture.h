#pragma once
// The managers' scene with the settings canvas on a 1280 x 720 screen, for the settings panels'
// tests: panels are opened as the settings window opens them, and rows are found by object name.

#include <string>

#include "platform/devices/input.h"
#include "platform/ui/ui.h"
#include "settings/settings_scene.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/DynamicUIGroupPanel.h"

class PanelsTest : public SettingsSceneTest {
  protected:
    void SetUp() override {
        UIScreen::SetOverride(1280, 720, 96);
        SettingsSceneTest::SetUp();
        Input::Reset();
        ui->CheckSettingsCanvasActive();
        EventSystem::Get()->readMouse = false;
        RegisterDynamicPanelTemplates();
        // The state object only holds values here: its start-up would apply the preferences file
        // over the tests' settings.
        state->SetEnabled(false);
        state->AddUndoState();
    }
    void TearDown() override {
        SettingsSceneTest::TearDown();
        Input::Reset();
        UIScreen::ClearOverride();
    }
    // Opens the panel and lets it build its rows in the next frame.
    DynamicSettingsPanelClass& Open(const DefinitionTable& table, const std::string& name) {
        Handle<DynamicSettingsPanelClass> panel = DynamicPanelOpeners::CreateDynamicSettingsPanel(table, name);
        Frames(2);
        return *panel;
    }
    template <class T>
    T& Row(DynamicSettingsPanelClass& panel, const std::string& objectName) {
        for (auto& group : panel.ControlObjects)
            for (auto& row : group->GetComponent<DynamicUIGroupPanel>()->ControlObjects)
                if (row->name == objectName)
                    if (auto c = row->GetComponent<T>()) return *c;
        throw std::runtime_error("no row " + objectName);
    }
    size_t UndoSteps() const { return state->undoHistory.size(); }
};
