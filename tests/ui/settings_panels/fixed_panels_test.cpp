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

// A drag across a slider from one end to the other (whichever it is further from).
void DragAcross(EventSystem* es, Slider& slider) {
    Canvas::ForceUpdateCanvases();
    const Rect r = GetRect(&slider)->WorldRect();
    const float from = slider.normalizedValue() > 0.5f ? 0.95f : 0.05f;
    es->Drag({r.x + r.width * from, r.y + r.height / 2}, {r.x + r.width * (1 - from), r.y + r.height / 2});
}

GameObject* Child(GameObject* root, const std::string& name) {
    if (root->name == name) return root;
    for (int i = 0; i < root->transform()->childCount(); ++i)
        if (GameObject* found = Child(root->transform()->GetChild(i)->gameObject(), name)) return found;
    return nullptr;
}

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

TEST_F(FixedPanelsTest, TheMIDIPanelOpensOnItsSectionAndItsTransportTempoAndJackRowsAct) {
    ui->MIDISettingsButtonAction("LiveInput");
    Frames(3);
    ASSERT_TRUE(ui->MIDISettingsClass);
    MIDISettingsClass& panel = *ui->MIDISettingsClass;
    EXPECT_EQ(panel.shownPage, 1) << "from the input tab: the live-input section";
    EXPECT_EQ(panel.TabControl->selectedSegment, 1);
    EXPECT_EQ(panel.TabControl->segments[1]->gameObject()->GetComponentsInChildren<Label>(true).at(0)->text, "Live Input");
    DrawCanvasShot(1280, 720, "fixed-MIDISettings-live");

    // The MIDI-jack mode: segment On stores it.
    state->UseMIDIJack = false;
    ASSERT_TRUE(panel.UseMIDIJackControl && panel.UseMIDIJackControl->gameObject()->activeInHierarchy());
    Click(panel.UseMIDIJackControl->segments[1]->gameObject());
    EXPECT_TRUE(state->UseMIDIJack);
    Click(panel.UseMIDIJackControl->segments[0]->gameObject());
    EXPECT_FALSE(state->UseMIDIJack);

    // The live delay switch writes its setting.
    state->LiveMIDIDelayOn = false;
    SwitchControl* delay = panel.FindRow<SwitchControl>("LiveMIDIDelayOn");
    ASSERT_TRUE(delay && delay->gameObject()->activeInHierarchy());
    Click(delay->SwitchComponent->gameObject());
    EXPECT_TRUE(state->LiveMIDIDelayOn);
    ui->CloseMIDISettings();

    // From the player tab: the playback section. A stored tempo beyond the slider shows at its end.
    state->TempoBPM = 300;
    ui->MIDISettingsButtonAction("Playback");
    Frames(3);
    ASSERT_TRUE(ui->MIDISettingsClass);
    MIDISettingsClass& playback = *ui->MIDISettingsClass;
    EXPECT_EQ(playback.shownPage, 0);
    ASSERT_TRUE(playback.TempoBPMSlider);
    EXPECT_FLOAT_EQ(playback.TempoBPMSlider->value(), 240);
    EXPECT_EQ(playback.TempoBPMValueText->text(), "300");
    state->TempoBPM = 120.125f;
    playback.SetControls();
    EXPECT_EQ(playback.TempoBPMValueText->text(), "120.12");
    state->TempoBPM = 0.5f;
    playback.SetControls();
    EXPECT_FLOAT_EQ(playback.TempoBPMSlider->value(), 1);
    EXPECT_FLOAT_EQ(state->TempoBPM, 0.5f) << "showing a value stores nothing";
    DrawCanvasShot(1280, 720, "fixed-MIDISettings-playback");

    // Dragging the tempo slider stores a tempo within 1..240.
    DragAcross(es, *playback.TempoBPMSlider);
    Frames(1);
    EXPECT_GT(state->TempoBPM, 200);
    EXPECT_LE(state->TempoBPM, 240);

    // The transport: the position slider seeks, the previous button goes back to the start.
    media->trackLength = 100;
    media->trackTime = 0;
    DragAcross(es, *playback.PlaybackSliderMIDISettings);
    Frames(1);
    EXPECT_GT(media->trackTime, 50) << "the track follows the position slider";
    Click(Child(playback.gameObject(), "PreviousTrackButtonMIDISettings"));
    EXPECT_FLOAT_EQ(media->trackTime, 0);
    ui->seeking = true;
    playback.PlaybackSliderMIDISettings->SetValue(0.5f);
    EXPECT_FLOAT_EQ(media->trackTime, 0) << "no seek while the time labels move the slider";
    ui->seeking = false;
    const bool playing = state->playing;
    Click(playback.PlayButtonMIDISettings->gameObject());
    EXPECT_NE(state->playing, playing) << "the play button plays or pauses";

    // The MIDI sound button toggles the piece's MIDI sound; the SoundFont button shows the SoundFont.
    const auto sound = media->MIDISoundOn;
    Click(playback.MIDISoundButton->gameObject());
    EXPECT_NE(media->MIDISoundOn, sound);
    EXPECT_EQ(playback.MIDISoundfontButtonText->text, state->MIDISound);

    // Reset through its button.
    state->MIDIReverbTime = 1;
    for (auto& b : playback.gameObject()->GetComponentsInChildren<Button>(false))
        if (b->gameObject()->name == "ResetButton") Click(b->gameObject());
    EXPECT_FLOAT_EQ(state->MIDIReverbTime, 3);
    EXPECT_EQ(playback.FindRow<SliderControl>("MIDIReverbMix")->InputFieldComponent->text(), "0.75");
}

}  // namespace
