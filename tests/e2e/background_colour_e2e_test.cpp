// The background behind the notes takes the colour the user gives it, with no background picture
// assigned: the visual tab's background type and the background panel's colour switch, paused and
// playing, seen on the drawn frame.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/SettingsVisual.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

class BackgroundColourJourney : public SceneHarness {
  protected:
    void ClickSegment(const std::string& control, int index) {
        GameObject* go = ShownInView(control);
        ASSERT_NE(go, nullptr) << "no shown control " << control;
        auto segmented = go->GetComponent<SegmentedControl>();
        ASSERT_TRUE(segmented);
        Click(segmented->segments.at(size_t(index))->gameObject());
        Frame();
    }
    // The colour of the scene at the window's right edge above the keyboard, where no note of the
    // piece's start falls.
    Color SceneColour(const std::string& shot) {
        const Image frame = KeepShot(ReadFrame(), shot);
        const uint8_t* p = frame.At(frame.width - 20, frame.height / 2);
        return Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1);
    }
};

void ExpectNear(Color seen, Color want, const std::string& what) {
    EXPECT_NEAR(seen.r, want.r, 0.06f) << what;
    EXPECT_NEAR(seen.g, want.g, 0.06f) << what;
    EXPECT_NEAR(seen.b, want.b, 0.06f) << what;
}
bool Black(Color c) { return c.r + c.g + c.b < 0.03f; }

// With no background picture assigned, every way to colour the background shows on the drawn
// frame, paused and playing, and "Black" and the colour switch take it away again.
TEST_F(BackgroundColourJourney, TheBackgroundTypeAndTheColourSwitchColourTheDrawnScene) {
    StartProgram();
    ASSERT_TRUE(scene->BackgroundFile.empty()) << "no background picture: the colour alone shows";
    ASSERT_FALSE(scene->BackgroundColorOn);
    const Color blue(0.1f, 0.3f, 0.6f, 1);
    scene->BackgroundColor = blue;
    ExpectNear(SceneColour("background-off"), Color(0, 0, 0, 1), "the colour is off: black");

    // The visual tab's background type.
    ClickShown("VisualSettingsButton");
    ASSERT_TRUE(UIManager::Instance->SettingsVisual);
    ClickSegment("BackgroundTypeControl", 1);  // "Single Color"
    ExpectNear(SceneColour("background-single"), blue, "Single Color, paused");
    Click(UIManager::Instance->SettingsPanelClass->PlayButton->gameObject());
    RunFor(1.0);
    ASSERT_TRUE(scene->playing);
    ExpectNear(SceneColour("background-single-playing"), blue, "Single Color, playing");
    ClickSegment("BackgroundTypeControl", 0);  // "Black"
    EXPECT_TRUE(Black(SceneColour("background-black"))) << "Black";
    ClickSegment("BackgroundTypeControl", 2);  // "Dynamic"
    RunFor(1.0);
    EXPECT_FALSE(Black(SceneColour("background-dynamic"))) << "Dynamic, playing";
    Click(UIManager::Instance->SettingsPanelClass->PlayButton->gameObject());  // pause
    Frame(2);
    ASSERT_FALSE(scene->playing);

    // The background panel's "Color On" switch, paused.
    ClickSegment("BackgroundTypeControl", 0);
    ClickShown("BackgroundSettingsButton");
    GameObject* colourOn = ShownInView("Background Color On Switch");
    ASSERT_NE(colourOn, nullptr) << "the background panel shows its colour switch";
    Handle<Switch> sw = colourOn->GetComponent<SwitchControl>()->SwitchComponent;
    ASSERT_FALSE(sw->isOn());
    Click(sw->gameObject());
    Frame(2);
    EXPECT_TRUE(scene->BackgroundColorOn);
    ExpectNear(SceneColour("background-colour-on"), blue, "Color On");
    Click(sw->gameObject());
    Frame(2);
    EXPECT_TRUE(Black(SceneColour("background-colour-off"))) << "Color On switched off";
}

}  // namespace
