// The keyboard's key and light-ray pictures come from one texture each: the program's frame with
// keys pressed and rays on looks as it does with each picture in a texture of its own, in fewer draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/render.h"
#include "support/scene_harness.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

class KeyboardPicturesTest : public SceneHarness {
  protected:
    // Every key and ray sprite replaced by its lone packaged picture; gives back what it replaced.
    static std::vector<std::pair<SpriteRenderer*, std::shared_ptr<Sprite>>> UseLonePictures() {
        std::vector<std::pair<SpriteRenderer*, std::shared_ptr<Sprite>>> was;
        KeyboardAnimation* k = KeyboardAnimation::Instance.Get();
        for (auto* list : {&k->pianoKeySpriteRenderers, &k->pianoKeyBaseSpriteRenderers, &k->ClassicLightRaysList,
                           &k->ClassicLightRaysCopyList})
            for (auto& r : *list)
                if (r && r->sprite) {
                    was.emplace_back(r.Get(), r->sprite);
                    r->sprite = Sprite::Load(r->sprite->name);
                }
        return was;
    }
    struct Drawn {
        Image image;
        int drawCalls = 0;
    };
    static Drawn Draw() {
        GraphicsDevice::Stats().Reset();
        Drawn d;
        d.image = ReadFrame();
        d.drawCalls = GraphicsDevice::Stats().drawCalls;
        return d;
    }
};

TEST_F(KeyboardPicturesTest, PressedKeysAndRaysLookAsWithLonePicturesInFewerDraws) {
    StartProgram();
    if (scene->UIManager->SettingsPanelOpen) scene->UIManager->CloseSettingsPanel(false);
    Frame(3);
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    ASSERT_TRUE(keyboard);
    ASSERT_EQ(keyboard->pianoKeySpriteRenderers.size(), 88u);
    ASSERT_TRUE(scene->LightRaysOn && scene->LightsOn);

    struct Case {
        const char* name;
        bool above, shadows;
    };
    // Neighbouring keys, whose rays overlap, the end keys with their own ray pictures, and a few apart.
    std::vector<int> pressed;
    for (int k = 20; k < 34; ++k) pressed.push_back(k);
    for (int k : {0, 2, 5, 7, 45, 60, 61, 80, 84, 87}) pressed.push_back(k);

    for (const Case& c : {Case{"rays above the video, plain pictures", true, false},
                          Case{"rays below the video, with key shadows", false, true}}) {
        SCOPED_TRACE(c.name);
        scene->LightsAboveVideo = c.above;
        scene->ArtificialShadowsOn = c.shadows;
        keyboard->SetKeyboardLightsAboveBelowVideo();
        // A piece's notes as the hub shows them, held at this moment.
        keyboard->TurnOffAllLights();
        for (int k : pressed) keyboard->ShowNoteOnKeyboard(k, 100, k % 4, true);
        ASSERT_TRUE(keyboard->KeyShownOn(20) && keyboard->KeyShownOn(87));
        ASSERT_TRUE(keyboard->ClassicLightRaysList[20]->gameObject()->activeSelf());
        const auto texture = keyboard->pianoKeySpriteRenderers[20]->sprite->texture();
        EXPECT_EQ(keyboard->pianoKeySpriteRenderers[21]->sprite->texture(), texture) << "one texture for the keys";
        EXPECT_EQ(keyboard->pianoKeyBaseSpriteRenderers[50]->sprite->texture(), texture);
        EXPECT_EQ(keyboard->ClassicLightRaysList[20]->sprite->texture(),
                  keyboard->ClassicLightRaysList[85]->sprite->texture())
            << "one texture for the rays";

        const Drawn packed = Draw();
        const auto packedSprites = UseLonePictures();
        const Drawn lone = Draw();
        for (const auto& [renderer, sprite] : packedSprites) renderer->sprite = sprite;
        if (const char* dir = std::getenv("KEYBOARD_PICTURES_PNG")) {
            packed.image.SavePNG(std::string(dir) + "/packed-" + (c.above ? "above" : "below") + ".png");
            lone.image.SavePNG(std::string(dir) + "/lone-" + (c.above ? "above" : "below") + ".png");
        }
        ASSERT_EQ(packed.image.pixels.size(), lone.image.pixels.size());
        // Filtering rounds a texel's weights a little differently where its coordinates count from
        // the atlas's corner: a few steps of 255 in a few of the magnified rays' pixels.
        int worst = 0;
        size_t worstAt = 0;
        long differing = 0;
        for (size_t i = 0; i < lone.image.pixels.size(); ++i) {
            const int d = std::abs(int(packed.image.pixels[i]) - int(lone.image.pixels[i]));
            if (d > worst) worst = d, worstAt = i / 4;
            differing += d > 1;
        }
        EXPECT_LE(worst, 4) << "largest channel difference, of 255, at x " << worstAt % size_t(lone.image.width)
                            << " y " << worstAt / size_t(lone.image.width);
        EXPECT_LE(differing, long(lone.image.pixels.size() / 10000)) << "channels more than one step apart";
        EXPECT_LE(packed.drawCalls, lone.drawCalls - 20) << "lone pictures drew in " << lone.drawCalls;
    }
}

}  // namespace
