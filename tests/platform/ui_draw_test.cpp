// Drawing of a small panel headless: text and controls land where their rects say.
#include "platform/ui/draw.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/ui/color_picker.h"
#include "platform/ui_fixture.h"
#include "platform/ui/theme.h"
#include "render_test_context.h"
#include "support/canvas_shot.h"

namespace {

class ScreenshotRow : public ListViewCell {
public:
    Handle<Label> label;
    Handle<UIImage> background;
};

class Rows : public Component, public ListViewDelegate {
public:
    int GetNumberOfCells(ListView&) override { return 20; }
    float GetCellViewSize(ListView&, int) override { return 30; }
    ListViewCell* GetCellView(ListView& list, int index, int) override {
        auto* cell = static_cast<ScreenshotRow*>(list.GetCellView("Test/Screenshot Row"));
        cell->label->text = "Row " + std::to_string(index + 1);
        cell->background->color = index % 2 ? UITheme::panelRaised : UITheme::control;
        return cell;
    }
};

class UIDrawTest : public UITestOn<RenderTestContext> {
protected:
    Image Draw() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return DrawCanvasShot(800, 600, std::string(info->name()) + "-" + std::to_string(++shots_));
    }
    int shots_ = 0;
    // The pixel at a window point (bottom-left origin) of a top-row-first picture.
    static const uint8_t* At(const Image& img, Vector2 p) {
        return img.At(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
    }
    static float Brightness(const uint8_t* c) { return (c[0] + c[1] + c[2]) / 3.0f; }
    // Count of pixels brighter than `level` inside a window rectangle.
    static int BrightIn(const Image& img, Rect r, float level = 150) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                if (Brightness(At(img, {x + 0.5f, y + 0.5f})) > level) ++n;
        return n;
    }
    static bool Near(const uint8_t* c, Color want, int tolerance = 6) {
        int w[3] = {static_cast<int>(want.r * 255 + 0.5f), static_cast<int>(want.g * 255 + 0.5f),
                    static_cast<int>(want.b * 255 + 0.5f)};
        for (int i = 0; i < 3; ++i)
            if (std::abs(c[i] - w[i]) > tolerance) return false;
        return true;
    }
};

TEST_F(UIDrawTest, PanelOfControlsDrawsWhereItsRectsSay) {
    RegisterTemplate("Test/Screenshot Row", [] {
        auto go = CreateUIObject("Row");
        auto cell = go->AddComponent<ScreenshotRow>();
        cell->background = go->AddComponent<UIImage>();
        cell->label = BuildLabel(go->transform(), "Name", "");
        GetRect(cell->label.Get())->Stretch(10, 0, 0, 0);
        return go;
    });
    Transform* root = canvas->transform();
    auto panel = BuildPanel(root, "Panel");
    PlaceFixed(GetRect(panel.Get()), {0, 0}, {560, 440}, {20, 20});
    Transform* p = panel->transform();

    auto title = BuildLabel(p, "Title", "Tonelume Settings", UITheme::titleSize);
    PlaceFixed(GetRect(title.Get()), {0, 1}, {300, 30}, {20, -15});
    auto button = BuildButton(p, "OkButton", "Ok");
    PlaceFixed(GetRect(button.go.Get()), {0, 1}, {120, 32}, {20, -60});
    auto slider = BuildSlider(p, "Note Size Slider", 0, 2);
    PlaceFixed(GetRect(slider.go.Get()), {0, 1}, {200, 20}, {20, -110});
    slider.slider->SetValueWithoutNotify(1);
    auto sw = BuildSwitch(p, "Notes Switch");
    PlaceFixed(GetRect(sw.go.Get()), {0, 1}, {46, 24}, {20, -150});
    sw.sw->SetIsOnWithoutNotify(true);
    sw.sw->AnimateSwitch(false);
    auto field = BuildInputField(p, "Name Field", "Piece name");
    PlaceFixed(GetRect(field.go.Get()), {0, 1}, {200, 30}, {20, -190});
    field.field->SetTextWithoutNotify("Moonlight");
    auto list = BuildListView(p, "PieceScroller");
    PlaceFixed(GetRect(list.go.Get()), {1, 1}, {240, 200}, {-20, -60});
    auto rows = list.go->AddComponent<Rows>();
    list.list->SetDelegate(rows.Get());
    list.list->ReloadData(0);

    Image img = Draw();

    // Outside the panel: untouched; a bare spot of the panel: its colour.
    EXPECT_TRUE(Near(At(img, {10, 10}), Color(0, 0, 0)));
    EXPECT_TRUE(Near(At(img, {300, 40}), UITheme::panel * UITheme::panel.a));

    // The title's glyphs sit inside the title's rectangle, and nothing bright right of the text.
    Rect titleRect = GetRect(title.Get())->WorldRect();
    Rect glyphs = title->Layout().bounds;
    EXPECT_GT(BrightIn(img, titleRect), 100);
    Vector3 textEnd = title->transform()->TransformPoint({glyphs.xMax(), 0, 0});
    EXPECT_EQ(BrightIn(img, Rect(textEnd.x + 4, titleRect.y, titleRect.xMax() - textEnd.x - 4, titleRect.height)), 0);

    // The button: its background at a corner, its label's text in the middle.
    Rect b = GetRect(button.go.Get())->WorldRect();
    EXPECT_TRUE(Near(At(img, {b.x + 3, b.y + 3}), UITheme::control));
    EXPECT_GT(BrightIn(img, Rect(b.x + 40, b.y + 6, 40, 20)), 20);

    // The slider at half: accent fill left of the handle, track right of it, the handle at the middle.
    Rect s = GetRect(slider.go.Get())->WorldRect();
    float mid = s.x + 9 + (s.width - 18) * 0.5f;
    EXPECT_TRUE(Near(At(img, {s.x + 30, s.y + 10}), UITheme::accent));
    EXPECT_TRUE(Near(At(img, {s.xMax() - 30, s.y + 10}), UITheme::track));
    EXPECT_TRUE(Near(At(img, {mid, s.y + 10}), UITheme::knob));

    // The switch is on: accent track, the knob at the right end.
    Rect w = GetRect(sw.go.Get())->WorldRect();
    EXPECT_TRUE(Near(At(img, {w.x + 6, w.y + 12}), UITheme::accent));
    EXPECT_TRUE(Near(At(img, {w.xMax() - 12, w.y + 12}), UITheme::knob));

    // The input field shows its text (not the placeholder) inside its text area.
    Rect f = GetRect(field.go.Get())->WorldRect();
    EXPECT_GT(BrightIn(img, Rect(f.x + 8, f.y + 2, 80, f.height - 4)), 30);
    EXPECT_FALSE(field.placeholder->gameObject()->activeSelf());

    // The list: rows with text inside the viewport; below it the panel shows again.
    Rect l = GetRect(list.go.Get())->WorldRect();
    EXPECT_TRUE(Near(At(img, {l.x + 200, l.yMax() - 3}), UITheme::control)) << "first row";
    EXPECT_TRUE(Near(At(img, {l.x + 200, l.yMax() - 33}), UITheme::panelRaised)) << "second row";
    EXPECT_GT(BrightIn(img, Rect(l.x + 10, l.yMax() - 30, 60, 30)), 20) << "\"Row 1\"";
    EXPECT_TRUE(Near(At(img, {l.x + 100, l.y - 3}), UITheme::panel * UITheme::panel.a)) << "clipped below the view";
    EXPECT_EQ(list.list->ActiveCells().size(), 7u);  // 200 / 30, the last one cut

    // Panels, controls, text and the clipped list draw together: one draw for the canvas.
    EXPECT_EQ(UIRenderer::lastDrawCalls(), 1);
}

