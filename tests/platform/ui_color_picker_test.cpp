// The colour picker's model, its views under the pointer, and the colour-picker window.
#include "platform/ui/color_picker.h"

#include "platform/ui_fixture.h"

namespace {

class UIColorPickerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        parts = BuildColorPicker(canvas->transform(), "Picker");
        PlaceFixed(GetRect(parts.go.Get()), {0, 0}, {220, 180}, {100, 100});
        // Records each colour the picker announces. The list is not cleared within a test, so the
        // expected sizes are running totals.
        parts.picker->onValueChanged.AddListener([this](Color c) { seen.push_back(c); });
    }
    ColorPickerParts parts;
    std::vector<Color> seen;
};

// The tolerance is far finer than a byte step of about 0.0039, so an alpha of 0.5 and one of
// 128/255 count as different.
void ExpectColor(Color c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-5f);
    EXPECT_NEAR(c.g, g, 1e-5f);
    EXPECT_NEAR(c.b, b, 1e-5f);
    EXPECT_NEAR(c.a, a, 1e-5f);
}

TEST_F(UIColorPickerTest, HoldsHueSaturationLightnessAndAByteOfAlpha) {
    ColorPicker& p = *parts.picker;
    p.SetCurrentColor(Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(p.H(), 0);
    EXPECT_FLOAT_EQ(p.S(), 1);
    EXPECT_FLOAT_EQ(p.L(), 0.5f);
    EXPECT_FLOAT_EQ(p.Alpha(), 1);
    ASSERT_EQ(seen.size(), 1u);

    // Setting the same colour again raises nothing; a silent set raises nothing either.
    p.SetCurrentColor(Color(1, 0, 0, 1));
    p.SetCurrentColorWithoutNotify(Color(0, 0, 1, 0.5f));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(p.Alpha(), 128 / 255.0f);  // 256 steps

    // A hue of 120 degrees on a saturated mid-light colour is pure green, alpha kept.
    p.AssignColor(HSLChannel::H, 120 / 360.0f);
    ExpectColor(p.CurrentColor(), 0, 1, 0, 128 / 255.0f);
    ASSERT_EQ(seen.size(), 2u);
    ExpectColor(seen.back(), 0, 1, 0, 128 / 255.0f);

    // A grey keeps the hue it had, so saturating it again returns to that hue.
    p.SetCurrentColor(Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(p.H(), 120);
    // The grey's lightness is 0.5, so full saturation gives pure green and not a paler or darker
    // one. Its alpha of 1 has replaced the earlier 128/255.
    p.AssignColor(HSLChannel::S, 1);
    ExpectColor(p.CurrentColor(), 0, 1, 0, 1);
}

TEST_F(UIColorPickerTest, ConversionsRoundTrip) {
    // White and black are included because they fix neither hue nor saturation, yet must still
    // convert back exactly.
    const Color colors[] = {{1, 0, 0, 1}, {0.2f, 0.4f, 0.6f, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0.9f, 0.1f, 0.5f, 1}};
    for (Color c : colors) {
        float h, s, l;
        RGBToHSL(c, h, s, l);
        Color back = HSLToRGB(h, s, l);
        ExpectColor(back, c.r, c.g, c.b, 1);
    }
}

TEST_F(UIColorPickerTest, BoxAndBarsFollowThePointer) {
    parts.picker->SetCurrentColorWithoutNotify(Color(1, 0, 0, 1));
    // Brings the layout up to date before the rectangles used as pointer targets are read.
    Canvas::ForceUpdateCanvases();
    Rect box = GetRect(parts.box.Get())->WorldRect();
    // Across the box is saturation and upwards is lightness, so ending half across and three
    // quarters up gives S = 0.5 and L = 0.75.
    es->Drag({box.x + box.width * 0.25f, box.y + box.height * 0.5f}, {box.x + box.width * 0.5f, box.y + box.height * 0.75f});
    EXPECT_NEAR(parts.picker->S(), 0.5f, 1e-4f);
    EXPECT_NEAR(parts.picker->L(), 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(parts.picker->H(), 0);
    // Both the press and the move change the colour, hence more than one report.
    EXPECT_GT(seen.size(), 1u);

    // A click lands on the bar's centre, half of 360 degrees.
    es->Click(parts.hue->gameObject());
    EXPECT_NEAR(parts.picker->H(), 180, 1e-3f);
    Rect alpha = GetRect(parts.alpha.Get())->WorldRect();
    // A press without any drag already sets the value; a quarter of the way along is stored as 64
    // of 255.
    es->PointerDown({alpha.x + alpha.width * 0.25f, alpha.y + 5});
    es->PointerUp({alpha.x + alpha.width * 0.25f, alpha.y + 5});
    EXPECT_FLOAT_EQ(parts.picker->Alpha(), 64 / 255.0f);
}

TEST_F(UIColorPickerTest, WindowOpensWithAColourReportsChangesAndClosesKeepingIt) {
    std::vector<Color> changes;
    auto* w = ColorPickerWindow::Open(canvas->transform(), Color(0, 0, 1, 1), "Key Color",
                                      [&](Color c) { changes.push_back(c); }, false);
    ASSERT_TRUE(ColorPickerWindow::IsOpen());
    EXPECT_EQ(w->title->text, "Key Color");
    // The last argument of Open decides whether the alpha row is shown.
    EXPECT_FALSE(w->alphaRow->activeSelf());
    ExpectColor(w->picker->CurrentColor(), 0, 0, 1, 1);
    EXPECT_TRUE(changes.empty()) << "opening reports nothing";
    w->picker->AssignColor(HSLChannel::L, 0.25f);
    ASSERT_EQ(changes.size(), 1u);
    Color picked = w->picker->CurrentColor();

    es->Click(w->doneButton->gameObject());
    // The window counts as closed as soon as Done is clicked, though its object lives on until the
    // fade ends and Current() turns null.
    EXPECT_FALSE(ColorPickerWindow::IsOpen());
    // Compares the last report and not the number of reports, so closing may repeat the chosen
    // colour but must not revert it.
    ExpectColor(changes.back(), picked.r, picked.g, picked.b, 1);
    for (int i = 0; i < 40; ++i) Engine::RunFrame();
    EXPECT_EQ(ColorPickerWindow::Current(), nullptr) << "gone once faded";

    // A second window replaces the first at once.
    auto* a = ColorPickerWindow::Open(canvas->transform(), Color(1, 1, 1, 1), "A", nullptr, true);
    // The handle tests false once its object is destroyed, which can be asked after the second
    // Open, when the raw pointer may no longer be used. No frame runs in between, so the first
    // window goes without a fade.
    Handle<GameObject> first(a->gameObject());
    auto* b = ColorPickerWindow::Open(canvas->transform(), Color(1, 1, 1, 1), "B", nullptr, true);
    EXPECT_FALSE(first);
    EXPECT_EQ(ColorPickerWindow::Current(), b);
    EXPECT_TRUE(b->alphaRow->activeSelf());
}

}  // namespace
