// What the settings panels, the welcome and the render panel show, as laid out in the window:
// segment titles whole, the colour picker clear of its number boxes, the welcome centred, the
// accidentals' flat drawn, the render panel's values labelled.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/ui/ui.h"
#include "support/chooser_rows.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/dynamic/DynamicColorPicker.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

// Each test drives the started program by clicks, lets frames pass, then measures what is on show.
// Positions are compared as world rectangles, titles by their label's laid out lines and glyphs,
// and the flat by the pixels of the frame read back. Rows that may lie outside their list's view
// are scrolled in before they are clicked or measured, and a few frames run in between so that the
// measured layout is the current one.
class PanelLayoutJourney : public SceneHarness {
  protected:
    static Rect WorldRectOf(GameObject* go) { return GetRect(go)->WorldRect(); }
    // Rects must cross on both axes by more than half a unit, so neighbours that touch or differ
    // by rounding pass. With a ending at 100, a b starting at 99.6 is clear and one starting at
    // 99.4 overlaps.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
    }
};

TEST_F(PanelLayoutJourney, SegmentTitlesKeepTheirWordsWhole) {
    StartProgram();
    ClickShown("VisualSettingsButton", 3);
    ClickShown("KeyboardSettingsButton", 3);
    GameObject* row = ShownInView("Key Labels Mode Segmented");
    ASSERT_NE(row, nullptr) << "the keyboard panel shows its key labels row";
    Frame(2);
    KeepShot(ReadFrame(), "key-labels-mode");
    auto control = row->GetComponentInChildren<SegmentedControl>();
    ASSERT_TRUE(control);
    for (const Handle<Button>& segment : control->segments) {
        Handle<Label> title = segment->gameObject()->GetComponentInChildren<Label>();
        ASSERT_TRUE(title);
        SCOPED_TRACE(title->text);
        EXPECT_EQ(title->Layout().lineCount, 1) << "a one-word title on one line";
        // One line alone is not enough: an unwrapped title can still run out past the sides of its
        // label.
        EXPECT_LE(title->Layout().size.x, title->rectTransform()->rect().width + 0.5f);
    }
}

// The colour picker of a colour row stands clear of the row's number boxes and sliders, also at
// the bottom of the background and saber panels.
TEST_F(PanelLayoutJourney, TheColourPickerLeavesItsNumberBoxesClear) {
    StartProgram();
    for (const char* opener : {"BackgroundSettingsButton", "SaberSettingsButton"}) {
        SCOPED_TRACE(opener);
        ClickShown("VisualSettingsButton", 3);
        ClickShown(opener, 3);
        auto* panel = UIManager::Instance->DynamicSettingsPanel.Get();
        ASSERT_TRUE(panel);
        std::vector<GameObject*> rows;
        // A std::function, because the lambda calls itself by name through the reference capture.
        std::function<void(Transform*)> visit = [&](Transform* t) {
            // A hidden object hides its whole subtree, so the walk stops here and collects only
            // rows on show.
            if (!t->gameObject()->activeInHierarchy()) return;
            if (t->gameObject()->GetComponent<DynamicColorPicker>()) rows.push_back(t->gameObject());
            for (Transform* c : t->children()) visit(c);
        };
        visit(panel->transform());
        ASSERT_FALSE(rows.empty()) << "the panel shows a colour row";
        // Parents are visited before their children and children in order, so the back is the last
        // row of the hierarchy.
        GameObject* last = rows.back();
        ScrollIntoView(*last);
        Frame(2);
        KeepShot(ReadFrame(), std::string("colour-picker-") + opener);
        const Rect picker = WorldRectOf(last->transform()->Find("ColorPicker")->gameObject());
        for (const char* part : {"Hue Panel", "Sat Panel", "Lum Panel", "Alpha Panel", "Saturation Slider",
                                 "Alpha Slider Panel"}) {
            Transform* t = last->transform()->Find(part);
            ASSERT_NE(t, nullptr) << part;
            // Each part has to exist in the row, but one that is switched off covers nothing and
            // is passed over.
            if (!t->gameObject()->activeInHierarchy()) continue;
            EXPECT_FALSE(Overlap(picker, WorldRectOf(t->gameObject()))) << part << " lies under the picker";
        }
        // Closed again so that the next opener is reached from the same starting state.
        ClickShown("CloseButton", 3);
    }
}

// The welcome's title, text and Enter bar stand in the middle of the window at every size.
TEST_F(PanelLayoutJourney, TheWelcomeStandsInTheMiddleOfTheWindow) {
    // With false the welcome stays open; the other tests here start without it.
    StartProgram(false);
    ASSERT_TRUE(UIManager::Instance->HelpClass) << "the welcome shows at a first start";
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        window_->SetFullscreen(false);
        Resize(w, h);
        // Checked first, since the centring below would say nothing about this size if the window
        // had not taken it.
        ASSERT_EQ(window_->Width(), w);
        KeepShot(ReadFrame(), "welcome-" + std::to_string(w));
        const Rect middle = GetRect(UIManager::Instance->SettingsCanvas.Get())->WorldRect();
        // Taken from the canvas after the resize: one at x 0 and 1920 wide has its middle at 960.
        const float middleX = middle.x + middle.width / 2;
        for (const char* part : {"EnterAppButtonPanelButton", "TonelumeText", "VersionButtonText"}) {
            GameObject* go = FindShown(part);
            ASSERT_NE(go, nullptr) << part;
            const Rect r = WorldRectOf(go);
            EXPECT_NEAR(r.x + r.width / 2, middleX, 2) << part << " x " << r.x << ".." << r.xMax();
        }
    }
}

