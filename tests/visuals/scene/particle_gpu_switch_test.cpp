// Switching between CPU and GPU particles, and the binders that hand the GPU graph its lists.

#include "particle_scene.h"
#include "platform/devices/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "support/gl_suite.h"
#include "ui/shell/SpecialAlert.h"
#include "visuals/scene/CustomMultipleColorBinder.h"
#include "visuals/scene/CustomMultiplePositionBinder.h"

namespace {

// Adds an OpenGL context, shared by the whole suite, and a fixed screen to the particle scene. The
// keyboard gets both emitter roots, because switching between CPU and GPU particles shows one and
// hides the other.
class ParticleGpuSwitchTest : public ParticleScene {
  protected:
    static void SetUpTestSuite() { GlSuite::Open(); }
    static void TearDownTestSuite() { GlSuite::Close(); }
    void SetUp() override {
        Input::Reset();
        // Set before the scene is built, so that anything laid out during set-up already sees the
        // fixed screen. TearDown goes the other way and clears it after the scene is gone.
        UIScreen::SetOverride(1280, 720, 107);
        ParticleScene::SetUp();
        keyboard->keyboardEmitters = cpuEmitters;
        keyboard->keyboardEmittersVFX = gpuEmitters;
    }
    void TearDown() override {
        ParticleScene::TearDown();
        Input::Reset();
        UIScreen::ClearOverride();
    }
    VisualEffect& Effect() { return *keyboard->ParticleEffect; }
    // An effect without a graph gives an empty name, so its asset is not touched.
    std::string GraphName() { return Effect().HasGraph() ? Effect().visualEffectAsset->name : ""; }
};

// The setting is already true when the toggle is called, but the effect stays without a graph
// until the OK button is pressed. PerlinTurbulenceOn picks the graph at that press, and changing
// it later does nothing until the next one.
TEST_F(ParticleGpuSwitchTest, SwitchingOnAsksFirstAndLoadsTheGraphChosenAtThatMoment) {
    ASSERT_EQ(keyboard->ParticleEffect.Get(), particles->ParticleEffect.Get()) << "one effect for both managers";
    state->VFXEmittersOn = true;
    ui->ToggleVFXEmittersOn(true);
    SpecialAlert* alert = ui->SpecialAlert.Get();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->SpecialAlertTitle->text, "GPU Particles");
    EXPECT_EQ(alert->SpecialAlertTextComponent->text,
              "\nGPU Particles are about to turn on.\n\n\nGPU Particles can cause Tonelume\nto freeze on some "
              "devices.\n\n\nContinue?\n\n");
    EXPECT_FLOAT_EQ(alert->SpecialAlertTextComponent->fontSize, 22);
    EXPECT_EQ(alert->SpecialAlertButton2Text->text, "Set to CPU");
    EXPECT_EQ(alert->SpecialAlertButton2HighlightText->text, "Set to CPU");
    EXPECT_EQ(alert->SpecialAlertOkButtonText->text, "Turn On GPU");
    EXPECT_EQ(alert->SpecialAlertOkButtonHighlightText->text, "Turn On GPU");
    EXPECT_FALSE(alert->SpecialAlertCancelButton->gameObject()->activeSelf());
    EXPECT_FALSE(Effect().HasGraph()) << "nothing changes before the answer";

    const int reinits = Effect().reinitCount();
    alert->SpecialAlertOkButton->onClick.Invoke();
    EXPECT_EQ(GraphName(), "ParticlePerlin");
    // Loading the graph restarts the effect exactly once.
    EXPECT_EQ(Effect().reinitCount(), reinits + 1);
    EXPECT_FLOAT_EQ(Effect().GetFloat("particleOpacity"), state->ParticleOpacity) << "the settings reach the graph";
    EXPECT_FALSE(cpuEmitters->activeSelf());
    EXPECT_TRUE(gpuEmitters->activeSelf());

    state->PerlinTurbulenceOn = false;
    EXPECT_EQ(GraphName(), "ParticlePerlin") << "kept until the next switch-on";
    ui->ToggleVFXEmittersOn(true);
    // The alert is fetched from the UI manager again, since the pointer above belongs to the first
    // question.
    ui->SpecialAlert->SpecialAlertOkButton->onClick.Invoke();
    EXPECT_EQ(GraphName(), "ParticleValue");
}

TEST_F(ParticleGpuSwitchTest, SetToCpuClearsTheSettingAndSwitchingOffNeedsNoQuestion) {
    state->VFXEmittersOn = true;
    ui->ToggleVFXEmittersOn(true);
    ASSERT_TRUE(ui->SpecialAlert);
    ui->SpecialAlert->SpecialAlertButton2->onClick.Invoke();
    // The second button has to undo the setting, which was true before the question came up;
    // otherwise state and emitters would disagree.
    EXPECT_FALSE(state->VFXEmittersOn);
    EXPECT_FALSE(Effect().HasGraph());
    EXPECT_TRUE(cpuEmitters->activeSelf());
    EXPECT_FALSE(gpuEmitters->activeSelf());

    // On, then off from the panel: applied at once.
    state->VFXEmittersOn = true;
    // Applies the current setting directly, without the question that ToggleVFXEmittersOn would
    // raise.
    ui->VFXEmittersOnOff();
    ASSERT_TRUE(Effect().HasGraph());
    Handle<GameObject> alertPanel = ui->SpecialAlertPanel;
    state->VFXEmittersOn = false;
    // The argument is the same as when switching on. The state decides: with the setting off, the
    // change is applied at once.
    ui->ToggleVFXEmittersOn(true);
    EXPECT_FALSE(Effect().HasGraph());
    EXPECT_TRUE(cpuEmitters->activeSelf());
    EXPECT_EQ(ui->SpecialAlertPanel.Get(), alertPanel.Get()) << "no new question";
}

