// The saber layer: its colour texture, the quad's turn and size, its shader values and its reset.

#include <gtest/gtest.h>

#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "support/gl_suite.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteColorMath.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// Sets up the saber's object, renderer and material by hand, so that the tests can call the UI and
// keyboard methods directly and read the results from the texture, the transform, the property
// block or the state.
class SaberTest : public GlSceneTest {
  protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        // The component serves as a store of settings here; the tests write its fields themselves.
        state->SetEnabled(false);
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        keyboard = GameObject::Create("KeyboardAnimation")->AddComponent<KeyboardAnimation>();
        keyboard->keyboardSaber = GameObject::Create("KeyboardSaber");
        keyboard->keyboardSaberRenderer = keyboard->keyboardSaber->AddComponent<MeshRenderer>();
        keyboard->SaberAdditiveMaterial = Material::Create(Shader::Find("Tonelume/Sprite"));
    }
    static Color Pixel(const Texture& t, int x, int y) { return t.GetPixel(x, y); }

    Handle<SceneSingleton> state;
    Handle<UIManager> ui;
    Handle<KeyboardAnimation> keyboard;
};

TEST_F(SaberTest, TheColourTextureFollowsTheGradientAcrossOnlyAndRepeatsTheLastColour) {
    const std::vector<Color> colours = {Color(1, 0, 0, 1), Color(0, 0, 1, 1), Color(0, 1, 0, 1)};
    state->SaberBrightnessColor = 1;
    // Ten colours are asked for but only three are passed and eight points given, so one call
    // covers both the limit on keys and the repeated last colour.
    state->NumberOfGradientColors = 10;
    state->GradientPoints = {0, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.95f, 1};
    state->GradientDirection = "horizontal";
    std::shared_ptr<Texture> t = ui->GenerateSaberGradient(colours, TextureWrapMode::Clamp, FilterMode::Point, false, false);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 512);
    EXPECT_EQ(t->height(), 512);
    EXPECT_EQ(t->filterMode(), FilterMode::Point);
    ASSERT_EQ(ui->SaberGradientColorKeys.size(), 8u) << "at most eight keys";
    EXPECT_EQ(ui->SaberGradientColorKeys[7].first, notecolor::GetColorWithBrightness(colours[2], 1))
        << "beyond the array the last colour repeats";
    // Counted over the eight kept keys the last one sits at 7 / 7 = 1; counted over the ten asked
    // for it would be at 7 / 9.
    EXPECT_FLOAT_EQ(ui->SaberGradientAlphaKeys[7].second, 1);
    // Column 256 of 512 is position 0.5, exactly where the second point places blue.
    const Color left = Pixel(*t, 0, 0), middle = Pixel(*t, 256, 0);
    EXPECT_GT(left.r, 0.9f);
    EXPECT_GT(middle.b, 0.9f) << "the second key at half way";
    EXPECT_EQ(Pixel(*t, 256, 511), middle) << "the same all the way up";
    EXPECT_FLOAT_EQ(ui->saberTextureBrightness, 1);

    // Across the texture a vertical gradient does not vary: pixels far apart must match, and both
    // show the first colour.
    state->GradientDirection = "vertical";
    t = ui->GenerateSaberGradient(colours, TextureWrapMode::Clamp, FilterMode::Point, false, false);
    EXPECT_EQ(Pixel(*t, 500, 10), Pixel(*t, 0, 0)) << "one colour";
    EXPECT_GT(Pixel(*t, 500, 10).r, 0.9f) << "the gradient's start colour";

    state->GradientDirection = "sideways";
    t = ui->GenerateSaberGradient(colours, TextureWrapMode::Clamp, FilterMode::Point, false, false);
    ASSERT_TRUE(t);
    // The texture is still returned in this case, so a caller cannot tell an unknown direction by
    // a null result; the pixels have zero alpha.
    EXPECT_EQ(Pixel(*t, 100, 100).a, 0) << "an unknown direction leaves the pixels unset";

    // No texture comes back when there is nothing to build from, whether the colour list is empty
    // or the count is zero.
    EXPECT_FALSE(ui->GenerateSaberGradient({}, TextureWrapMode::Clamp, FilterMode::Point, false, false));
    state->NumberOfGradientColors = 0;
    EXPECT_FALSE(ui->GenerateSaberGradient(colours, TextureWrapMode::Clamp, FilterMode::Point, false, false));
}

