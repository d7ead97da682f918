/*
 * Opens settings panels from definition tables, lets the engine run frames until their rows exist,
 * and then compares the row objects, the stored settings and the layout heights. A panel holds
 * groups and the groups hold the rows, so counts and lookups go through both levels. Rows are
 * found by object name, which need not match the visible label. Presses on the rows' components
 * change the shared settings object, and the tests read the effect from that object and from other
 * rows of the same panel. When one panel follows another, the first is closed and a frame is run
 * before the next opens.
 */
#include <cmath>

#include "panels_fixture.h"
#include "platform/render/sprite.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"
#include "ui/settings_panels/dynamic/SimpleRows.h"
#include "ui/settings_panels/dynamic/SliderControl.h"

namespace {

using D = SettingsPanelDefinitions;

class PanelBuilderTest : public PanelsTest {};

TEST_F(PanelBuilderTest, PanelBuildsTitleGroupsAndOneRowPerEntryWhenItFirstRuns) {
    // The creation call is used directly because the fixture's Open runs two frames, after which
    // the empty state before the first build could no longer be seen. The panel object, its
    // registration in ui and its parent exist already at this point; the title and rows are
    // checked after the frames.
    Handle<DynamicSettingsPanelClass> panel =
        DynamicPanelOpeners::CreateDynamicSettingsPanel(D::NoteSettings2DTable(), "NoteSettingsDynamic");
    EXPECT_TRUE(panel->ControlObjects.empty());  // nothing is built before the panel first runs
    EXPECT_EQ(ui->DynamicSettingsPanelClass.Get(), panel.Get());
    EXPECT_EQ(ui->DynamicSettingsPanel->name, "NoteSettingsDynamic");
    EXPECT_EQ(ui->DynamicSettingsPanel->transform()->parent(), ui->SettingsCanvas->transform());
    Frames(2);
    EXPECT_EQ(panel->SettingsTitleText->text, "Note Settings");
    ASSERT_EQ(panel->ControlObjects.size(), 7u);
    // The panel's own ControlObjects are its 7 groups, so the 29 rows are the sum of the groups'
    // lists.
    size_t rows = 0;
    for (auto& g : panel->ControlObjects) {
        auto group = g->GetComponent<DynamicUIGroupPanel>();
        EXPECT_EQ(group->DynamicSettingsPanelClass.Get(), panel.Get());
        rows += group->ControlObjects.size();
    }
    EXPECT_EQ(rows, 29u);

    // Object name, label and setting name differ here: "Note Size Slider" is labelled "Note Width"
    // and is bound to "NoteSize". Changing the label does not affect the lookup.
    auto& size = Row<SliderControl>(*panel, "Note Size Slider");
    EXPECT_EQ(size.LabelText->text, "Note Width");
    EXPECT_EQ(size.VariableName, "NoteSize");
    EXPECT_FLOAT_EQ(size.min, 0);
    EXPECT_FLOAT_EQ(size.max, 2);
    EXPECT_FLOAT_EQ(size.SliderComponent->maxValue(), 2);
    EXPECT_EQ(size.desktopSettingsPanel.Get(), panel.Get());

    auto& style = Row<DynamicSegmentedControl>(*panel, "Note Style Segmented");
    EXPECT_EQ(style.VariableName, "NoteStyle");
    ASSERT_EQ(style.SegmentValues.size(), 4u);
    // std::get throws if the variant holds another alternative, so this also fails when the value
    // was stored as something other than a string.
    EXPECT_EQ(std::get<std::string>(style.SegmentValues[2]), "clearCircle");
    SegmentedControl& control = *style.SegmentedControlComponent;
    EXPECT_EQ(control.numberOfSegments, 4);
    // Both optionals are asserted first because the loop dereferences them. The title list exists
    // even for a control made of pictures; it is its entries that are empty.
    ASSERT_TRUE(control.segmentTitles);
    ASSERT_TRUE(control.segmentImages);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE((*control.segmentTitles)[i]) << i;  // pictures, no titles
        EXPECT_TRUE((*control.segmentImages)[i]) << i;
    }
    EXPECT_EQ((*control.segmentImages)[0]->name, "Icons/pianoRollNote");
    auto& dims = Row<DynamicSegmentedControl>(*panel, "Note Dimensions Segmented");
    // Comparing against an optional makes an empty title a plain test failure instead of a
    // dereference of nothing.
    EXPECT_EQ((*dims.SegmentedControlComponent->segmentTitles)[1], std::optional<std::string>("3D"));