// An opacity of 1.5 reaches the shader as 1 and 0.4 passes unchanged. Brightness has no such cap
// at 1, so 2.5 goes through.
TEST_F(ParticleGpuSwitchTest, NoteGlowOpacityIsCappedAtOne) {
    state->GlowOpacity = 1.5f;
    state->GlowBrightness = 2.5f;
    ui->SetNoteGlow();
    EXPECT_EQ(Shader::GetGlobalFloat("_NoteGlowOpacity"), 1);
    EXPECT_EQ(Shader::GetGlobalFloat("_NoteGlowBrightness"), 2.5f);
    state->GlowOpacity = 0.4f;
    ui->SetNoteGlow();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_NoteGlowOpacity"), 0.4f);
}

TEST_F(ParticleGpuSwitchTest, TheColourBinderPacksTheColoursIntoAFloatTextureWithTheirCount) {
    LoadGraph();
    Handle<VFXPropertyBinder> host = gpuEmitters->AddComponent<VFXPropertyBinder>();
    CustomMultipleColorBinder& binder = host->AddPropertyBinder<CustomMultipleColorBinder>();
    EXPECT_EQ(binder.ColorMapProperty, "ColorMap");
    EXPECT_EQ(binder.ColorCountProperty, "ColorCount");
    EXPECT_EQ(binder.count, 1);
    EXPECT_FALSE(binder.IsValid(Effect())) << "no targets";
    // Creates an empty list, which differs from having no list at all. Rebuilding from it makes no
    // texture and leaves the count at its initial 1.
    binder.Targets.emplace();
    binder.RebuildTexture();
    EXPECT_EQ(binder.count, 1) << "an empty list keeps the count";
    EXPECT_FALSE(binder.colorMapTexture());
    EXPECT_EQ(binder.ToString(), "Multiple Color Binder (1 Colors)");

    *binder.Targets = {Color(1, 0, 0, 0.2f), Color(0, 0.5f, 0, 1), Color(0.25f, 0.25f, 1, 0)};
    ASSERT_TRUE(binder.IsValid(Effect()));
    // Makes UpdateBinders rebuild the texture before binding it; no explicit RebuildTexture call
    // follows the new list.
    binder.EveryFrame = true;
    host->UpdateBinders();
    const std::shared_ptr<Texture> t = binder.colorMapTexture();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 1);
    EXPECT_EQ(t->format(), TextureFormat::RGBA32F);
    EXPECT_EQ(t->filterMode(), FilterMode::Point);
    EXPECT_EQ(t->wrapMode(), TextureWrapMode::Repeat);
    EXPECT_EQ(t->name, "Keyboard Emitters VFX_ColorMap");
    // Three texels of four floats. The alphas 0.2, 1 and 0 of the targets all become 1.
    const std::vector<float> expected = {1, 0, 0, 1, 0, 0.5f, 0, 1, 0.25f, 0.25f, 1, 1};
    EXPECT_EQ(t->pixelsFloat(), expected) << "alpha is not passed on";
    EXPECT_EQ(Effect().GetTexture("ColorMap"), t);
    EXPECT_EQ(Effect().GetInt("ColorCount"), 3);
    EXPECT_EQ(binder.ToString(), "Multiple Color Binder (3 Colors)");

    binder.Targets->push_back(Color(1, 1, 1, 1));
    host->UpdateBinders();
    // `t` still holds the old texture, so its address cannot be reused and the comparison is
    // reliable.
    EXPECT_NE(binder.colorMapTexture(), t) << "a new size takes a new texture";
    EXPECT_EQ(Effect().GetInt("ColorCount"), 4);
}

TEST_F(ParticleGpuSwitchTest, ThePositionBinderSkipsMissingObjectsAndRebuildsOnlyWhenAskedEachFrame) {
    LoadGraph();
    Handle<VFXPropertyBinder> host = gpuEmitters->AddComponent<VFXPropertyBinder>();
    CustomMultiplePositionBinder& binder = host->AddPropertyBinder<CustomMultiplePositionBinder>();
    std::vector<Handle<GameObject>> targets;
    for (int i = 0; i < 3; ++i) {
        targets.push_back(GameObject::Create("p" + std::to_string(i)));
        targets.back()->transform()->localPosition = {float(i), 2.0f * i, -1};
    }
    // The handle stays in the list but now refers to a destroyed object. The binder has to leave
    // it out, so the texture is 2 wide and the third object's position follows the first directly.
    DestroyImmediate(targets[1]);
    binder.Targets = targets;
    binder.RebuildTexture();
    ASSERT_TRUE(binder.positionMapTexture());
    EXPECT_EQ(binder.positionMapTexture()->width(), 2);
    EXPECT_EQ(binder.count, 2);
    EXPECT_EQ(binder.ToString(), "Multiple Position Binder (2 positions)");
    EXPECT_EQ(binder.positionMapTexture()->pixelsFloat(), (std::vector<float>{0, 0, -1, 1, 2, 4, -1, 1}));

    targets[2]->transform()->localPosition = {9, 9, 9};
    host->UpdateBinders();
    // Element 4 is the x of the second texel, which holds the third object. It keeps its old 2
    // although the object has moved to 9, while the count is still passed to the graph.
    EXPECT_EQ(binder.positionMapTexture()->pixelsFloat()[4], 2) << "not rebuilt without EveryFrame";
    EXPECT_EQ(Effect().GetInt("PositionCount"), 2);
    binder.EveryFrame = true;
    // A whole frame is run instead of UpdateBinders, so the host must update its binders by
    // itself.
    Engine::RunFrame();
    EXPECT_EQ(binder.positionMapTexture()->pixelsFloat()[4], 9);
}

}  // namespace
