/*
 * Checks rectangle placement, layout groups, pixel snapping and canvas scaling against numbers
 * worked out by hand. Rectangles sit under the fixture's 800 x 600 canvas, whose lower left corner
 * is the world origin with y pointing up, so at scale 1 a world unit is a pixel. Anchor, offset
 * and size changes are read straight back. Sizes given by a group need a forced rebuild or a frame
 * first, and scaler changes need a forced canvas update.
 */
#include "platform/ui/layout.h"

#include "platform/ui_fixture.h"

namespace {

class UILayoutTest : public UITest {
protected:
    // A null parent means the canvas. The result is a raw pointer whose temporary handle is
    // already gone, so it relies on the scene keeping the object and must not be used after the
    // engine is reset.
    RectTransform* Child(const char* name, GameObject* parent = nullptr) {
        return GetRect(CreateUIObject(name, parent ? parent : canvas.Get()).Get());
    }
};

void ExpectRect(Rect r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(UILayoutTest, AnchorsOffsetsAndPivotGiveTheRectangle) {
    RectTransform* stretched = Child("Stretched");
    // Offsets are measured from the anchored corners: the lower left is (10, 20) and the upper
    // right (800 - 30, 600 - 40), which leaves 760 x 540.
    Place(stretched, {0, 0}, {1, 1}, {10, 20}, {-30, -40});
    ExpectRect(stretched->WorldRect(), 10, 20, 760, 540);
    EXPECT_EQ(stretched->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(stretched->offsetMax(), Vector2(-30, -40));

    RectTransform* corner = Child("Corner");
    // The anchor also serves as the pivot here. The top edge is at 600 - 5 = 595, so the bottom is
    // at 545, while the local rectangle hangs from the pivot, from -50 to 0.
    PlaceFixed(corner, {0, 1}, {100, 50}, {5, -5});
    ExpectRect(corner->WorldRect(), 5, 545, 100, 50);
    ExpectRect(corner->rect(), 0, -50, 100, 50);

    // A stretched panel slid away by d: both horizontal offsets at -d keep its width.
    RectTransform* panel = Child("Panel", stretched->gameObject());
    Place(panel, {0, 0}, {1, 1});
    panel->SetOffsetMin({-250, panel->offsetMin().y});
    panel->SetOffsetMax({-250, panel->offsetMax().y});
    ExpectRect(panel->WorldRect(), 10 - 250, 20, 760, 540);
    panel->SetOffsetMin({0, panel->offsetMin().y});
    panel->SetOffsetMax({0, panel->offsetMax().y});
    ExpectRect(panel->WorldRect(), 10, 20, 760, 540);
}

TEST_F(UILayoutTest, AnchoredPositionFollowsParentResizeAndDirectPositionWrites) {
    RectTransform* parent = Child("Parent");
    PlaceFixed(parent, {0.5f, 0.5f}, {200, 100});
    RectTransform* right = Child("Right", parent->gameObject());
    // The parent spans 300 to 500, so the child's right edge is at 500 - 10 = 490 and its left
    // edge at 470.
    PlaceFixed(right, {1, 0.5f}, {20, 20}, {-10, 0});
    ExpectRect(right->WorldRect(), 500 - 30, 300 - 10, 20, 20);

    // The parent grows about its centre and its right edge moves from 500 to 600. The child
    // follows by 100 with its anchored position unchanged.
    parent->SetSizeDelta({400, 100});
    EXPECT_EQ(right->anchoredPosition(), Vector2(-10, 0));
    ExpectRect(right->WorldRect(), 600 - 30, 290, 20, 20);

    // Writing the transform's local position moves the anchored position with it.
    RectTransform* centred = Child("Centred", parent->gameObject());
    PlaceFixed(centred, {0.5f, 0.5f}, {10, 10});
    // This writes a plain field with no setter to announce it, so the anchored position has to
    // pick the change up when read. The later resize leaves 42 alone because a centre anchor does
    // not move when the parent grows or shrinks about its centre.
    centred->transform()->localPosition.x = 42;
    EXPECT_FLOAT_EQ(centred->anchoredPosition().x, 42);
    parent->SetSizeDelta({100, 100});
    EXPECT_FLOAT_EQ(centred->transform()->localPosition.x, 42);
}

TEST_F(UILayoutTest, VerticalGroupSharesSpaceByFlexibleHeight) {
    RectTransform* column = Child("Column");
    PlaceFixed(column, {0.5f, 0.5f}, {200, 900});
    auto group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    float weights[] = {1, 3, 5};
    std::vector<RectTransform*> rows;
    // The rows ask for no height of their own, so all 900 units are split by weight: one ninth is
    // 100, giving 100, 300 and 500.
    for (float w : weights) {
        RectTransform* row = Child("Row", column->gameObject());
        row->gameObject()->AddComponent<LayoutElement>()->flexibleHeightValue = w;
        rows.push_back(row);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    EXPECT_FLOAT_EQ(rows[0]->height(), 100);
    EXPECT_FLOAT_EQ(rows[1]->height(), 300);
    EXPECT_FLOAT_EQ(rows[2]->height(), 500);
    EXPECT_FLOAT_EQ(rows[0]->width(), 200);  // force-expanded across
    // Top to bottom.
    float top = column->WorldRect().yMax();
    EXPECT_FLOAT_EQ(rows[0]->WorldRect().yMax(), top);
    EXPECT_FLOAT_EQ(rows[1]->WorldRect().yMax(), top - 100);
    EXPECT_FLOAT_EQ(rows[2]->WorldRect().y, column->WorldRect().y);

    // An inactive row and one that ignores layout take no space.
    rows[1]->gameObject()->SetActive(false);
    rows[2]->gameObject()->GetComponent<LayoutElement>()->ignoreLayout = true;
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    // Only the row of weight 1 still counts, and a lone flexible row takes the whole 900 whatever
    // its weight.
    EXPECT_FLOAT_EQ(rows[0]->height(), 900);
}

TEST_F(UILayoutTest, HorizontalGroupUsesPreferredSizesSpacingPaddingAndAlignment) {
    RectTransform* bar = Child("Bar");
    PlaceFixed(bar, {0, 0}, {500, 40});
    auto group = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->childForceExpandWidth = false;
    group->spacing = 10;
    // Leaves an inner area of 490 x 36, which is where the item height of 36 below comes from.
    group->padding = {5, 5, 2, 2};
    group->childAlignment = TextAnchor::MiddleCenter;
    std::vector<RectTransform*> items;
    for (float w : {100.0f, 50.0f}) {
        RectTransform* item = Child("Item", bar->gameObject());
        item->gameObject()->AddComponent<LayoutElement>()->preferredWidthValue = w;
        items.push_back(item);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(bar);
    // 160 of content centred in 490 of inner width: starts at 5 + (490 - 160) / 2.
    EXPECT_FLOAT_EQ(items[0]->WorldRect().x, 170);
    EXPECT_FLOAT_EQ(items[0]->width(), 100);
    // The first item ends at 170 + 100 = 270, and the spacing of 10 follows.
    EXPECT_FLOAT_EQ(items[1]->WorldRect().x, 280);
    EXPECT_FLOAT_EQ(items[1]->height(), 36);
    // Content of 160 plus 10 of side padding; that it equals the first item's x above is chance.
    EXPECT_FLOAT_EQ(group->preferredWidth(), 170);

    // A fitter sizes the bar to its content; the rebuild each frame keeps it so.
    auto fitter = bar->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(bar->width(), 170);
    // At its preferred width the bar has no spare room to centre in, so the first item starts
    // right after the left padding.
    EXPECT_FLOAT_EQ(items[0]->WorldRect().x, 5);
}

TEST_F(UILayoutTest, PixelAdjustedRectSnapsCornersToWholePixels) {
    auto scaler = canvas->GetComponent<CanvasScaler>();
    // A fractional scale puts the edges between pixels. The row's x edges fall at 15.3 and 65.25
    // pixels, which round to 15 and 65, so the width becomes 50 pixels, or 33.33 canvas units.
    scaler->scaleFactor = 1.5f;
    Canvas::ForceUpdateCanvases();
    RectTransform* row = Child("Row");
    PlaceFixed(row, {0, 0}, {33.3f, 20.1f}, {10.2f, 7.7f});
    Rect r = PixelAdjustRect(row);
    auto corners = row->GetWorldCorners();
    // The adjusted rectangle is in canvas units and the world corners are in pixels, hence the
    // factor of 1.5. Corner 0 is the lower left and corner 2 the upper right.
    EXPECT_NEAR(r.height * 1.5f, std::round(corners[2].y) - std::round(corners[0].y), 1e-3f);
    EXPECT_NEAR(r.width * 1.5f, std::round(corners[2].x) - std::round(corners[0].x), 1e-3f);
    float px = r.height * 1.5f;
    EXPECT_NEAR(px, std::round(px), 1e-3f);
}

TEST_F(UILayoutTest, ScalerModesGiveTheCanvasScale) {
    auto scaler = canvas->GetComponent<CanvasScaler>();
    // For 800 x 900 against 800 x 450 the ratios are 1 and 2, and an even weight gives their
    // geometric mean, the root of 2. For 900 x 600 against 980 x 551 they are about 0.918 and
    // 1.089: Expand takes the smaller, Shrink the larger.
    struct Case {
        CanvasScaler::ScaleMode mode;
        CanvasScaler::ScreenMatchMode match;
        Vector2 reference;
        float weight;
        float w, h, dpi;
        float expected;
    } cases[] = {
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
         {800, 450}, 0.5f, 1600, 900, 96, 2},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
         {800, 450}, 0.5f, 800, 900, 96, std::sqrt(2.0f)},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Expand,
         {980, 551}, 0.5f, 900, 600, 96, 900.0f / 980},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Shrink,
         {980, 551}, 0.5f, 900, 600, 96, 600.0f / 551},
        {CanvasScaler::ScaleMode::ConstantPixelSize, CanvasScaler::ScreenMatchMode::Expand, {}, 0, 900, 600, 96, 1},
    };
    for (const Case& c : cases) {
        scaler->uiScaleMode = c.mode;
        scaler->screenMatchMode = c.match;
        scaler->referenceResolution = c.reference;
        scaler->matchWidthOrHeight = c.weight;
        // The screen size must be set before the canvas update that derives the scale from it.
        UIScreen::SetOverride(static_cast<int>(c.w), static_cast<int>(c.h), c.dpi);
        Canvas::ForceUpdateCanvases();
        auto* rt = GetRect(canvas.Get());
        EXPECT_NEAR(canvas->transform()->localScale.x, c.expected, 1e-4f);
        // The canvas measures the screen in scaled units, so 1600 pixels at scale 2 are 800 units,
        // while its world rectangle still covers the full screen in pixels.
        EXPECT_NEAR(rt->rect().width, c.w / c.expected, 1e-2f);
        ExpectRect(rt->WorldRect(), 0, 0, c.w, c.h);
    }
    // A disabled scaler leaves the canvas at scale 1.
    scaler->SetEnabled(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->transform()->localScale.x, 1);
}

}  // namespace
