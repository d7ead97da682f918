#pragma once
// The settings window open on the managers' scene with a GL context, so that tabs are opened with
// the window's own buttons, operated through the UI event system and drawn to look at.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scroll_into_view.h"

#include "panels_fixture.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "platform/core/image.h"
#include "support/canvas_shot.h"
#include "ui/shell/SettingsPanelClass.h"

class TabsTest : public PanelsTest {
  protected:
    void SetUp() override {
        PanelsTest::SetUp();
        state->UseDesktopUI = true;
        es = EventSystem::Get();
        ui->OpenSettingsPanel(false);
        Frames(2);
    }

    // The object of that name under the settings window.
    GameObject& Named(const std::string& name) {
        GameObject* found = FindUnder(ui->SettingsPanel->transform(), name);
        if (!found) throw std::runtime_error("no object " + name);
        return *found;
    }
    static GameObject* FindUnder(Transform* t, const std::string& name) {
        if (t->gameObject()->name == name) return t->gameObject();
        for (Transform* child : t->children())
            if (GameObject* g = FindUnder(child, name)) return g;
        return nullptr;
    }
    // Scrolls the object's list into view, then clicks it as the pointer would.
    void Click(GameObject& go, int button = 0) {
        Reveal(go);
        es->Click(&go, button);
        Frames(1);
    }
    void Click(const std::string& name) { Click(Named(name)); }
    void Reveal(GameObject& go) { ScrollIntoView(go); }
    // Focuses the field with a click, types the text over what it held and presses Return.
    void Type(InputField& field, const std::string& text) {
        Click(*field.gameObject());
        field.SelectAll();
        Input::BeginFrame();
        Input::InjectText(text);
        es->UpdateSelected();
        Input::BeginFrame();
        Input::InjectKey(KeyCode::Return, true);
        es->UpdateSelected();
        Input::BeginFrame();
        Input::InjectKey(KeyCode::Return, false);
        Frames(1);
    }
    // A segment of a control by its index, clicked.
    void ClickSegment(SegmentedControl& control, int index) {
        Frames(2);
        Click(*control.segments.at(static_cast<size_t>(index))->gameObject());
    }
    std::string PreferencesText() {
        std::ifstream in(PreferencesFile());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The frame with the window, read back; kept as a PNG when TONELUME_UI_SHOTS names a folder.
    Image Draw(const std::string& shot) { return DrawCanvasShot(1280, 720, shot); }

    EventSystem* es = nullptr;
};