TEST_F(SaberTest, TheColoursAreBrightenedAndShortPointListsDoNotReadPastTheirEnd) {
    state->SaberBrightnessColor = 1.5f;
    state->NumberOfGradientColors = 4;
    state->GradientPoints = {0, 1};  // as read from an old piece
    state->GradientDirection = "diagonal";
    // With a single colour every key is the same, so any pixel shows the brightened colour
    // wherever the keys lie.
    const Color c(0.4f, 0.2f, 0.2f, 1);
    std::shared_ptr<Texture> t = ui->GenerateSaberGradient({c}, TextureWrapMode::Clamp, FilterMode::Bilinear, false, false);
    ASSERT_TRUE(t);
    ASSERT_EQ(ui->SaberGradientColorKeys.size(), 4u);
    // Index 3 lies past the two points given, and the key's position still comes out as 1.
    EXPECT_FLOAT_EQ(ui->SaberGradientColorKeys[3].second, 1);
    const Color expected = notecolor::GetColorWithBrightness(c, 1.5f);
    // The tolerance is one step of an 8-bit channel, to allow for rounding when the colour is
    // stored in the texture.
    EXPECT_NEAR(Pixel(*t, 300, 0).r, expected.r, 1.0f / 255);
    EXPECT_FLOAT_EQ(ui->saberTextureBrightness, 1.5f);
}

TEST_F(SaberTest, TheQuadLiesAlongTheKeyboardSizedByScaleAndAspect) {
    state->sceneWidth = 20;
    state->KeyboardScale = 0.8f;
    state->SaberScale = 50;
    keyboard->SetSaberVideoFrame();
    const Vector3 s = keyboard->keyboardSaber->transform()->localScale;
    // The saber scale is a percentage: 20 / 10 * 0.8 * 0.5 = 0.8.
    EXPECT_FLOAT_EQ(s.x, 20.0f / 10 * 0.8f * 0.5f);
    EXPECT_EQ(s.y, 0);
    EXPECT_FLOAT_EQ(s.z, -s.x) << "no video size: aspect 1, depth as wide as the width, negated";
    const Vector3 e = keyboard->keyboardSaber->transform()->rotation().EulerAngles();
    const Quaternion expected = Quaternion::Euler(90, -90, 90);
    const Quaternion got = keyboard->keyboardSaber->transform()->rotation();
    // A quaternion and its negative describe the same turn, so the absolute dot product is
    // compared with 1. The Euler angles are printed on failure but not compared, because a turn of
    // 90 degrees about x can be written with different angle triples.
    EXPECT_NEAR(std::abs(got.x * expected.x + got.y * expected.y + got.z * expected.z + got.w * expected.w), 1, 1e-5f)
        << e.x << " " << e.y << " " << e.z;
}

TEST_F(SaberTest, ShaderValuesVisibilityAndTheResetThatKeepsColourAndSize) {
    keyboard->UpdateSaberProperties();
    MaterialPropertyBlock block;
    keyboard->keyboardSaberRenderer->GetPropertyBlock(block);
    // The default opacity of 70 is a percentage and reaches the renderer's block as 0.7.
    EXPECT_FLOAT_EQ(block.GetFloat("_SaberOpacity"), 0.7f);
    EXPECT_FLOAT_EQ(block.GetFloat("_Threshold"), 1);
    // The material holds a second opacity that also depends on brightness: 70 * (1.5 * 0.18 +
    // 0.64) / 100 = 0.637.
    EXPECT_FLOAT_EQ(keyboard->SaberAdditiveMaterial->GetFloat("_Opacity"), 70 * (1.5f * 0.18f + 0.64f) / 100);
    EXPECT_TRUE(keyboard->keyboardSaber->activeSelf());

    state->KeyboardSaberOn = false;
    keyboard->UpdateSaberProperties();
    EXPECT_FALSE(keyboard->keyboardSaber->activeSelf());
    // Both sabers are switched on here, and the effect saber wins.
    state->VFXSaberOn = true;
    state->KeyboardSaberOn = true;
    keyboard->UpdateSaberProperties();
    EXPECT_FALSE(keyboard->keyboardSaber->activeSelf()) << "nothing while the effect saber is on";
    state->VFXSaberOn = false;

    // Every value set here differs from what the reset writes, so the checks below can tell
    // restored fields from kept ones.
    state->SaberBrightnessColor = 2;
    state->SaberScale = 80;
    state->SaberOpacity = 20;
    state->SaberCenterOn = state->SaberDistortionOn = state->SaberGlowOn = state->SaberFogOn = false;
    keyboard->ResetSaberSettings();
    EXPECT_TRUE(state->SaberCenterOn && state->SaberDistortionOn && state->SaberGlowOn && state->SaberFogOn);
    EXPECT_EQ(state->SaberBrightness, 1);
    EXPECT_FLOAT_EQ(state->SaberBlendFactor, 0.15f);
    EXPECT_EQ(state->SaberOpacity, 100);
    EXPECT_FLOAT_EQ(state->SaberThreshold, 0.12f);
    EXPECT_FLOAT_EQ(state->SaberSoftness, 0.3f);
    EXPECT_EQ(state->SaberSpeed, 1);
    // Colour brightness and size are the two values the reset must leave as the user set them.
    EXPECT_EQ(state->SaberBrightnessColor, 2);
    EXPECT_EQ(state->SaberScale, 80);
    // The block has to be fetched again because it holds the values of the earlier read. The reset
    // opacity of 100 then shows up as 1 with no further update call.
    keyboard->keyboardSaberRenderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_SaberOpacity"), 1) << "applied at once";
}