    auto& lighting = Row<LightingButtonControl>(*panel, "Note Lighting Lighting Button");
    EXPECT_EQ(lighting.LabelText->text, "Note Lighting");
    EXPECT_EQ(lighting.VariableName, "NoteLighting");
    // The row carries the name of the panel it sits in; the lighting panel opened from it is named
    // after that, as the lighting test below checks.
    EXPECT_EQ(lighting.ParentSettingsName, "NoteSettingsDynamic");
    EXPECT_EQ(lighting.ButtonText->text, "Adjust Lighting");
}

TEST_F(PanelBuilderTest, SliderEntriesAreReadByTheirLength) {
    auto& particles = Open(D::ParticleTable(), "ParticleSettingsDynamic");
    auto& size = Row<SliderControl>(particles, "Particle Size Slider");
    EXPECT_EQ(size.LabelText->text, "Particle Size");
    EXPECT_FLOAT_EQ(size.min, 0);
    EXPECT_FLOAT_EQ(size.max, 2);
    auto& octaves = Row<SliderControl>(particles, "Turbulence Octaves Slider");
    // Whole numbers show up in two places, the slider's step and the content type of the input
    // field. The size slider of the same panel is checked afterwards to show that the flag belongs
    // to the row and not to the panel.
    EXPECT_TRUE(octaves.SliderComponent->wholeNumbers());
    EXPECT_EQ(octaves.InputFieldComponent->contentType, InputField::ContentType::IntegerNumber);
    EXPECT_FALSE(size.SliderComponent->wholeNumbers());
    auto& text = Row<TextControl>(particles, "Text");
    EXPECT_EQ(text.Text->text, "Rays May Cause Realtime Lag");
    // SetControls must leave a fixed text row as it was built, so the same string is expected
    // before and after the call.
    particles.SetControls();
    EXPECT_EQ(text.Text->text, "Rays May Cause Realtime Lag");

    DynamicPanelOpeners::CloseDynamicSettingsAction();
    Frames(1);
    auto& keyboard = Open(D::KeyboardTable(), "KeyboardSettingsDynamic");
    auto& scale = Row<SliderControl>(keyboard, "KeyboardScale Slider");
    EXPECT_EQ(scale.LabelText->text, "Scale");
    EXPECT_EQ(scale.VariableName, "KeyboardScale");
    // With Multiply100 the slider works in hundredths of the setting: its end of 300 corresponds
    // to a stored scale of 3.
    EXPECT_TRUE(scale.Multiply100);
    EXPECT_FLOAT_EQ(scale.SliderComponent->maxValue(), 300);
}

