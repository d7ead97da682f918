// The program as it starts, its particles seen where the window draws them: the GPU effect's sparks
// rise only as high as the area above the keyboard after the keyboard is moved, and switching the
// particles off while playing lets the sparks alive live out their life without new ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/effects.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/SettingsPanelClass.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

class ParticlesJourney : public SceneHarness {
  protected:
    void Start() {
        StartProgram();
        ui = scene->UIManager;
        ASSERT_TRUE(ui->SettingsPanelClass);
        if (!ui->SettingsPanelOpen) ui->OpenSettingsPanel(false);
        Frame(2);
    }
    void ClickShown(const std::string& name) {
        GameObject* go = FindShown(name);
        ASSERT_NE(go, nullptr) << name;
        ScrollIntoView(*go);
        Click(go);
        Frame(2);
    }
    void Play() {
        Click(ui->SettingsPanelClass->PlayButton->gameObject());
        ASSERT_TRUE(RunUntil([&] { return scene->playing && !hub->seeking; }));
    }
    // The heights above the keyboard's top edge, in scene units, at which the window shows the GPU
    // effect's particles.
    std::vector<float> EffectHeights() {
        std::vector<float> heights;
        VisualEffect& effect = *KeyboardAnimation::Instance->ParticleEffect;
        const Camera& camera = *scene->mainCamera;
        const float top = camera.WorldToScreenPoint({0, KeyboardAnimation::Instance->keyboardTop, 0}).y;
        const float unit = camera.WorldToScreenPoint({0, 1, 0}).y - camera.WorldToScreenPoint({0, 0, 0}).y;
        for (const EffectParticle& p : effect.particles())
            heights.push_back((camera.WorldToScreenPoint(effect.transform()->TransformPoint(p.position)).y - top) / unit);
        return heights;
    }

    Handle<UIManager> ui;
};

TEST_F(ParticlesJourney, AfterTheKeyboardMovesUpTheGPUSparksRiseNoHigherThanTheAreaAboveIt) {
    Start();
    scene->VFXEmittersOn = true;
    ui->VFXEmittersOnOff();
    ASSERT_TRUE(KeyboardAnimation::Instance->ParticleEffect && KeyboardAnimation::Instance->ParticleEffect->HasGraph());
    const float areaBefore = scene->animationHeight;

    // The keyboard panel's "Position Y" slider, clicked near its top end.
    ClickShown("VisualSettingsButton");
    ClickShown("KeyboardSettingsButton");
    SliderControl* position = nullptr;
    for (const Handle<SliderControl>& row : ui->SettingsPanel->GetComponentsInChildren<SliderControl>(false))
        if (row->VariableName == "KeyboardPosition") position = row.Get();
    ASSERT_NE(position, nullptr) << "the keyboard panel's position row";
    ScrollIntoView(*position->gameObject());
    Canvas::ForceUpdateCanvases();
    const Rect track = GetRect(position->SliderComponent->gameObject())->WorldRect();
    ClickAt({track.x + track.width * 0.93f, track.y + track.height / 2});
    Frame(2);
    ASSERT_GT(scene->KeyboardPosition, 0.8f);
    const float area = scene->animationHeight;
    ASSERT_LT(area, areaBefore * 0.6f) << "the area above the keyboard is smaller";

    // Sparks born since then, seen over their whole life.
    Play();
    const float life = scene->ParticleLifetime * 3.7f;
    RunFor(life + 1);
    float highest = 0;
    size_t seen = 0;
    for (double t = 0; t < 2; t += 0.25) {
        const std::vector<float> heights = EffectHeights();
        seen += heights.size();
        for (float h : heights) highest = std::max(highest, h);
        RunFor(0.25);
    }
    KeepShot(ReadFrame(), "gpu-sparks-moved-keyboard");
    ASSERT_GT(seen, 100u) << "sparks rise while the piece plays";
    EXPECT_GT(highest, area * 0.4f) << "they rise well above the keys";
    EXPECT_LT(highest, area * 1.3f) << "they rise no higher than the area above the keys (" << area << ")";
}

// The switch stops new sparks at once; those alive live out their life, as the layer is left to do.
TEST_F(ParticlesJourney, ParticlesSwitchedOffWhilePlayingEmitNoMoreAndTheLiveOnesDieOut) {
    Start();
    ASSERT_FALSE(scene->VFXEmittersOn) << "the particles of the processor";
    ParticleSystem& system = *ui->emitterSystem;
    Play();
    ASSERT_TRUE(RunUntil([&] { return system.particleCount() > 50; }, 30)) << "sparks rise from the keys";
    ClickShown("VisualSettingsButton");
    ClickShown("ParticlesSwitch");
    ASSERT_FALSE(scene->ParticlesOn);
    ASSERT_TRUE(scene->playing);
    int last = system.particleCount();
    ASSERT_GT(last, 0);
    const double lifetime = scene->ParticleLifetime * 3.696 + 0.5;
    const double switchedAt = now;
    while (system.particleCount() > 0 && now - switchedAt < lifetime) {
        Frame();
        EXPECT_LE(system.particleCount(), last) << "no new sparks after the switch";
        last = system.particleCount();
    }
    EXPECT_EQ(system.particleCount(), 0) << "all sparks gone within their life";
    KeepShot(ReadFrame(), "particles-off");
}

}  // namespace
