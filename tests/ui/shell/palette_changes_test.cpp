// Whole-palette colour changes and the colour panel's pitch names.

#include <gtest/gtest.h>

#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "ui/settings_panels/SettingsColor.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteColorMath.h"

namespace {

// Runs palette-wide operations of the UIManager and reads the outcome back from the
// SceneSingleton, the state both sides share. A test first fills the colours, pieces or key there,
// then calls the UIManager and compares hue, saturation and value with small tolerances, because a
// trip through RGB loses a little precision. Engine::Reset before and after a test keeps objects
// of one test from reaching the next.
class PaletteChangesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        state->SetEnabled(false);
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
    }
    void TearDown() override { Engine::Reset(); }
    static float Hue(Color c) { return notecolor::ToHSV(c).h; }

    Handle<SceneSingleton> state;
    Handle<UIManager> ui;
};

TEST_F(PaletteChangesTest, BalancingWaitsForAPieceThenBalancesEveryPitchColour) {
    state->PitchColors.assign(13, Color::HSVToRGB(250.0f / 360, 0.3f, 0.4f));
    // An empty piece list is the guard under test: BalanceColors must return without touching a
    // colour, so the comparison below is exact.
    state->piecesList.clear();
    ui->BalanceColors();
    EXPECT_EQ(state->PitchColors[0], Color::HSVToRGB(250.0f / 360, 0.3f, 0.4f)) << "no piece, no change";
    // One default-built piece is enough to let the balancing run.
    state->piecesList.emplace_back();
    ui->BalanceColors();
    // Saturation goes from 0.3 to 0.85 and value from 0.4 to 0.98 in all thirteen entries.
    for (const Color& c : state->PitchColors) {
        const notecolor::HSV x = notecolor::ToHSV(c);
        EXPECT_NEAR(x.s, 0.85f, 1e-4f);
        EXPECT_NEAR(x.v, 0.98f, 1e-4f) << "a blue is raised";
    }
}

TEST_F(PaletteChangesTest, ANewKeyColourTurnsEveryPitchColourByTheSameHueAndWraps) {
    // The turn is the new hue minus the old one, 0.7 - 0.5 = 0.2, so this colour must be set
    // before the call.
    state->KeyColor = Color::HSVToRGB(0.5f, 1, 1);
    state->PitchColors = {Color::HSVToRGB(0.9f, 0.5f, 0.6f), Color(Color::HSVToRGB(0.1f, 1, 1).r,
                                                                 Color::HSVToRGB(0.1f, 1, 1).g,
                                                                 Color::HSVToRGB(0.1f, 1, 1).b, 0.2f)};
    ui->SetColorsByHueDiff(Color::HSVToRGB(0.7f, 1, 1));
    EXPECT_NEAR(Hue(state->KeyColor), 0.7f, 1e-4f);
    EXPECT_NEAR(Hue(state->PitchColors[0]), 0.1f, 1e-4f) << "0.9 + 0.2 wraps to 0.1";
    EXPECT_NEAR(notecolor::ToHSV(state->PitchColors[0]).s, 0.5f, 1e-4f);
    EXPECT_NEAR(notecolor::ToHSV(state->PitchColors[0]).v, 0.6f, 1e-4f);
    EXPECT_NEAR(Hue(state->PitchColors[1]), 0.3f, 1e-4f);
    EXPECT_EQ(state->PitchColors[1].a, 1) << "alpha becomes 1";
}

TEST_F(PaletteChangesTest, TheColourPanelShowsThePitchNamesOfTheKey) {
    Handle<SettingsColor> panel = GameObject::Create("SettingsColor")->AddComponent<SettingsColor>();
    // The panel is built bare, so its labels are supplied by hand before UpdateKey writes to them.
    for (size_t i = 0; i < panel->ColorPreviewLabels.size(); ++i)
        panel->ColorPreviewLabels[i] = GameObject::Create("ColorPreviewLabel" + std::to_string(i + 1))->AddComponent<Label>();
    state->Key = "G♭";
    state->KeyQuality = "minor";
    ui->SettingsColor = panel;
    ui->UpdateKey();
    // Labels count semitones up from A: 0 is A, 5 is D and 8 is F. G♭ minor spells its third and
    // sixth with double flats, hence B♭♭ and E♭♭.
    EXPECT_EQ(panel->ColorPreviewLabels[0]->text, "B♭♭");
    EXPECT_EQ(panel->ColorPreviewLabels[5]->text, "E♭♭");
    EXPECT_EQ(panel->ColorPreviewLabels[8]->text, "F");
}

}  // namespace
