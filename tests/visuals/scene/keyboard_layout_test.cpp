/*
 * Checks the 2D piano keyboard at three levels: the objects built at start-up, the geometry and
 * shader globals worked out from the scene settings, and the pixels of a rendered frame. The tests
 * write settings to the shared `state`, call the `keyboard` method that applies them, and read the
 * outcome from transforms, property blocks and `Shader` globals. StartKeyboard has to come before
 * a test indexes the key lists, because that call fills them. CountRuns turns one row of a picture
 * into a number of keys, so the picture test needs no stored reference image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "keyboard_scene.h"
#include "platform/core/image.h"

namespace {

using KeyboardLayoutTest = KeyboardScene;

// Keys start inactive and bases active, so an untouched keyboard shows its bases alone. Child
// order, list index and key number have to agree: index k holds the base named k + 1.
TEST_F(KeyboardLayoutTest, StartUpBuildsEightyEightKeysAndBasesInKeyOrder) {
    StartKeyboard();
    EXPECT_TRUE(state->keyboardReady);
    Transform* keys = keyboard->keys2D->transform();
    Transform* bases = keyboard->keysBase2D->transform();
    // The counts are asserted rather than expected, because the loop below indexes 88 children of
    // both parents.
    ASSERT_EQ(keys->childCount(), 88);
    ASSERT_EQ(bases->childCount(), 88);
    for (int k = 0; k < 88; ++k) {
        GameObject* key = keys->GetChild(k)->gameObject();
        GameObject* base = bases->GetChild(k)->gameObject();
        EXPECT_FALSE(key->activeSelf()) << k;
        EXPECT_EQ(key->name, "off");
        EXPECT_TRUE(base->activeSelf()) << k;
        EXPECT_EQ(base->name, std::to_string(k + 1));
        EXPECT_EQ(keyboard->pianoKeysList[size_t(k)].Get(), key);
        // This assertion stops the test on a missing sprite, since the name checks after the loop
        // dereference the pointers.
        ASSERT_TRUE(keyboard->pianoKeySpriteRenderers[size_t(k)]->sprite) << "key sprite of " << k;
        ASSERT_TRUE(keyboard->pianoKeyBaseSpriteRenderers[size_t(k)]->sprite) << "base sprite of " << k;
    }
    EXPECT_EQ(keyboard->pianoKeySpriteRenderers[0]->sprite->name, "Piano Key Sprites/lowA");
    EXPECT_EQ(keyboard->pianoKeySpriteRenderers[87]->sprite->name, "Piano Key Sprites/highC");
    // Picture names use the key number, one more than the index. Index 1 is a black key, with
    // "2down" on the key and "2up" on its base.
    EXPECT_EQ(keyboard->pianoKeySpriteRenderers[1]->sprite->name, "Piano Key Sprites/2down");
    EXPECT_EQ(keyboard->pianoKeyBaseSpriteRenderers[1]->sprite->name, "Piano Key Sprites/2up");
    EXPECT_EQ(keyboard->pianoKeyBaseSpriteRenderers[2]->sprite->name, "Piano Key Sprites/3");
    // A second build only re-places the parents.
    GameObject* first = keys->GetChild(0)->gameObject();
    // Comparing the object's address before and after shows that the first key was kept, so
    // handles held in the lists still point at living keys.
    keyboard->CreateKeyboard2D(false);
    EXPECT_EQ(keys->GetChild(0)->gameObject(), first);
}

// GetKeyPosition takes key numbers from 1 and isWhiteKey takes indices from 0. Keys 1 and 13 lie a
// whole octave apart yet differ by under 0.09, while 13 to 14 jumps by about 6.62, so the value
// must not be read as a steadily rising x.
TEST_F(KeyboardLayoutTest, KeyPositionsPlaceTheOctaveGroups) {
    EXPECT_NEAR(KeyboardAnimation::GetKeyPosition(1), 3.41242f, 1e-4f);
    EXPECT_NEAR(KeyboardAnimation::GetKeyPosition(13), 3.4983f, 1e-4f);
    EXPECT_NEAR(KeyboardAnimation::GetKeyPosition(14), 10.12249f, 1e-4f);
    EXPECT_NEAR(KeyboardAnimation::GetKeyPosition(88), 50.35428f, 1e-4f);
    int white = 0;
    for (int k = 0; k < 88; ++k) white += KeyboardAnimation::isWhiteKey(k);
    // Seven full octaves of seven white keys make 49, and A0, B0 and C8 bring the sum to 52.
    EXPECT_EQ(white, 52);
    EXPECT_TRUE(KeyboardAnimation::isWhiteKey(0));    // A0
    EXPECT_FALSE(KeyboardAnimation::isWhiteKey(1));   // A sharp 0
    EXPECT_TRUE(KeyboardAnimation::isWhiteKey(10));   // G1
    EXPECT_FALSE(KeyboardAnimation::isWhiteKey(11));  // G sharp 1
    EXPECT_TRUE(KeyboardAnimation::isWhiteKey(87));   // C8
}

// With W = 17.777779 and H = 10, the keyboard is 0.1263 * W = 2.245 high and its container stands
// at 1.98. Its top is therefore at about 4.225, which leaves about 5.775 for the notes.
TEST_F(KeyboardLayoutTest, FillWindowLayoutPublishesTheKeyboardGeometry) {
    StartKeyboard();
    state->AspectRatio = "fillWindow";
    state->KeyboardScale = 1;
    state->KeyboardPosition = 0.33f;
    state->sceneWidth = 17.777779f;
    state->sceneHeight = 10;
    keyboard->SetKeyboardPositionAndScale();
    const float W = 17.777779f, H = 10;
    EXPECT_FLOAT_EQ(state->keyboardWidth, W);
    EXPECT_FLOAT_EQ(state->keyboardHeight, 0.1263f * W);
    EXPECT_NEAR(keyboard->keyboardContainer->transform()->localPosition.y, 0.198f * H, 1e-5f);
    EXPECT_NEAR(keyboard->keyboardTop, 0.198f * H + 0.1263f * W, 1e-5f);
    EXPECT_NEAR(state->animationHeight, H - keyboard->keyboardTop, 1e-5f);
    EXPECT_FLOAT_EQ(state->animationWidth, W);
    EXPECT_FLOAT_EQ(state->animationAspect, W / H);
    // The shaders get the same numbers as `state`. A layout change that updated just one of the
    // two would draw notes against a different edge from the one the scene uses.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_KeyboardTop"), keyboard->keyboardTop);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_AnimationWidth"), W);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_AnimationHeight"), state->animationHeight);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_HorizontalAnimation"), 0);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_AnimLeftBound"), 0);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_AnimRightBound"), W);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_AnimBottomBound"), keyboard->keyboardTop);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_AnimTopBound"), H);
    // The lights stand on the keyboard's top edge.
    EXPECT_NEAR(keyboard->keyboardLights->transform()->localPosition.y, keyboard->keyboardTop, 1e-5f);

    // A smaller keyboard narrows the note area; the sync panel puts the keyboard at 0.45 H.
    state->KeyboardScale = 0.5f;
    // The container's height changes from 0.198 H to 0.45 H although KeyboardPosition stays 0.33,
    // so an open sync panel overrides that setting.
    state->SyncerOpen = true;
    keyboard->SetKeyboardPositionAndScale();
    EXPECT_FLOAT_EQ(state->animationWidth, 0.5f * W);
    // The narrowed area stays centred: half of W is left over, a quarter on either side, which
    // puts the left bound at about 4.44.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_AnimLeftBound"), 0.25f * W);
    EXPECT_NEAR(keyboard->keyboardContainer->transform()->localPosition.y, 0.45f * H, 1e-5f);
    EXPECT_FLOAT_EQ(keyboard->keyboardContainer->transform()->localScale.x, 0.5f);
}

// The order of the cases matters, because an unknown aspect keeps whatever factor the call before
// it left. "fillWindow" first brings the factor to 1, the second "16:9" raises it to 2 again, and
// "4:3" must then still show 2.
TEST_F(KeyboardLayoutTest, AspectSettingsScaleTheKeyboardAndUnknownOnesKeepTheFactor) {
    StartKeyboard();
    state->sceneHeight = 20;
    struct Case {
        const char* aspect;
        float factor;
    };
    // At a scene height of 20 the factor is 20 divided by the reference height of the aspect: 10
    // gives 2, 17.777779 gives 1.125 and 31.605 gives about 0.633.
    for (const Case& c : {Case{"16:9", 2.0f}, Case{"1:1", 20 / 17.777779f}, Case{"9:16", 20 / 31.605f},
                          Case{"fillWindow", 1.0f}, Case{"16:9", 2.0f}, Case{"4:3", 2.0f}}) {
        state->AspectRatio = c.aspect;
        keyboard->SetKeyboardPositionAndScale();
        EXPECT_FLOAT_EQ(keyboard->keyboardSceneScaleFactor, c.factor) << c.aspect;
    }
}

TEST_F(KeyboardLayoutTest, SidewaysEditorTurnsAndMirrorsTheKeyboardBehindALargerMask) {
    StartKeyboard();
    state->MIDIEditingOn = true;
    state->AnimationDirection = "right";
    state->sceneWidth = 17.777779f;
    state->sceneHeight = 10;
    keyboard->SetKeyboardPositionAndScale();
    Transform* c = keyboard->keyboardContainer->transform();
    EXPECT_NEAR(c->localEulerAngles().z, 270, 1e-3f);
    // The negative x scale is the mirroring. The size is checked apart from the sign, through
    // fabs, a few lines below.
    EXPECT_LT(c->localScale.x, 0);
    // Turned sideways, the keyboard's length has to fit the height above keyboardTop, so the scale
    // is that height divided by the keyboard's unscaled width.
    const float h = 10 - keyboard->keyboardTop;
    EXPECT_NEAR(std::fabs(c->localScale.x), h / state->keyboardWidth, 1e-5f);
    ASSERT_TRUE(keyboard->KeyboardMask->activeSelf());
    const Vector3 mask = keyboard->KeyboardMask->transform()->localScale;
    // The mask is 0.5 percent larger than the turned keyboard in both directions. Its short side
    // uses 0.1263, the same ratio of height to width as in the normal layout.
    EXPECT_NEAR(mask.x, h * 1.005f, 1e-5f);
    EXPECT_NEAR(mask.y, h * 0.1263f * 1.005f, 1e-5f);
    EXPECT_EQ(keyboard->KeyboardMaskRenderer->sharedMaterial()->renderQueue(), 3004);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_HorizontalAnimation"), 1);
    EXPECT_FLOAT_EQ(state->animationWidth, 17.777779f);

    // Back to the normal layout: no turn, no mask.
    state->MIDIEditingOn = false;
    keyboard->SetKeyboardPositionAndScale();
    EXPECT_NEAR(c->localEulerAngles().z, 0, 1e-3f);
    EXPECT_FALSE(keyboard->KeyboardMask->activeSelf());
}

// KeyboardOn is still false at the second call, so the editor flag alone brings the keyboard back.
TEST_F(KeyboardLayoutTest, ToggleKeyboardShowsTheKeyboardInTheEditorEvenWhenSwitchedOff) {
    StartKeyboard();
    state->KeyboardOn = false;
    keyboard->ToggleKeyboard();
    EXPECT_FALSE(keyboard->keyboard2D->activeSelf());
    state->MIDIEditingOn = true;
    keyboard->ToggleKeyboard();
    EXPECT_TRUE(keyboard->keyboard2D->activeSelf());
}

// The opacity setting reaches a white base as a grey level, here 0.4 in the red channel, and
// leaves a black base at 1. The colour is read from each renderer's property block.
TEST_F(KeyboardLayoutTest, BaseColoursAreGreyForWhiteKeysAndFullForBlackKeys) {
    StartKeyboard();
    state->KeyboardBaseOpacity = 0.4f;
    keyboard->SetKeyboardBaseColor();
    MaterialPropertyBlock block;
    keyboard->pianoKeyBaseSpriteRenderers[0]->GetPropertyBlock(block);  // A0, white
    EXPECT_FLOAT_EQ(block.GetColor("_BaseColor").r, 0.4f);
    keyboard->pianoKeyBaseSpriteRenderers[1]->GetPropertyBlock(block);  // A sharp 0, black
    EXPECT_FLOAT_EQ(block.GetColor("_BaseColor").r, 1.0f);
}

// The method is handed the key alone, yet the base with the same child index must take the same
// pose. The pairs are created together so that their indices match.
TEST_F(KeyboardLayoutTest, PressedAndReleasedKeyPosesFollowTheTable) {
    StartKeyboard();
    // Two stand-in 3D keys and their bases: A0 (white) and A sharp 0 (black).
    for (int i = 0; i < 2; ++i) {
        GameObject::Create("key", keyboard->keys->transform());
        GameObject::Create("base", keyboard->keysBase->transform());
    }
    struct Case {
        int index;
        bool pressed;
        float rx, py, pz, sz;
    };
    // The pressed poses come first, so the last two rows show a key returning from a pressed pose
    // and not merely staying at rest.
    for (const Case& c : {Case{0, true, 8, -0.049f, -0.251f, 2.49f}, Case{1, true, 21, 0.19f, -0.436f, 1.16f},
                          Case{0, false, 0, 0.015682f, -0.2497671f, 2.506266f},
                          Case{1, false, 0, 0.253137f, -0.4564f, 1.0737f}}) {
        GameObject* key = keyboard->keys->transform()->GetChild(c.index)->gameObject();
        keyboard->SetKeyboardNoteRotation(key, c.pressed);
        for (Transform* t : {key->transform(), keyboard->keysBase->transform()->GetChild(c.index)}) {
            EXPECT_NEAR(t->localEulerAngles().x, c.rx, 1e-3f) << c.index << " " << c.pressed;
            EXPECT_FLOAT_EQ(t->localPosition.y, c.py);
            EXPECT_FLOAT_EQ(t->localPosition.z, c.pz);
            EXPECT_FLOAT_EQ(t->localScale.z, c.sz);
        }
    }
}

// UpdateKeyPosition has to be repeatable: run on keys already in place, it must not shift them.
TEST_F(KeyboardLayoutTest, BasesComeBackAfterASeekAndKeysKeepTheirPlaces) {
    StartKeyboard();
    keyboard->TogglePianoKeyBaseOnOff(10, false);
    EXPECT_FALSE(keyboard->pianoKeysBaseList[10]->activeSelf());
    keyboard->ResetBaseKeyboard();
    EXPECT_TRUE(keyboard->pianoKeysBaseList[10]->activeSelf());
    const Vector3 before = keyboard->pianoKeysList[50]->transform()->localPosition;
    keyboard->UpdateKeyPosition();
    EXPECT_FLOAT_EQ(keyboard->pianoKeysList[50]->transform()->localPosition.x, before.x);
    EXPECT_FLOAT_EQ(keyboard->pianoKeysList[50]->transform()->localPosition.y, before.y);
}

}  // namespace

namespace {

// Runs of at least `minWidth` pixels along image row `row` whose brightness is above (or, with
// dark, below) the threshold.
int CountRuns(const Image& img, int row, float threshold, bool dark, int minWidth) {
    // The loop goes one step past the last column. There `in` stays false, which closes a run
    // touching the right edge; without that step the run would be lost.
    int runs = 0, length = 0;
    for (int x = 0; x <= img.width; ++x) {
        bool in = false;
        if (x < img.width) {
            // Only the red channel is read, as the measure of brightness.
            const float v = img.At(x, row)[0] / 255.0f;
            in = dark ? v < threshold : v > threshold;
        }
        if (in) {
            ++length;
        } else {
            // Shorter runs are dropped, so thin dark gaps between white keys do not count as black
            // keys.
            if (length >= minWidth) ++runs;
            length = 0;
        }
    }
    return runs;
}

class KeyboardPictureTest : public KeyboardScene {
  protected:
    // ReadPixels returns an Image of its own, so a test can keep one frame and compare it with a
    // later one.
    Image Render() {
        camera->Render();
        return camera->targetTexture->ReadPixels();
    }
    // Image row of scene height y (the view shows 0..10).
    static int Row(float y) { return static_cast<int>((10 - y) / 10 * kHeight); }
    // An orthographic size of 5 is half the view height, so a camera at y = 5 sees 0 to 10. Row
    // depends on exactly this range: y = 5 gives row 500 of 1000.
    void MakeCamera() {
        auto go = GameObject::Create("Main Camera");
        go->transform()->localPosition = {0, 5, -10};
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 5;
        camera->backgroundColor = Color(0, 0, 0, 1);
        camera->targetTexture = RenderTexture::Create(kWidth, kHeight);
    }
    static constexpr int kWidth = 1778, kHeight = 1000;
    Handle<Camera> camera;
};

// The scene size is set before StartKeyboard, because the keyboard is laid out during start-up and
// the camera's view is fixed to the same size.
TEST_F(KeyboardPictureTest, KeyboardShowsFiftyTwoWhiteAndThirtySixBlackKeysAndALitKeyIsBrighter) {
    state->sceneWidth = 17.777779f;
    state->sceneHeight = 10;
    StartKeyboard();
    MakeCamera();
    const float bottom = keyboard->keyboardContainer->transform()->localPosition.y;
    const float top = keyboard->keyboardTop;
    Image img = Render();
    // A fifth of the way up, the row crosses white keys alone. Four fifths up it crosses the black
    // keys too, so dark runs are counted there.
    const int whiteRow = Row(bottom + 0.2f * (top - bottom));
    const int blackRow = Row(bottom + 0.8f * (top - bottom));
    EXPECT_EQ(CountRuns(img, whiteRow, 0.35f, false, 10), 52);
    EXPECT_EQ(CountRuns(img, blackRow, 0.2f, true, 8), 36);

    // Middle C (key index 39) lit in white: brighter than its grey base and than its neighbour.
    const int k = 39;
    keyboard->SetPianoKeyColor(keyboard->pianoKeysList[k].Get(), Color(1, 1, 1, 1), 1, k, false);
    Image lit = Render();
    int brighter = 0;
    for (int c = 0; c < kWidth; ++c)
        if (lit.At(c, whiteRow)[0] > img.At(c, whiteRow)[0] + 40) ++brighter;
    // 1778 columns over 52 white keys make about 34 per key, so the bounds 20 and 50 admit one key
    // and rule out two.
    EXPECT_GT(brighter, 20) << "the lit key covers about a white key's width";
    EXPECT_LT(brighter, 50) << "only that key is lit";
}

}  // namespace
