// The gradient editor's keys as the colour tab draws them: every key inside the visible strip at
// its point, the end keys whole, and none over the location row below the strip.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/GradientPicker.h"
#include "ui/settings_panels/tabs/SettingsColor.h"

namespace {

class GradientKeysJourney : public SceneHarness {
  protected:
    void OpenGradientPanel() {
        ClickShown("ColorButton", 3);
        ASSERT_TRUE(UIManager::Instance->SettingsColor);
        tab = UIManager::Instance->SettingsColor;
        Click(tab->ColorModeControl->segments.at(3)->gameObject());
        Frame(3);
        ASSERT_EQ(scene->ColorMode, "gradient");
    }
    // The number of gradient colours, set with the panel's slider as a user drags it.
    void SetColours(int n) {
        Slider& slider = *tab->NumberOfGradientColorsSlider;
        ScrollIntoView(*slider.gameObject());
        Canvas::ForceUpdateCanvases();
        const Rect track = GetRect(slider.gameObject())->WorldRect();
        const Rect handle = slider.handleRect->WorldRect();
        const Vector2 from{handle.x + handle.width / 2, handle.y + handle.height / 2};
        const float fraction = float(n - 2) / 6.0f;
        Drag(from, {track.x + 8 + (track.width - 16) * fraction, from.y}, 6);
        Frame(3);
        ASSERT_EQ(scene->NumberOfGradientColors, n);
    }
    Handle<SettingsColor> tab;
};

// The frame of a key: its swatch's frame image as drawn.
Rect KeyFrame(Slider& key) {
    Transform* frame = key.handleRect->transform()->Find("Frame");
    return GetRect(frame->gameObject())->WorldRect();
}

TEST_F(GradientKeysJourney, EveryKeyStandsWholeInsideTheStripAtItsPoint) {
    StartProgram();
    OpenGradientPanel();
    GradientPicker& editor = *tab->gradientPickerComponent;
    for (int n : {2, 5, 8}) {
        SCOPED_TRACE(std::to_string(n) + " colours");
        SetColours(n);
        ScrollIntoView(*editor.gameObject());
        Frame(2);
        const Image frame = KeepShot(ReadFrame(), "gradient-keys-" + std::to_string(n));
        ASSERT_EQ(editor.colorKeyObjects.size(), size_t(n));
        const Rect strip = GetRect(editor.gameObject())->WorldRect();
        const Rect location = GetRect(FindShown("GradientPickerInputs"))->WorldRect();
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE("key " + std::to_string(i));
            Slider& key = *editor.colorKeyObjects[size_t(i)];
            const Rect r = KeyFrame(key);
            const float centre = r.x + r.width / 2;
            EXPECT_GE(r.x, strip.x - 0.5f) << "the key's left edge in the strip";
            EXPECT_LE(r.xMax(), strip.xMax() + 0.5f) << "the key's right edge in the strip";
            const float point = scene->GradientPoints[size_t(i)];
            EXPECT_NEAR(centre, strip.x + r.width / 2 + point * (strip.width - r.width), 1.5f)
                << "point " << point;
            EXPECT_GE(r.y, location.yMax() - 0.5f) << "above the location row";
            // Drawn there: the key's swatch colour at its centre.
            const uint8_t* p = frame.At(int(centre), frame.height - 1 - int(r.y + r.height / 2));
            const Color want = scene->GradientColors[size_t(i)];
            EXPECT_NEAR(p[0] / 255.f, want.r, 0.12f);
            EXPECT_NEAR(p[1] / 255.f, want.g, 0.12f);
            EXPECT_NEAR(p[2] / 255.f, want.b, 0.12f);
        }
        // A click on the key at the right end selects it and leaves it where it stands.
        const int last = n - 1;
        const float point = scene->GradientPoints[size_t(last)];
        const Rect r = KeyFrame(*editor.colorKeyObjects[size_t(last)]);
        ClickAt({r.x + r.width / 2, r.y + r.height / 2});
        Frame(2);
        EXPECT_EQ(editor.selectedColorKey, last);
        EXPECT_FLOAT_EQ(scene->GradientPoints[size_t(last)], point) << "a click does not move the key";
    }
}

}  // namespace
