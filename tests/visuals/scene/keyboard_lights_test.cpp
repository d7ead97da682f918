/*
 * Checks the effects over the keys: the glow light, the ray, the bright centre and the beam of
 * each key, with an optional second set. A test puts its settings in `state`, starts the keyboard,
 * then either calls a single colouring method or goes through TurnOnKeyboardLight and
 * TurnOffKeyboardLight, which work on all effects of one key. Settings that choose materials or
 * the second set are written before StartKeyboard, because start-up reads them. The last test
 * renders two frames and compares them at chosen pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "keyboard_scene.h"
#include "platform/core/image.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

// The lights stand where the note layout puts each key.
class KeyboardLightsTest : public KeyboardScene {
  protected:
    void SetUp() override {
        // The base fixture runs first because it creates `state`, which the next line writes to.
        KeyboardScene::SetUp();
        state->NoteAnimation = GameObject::Create("NoteAnimation")->AddComponent<NoteAnimation>();
    }
};

// Two ways of numbering meet here: the children of keyboardLights are named from 1, the ray
// components from 0. Code that finds a key by name has to know which of the two it holds.
TEST_F(KeyboardLightsTest, StartUpBuildsEightyEightOfEachEffectAllOff) {
    StartKeyboard();
    Transform* lights = keyboard->keyboardLights->transform();
    ASSERT_EQ(lights->childCount(), 88);
    for (int i = 0; i < 88; ++i) EXPECT_EQ(lights->GetChild(i)->gameObject()->name, std::to_string(i + 1));
    EXPECT_EQ(keyboard->KeyboardLightsList.size(), 88u);
    EXPECT_EQ(keyboard->ClassicLightsList.size(), 88u);
    EXPECT_EQ(keyboard->ClassicLightRaysList.size(), 88u);
    ASSERT_EQ(keyboard->LightRayComponentArray.size(), 88u);
    for (int i = 0; i < 88; ++i) {
        EXPECT_FALSE(keyboard->KeyboardLightsList[size_t(i)]->gameObject()->activeSelf());
        EXPECT_FALSE(keyboard->LightRayComponentArray[size_t(i)]->LightOn);
        EXPECT_EQ(keyboard->LightRayComponentArray[size_t(i)]->gameObject()->name, std::to_string(i));
    }
    EXPECT_TRUE(keyboard->KeyboardLightsCopyList.empty()) << "no copy set without LightsAboveAndBelow";
    // Lights are placed from left to right along the keyboard.
    EXPECT_LT(lights->GetChild(0)->localPosition.x, lights->GetChild(87)->localPosition.x);
}

// With shadows, the keys fall into three ranges: 0 to 7 use the LowA pictures, 8 to 79 the plain
// ones and 80 to 87 the HighC ones. The cases sit on both sides of each border. Without shadows
// the range no longer matters.
TEST_F(KeyboardLightsTest, RaySpritesByKeyAndShadows) {
    struct Case {
        int key;
        bool noShadows;
        const char* name;
    };
    for (const Case& c :
         {Case{0, false, "Light Ray Sprites/A LightRay LowA"},
          Case{7, false, "Light Ray Sprites/E LightRay LowA"}, Case{8, false, "Light Ray Sprites/F LightRay"},
          Case{79, false, "Light Ray Sprites/E LightRay"},
          Case{80, false, "Light Ray Sprites/F LightRay HighC"},
          Case{87, false, "Light Ray Sprites/C LightRay HighC"},
          Case{0, true, "Light Ray Sprites/No key shadows/A LightRay"},
          Case{87, true, "Light Ray Sprites/No key shadows/C LightRay"}}) {
        auto sprite = KeyboardAnimation::GetLightRaySprite(c.key, c.noShadows);
        // An assertion, because the next line reads the name through the pointer.
        ASSERT_TRUE(sprite) << c.name;
        EXPECT_EQ(sprite->name, c.name);
    }
}

TEST_F(KeyboardLightsTest, LightColouringFollowsBrightnessAndTheEditorActivatesNothing) {
    StartKeyboard();
    state->LightGlowStrength = 0.5f;
    state->LightRayOpacity = 0.4f;
    Light* light = keyboard->KeyboardLightsList[20].Get();
    keyboard->SetKeyboardLightColor(light, Color(1, 0, 0, 1), 0.5f);
    // The factors are the fixed 3, the glow strength 0.5, the brightness 0.5 and the fixed 1.2,
    // which makes 0.9.
    EXPECT_FLOAT_EQ(light->intensity, 3 * 0.5f * 0.5f * 1.2f);
    EXPECT_TRUE(light->gameObject()->activeSelf());
    SpriteRenderer* ray = keyboard->ClassicLightRaysList[20].Get();
    keyboard->SetKeyboardLightRayColor(ray, Color(0, 1, 0, 1), 0.5f);
    // The ray's alpha is its opacity setting times the brightness, 0.4 * 0.5 = 0.2; the alpha of 1
    // in the colour passed in does not show.
    EXPECT_FLOAT_EQ(ray->color.a, 0.2f);

    // The light is switched off first, as the colouring above left it active and would hide what
    // the editor case does.
    keyboard->TurnOffKeyboardLight(20);
    EXPECT_FALSE(light->gameObject()->activeSelf());
    state->MIDIEditingOn = true;
    keyboard->TurnOnKeyboardLight(20, 0, 0, Color(1, 0, 0, 1));
    EXPECT_FALSE(light->gameObject()->activeSelf());
    EXPECT_FALSE(ray->gameObject()->activeSelf());
    EXPECT_FALSE(keyboard->ClassicLightsList[20]->gameObject()->activeSelf());
    // In the editor the call still records the key as on in LightOn. Just the objects stay
    // inactive, so LightOn cannot be used to tell whether something is drawn.
    EXPECT_TRUE(keyboard->LightRayComponentArray[20]->LightOn);
}

// The centre's saturation is lowered by 0.27. Pure red goes from 1 to 0.73, so at full value its
// green rises from 0 to 0.27.
TEST_F(KeyboardLightsTest, BrightCentreLosesSaturationEvenBelowZero) {
    StartKeyboard();
    state->BrightCenterOpacity = 0.1f;
    SpriteRenderer* centre = keyboard->ClassicLightsList[3].Get();
    keyboard->SetKeyboardClassicLightColor(centre, Color(1, 0, 0, 1), 0.2f);
    EXPECT_NEAR(centre->color.r, 1, 1e-5f);
    EXPECT_NEAR(centre->color.g, 0.27f, 1e-5f);
    // The alpha is BrightCenterOpacity by itself; multiplied by the 0.2 passed above it would be
    // 0.02.
    EXPECT_FLOAT_EQ(centre->color.a, 0.1f);
    // Saturation 0.1 becomes -0.17: the colour goes past 1 instead of being clamped.
    float h, s, v;
    Color::RGBToHSV(Color(1, 0.9f, 0.9f, 1), h, s, v);
    keyboard->SetKeyboardClassicLightColor(centre, Color(1, 0.9f, 0.9f, 1), 1);
    // Green is 1 minus the saturation at full value, so -0.17 gives about 1.17. Clamping the
    // saturation at 0 would stop it at exactly 1.
    EXPECT_GT(centre->color.g, 1.0f);
    EXPECT_FLOAT_EQ(centre->transform()->localScale.x,
                    keyboard->classicLightScale * state->BrightCenterScale);
}

// Larger render queues draw later, so the rays move from 3249 to 3112 when they go below the
// video. The setting takes effect through SetKeyboardLightsAboveBelowVideo, which has to follow a
// change made after start-up.
TEST_F(KeyboardLightsTest, VideoPositionSetsQueuesAndBeamOrder) {
    state->LightsAboveVideo = true;
    StartKeyboard();
    // The beam is looked up afresh at each call, so the same lambda serves before and after the
    // switch.
    auto beamOrder = [&](int i) {
        return keyboard->keyboardLights->transform()
            ->GetChild(i)
            ->gameObject()
            ->GetComponent<LightGlow>()
            ->volumetricLightBeam->sortingOrder;
    };
    EXPECT_EQ(keyboard->ClassicLightRaysList[0]->sharedMaterial()->renderQueue(), 3249);
    EXPECT_EQ(keyboard->ClassicLightRaysList[0]->sharedMaterials().size(), 2u);
    EXPECT_EQ(keyboard->ClassicLightsList[0]->sharedMaterial()->renderQueue(), 3210);
    EXPECT_EQ(beamOrder(10), 1);
    state->LightsAboveVideo = false;
    keyboard->SetKeyboardLightsAboveBelowVideo();
    EXPECT_EQ(keyboard->ClassicLightRaysList[0]->sharedMaterial()->renderQueue(), 3112);
    EXPECT_EQ(keyboard->ClassicLightRaysList[0]->sharedMaterial()->name.find("Overlay"), std::string::npos);
    EXPECT_EQ(beamOrder(10), 0);
    EXPECT_EQ(keyboard->ClassicLightRaysList[0]->sprite->name, "Light Ray Sprites/No key shadows/A LightRay");
}

// With both sets present, each glow gets 3 * 0.5 * 1.2 = 1.8, together 3.6. The rays are shared
// unevenly, 0.33 in the first set and 0.66 in the copy.
TEST_F(KeyboardLightsTest, CopySetSplitsTheEffectsBetweenTheTwoSets) {
    state->LightsAboveAndBelow = true;
    StartKeyboard();
    ASSERT_EQ(keyboard->KeyboardLightsCopyList.size(), 88u);
    ASSERT_EQ(keyboard->ClassicLightRaysCopyList.size(), 88u);
    ASSERT_EQ(keyboard->ClassicLightsCopyList.size(), 88u);
    state->LightGlowStrength = 1;
    state->LightRayOpacity = 1;
    keyboard->TurnOnKeyboardLight(12, 0, 0, Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(keyboard->KeyboardLightsList[12]->intensity, 3 * 0.5f * 1.2f);
    EXPECT_FLOAT_EQ(keyboard->KeyboardLightsCopyList[12]->intensity, 3 * 0.5f * 1.2f);
    EXPECT_FLOAT_EQ(keyboard->ClassicLightRaysList[12]->color.a, 0.33f);
    EXPECT_FLOAT_EQ(keyboard->ClassicLightRaysCopyList[12]->color.a, 0.66f);
    EXPECT_TRUE(keyboard->ClassicLightsCopyList[12]->gameObject()->activeSelf());
    // One call has to clear both sets, otherwise the copy would stay lit after the key is
    // released.
    keyboard->TurnOffKeyboardLight(12);
    EXPECT_FALSE(keyboard->KeyboardLightsCopyList[12]->gameObject()->activeSelf());
    EXPECT_FALSE(keyboard->ClassicLightRaysCopyList[12]->gameObject()->activeSelf());
}

}  // namespace

namespace {

// The frame without lights is the baseline, so the checks measure what the lights add and not the
// brightness of the scene itself.
TEST_F(KeyboardLightsTest, LitKeysShowTheirGlowAboveTheKeyboard) {
    state->sceneWidth = 17.777779f;
    state->sceneHeight = 10;
    StartKeyboard();
    auto go = GameObject::Create("Main Camera");
    go->transform()->localPosition = {0, 5, -10};
    auto camera = go->AddComponent<Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->targetTexture = RenderTexture::Create(889, 500);
    camera->Render();
    Image dark = camera->targetTexture->ReadPixels();

    // The lit keys are far apart, which leaves key 32, midway between 20 and 44, as a dark place
    // to sample.
    const int lit[3] = {20, 44, 70};
    for (int k : lit) keyboard->TurnOnKeyboardLight(k, 0, 0, Color(1, 0.5f, 0.2f, 1));
    camera->Render();
    Image glow = camera->targetTexture->ReadPixels();

    // Just above the keyboard's top edge, over each lit key and between them.
    const int row = static_cast<int>((10 - (keyboard->keyboardTop + 0.15f)) / 10 * 500);
    auto column = [&](int k) {
        const float x = keyboard->keyboardLights->transform()->GetChild(k)->localPosition.x;
        // Scene x runs from minus to plus half the width, so half is added before scaling to 889
        // columns: x = 0 falls in column 444.
        return static_cast<int>((x + 17.777779f / 2) / 17.777779f * 889);
    };
    for (int k : lit) EXPECT_GT(glow.At(column(k), row)[0], dark.At(column(k), row)[0] + 30) << "key " << k;
    EXPECT_LT(glow.At(column(32), row)[0], dark.At(column(32), row)[0] + 10) << "no glow between lit keys";
}

}  // namespace