TEST_F(UIDrawTest, SlicedFilledAndAspectKeepingImagesMakeTheirQuads) {
    auto tex = Texture::Create(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) tex->SetPixel(x, y, Color(1, 1, 1, 1));
    tex->Apply();
    auto sprite = Sprite::Create(tex, Rect(0, 0, 16, 16), {0.5f, 0.5f}, 100, 0, SpriteMeshType::FullRect, Vector4(4, 4, 4, 4));
    auto go = CreateUIObject("Highlight", canvas.Get());
    PlaceFixed(GetRect(go.Get()), {0.5f, 0.5f}, {100, 40});
    auto img = go->AddComponent<UIImage>();
    img->sprite = sprite;
    img->type = UIImage::Type::Sliced;
    UIMeshBuilder mesh;
    img->PopulateMesh(mesh, 1);
    ASSERT_EQ(mesh.quads.size(), 9u);
    // Corners keep the border's size; the centre stretches.
    EXPECT_FLOAT_EQ(mesh.quads[0].v[2].position.x - mesh.quads[0].v[0].position.x, 4);
    EXPECT_FLOAT_EQ(mesh.quads[4].v[2].position.x - mesh.quads[4].v[0].position.x, 92);
    img->pixelsPerUnitMultiplier = 2;  // borders drawn at half size
    mesh.Clear();
    img->PopulateMesh(mesh, 1);
    EXPECT_FLOAT_EQ(mesh.quads[0].v[2].position.x - mesh.quads[0].v[0].position.x, 2);

    img->type = UIImage::Type::Filled;
    img->fillAmount = 0.25f;
    img->fillOrigin = 1;  // from the right
    mesh.Clear();
    img->PopulateMesh(mesh, 1);
    ASSERT_EQ(mesh.quads.size(), 1u);
    EXPECT_FLOAT_EQ(mesh.quads[0].v[0].position.x, 25);
    EXPECT_FLOAT_EQ(mesh.quads[0].v[0].uv.x, 0.75f);
    img->fillAmount = 0;
    mesh.Clear();
    img->PopulateMesh(mesh, 1);
    EXPECT_TRUE(mesh.quads.empty());

    img->type = UIImage::Type::Simple;
    img->preserveAspect = true;  // a square sprite in a 100 x 40 rectangle: 40 x 40 in the middle
    mesh.Clear();
    img->PopulateMesh(mesh, 1);
    EXPECT_FLOAT_EQ(mesh.quads[0].v[0].position.x, -20);
    EXPECT_FLOAT_EQ(mesh.quads[0].v[2].position.x, 20);
}