// The accidentals button of the colour tab draws its flat as the flat sign.
TEST_F(PanelLayoutJourney, TheAccidentalsButtonDrawsItsFlat) {
    StartProgram();
    ClickShown("ColorButton", 3);
    ASSERT_TRUE(UIManager::Instance->SettingsColor);
    ASSERT_EQ(scene->AtonalAccidentals, "\u266D");
    // Only an atonal key offers the accidentals: pick it on the key button shown.
    GameObject* keyButton = nullptr;
    // The first key button found on show is kept, and the remaining names are then not looked up.
    for (const char* mode : {"SingleColor", "TwelveColor", "TrackColor", "GradientColor"})
        if (!keyButton) keyButton = FindShown(std::string("KeyButton") + mode);
    ASSERT_NE(keyButton, nullptr);
    ScrollIntoView(*keyButton);
    Frame(2);
    Click(keyButton);
    Frame(2);
    ModalWindowScrollSelection* chooser = UIManager::Instance->ModalWindowScrollSelection.Get();
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(SelectChooserRow(*chooser, "Atonal"));
    // The row is only a selection until OK is clicked; the scene's key is checked after that.
    Click(chooser->modalWindowScrollerOkButton->gameObject());
    Frame(2);
    ASSERT_EQ(scene->Key, "Atonal");
    GameObject* text = nullptr;
    for (const Handle<Label>& l : UIManager::Instance->SettingsColor->AccidentalsButtonTexts)
        if (l && l->gameObject()->activeInHierarchy()) text = l->gameObject();
    ASSERT_NE(text, nullptr) << "the colour tab shows its accidentals button";
    ScrollIntoView(*text);
    Frame(2);
    const Image frame = KeepShot(ReadFrame(), "accidentals-button");
    Handle<Label> label = text->GetComponent<Label>();
    EXPECT_EQ(label->text, "\u266D");
    // Exactly one glyph, which also makes the index 0 used below valid.
    ASSERT_EQ(label->Layout().glyphs.size(), 1u) << "the flat has a glyph of its face";
    EXPECT_EQ(label->Layout().glyphs[0].c, U'\u266D');

    // Drawn: its stem runs the sign's height, not the bowl's alone.
    const Rect box = WorldRectOf(text);
    // Frame pixels per unit of the label's own layout: a box 30 high for a rect 20 high gives 1.5.
    const float scale = box.height / label->rectTransform()->rect().height;
    const LaidGlyph& glyph = label->Layout().glyphs[0];
    // The margin lies on both sides, hence twice, and is turned from atlas pixels into ems and
    // then into the label's size.
    const float ink = glyph.rect.height - 2.0f * Font::kSpread / Font::kPixelsPerEm * glyph.size;  // less the margin
    const int x0 = int(box.x), x1 = int(box.xMax());
    // World y grows upwards and image rows downwards, so the box's top edge gives the first row.
    // In a frame 1080 high, a box from y 100 to 130 covers rows 950 to 979.
    const int y0 = frame.height - int(box.yMax()), y1 = frame.height - int(box.y);
    // The button's own colour, sampled just inside the box's top left corner, where the sign
    // leaves it bare.
    const uint8_t* back = frame.At(x0 + 2, y0 + 2);
    // Started crosswise so that the first bright row sets both. If none is found the height below
    // comes out negative, such as 950 - 980 + 1 = -29, and the check fails.
    int top = y1, bottom = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = frame.At(x, y);
            // All three channels must be clearly brighter, so faint edge pixels do not stretch the
            // measured height.
            if (p[0] > back[0] + 70 && p[1] > back[1] + 70 && p[2] > back[2] + 70) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                // One bright pixel settles a row; the break leaves only the inner loop.
                break;
            }
        }
    // With ink 20 and scale 1.5, at least 21 rows must lie between the first and last bright one.
    EXPECT_GE(bottom - top + 1, 0.7f * ink * scale) << "bright rows " << top << ".." << bottom;
}

// The render panel's summary values stand under captions saying what each is.
TEST_F(PanelLayoutJourney, TheRenderPanelsValuesCarryTheirCaptions) {
    StartProgram();
    ClickShown("CreateVideoButton", 5);
    ASSERT_TRUE(UIManager::Instance->CreateVideo);
    KeepShot(ReadFrame(), "render-panel");
    const std::pair<const char*, const char*> items[] = {{"CreateVideoFramerateLabel", "Frame Rate"},
                                                         {"CreateVideoResolutionLabel", "Resolution"},
                                                         {"CreateVideoQualityLabel", "Size"},
                                                         {"CreateVideoFrameworkLabel", "Framework"},
                                                         {"CreateVideoVolumeBoostLabel", "Volume Boost"}};
    std::vector<Rect> shown;
    for (auto [name, caption] : items) {
        SCOPED_TRACE(name);
        GameObject* value = FindShown(name);
        // A caption's object is named after its value with "Caption" added, so both names must
        // change together.
        GameObject* title = FindShown(std::string(name) + "Caption");
        ASSERT_TRUE(value && title);
        EXPECT_FALSE(value->GetComponent<Label>()->text.empty());
        EXPECT_EQ(title->GetComponent<Label>()->text, caption);
        const Rect v = WorldRectOf(value), t = WorldRectOf(title);
        EXPECT_GT(t.y, v.y) << "the caption stands above its value";
        EXPECT_NEAR(t.x, v.x, 1) << "in the value's column";
        // Compared with the earlier pairs only; this pair is added afterwards, so no rect meets
        // itself.
        for (const Rect& other : shown) EXPECT_FALSE(Overlap(other, v) || Overlap(other, t));
        shown.push_back(v);
        shown.push_back(t);
    }
    // The loop asks only that a value is not empty; here the resolution's exact wording is held.
    EXPECT_EQ(FindShown("CreateVideoResolutionLabel")->GetComponent<Label>()->text, "1920 x 1080");
}

}  // namespace
