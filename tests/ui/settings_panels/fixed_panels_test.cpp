// The phone layout's fixed category panels: each opens from the call its category button makes,
// shows its rows in pages, and a slider dragged and a switch tapped through the UI event system
// change their settings; resets and Close act as their buttons say.

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/ui.h"
#include "settings/MIDIControlSettings.h"
#include "support/canvas_shot.h"
#include "ui/phone_ui_scene.h"
#include "ui/settings_panels/FixedSettingsPanel.h"
#include "ui/settings_panels/GlowSettings.h"
#include "ui/settings_panels/KeyboardSettings.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/settings_saves/ResetSettings.h"

namespace {

class FixedPanelsTest : public PhoneUISceneTest {
  protected:
    void SetUp() override {
        PhoneUISceneTest::SetUp();
        state->UseDesktopUI = false;
        ui->UpdateCanvasScaler();
    }
    Value Setting(const std::string& name) {
        if (const auto* f = SceneSingleton::Fields().Find(name)) return f->get(*state);
        if (const auto* m = MIDIControlSettings::Fields().Find(name)) return m->get(*media);
        return Value();
    }
    // The first row of a kind on a shown page, showing the page that holds one when needed.
    template <class Row>
    Row* FirstRow(FixedSettingsPanel& panel) {
        for (size_t p = 0; p < panel.Pages.size(); ++p) {
            auto rows = panel.Pages[p]->GetComponentsInChildren<Row>(true);
            if (rows.empty()) continue;
            if (!panel.Pages[p]->activeSelf()) {
                if (panel.TabControl) Click(panel.TabControl->segments[p]->gameObject());
                EXPECT_EQ(panel.shownPage, static_cast<int>(p)) << "the tab shows its page";
                Frames(2);
            }
            for (auto& r : panel.Pages[p]->GetComponentsInChildren<Row>(false)) return r.Get();
        }
        return nullptr;
    }
};

struct PanelCase {
    const char* name;
    std::function<void()> open;
    Handle<GameObject> UIManager::*object;
};

TEST_F(FixedPanelsTest, EveryPanelOpensFromItsButtonAndItsRowsChangeTheirSettings) {
    const PanelCase cases[] = {
        {"NoteSettings", [this] { ui->NoteSettingsButtonAction(); }, &UIManager::NoteSettingsPanel},
        {"NoteTextureSettings", [this] { ui->CreateTextureSettingsDynamic(); },
         &UIManager::NoteTextureSettingsPanel},
        {"KeyboardSettings", [] { DynamicPanelOpeners::KeyboardSettingsButtonAction(); },
         &UIManager::KeyboardSettingsPanel},
        {"LightSettings", [] { DynamicPanelOpeners::LightSettingsButtonAction(); },
         &UIManager::LightSettingsPanel},
        {"GlowSettings", [] { DynamicPanelOpeners::GlowSettingsButtonAction(); },
         &UIManager::GlowSettingsPanel},
        {"VideoSettings", [] { DynamicPanelOpeners::VideoSettingsButtonAction(); },
         &UIManager::VideoSettingsPanel},
        {"CameraSettings", [] { DynamicPanelOpeners::CameraSettingsButtonAction(); },
         &UIManager::CameraSettingsPanel},
        {"SaberSettings", [] { DynamicPanelOpeners::SaberSettingsButtonAction(); },
         &UIManager::SaberSettingsPanel},
        {"BackgroundSettings", [] { DynamicPanelOpeners::BackgroundSettingsButtonAction(); },
         &UIManager::BackgroundSettingsPanel},
        {"ParticleSettings", [] { DynamicPanelOpeners::ParticleSettingsButtonAction(); },
         &UIManager::ParticleSettingsPanel},
        {"MIDISettings", [] { DynamicPanelOpeners::MIDISettingsButtonAction(); },
         &UIManager::MIDISettingsPanel},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        Frames(3);
        Handle<GameObject> object = (*ui).*(c.object);
        ASSERT_TRUE(object) << "the phone layout opens the fixed panel";
        EXPECT_FALSE(ui->DynamicSettingsPanelClass) << "not the desktop's dynamic panel";
        auto panel = object->GetComponent<FixedSettingsPanel>();
        ASSERT_TRUE(panel);
        DrawCanvasShot(1280, 720, std::string("fixed-") + c.name);

        if (SliderControl* slider = FirstRow<SliderControl>(*panel)) {
            const Value before = Setting(slider->VariableName);
            Canvas::ForceUpdateCanvases();
            const Rect r = GetRect(slider->SliderComponent.Get())->WorldRect();
            const float from = slider->SliderComponent->normalizedValue() > 0.5f ? 0.9f : 0.1f;
            const float to = 1 - from;
            es->Drag({r.x + r.width * from, r.y + r.height / 2}, {r.x + r.width * to, r.y + r.height / 2});
            Frames(1);
            EXPECT_NE(Setting(slider->VariableName), before) << slider->VariableName << " follows its slider";
        }
        if (SwitchControl* sw = FirstRow<SwitchControl>(*panel)) {
            const bool before = sw->GetCurrentVariableValue();
            Click(sw->SwitchComponent->gameObject());
            EXPECT_NE(sw->GetCurrentVariableValue(), before) << sw->VariableName << " follows its switch";
        }
        for (auto& b : object->GetComponentsInChildren<Button>(false))
            if (b->gameObject()->name == "CloseButton" &&
                b->gameObject()->transform()->parent()->gameObject()->name == "Buttons") {
                Click(b->gameObject());
                break;
            }
        EXPECT_FALSE((*ui).*(c.object)) << "Close destroys the panel";
    }
}

TEST_F(FixedPanelsTest, TheGlowResetSetsItsValuesAndTheResetPanelTicksTheGlowCategory) {
    state->BloomIntensity = 2;
    state->NoteGlowOn = false;
    state->GlowIntensity = 1.5f;
    DynamicPanelOpeners::GlowSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->GlowSettings);
    for (auto& b : ui->GlowSettingsPanel->GetComponentsInChildren<Button>(false))
        if (b->gameObject()->name == "ResetButton") {
            Click(b->gameObject());
            break;
        }
    EXPECT_FLOAT_EQ(state->BloomIntensity, 0.3f);
    EXPECT_TRUE(state->NoteGlowOn);
    EXPECT_FLOAT_EQ(state->GlowIntensity, 1.5f) << "the reset leaves glow intensity";

