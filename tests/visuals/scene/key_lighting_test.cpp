/*
 * Checks when a piano key lights, with what colour and alpha, and how its lights follow. Notes
 * reach the keyboard through the hub's NotesOnOffArray: Strike and Release overwrite a key's
 * record with Active cleared, and KeyFrame passes the records on in the order the tests rely on.
 * An inactive record is one the keyboard hasn't taken up yet; handling it sets Active, and a new
 * note on a lit key spends that frame dark. The colour and alpha rules are tested by calling the
 * keyboard's methods directly.
 */
#include <gtest/gtest.h>

#include "keyboard_scene.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"

namespace {

// The keyboard with the media hub's key records.
class KeyLightingTest : public KeyboardScene {
  protected:
    void SetUp() override {
        KeyboardScene::SetUp();
        media = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
        media->InitializeArrays();
        state->MIDIControl = media;
        StartKeyboard();
        state->KeyColor = Color(0.2f, 0.4f, 0.9f, 1);
    }

    // The keyboard's share of the media hub's frame: the key pass, the renaming of keys without a
    // sounding note, then the per-frame pass.
    void KeyFrame() {
        for (int k = 0; k < 88; ++k) {
            const KeyNoteState& e = media->NotesOnOffArray[size_t(k)];
            // Sounding keys are passed on every frame. A silent one is passed on just while its
            // record is inactive, which darkens the key and arms the record; after that it is
            // skipped.
            if (static_cast<int>(e.Velocity) >= 1 || !e.Active)
                keyboard->ShowNoteOnKeyboard(k, e.Velocity, e.Track, false);
        }
        // The velocity is cut to a whole number, so a value between 0 and 1 counts as silent,
        // matching the test in the loop above.
        for (int k = 0; k < 88; ++k)
            if (static_cast<int>(media->NotesOnOffArray[size_t(k)].Velocity) == 0)
                keyboard->pianoKeysList[size_t(k)]->name = "off";
        keyboard->UpdateKeyboard();
    }
    // A new note as the note states take it over: only into an armed entry, clearing Active.
    void Strike(int k, float velocity, int track = 0) {
        KeyNoteState& e = media->NotesOnOffArray[size_t(k)];
        e = KeyNoteState{};
        e.Velocity = velocity;
        e.Track = track;
    }
    void Release(int k) { media->NotesOnOffArray[size_t(k)] = KeyNoteState{}; }

