// Scroll views and the recycling list view.
#include "platform/ui/scroll.h"

#include <set>

#include "platform/ui_fixture.h"

namespace {

class RowCell : public ListViewCell {
public:
    int bound = -1;
    int binds = 0;
};

// A delegate with `rows` rows of 40 units; remembers the cells it binds.
class Rows : public Component, public ListViewDelegate {
public:
    int rows = 0;
    float size = 40;
    int GetNumberOfCells(ListView&) override { return rows; }
    float GetCellViewSize(ListView&, int) override { return size; }
    ListViewCell* GetCellView(ListView& list, int dataIndex, int) override {
        auto* cell = static_cast<RowCell*>(list.GetCellView("Test/Row Cell"));
        cell->bound = dataIndex;
        ++cell->binds;
        return cell;
    }
};

class UIScrollTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        RegisterTemplate("Test/Row Cell", [] {
            auto go = CreateUIObject("Row Cell");
            go->AddComponent<Graphic>();
            go->AddComponent<RowCell>();
            return go;
        });
        // A 300 x 200 scroll view at the centre, its viewport filling it, content inside.
        view = CreateUIObject("Scroll View", canvas.Get());
        PlaceFixed(GetRect(view.Get()), {0.5f, 0.5f}, {300, 200});
        view->AddComponent<Graphic>();
        auto viewport = CreateUIObject("Viewport", view.Get());
        Place(GetRect(viewport.Get()), {0, 0}, {1, 1});
        viewport->AddComponent<RectMask2D>();
        auto content = CreateUIObject("Content", viewport.Get());
        scroll = view->AddComponent<ScrollRect>();
        scroll->viewport = GetRect(viewport.Get());
        scroll->content = GetRect(content.Get());
        scroll->horizontal = false;
    }
    Handle<GameObject> view;
    Handle<ScrollRect> scroll;
};

TEST_F(UIScrollTest, TenThousandRowsMakeOnlyTheVisibleCellsAndReuseThem) {
    auto list = view->AddComponent<ListView>();
    auto rows = view->AddComponent<Rows>();
    rows->rows = 10000;
    list->SetDelegate(rows.Get());
    list->ReloadData(0);

    // 200 units of view over rows of 40: rows 0..4 are visible.
    EXPECT_EQ(list->ActiveCells().size(), 5u);
    EXPECT_EQ(list->createdCellCount(), 5);
    ASSERT_NE(list->GetCellViewAtDataIndex(0), nullptr);
    EXPECT_EQ(list->GetCellViewAtDataIndex(5), nullptr);
    EXPECT_FLOAT_EQ(list->ScrollSize(), 10000 * 40 - 200);
    // Row 0 sits at the top of the viewport.
    Rect viewRect = scroll->viewRect()->WorldRect();
    EXPECT_FLOAT_EQ(GetRect(list->GetCellViewAtDataIndex(0)->gameObject())->WorldRect().yMax(), viewRect.yMax());

    // Scroll by wheel and by dragging: cells are rebound, never more made than fit plus one.
    std::set<ListViewCell*> seen;
    for (auto* c : list->ActiveCells()) seen.insert(c);
    for (int i = 0; i < 50; ++i) {
        es->Scroll({400, 300}, {0, -1});  // towards the end
        for (auto* c : list->ActiveCells()) seen.insert(c);
    }
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 50 * 30);
    EXPECT_LE(list->createdCellCount(), 6);
    EXPECT_EQ(seen.size(), static_cast<size_t>(list->createdCellCount()));
    auto* first = static_cast<RowCell*>(list->GetCellViewAtDataIndex(37));  // 1500 / 40 = 37.5
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->bound, 37);
    EXPECT_GT(first->binds, 1) << "a recycled cell";

    es->Drag({400, 250}, {400, 350});  // drag content up by 100
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 1600);
    EXPECT_LE(list->createdCellCount(), 6);

    // Reload at the end of the list: the position is clamped to the range.
    list->ReloadData(1);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
    EXPECT_NE(list->GetCellViewAtDataIndex(9999), nullptr);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    list->ReloadData(0.5f);
    EXPECT_NEAR(list->ScrollPosition(), list->ScrollSize() * 0.5f, 1e-2f);
}

TEST_F(UIScrollTest, ShortListsStayAtTheTopAndHiddenRowsAreNotHit) {
    auto list = view->AddComponent<ListView>();
    auto rows = view->AddComponent<Rows>();
    rows->rows = 8;  // 320 units, 120 hidden
    list->SetDelegate(rows.Get());
    list->ReloadData(0);
    // The row half below the viewport is cut by the mask: a press below the view misses it.
    Canvas::ForceUpdateCanvases();
    auto hits = es->RaycastAll({400, 300 - 100 - 10});
    for (auto& h : hits) EXPECT_EQ(h.gameObject->GetComponent<RowCell>(), nullptr);

    rows->rows = 3;
    list->ReloadData(1);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
    es->Scroll({400, 300}, {0, -3});
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}

TEST_F(UIScrollTest, NormalisedPositionAndScrollbarMoveTogether) {
    RectTransform* content = scroll->content.Get();
    content->SetPivot({0.5f, 1});
    content->SetAnchors({0, 1}, {1, 1});
    content->SetSizeDelta({0, 600});
    auto barGo = CreateUIObject("Scrollbar", view.Get());
    PlaceFixed(GetRect(barGo.Get()), {1, 0.5f}, {10, 200});
    auto handle = CreateUIObject("Handle", barGo.Get());
    handle->AddComponent<Graphic>();
    auto bar = barGo->AddComponent<Scrollbar>();
    bar->handleRect = GetRect(handle.Get());
    scroll->SetVerticalScrollbar(bar.Get());
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    EXPECT_NEAR(bar->size(), 1.0f / 3, 1e-6f);
    std::vector<Vector2> seen;
    scroll->onValueChanged.AddListener([&](Vector2 v) { seen.push_back(v); });
    bar->SetValue(0);  // the scrollbar drives the content to its end
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    ASSERT_EQ(seen.size(), 1u);
    scroll->SetNormalizedPosition({0, 0.5f});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
}

}  // namespace
