// The alert window drawn headless: the window, its title, body and buttons land on the screen.
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <string>

#include "support/canvas_shot.h"
#include "platform/render_test_context.h"
#include "platform/ui/draw.h"
#include "shell_fixture.h"
#include "ui/shell/ModalWindowAlert.h"

namespace {

// Draws the modal alert without a visible window and measures pixel brightness where its parts
// should be. Set-up builds a bare state object and UI manager on a fixed screen size; each test
// then opens the alert, fills in its texts and runs frames before taking the shot. World
// rectangles of the live controls tell the helpers where to look in the image, so the checks
// follow the layout instead of fixed coordinates.
class AlertWindowDrawTest : public RenderTestContext {
  protected:
    void SetUp() override {
        Engine::Reset();
        // Time advances by a fixed step per frame, so the 40 frames the tests run cover the same
        // two thirds of a second on any machine.
        Time::UseManualClock(1.0 / 60.0);
        UIScreen::SetOverride(1280, 720, 107);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        // The state object only holds values here: its start-up and frame work stay off.
        state->SetEnabled(false);
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        state->UseDesktopUI = false;  // 800 x 450 reference: the canvas scales by 1.6
    }
    void TearDown() override {
        Engine::Reset();
        // The screen override is separate from the engine reset and would otherwise carry over
        // into later tests.
        UIScreen::ClearOverride();
    }
    Image Draw() { return DrawCanvasShot(1280, 720, "alert-window"); }
    static float Brightness(const Image& img, int x, int y) {
        // World y grows upwards while image rows count from the top, so y = 0 reads row 719 of a
        // 720-row image.
        const uint8_t* c = img.At(x, img.height - 1 - y);
        return (c[0] + c[1] + c[2]) / 3.0f;
    }
    static int BrightIn(const Image& img, Rect r, float level = 150) {
        int n = 0;
        // The far edges are exclusive and nothing is clamped, so the rectangle must lie inside the
        // image.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                if (Brightness(img, x, y) > level) ++n;
        return n;
    }
    Handle<SceneSingleton> state;
    Handle<UIManager> ui;
};

TEST_F(AlertWindowDrawTest, AlertShowsItsWindowTextsAndButtons) {
    ui->OpenModalAlertWindow(true, false, false, true, false, false, true, 18, false, false, std::nullopt,
                             false);
    ModalWindowAlert* a = ui->ModalWindowAlert.Get();
    a->modalWindowTitle->text = "Delete File";
    a->modalWindowTextComponent->text = "Delete <b>song.mid</b>?";
    // The normal and the highlighted label get the same text, so the button reads alike in either
    // state.
    a->modalWindowCancelButtonText->text = a->modalWindowCancelButtonHighlightText->text = "Back";
    a->modalWindowOkButtonText->text = a->modalWindowOkButtonHighlightText->text = "Delete";
    for (int i = 0; i < 40; ++i) Engine::RunFrame();
    Image img = Draw();

    const Rect window = GetRect(ui->ModalWindowAlertPanel.Get())->WorldRect();
    // 560 canvas units at a scale of 1.6 make 896 pixels.
    EXPECT_NEAR(window.width, 560 * 1.6f, 1);
    // Inside the window the panel colour, outside it the cleared black.
    EXPECT_GT(
        Brightness(img, static_cast<int>(window.x + 6), static_cast<int>((window.y + window.height / 2))),
        15);
    EXPECT_LT(
        Brightness(img, static_cast<int>(window.x - 6), static_cast<int>((window.y + window.height / 2))), 3);
    for (Label* label : {a->modalWindowTitle.Get(), a->modalWindowTextComponent.Get(),
                         a->modalWindowOkButtonText.Get(), a->modalWindowCancelButtonText.Get()})
        EXPECT_GT(BrightIn(img, GetRect(label)->WorldRect()), 20) << label->text;
    EXPECT_EQ(BrightIn(img, GetRect(a->modalWindowButton3.Get())->WorldRect()), 0) << "hidden button";
}

// A body longer than its room overflows below, never over the rule under the title.
TEST_F(AlertWindowDrawTest, ALongBodyStartsBelowTheTitlesRule) {
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt,
                             false);
    ModalWindowAlert* a = ui->ModalWindowAlert.Get();
    a->modalWindowTitle->text = "Could Not Save";
    std::string body = "\n";
    for (int line = 0; line < 12; ++line) body += "Line " + std::to_string(line) + " of a long reason\n";
    a->modalWindowTextComponent->text = body;
    for (int i = 0; i < 40; ++i) Engine::RunFrame();
    Image img = Draw();

    const Rect rule = GetRect(a->modalWindowSeparator.Get())->WorldRect();
    const Label& text = *a->modalWindowTextComponent;
    // Starts far below any glyph, so the first one always replaces it.
    float top = -1e9f;
    // Glyph rectangles are local to the label, so each top edge is taken to world space before it
    // is compared with the rule.
    for (const LaidGlyph& glyph : text.Layout().glyphs)
        top = std::max(top, text.transform()->TransformPoint({0, glyph.rect.yMax(), 0}).y);
    EXPECT_LT(top, rule.y);
    // The band runs from 2 pixels below the rule to 8 above it. The rule itself must stay under
    // the brightness level, so a bright pixel here means text.
    EXPECT_EQ(BrightIn(img, Rect(rule.x, rule.y - 2, rule.width, rule.height + 10)), 0) << "text on or under the rule";
    EXPECT_GT(BrightIn(img, GetRect(a->modalWindowTitle.Get())->WorldRect()), 20) << "the title";
}

}  // namespace