    Handle<MIDIControl> media;
};

TEST_F(KeyLightingTest, FrameOrderLightsReStrikesWithAGapAndDarkensAtTheEnd) {
    const int k = 40;
    KeyFrame();  // the first frame arms every fresh entry
    EXPECT_FALSE(Lit(k));
    EXPECT_TRUE(media->NotesOnOffArray[k].Active);

    Strike(k, 100);
    KeyFrame();
    EXPECT_TRUE(Lit(k)) << "a note on a dark key lights it in the same frame";
    EXPECT_EQ(keyboard->pianoKeysList[k]->name, "on");
    EXPECT_FALSE(keyboard->pianoKeysBaseList[k]->activeSelf()) << "the base hides under a lit key";
    KeyFrame();
    EXPECT_TRUE(Lit(k));

    // Strike clears Active while the key is still on, and that pair is what tells a new attack
    // from a held note.
    Strike(k, 90);  // struck again while lit
    KeyFrame();
    EXPECT_FALSE(Lit(k)) << "every new attack shows as one dark frame";
    KeyFrame();
    EXPECT_TRUE(Lit(k));

    Release(k);
    // Release leaves velocity 0 with Active cleared, so this frame still handles the key; the next
    // one finds it armed and skips it.
    KeyFrame();
    EXPECT_FALSE(Lit(k)) << "a note end darkens the key in the same frame";
    KeyFrame();
    EXPECT_FALSE(Lit(k)) << "the armed fresh entry stays dark";
    EXPECT_TRUE(media->NotesOnOffArray[k].Active);
    EXPECT_TRUE(keyboard->pianoKeysBaseList[k]->activeSelf());
}

TEST_F(KeyLightingTest, SustainFadeSetsTheBrightness) {
    state->pianoRollMode = false;
    state->SustainHoldOn = true;
    KeyFrame();
    Strike(10, 127);
    KeyFrame();
    EXPECT_NEAR(KeyColour(10).a, 0.99987f, 1e-5f);
    // Held for a long time the key keeps the minimum brightness.
    media->NotesOnOffArray[10].HeldTime = 1000;
    KeyFrame();
    EXPECT_NEAR(KeyColour(10).a, keyboard->minimumOnAlpha, 1e-5f);

    // Piano roll mode ignores the fade: the long held time is still in the record, yet the key
    // goes back to full alpha.
    state->pianoRollMode = true;
    KeyFrame();
    EXPECT_FLOAT_EQ(KeyColour(10).a, 1);
}

TEST_F(KeyLightingTest, KeyColourAlphaRules) {
    state->KeyboardBaseOpacity = 0.7f;
    GameObject* key = keyboard->pianoKeysList[5].Get();
    keyboard->SetPianoKeyColor(key, Color(1, 0, 0, 0.9f), 0.5f, 5, false);
    EXPECT_FLOAT_EQ(KeyColour(5).a, 0.5f) << "alpha above the base opacity takes the brightness";
    keyboard->SetPianoKeyColor(key, Color(1, 0, 0, 0.6f), 0.5f, 5, false);
    EXPECT_FLOAT_EQ(KeyColour(5).a, 0.6f) << "alpha at or below the base opacity is kept";
    EXPECT_TRUE(key->activeSelf());
    // Brightness 0 overrides the rule for low alpha values: the colour's 0.6 would be kept
    // otherwise. The key object goes inactive and its base shows again.
    keyboard->SetPianoKeyColor(key, Color(1, 0, 0, 0.6f), 0, 5, false);
    EXPECT_FLOAT_EQ(KeyColour(5).a, 0);
    EXPECT_FALSE(key->activeSelf());
    EXPECT_TRUE(keyboard->pianoKeysBaseList[5]->activeSelf());
    state->MIDIEditingOn = true;
    keyboard->SetPianoKeyColor(key, Color(1, 0, 0, 0.3f), 0.2f, 5, false);
    EXPECT_FLOAT_EQ(KeyColour(5).a, 1) << "the editor shows every lit key at full alpha";
    // Out of range does nothing.
    keyboard->SetPianoKeyColor(key, Color(1, 0, 0, 1), 1, 88, false);
    keyboard->ShowNoteOnKeyboard(88, 100, 0, true);
    keyboard->ShowNoteOnKeyboard(-1, 100, 0, true);
}

TEST_F(KeyLightingTest, NoteColourByColourMode) {
    state->PitchColors.assign(12, Color(0, 0, 0, 1));
    state->PitchColors[3] = Color(0, 1, 0, 1);
    state->dynamicColor = Color(0.5f, 0.5f, 0, 1);
    state->GradientColors = {Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
    state->GradientPoints = {0, 1, 1, 1, 1, 1, 1, 1};
    state->NumberOfGradientColors = 2;
    // The keyboard gradient is built from the gradient colours, as the overlay colour step does.
    Handle<UIManager> ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
    ui->SetKeyboardGradient(state->GradientColors);
    struct Case {
        const char* mode;
        const char* direction;
        int key;
        Color expected;
    };
    const Color white(1, 1, 1, 1);
    // Key 15 takes pitch colour 15 % 12 = 3. Across the keyboard key 44 lies at 44 / 88 = 0.5,
    // halfway from red to blue, while the vertical gradient gives the first colour even to key 80.
    // The last three cases fall back to white.
    for (const Case& c :
         {Case{"singleColor", "", 0, state->KeyColor}, Case{"dynamicColor", "", 0, state->dynamicColor},
          Case{"twelveColor", "", 15, Color(0, 1, 0, 1)}, Case{"gradient", "vertical", 80, Color(1, 0, 0, 1)},
          Case{"gradient", "horizontal", 44, Color(0.5f, 0, 0.5f, 1)},
          Case{"gradient", "sideways", 10, white}, Case{"velocity", "", 10, white},
          Case{"unknown", "", 10, white}}) {
        state->ColorMode = c.mode;
        state->GradientDirection = c.direction;
        const Color got = keyboard->GetKeyboardNoteColor(c.key, 0, 100);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.mode << " " << c.direction;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.mode << " " << c.direction;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.mode << " " << c.direction;
    }
    state->MIDIEditingOn = true;
    state->EditorColorMode = "none";
    EXPECT_EQ(keyboard->GetKeyboardNoteColor(3, 0, 100), white);
}

TEST_F(KeyLightingTest, LitKeyDrivesItsLightsAndLightsOffLeavesThemAlone) {
    KeyFrame();
    Strike(30, 100);
    KeyFrame();
    GameObject* light = keyboard->KeyboardLightsList[30]->gameObject();
    EXPECT_TRUE(light->activeSelf());
    EXPECT_TRUE(keyboard->ClassicLightRaysList[30]->gameObject()->activeSelf());
    Release(30);
    KeyFrame();
    KeyFrame();
    EXPECT_FALSE(light->activeSelf()) << "a dark key turns its lights off";

    state->LightsOn = false;
    Strike(31, 100);
    KeyFrame();
    EXPECT_TRUE(Lit(31));
    EXPECT_FALSE(keyboard->KeyboardLightsList[31]->gameObject()->activeSelf());
    // The light and its LightOn flag are switched on by hand over a dark key, because a light that
    // was off to begin with couldn't show whether the keyboard leaves it alone.
    keyboard->KeyboardLightsList[32]->gameObject()->SetActive(true);
    keyboard->LightRayComponentArray[32]->LightOn = true;
    KeyFrame();
    EXPECT_TRUE(keyboard->KeyboardLightsList[32]->gameObject()->activeSelf())
        << "lights off: not turned off either";
}

}  // namespace