TEST_F(PanelBuilderTest, PresetRowsMakeOneNamedButtonPerPresetAndApplyTheClickedOne) {
    // The scale is stored before the panel opens so that the slider row has a known value to show:
    // 1.21 * 100 = 121.
    state->KeyboardScale = 1.21f;
    auto& keyboard = Open(D::KeyboardTable(), "KeyboardSettingsDynamic");
    auto& presets = Row<PresetButtonControl>(keyboard, "Keyboard Presets Preset Button");
    EXPECT_EQ(presets.LabelText->text, "Keyboard Presets");
    EXPECT_EQ(presets.VariableName, "KeyboardPresets");
    Transform* buttons = presets.HorizontalLayoutPanel->transform();
    ASSERT_EQ(buttons->childCount(), 6);
    const char* names[] = {"49", "54", "61", "73", "76", "88"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(buttons->GetChild(i)->gameObject()->name, names[i]);
        // The visible text sits on the button's first child, while the button object itself
        // carries the preset's name.
        EXPECT_EQ(buttons->GetChild(i)->GetChild(0)->gameObject()->GetComponent<Label>()->text, names[i]);
    }
    auto& scale = Row<SliderControl>(keyboard, "KeyboardScale Slider");
    EXPECT_FLOAT_EQ(scale.SliderComponent->value(), 121);
    // One press writes several settings. The position is derived from the new scale: (1.795 - 1) *
    // -0.37 + 0.33 is about 0.0359.
    buttons->GetChild(0)->gameObject()->GetComponent<Button>()->Press();  // 49 keys
    EXPECT_FLOAT_EQ(state->KeyboardScale, 1.795f);
    EXPECT_FLOAT_EQ(state->KeyboardHorizontalOffset, 0.086f);
    EXPECT_NEAR(state->KeyboardPosition, (1.795f - 1) * -0.37f + 0.33f, 1e-6);
    EXPECT_NEAR(scale.SliderComponent->value(), 179.5f, 1e-3);  // the rows follow the preset

    DynamicPanelOpeners::CloseDynamicSettingsAction();
    Frames(1);
    state->LightsAboveVideo = true;
    auto& lights = Open(D::LightTable(), "LightSettingsDynamic");
    // This row is held across both presses, so its selected segment must follow the settings
    // without the panel being reopened: true shows as segment 1, false as segment 0.
    auto& above = Row<DynamicSegmentedControl>(lights, "Lights Above Video Segmented");
    EXPECT_EQ(above.SegmentedControlComponent->selectedSegment, 1);
    Transform* lightButtons = Row<PresetButtonControl>(lights, "Light Presets Preset Button").HorizontalLayoutPanel->transform();
    ASSERT_EQ(lightButtons->childCount(), 2);
    EXPECT_EQ(lightButtons->GetChild(1)->gameObject()->name, "Artificial Shadows");
    lightButtons->GetChild(1)->gameObject()->GetComponent<Button>()->Press();
    EXPECT_FALSE(state->LightsAboveVideo);
    EXPECT_TRUE(state->ArtificialShadowsOn);
    EXPECT_EQ(above.SegmentedControlComponent->selectedSegment, 0);
    // Pressing the other preset turns both values round again, which shows that each preset writes
    // both settings and not just the one it switches on.
    lightButtons->GetChild(0)->gameObject()->GetComponent<Button>()->Press();
    EXPECT_TRUE(state->LightsAboveVideo);
    EXPECT_FALSE(state->ArtificialShadowsOn);
}