TEST_F(UIDrawTest, ColourPickerWindowShowsItsShadesAndAFadedWindowIsNotDrawn) {
    auto* w = ColorPickerWindow::Open(canvas->transform(), Color(1, 0, 0, 1), "Key Color", nullptr, true);
    for (int i = 0; i < 30; ++i) Engine::RunFrame();  // faded in
    Image img = Draw();
    Rect box = GetRect(w->gameObject()->GetComponentInChildren<ColorPickerBox>().Get())->WorldRect();
    // Lightness runs upwards, saturation across, at the picker's hue (red).
    EXPECT_GT(Brightness(At(img, {box.x + 4, box.yMax() - 4})), 225) << "white at the top";
    EXPECT_LT(Brightness(At(img, {box.xMax() - 4, box.y + 2})), 20) << "black at the bottom";
    const uint8_t* vivid = At(img, {box.xMax() - 3, box.y + box.height * 0.5f});
    EXPECT_GT(vivid[0], 200);
    EXPECT_LT(vivid[1], 60);
    EXPECT_GT(BrightIn(img, GetRect(w->title.Get())->WorldRect()), 30);

    // Closed and faded out: nothing of it is drawn.
    w->Close();
    for (int i = 0; i < 30; ++i) Engine::RunFrame();
    Image after = Draw();
    EXPECT_LT(Brightness(At(after, {box.x + 4, box.yMax() - 4})), 5);
}

// A new context makes its shader programs anew, in its own order: the UI's materials are made
// again with it, and a panel drawn in it looks as it did in the first.
TEST_F(UIDrawTest, APanelLooksTheSameInANewContext) {
    auto panel = BuildPanel(canvas->transform(), "Panel");
    PlaceFixed(GetRect(panel.Get()), {0, 0}, {400, 300}, {20, 20});
    auto title = BuildLabel(panel->transform(), "Title", "Tonelume Settings", UITheme::titleSize);
    PlaceFixed(GetRect(title.Get()), {0, 1}, {300, 30}, {20, -15});
    const Image first = Draw();

    RenderPipeline::Shutdown();
    delete window_;
    window_ = Window::CreateOffscreenContext().release();
    // Other programs first, so the names the UI's old programs had now belong to others.
    auto scratch = RenderTexture::Create(16, 16);
    for (const char* shader : {"Tonelume/Sprite", "Hidden/Blit"}) {
        auto m = Material::Create(Shader::Find(shader));
        GraphicsDevice::Blit(Texture::White().get(), scratch.get(), m.get());
    }
    const Image second = Draw();
    long differing = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            differing += std::memcmp(first.At(x, y), second.At(x, y), 3) != 0;
    EXPECT_EQ(differing, 0);
}

}  // namespace


namespace {
// A stem thinner than two pixels stays whole wherever it falls between pixel centres: the record
// bar's "MIDI" lost its first I at some places and sizes.
TEST_F(UIDrawTest, ThinStemsOfSmallTextAreDrawnWhereverTheyFall) {
    Transform* root = canvas->transform();
    // The record bar's size, moved by sixteenths of a pixel across two pixels (the derivatives'
    // 2x2 blocks), and two other sizes.
    constexpr int kSteps = 32;
    std::vector<Handle<Label>> labels;
    for (int i = 0; i < kSteps * 3; ++i) {
        const float size = i < kSteps ? 10.0f : i < 2 * kSteps ? 9.0f : 11.0f;
        auto l = BuildLabel(root, "Label" + std::to_string(i), "MIDI", size, TextAnchor::MiddleCenter);
        PlaceFixed(GetRect(l.Get()), {0, 0}, {40, 20}, {20.0f + (i % 16) * 48 + (i % kSteps) / 16.0f, 20.0f + (i / 16) * 30});
        labels.push_back(l);
    }
    Image img = Draw();
    for (const Handle<Label>& l : labels) {
        Rect r = GetRect(l.Get())->WorldRect();
        for (const LaidGlyph& g : l->Layout().glyphs) {
            if (g.c != U'I') continue;
            // Rows with ink within a pixel of the stem's middle; the capital stands about 7 rows.
            const float mid = l->transform()->TransformPoint(Vector3{g.rect.x + g.rect.width * 0.5f, 0, 0}).x;
            int inkedRows = 0;
            for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
                float brightest = 0;
                for (int x = static_cast<int>(mid - 1); x <= static_cast<int>(mid + 1); ++x)
                    brightest = std::max(brightest, Brightness(At(img, {x + 0.5f, y + 0.5f})));
                inkedRows += brightest > 80;
            }
            EXPECT_GE(inkedRows, 6) << "an I of \"MIDI\" at size " << l->fontSize << " and x " << r.x;
        }
    }
}
}  // namespace
