// Palette previews of colour-scheme rows: vertical bands of the scheme's colours, or a gradient.
#include <vector>

#include "platform/render_test_context.h"
#include "platform/render/texture.h"
#include "shell_fixture.h"
#include "ui/shell/TonelumeCellView.h"

namespace {

// Generates palette previews and judges them by reading pixels back from the texture. Palette
// supplies colours that differ from their neighbours, GeneratePaletteImage turns them into a
// texture, and Bands reduces its bottom row to a list of widths that can be compared with a table.
// The gradient test also watches the UIManager's cache, and the last test sends the same kind of
// data through a real cell by way of SetData.
class PalettePreviewTest : public RenderTestContext {
  protected:
    void SetUp() override {
        Engine::Reset();
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        state->SetEnabled(false);
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
    }
    void TearDown() override { Engine::Reset(); }
    // Widths of the runs of equal colour along the bottom row.
    static std::vector<int> Bands(const Texture& t) {
        // Neighbouring bands of one colour would merge into a single run, so the palette must
        // differ from band to band. The widths add up to the texture's width.
        std::vector<int> out;
        Color last = t.GetPixel(0, 0);
        int run = 0;
        for (int x = 0; x < t.width(); ++x) {
            const Color c = t.GetPixel(x, 0);
            if (!(c == last)) {
                out.push_back(run);
                run = 0;
                last = c;
            }
            ++run;
        }
        // No colour change follows the last run, so it is closed here.
        out.push_back(run);
        return out;
    }
    static std::vector<Color> Palette(int n) {
        std::vector<Color> colors;
        // Hues step by a twelfth of the circle, so up to twelve colours are distinct; a thirteenth
        // would be red again.
        for (int i = 0; i < n; ++i) colors.push_back(Color::HSVToRGB(static_cast<float>(i) / 12.0f, 1, 1));
        return colors;
    }
    Handle<SceneSingleton> state;
    Handle<UIManager> ui;
};

TEST_F(PalettePreviewTest, BandsFollowTheColourMode) {
    // The expected widths match a band index of x * bands / 64 rounded down. With three bands, x =
    // 21 gives 0 and x = 22 gives 1, so the first band is 22 pixels wide and the others 21. In
    // "dividePoint" two bands appear although there are three tracks.
    struct Case {
        int colors;
        const char* mode;
        int tracks, channels;
        const char* trackMode;
        bool random;
        std::vector<int> bands;
    } cases[] = {
        {1, "singleColor", 0, 0, "", false, {64}},
        {12, "twelveColor", 0, 0, "", false, {6, 5, 5, 6, 5, 5, 6, 5, 5, 6, 5, 5}},
        {8, "track", 3, 0, "", false, {22, 21, 21}},
        {8, "track", 3, 0, "dividePoint", false, {32, 32}},
        {8, "track", 0, 2, "", true, {32, 32}},
        {8, "track", 12, 0, "", false, {6, 5, 5, 6, 5, 5, 6, 5, 5, 6, 5, 5}},  // wraps after eight
    };
    for (const Case& c : cases) {
        auto t = TonelumeCellView::GeneratePaletteImage(Palette(c.colors), c.mode, c.tracks, c.channels, 0,
                                                        "", c.trackMode, c.random, {});
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), 64);
        EXPECT_EQ(t->height(), 64);
        // Point filtering keeps the band edges sharp when the small image is scaled.
        EXPECT_EQ(t->filterMode(), FilterMode::Point);
        EXPECT_EQ(Bands(*t), c.bands) << c.mode << " " << c.tracks;
        EXPECT_EQ(t->GetPixel(3, 63), t->GetPixel(3, 0)) << "whole columns";
    }
    // Widths alone don't tell which colour a band has. Pixel 43 is the first of band 8 (43 * 12 /
    // 64 = 8.06), and with eight colours index 8 wraps to 0.
    auto wrapped = TonelumeCellView::GeneratePaletteImage(Palette(8), "track", 12, 0, 0, "", "", false, {});
    EXPECT_EQ(wrapped->GetPixel(0, 0), wrapped->GetPixel(43, 0)) << "track 8 shows colour 0";
}

TEST_F(PalettePreviewTest, GradientPreviewIsASquareAlongItsDirectionAndLeavesTheSceneAlone) {
    const std::vector<Color> colors{{1, 0, 0, 1}, {0, 0, 1, 1}};
    // Kept for the comparison after the preview, which must not replace the gradient the scene
    // uses.
    const auto cacheBefore = ui->gradientColorsCache;
    auto t =
        TonelumeCellView::GeneratePaletteImage(colors, "gradient", 0, 0, 2, "horizontal", "", false, {0, 1});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 130);
    EXPECT_EQ(t->height(), 130);
    // The limits of 0.95 leave room for blending at the red and blue ends.
    EXPECT_GT(t->GetPixel(0, 60).r, 0.95f);
    EXPECT_GT(t->GetPixel(129, 60).b, 0.95f);
    // A horizontal gradient has no change along a column.
    EXPECT_EQ(t->GetPixel(64, 0), t->GetPixel(64, 129));
    EXPECT_EQ(ui->gradientColorsCache, cacheBefore);
    // The two refusals are tested apart: first no colours but a 2, then two colours but a 0 in
    // that same position. Both give no texture.
    EXPECT_FALSE(ui->GenerateGradient({}, TextureWrapMode::Clamp, FilterMode::Point, false, false, 128, true,
                                      2, "", {}));
    EXPECT_FALSE(ui->GenerateGradient(colors, TextureWrapMode::Clamp, FilterMode::Point, false, false, 128,
                                      true, 0, "", {}));
}

TEST_F(PalettePreviewTest, PaletteCellShowsThePreviewOfItsRow) {
    UIScreen::SetOverride(800, 600);
    auto go = Instantiate("UI/TonelumeCellViewPalette");
    auto* cell = go->GetComponent<TonelumeCellView>().Get();
    ScrollerRowData row{"Scheme", "0:12"};
    // This call has to come before the row gets its colours, since a row without them leaves the
    // image alone and an earlier sprite would still be there.
    cell->SetData(0, &row, false);
    EXPECT_FALSE(cell->PaletteImage->sprite) << "no colours: left as it was";
    row.PaletteColors = Palette(12);
    row.ColorMode = "twelveColor";
    cell->SetData(0, &row, false);
    ASSERT_TRUE(cell->PaletteImage->sprite);
    EXPECT_EQ(cell->InputField->text(), "0:12");
    UIScreen::ClearOverride();
}

}  // namespace
