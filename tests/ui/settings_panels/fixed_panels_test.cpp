// The phone layout's fixed category panels: each opens from the call its category button makes,
// shows its rows in pages, and a slider dragged and a switch tapped through the UI event system
// change their settings; resets and Close act as their buttons say.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/ui/ui.h"
#include "settings/MIDIControlSettings.h"
#include "support/canvas_shot.h"
#include "ui/phone_ui_scene.h"
#include "ui/settings_panels/FixedSettingsPanel.h"
#include "ui/settings_panels/GlowSettings.h"
#include "ui/settings_panels/KeyboardSettings.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/ParticleSettings.h"
#include "ui/settings_panels/SaberSettings.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/settings_saves/ResetSettings.h"
#include "ui/shell/SpecialAlert.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"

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
    // The page of a panel shown by its tab, as a user picks it.
    void ShowPage(FixedSettingsPanel& panel, int page) {
        ASSERT_TRUE(panel.TabControl);
        Click(panel.TabControl->segments[size_t(page)]->gameObject());
        Frames(2);
        ASSERT_EQ(panel.shownPage, page);
    }
    // The value a panel's slider row for `variable` shows.
    static float Shown(GameObject& panel, const std::string& variable) {
        for (auto& row : panel.GetComponentsInChildren<SliderControl>(false))
            if (row->VariableName == variable) return row->SliderComponent->value();
        ADD_FAILURE() << "no row shown for " << variable;
        return NAN;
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

// Changes made outside a phone panel's own rows reach it while it is open: the saber reset, the GPU
// alert's "Set to CPU", and a piece's background values when the piece is read.
TEST_F(FixedPanelsTest, OpenPanelsShowValuesChangedBehindThem) {
    state->SaberOpacity = 40;
    DynamicPanelOpeners::SaberSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->SaberSettings);
    ShowPage(*ui->SaberSettings, 1);
    EXPECT_FLOAT_EQ(Shown(*ui->SaberSettingsPanel, "SaberOpacity"), 40);
    state->SaberOpacity = 55;
    ASSERT_TRUE(KeyboardAnimation::Instance);
    KeyboardAnimation::Instance->ResetSaberSettings();
    EXPECT_FLOAT_EQ(state->SaberOpacity, 100);
    EXPECT_FLOAT_EQ(Shown(*ui->SaberSettingsPanel, "SaberOpacity"), 100) << "the reset refreshes the panel";
    ui->CloseSaberSettings();

    state->VFXEmittersOn = true;
    DynamicPanelOpeners::ParticleSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->ParticleSettings);
    ShowPage(*ui->ParticleSettings, 1);
    state->ParticleCount = 0.2f;
    ui->GPUParticlesOnAlert();
    ASSERT_TRUE(ui->SpecialAlert);
    Click(ui->SpecialAlert->SpecialAlertButton2->gameObject());
    EXPECT_FALSE(state->VFXEmittersOn);
    EXPECT_FLOAT_EQ(Shown(*ui->ParticleSettingsPanel, "ParticleCount"), 0.2f) << "Set to CPU refreshes the panel";
    ui->CloseParticleSettings();

    state->piecesList.emplace_back().BackgroundImageOpacity = 30;
    state->selectedPieceIndex = static_cast<int>(state->piecesList.size()) - 1;
    DynamicPanelOpeners::BackgroundSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->BackgroundSettings);
    ShowPage(*ui->BackgroundSettings, 2);
    state->ParseCurrentPiece();
    EXPECT_FLOAT_EQ(Shown(*ui->BackgroundSettingsPanel, "BackgroundImageOpacity"), 30) << "a piece read refreshes it";
    ASSERT_TRUE(Background::Instance);
    state->BackgroundImageOpacity = 64;
    Background::Instance->ChangeTrackBackgroundImageTo("Picture.png");
    EXPECT_FLOAT_EQ(Shown(*ui->BackgroundSettingsPanel, "BackgroundImageOpacity"), 64) << "an assigned picture too";
}

}  // namespace