    ui->OpenResetSettingsPanel();
    Frames(2);
    ASSERT_TRUE(ui->ResetSettings);
    EXPECT_EQ(ui->ResetSettings->openPanelCategory, "GlowSettings");
    EXPECT_FALSE(ui->GlowSettingsPanel->activeSelf()) << "the reset panel hides the panel beneath";
    ui->ResetSettings->CloseResetSettingsPanel();
    EXPECT_TRUE(ui->GlowSettingsPanel->activeSelf());
}

TEST_F(FixedPanelsTest, TheMIDIResetRestoresTheReverbAndTheKeyboardResetTheKeyboard) {
    state->MIDIReverbTime = 7;
    state->MIDIReverbMix = 0.2f;
    DynamicPanelOpeners::MIDISettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->MIDISettingsClass);
    ui->MIDISettingsClass->ResetMIDISettingsButtonAction();
    EXPECT_FLOAT_EQ(state->MIDIReverbTime, 3);
    EXPECT_FLOAT_EQ(state->MIDIReverbMix, 0.75f);
    ui->CloseMIDISettings();

    state->KeyboardScale = 1.6f;
    state->KeyLabelsOn = true;
    state->NotePositionDistortion = 4;
    DynamicPanelOpeners::KeyboardSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->KeyboardSettings);
    ui->KeyboardSettings->ResetKeyboardSettings();
    EXPECT_FLOAT_EQ(state->KeyboardScale, 1);
    EXPECT_FALSE(state->KeyLabelsOn);
    EXPECT_FLOAT_EQ(state->NotePositionDistortion, 4) << "the reset leaves the distortion";
}

}  // namespace