TEST_F(SaberTest, ThePlayerEventsAreRecorded) {
    // Minus one stands for no frame yet, which keeps it apart from a real frame 0.
    EXPECT_EQ(ui->keyboardSaberFrame, -1);
    // The handlers are called with a null player, so they have to record the event without using
    // that argument.
    ui->KeyboardSaberFrameReady(nullptr, 42);
    EXPECT_TRUE(ui->keyboardSaberFrameIsReady);
    EXPECT_EQ(ui->keyboardSaberFrame, 42);
    ui->KeyboardSaberStarted(nullptr);
    ui->KeyboardSaberSeekCompleted(nullptr);
    EXPECT_TRUE(ui->keyboardSaberStarted);
    EXPECT_TRUE(ui->keyboardSaberSeekCompleted);
}

TEST_F(SaberTest, WithTheSaberOffALoadHidesItAndLoadsNothing) {
    state->KeyboardSaberOn = false;
    // Made visible first, so that finding it hidden afterwards is the work of the load.
    keyboard->keyboardSaber->SetActive(true);
    keyboard->StartCoroutine(keyboard->LoadSaberVideo());
    EXPECT_FALSE(keyboard->keyboardSaber->activeSelf());
    EXPECT_FALSE(keyboard->loadingSaberVideo);
    EXPECT_FALSE(state->LoadSaberBuiltin);

    state->KeyboardSaberOn = true;
    // Selects the built-in player's path, where the load raises a flag in the state instead of
    // opening the video itself.
    state->UseAVProVideo = false;
    keyboard->StartCoroutine(keyboard->LoadSaberVideo());
    EXPECT_TRUE(keyboard->keyboardSaber->activeSelf());
    EXPECT_TRUE(state->LoadSaberBuiltin) << "the media hub starts the built-in player's load";
    MaterialPropertyBlock block;
    keyboard->keyboardSaberRenderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_BaseColor").a, 0) << "see-through until a frame is ready";
}

TEST_F(SaberTest, TheKeyboardGradientIsBuiltFromTheGradientColours) {
    // The two points put red at 0 and blue at 1, and the alpha keys fall at 0 / 1 and 1 / 1. Half
    // way, both red and alpha are therefore 0.5.
    state->GradientPoints = {0, 1, 1, 1, 1, 1, 1, 1};
    state->NumberOfGradientColors = 2;
    ui->SetKeyboardGradient({Color(1, 0, 0, 1), Color(0, 0, 1, 0)});
    EXPECT_EQ(state->KeyboardGradient.Evaluate(0), Color(1, 0, 0, 1));
    const Color middle = state->KeyboardGradient.Evaluate(0.5f);
    EXPECT_NEAR(middle.r, 0.5f, 1e-5f);
    EXPECT_NEAR(middle.a, 0.5f, 1e-5f) << "alpha keys at i / (n - 1)";

    // A count of zero must return before the gradient is replaced: the passed green does not
    // appear, and red from the previous call is still there.
    state->NumberOfGradientColors = 0;
    ui->SetKeyboardGradient({Color(0, 1, 0, 1)});
    EXPECT_EQ(state->KeyboardGradient.Evaluate(0), Color(1, 0, 0, 1)) << "no colours leaves it as it was";

    state->NumberOfGradientColors = 12;
    state->GradientPoints = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    ui->SetKeyboardGradient({Color(0, 1, 0, 1), Color(0, 0, 1, 1)});
    // Twelve colours are asked for and eight keys kept, the last of them at 0.7. Position 1 lies
    // beyond it and takes its colour, which is the repeated blue.
    EXPECT_EQ(state->KeyboardGradient.Evaluate(1), Color(0, 0, 1, 1)) << "eight keys, the last colour repeating";
}

}  // namespace