TEST_F(PanelBuilderTest, ColumnHeightIsTheGroupsPlusOneSpacingPerGroupAndCollapsingKeepsTheFullHeight) {
    auto& panel = Open(D::GlowTable(), "GlowSettingsDynamic");
    ASSERT_EQ(panel.ControlObjects.size(), 3u);
    const float spacing = panel.VerticalLayoutPanel->GetComponent<VerticalLayoutGroup>()->spacing;
    // With a spacing of zero the sums below would agree however many gaps were counted, so the
    // test would prove nothing.
    ASSERT_GT(spacing, 0);
    auto group = [&](int i) { return panel.ControlObjects[i]->GetComponent<DynamicUIGroupPanel>(); };
    auto measured = [](const Handle<GameObject>& go) { return DynamicUIGroupPanel::MeasuredHeight(go.Get()); };
    auto column = [&] {
        float sum = 0;
        for (auto& g : panel.ControlObjects) sum += measured(g);
        return sum + 3 * spacing;  // one spacing per group of the table
    };
    // Heights are whole pixels on a scaled canvas; a spacing too many or too few is far more than that.
    const float pixel = 1.5f;
    EXPECT_NEAR(panel.PanelHeight, column(), pixel);
    EXPECT_FLOAT_EQ(panel.VerticalLayoutPanelRT->height(), panel.PanelHeight);

    // The first group holds the master switch alone: no arrow, the row's height.
    EXPECT_FALSE(group(0)->MinimizeButton->activeSelf());
    EXPECT_NEAR(GetRect(panel.ControlObjects[0].Get())->height(), measured(group(0)->ControlObjects[0]), pixel);

    auto bloom = group(2);
    const float rowSpacing = bloom->VerticalLayoutPanel->GetComponent<VerticalLayoutGroup>()->spacing;
    float rows = 0;
    for (auto& r : bloom->ControlObjects) rows += measured(r);
    const float full = bloom->PanelHeight;
    // Inside a group the spacing falls between rows, so n rows have n - 1 gaps. The panel's column
    // differs: its 3 groups count 3 gaps.
    EXPECT_NEAR(full, rows + rowSpacing * (bloom->ControlObjects.size() - 1), pixel);
    EXPECT_FLOAT_EQ(GetRect(bloom->gameObject())->height(), full);
    EXPECT_TRUE(bloom->MinimizeButton->activeSelf());

    // Scrolls to the end opposite to the 1 expected after the collapse, so that check can pass
    // only if collapsing moves the view.
    panel.scrollRect->SetNormalizedPosition({0, 0});
    const float before = panel.PanelHeight;
    bloom->MinimizeButton->GetComponent<Button>()->Press();
    EXPECT_TRUE(bloom->isMinimized);
    const float first = GetRect(bloom->gameObject())->height();
    EXPECT_NEAR(first, measured(bloom->ControlObjects[0]), pixel);
    EXPECT_LT(first, full / 2);
    EXPECT_FLOAT_EQ(bloom->PanelHeight, full);  // the full height is kept while collapsed
    // The panel loses just what the group lost, full minus first. The tolerance is doubled because
    // the rounding of more than one height can add up here.
    EXPECT_NEAR(panel.PanelHeight, before - full + first, 2 * pixel);
    EXPECT_NEAR(bloom->MinimizeButton->transform()->eulerAngles().z, 0, 1e-3);
    EXPECT_FLOAT_EQ(panel.scrollRect->verticalNormalizedPosition(), 1);
    EXPECT_FALSE(group(1)->isMinimized);
    EXPECT_EQ(group(1)->ControlObjects.size(), 5u);

    bloom->MinimizeButton->GetComponent<Button>()->Press();
    EXPECT_FALSE(bloom->isMinimized);
    EXPECT_NEAR(GetRect(bloom->gameObject())->height(), full, pixel);
    EXPECT_NEAR(panel.PanelHeight, before, 2 * pixel);
    // The same angle may be reported as -90 or as 270. Adding 360 and taking the remainder folds
    // both to 270: 270 + 360 = 630, and 630 mod 360 = 270.
    const float z = bloom->MinimizeButton->transform()->eulerAngles().z;
    EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), 270, 1e-3);
}

TEST_F(PanelBuilderTest, LightingRowsOpenTheirLightingPanelsNamedAfterTheParent) {
    // The dimensions are set before opening because the opener picks its table from them.
    state->NoteDimensions = "3D";
    DynamicPanelOpeners::CreateNoteSettingsDynamic();
    Frames(2);
    auto& notes = *ui->DynamicSettingsPanelClass;
    size_t rows = 0;
    for (auto& g : notes.ControlObjects) rows += g->GetComponent<DynamicUIGroupPanel>()->ControlObjects.size();
    EXPECT_EQ(rows, 30u);  // reflection on and the shape "gem" leave out two rows

    // The press replaces the open panel, so the reference to the note panel is not used after it
    // and the new panel is read from ui again.
    Row<LightingButtonControl>(notes, "Note Lighting Lighting Button").ButtonComponent->Press();
    Frames(2);
    ASSERT_TRUE(ui->DynamicSettingsPanel);
    EXPECT_EQ(ui->DynamicSettingsPanel->name, "NoteSettingsDynamicLighting");
    auto& lighting = *ui->DynamicSettingsPanelClass;
    EXPECT_EQ(lighting.SettingsTitleText->text, "Note Lighting Settings");
    rows = 0;
    for (auto& g : lighting.ControlObjects) rows += g->GetComponent<DynamicUIGroupPanel>()->ControlObjects.size();
    EXPECT_EQ(rows, 15u);  // no outline rows for 3D notes but the brightness
    EXPECT_FALSE(GameObject::Find("NoteSettingsDynamic"));

    // A bare control with just the two names filled in. A setting name without a lighting panel
    // must leave the open panel in place.
    LightingButtonControl other;
    other.ParentSettingsName = "NoteSettingsDynamic";
    other.VariableName = "Elsewhere";
    other.ButtonAction();
    Frames(1);
    EXPECT_EQ(ui->DynamicSettingsPanel->name, "NoteSettingsDynamicLighting");
}

}  // namespace
