/*
 * Checks the scrolling list from row data up to a modal window built around it. Selecting a row
 * sets the controller's index, updates the Selected state of the rows, and each row that changes
 * tells its SelectionChanged listeners, among them the cell showing it, which recolours itself.
 * The controller works on the caller's row vector through a pointer, so the test owns the rows.
 * Cells are looked up by row after a reload, because a cell can be given another row.
 */
#include <string>
#include <vector>

#include "shell_fixture.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/TonelumeCellView.h"
#include "ui/shell/TonelumeScrollerController.h"

namespace {

std::vector<ScrollerRowData> Rows(int n) {
    std::vector<ScrollerRowData> rows;
    for (int i = 0; i < n; ++i) rows.push_back({"Row " + std::to_string(i), "Second " + std::to_string(i)});
    return rows;
}

class ListViewTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Called before the next line, which needs the settings canvas as the parent of the list.
        ui->CheckSettingsCanvasActive();
        ListViewParts parts = BuildListView(ui->SettingsCanvas->transform(), "PieceScroller");
        PlaceFixed(GetRect(parts.go.Get()), {0.5f, 0.5f}, {400, 300});
        list = parts.list;
        controller = parts.go->AddComponent<TonelumeScrollerController>();
        controller->myScroller = list;
        controller->CellViewPrefab = "UI/TonelumeCellView";
        Frames(1);  // the controller's start
    }
    // The controller gets the address of the vector, so rows must stay alive and in place while
    // the list uses it. Data is set before the reload, which builds the cells from it.
    void Show(std::vector<ScrollerRowData>& rows) {
        controller->SetData(&rows);
        list->ReloadData(0);
    }
    // dynamic_cast passes a null through, so a row without a cell gives null here rather than a
    // crash in the cast.
    TonelumeCellView* Cell(int row) {
        return dynamic_cast<TonelumeCellView*>(list->GetCellViewAtDataIndex(row));
    }
    // Records every selection change of the rows, in order.
    void Watch(std::vector<ScrollerRowData>& rows) {
        // The row number is captured by value, as the loop variable is gone when the listener
        // runs. Call this after preparing the rows, or the preparation shows up in changes as
        // well.
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].SelectionChanged.Add([this, i](bool v) { changes.push_back({static_cast<int>(i), v}); });
    }
    Handle<ListView> list;
    Handle<TonelumeScrollerController> controller;
    std::vector<std::pair<int, bool>> changes;
};

TEST_F(ListViewTest, CellSizeIsCustomWhenAboveZeroElseByTheSecondText) {
    ListView& l = *list;
    // Zero and -1 both mean that no custom size is set, which leaves 67 with a second text and 55
    // without. The last case shows that a positive size wins over the second text: 37, not 67.
    struct Case {
        float custom;
        bool secondary;
        float size;
    } cases[] = {{-1, false, 55}, {-1, true, 67}, {0, true, 67}, {0, false, 55}, {37, true, 37}};
    for (const Case& c : cases) {
        controller->CustomCellSize = c.custom;
        controller->secondaryTextEnabled = c.secondary;
        // No rows have been set yet, so the size must come from the controller's fields alone.
        EXPECT_EQ(controller->GetCellViewSize(l, 3), c.size);
    }
}

TEST_F(ListViewTest, SelectRowChangesOnlyTheRowsThatDifferInRowOrderAndScrolls) {
    auto rows = Rows(5);
    // Selected behind the controller's back, so its stored index knows nothing of row 4. SelectRow
    // must therefore look at every row, not just clear the one it chose before.
    rows[4].SetSelected(true);
    Show(rows);
    Watch(rows);
    controller->SelectRow(2);
    EXPECT_EQ(controller->selectedIndex, 2);
    // The pass runs from row 0 upwards, so row 2 is reported as selected before row 4 is reported
    // as cleared. Rows 0, 1 and 3 keep their state and stay silent.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{2, true}, {4, false}}));
    // The scroll position is the row's share of the way to the last row: 2 / (5 - 1) = 0.5.
    EXPECT_NEAR(list->ScrollPosition(), 0.5f * list->ScrollSize(), 0.5f);

    changes.clear();
    controller->SelectRow(-1);
    EXPECT_EQ(controller->selectedIndex, -1);
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{2, false}}));
    // An index past the end is stored as it is while no row is selected, so code that uses
    // selectedIndex to reach a row must check the range itself.
    controller->SelectRow(9);
    EXPECT_EQ(controller->selectedIndex, 9);
    for (auto& row : rows) EXPECT_FALSE(row.Selected());
}

TEST_F(ListViewTest, OneRowListScrollsToTheTopAndDeselectClearsEverything) {
    // With a single row the share index / (count - 1) would be 0 / 0, so this case needs its own
    // answer, the top.
    auto one = Rows(1);
    Show(one);
    controller->SelectRow(0);
    EXPECT_TRUE(one[0].Selected());
    EXPECT_EQ(list->ScrollPosition(), 0);
    controller->Deselect();
    EXPECT_EQ(controller->selectedIndex, -1);
    EXPECT_FALSE(one[0].Selected());
}

TEST_F(ListViewTest, WithoutRowsSelectionOnlyStoresTheIndex) {
    // Null rows are a valid state: the index is still stored and cleared, and there is nothing to
    // notify.
    controller->SetData(nullptr);
    controller->SelectRow(3);
    EXPECT_EQ(controller->selectedIndex, 3);
    controller->Deselect();
    EXPECT_EQ(controller->selectedIndex, -1);
}

TEST_F(ListViewTest, PressingACellSelectsItsRowAndReportsAgainOnARepeat) {
    auto rows = Rows(5);
    Show(rows);
    Frames(1);
    Watch(rows);
    ASSERT_TRUE(Cell(3));
    es->Click(Cell(3)->gameObject());
    EXPECT_EQ(controller->selectedIndex, 3);
    EXPECT_TRUE(rows[3].Selected());
    EXPECT_EQ(Cell(3)->selectionPanel->color, Cell(3)->selectedColor);
    EXPECT_EQ(Cell(1)->selectionPanel->color, Cell(1)->unSelectedColor);
    es->Click(Cell(1)->gameObject());
    // Clicking row 1 after row 3 reports 1 as selected before 3 as cleared, again in row order. A
    // listener can thus see two selected rows for a moment.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{3, true}, {1, true}, {3, false}}));
    changes.clear();
    es->Click(Cell(1)->gameObject());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(controller->selectedIndex, 1);
    controller->OnCellSelected(nullptr);  // ignored
}

TEST_F(ListViewTest, ARecycledCellFollowsOnlyItsNewRow) {
    auto rows = Rows(12);
    Show(rows);
    Frames(1);
    TonelumeCellView* cell = Cell(3);
    ASSERT_TRUE(cell);
    // Gives the cell of row 3 to row 9 by hand, as scrolling would. The cell must drop its
    // listener on row 3 first; otherwise selecting row 3 would colour a cell that now shows row 9.
    cell->SetData(9, &rows[9], false);
    EXPECT_EQ(rows[3].SelectionChanged.Count(), 0);
    EXPECT_EQ(rows[9].SelectionChanged.Count(), 1) << "row 9 is out of view: only this cell";
    rows[3].SetSelected(true);
    EXPECT_EQ(cell->selectionPanel->color, cell->unSelectedColor);
    rows[9].SetSelected(true);
    EXPECT_EQ(cell->selectionPanel->color, cell->selectedColor);
    cell->SetData(9, &rows[9], false);
    EXPECT_EQ(rows[9].SelectionChanged.Count(), 1) << "subscribed once";
}

TEST_F(ListViewTest, ACellLeavesARowThatIsGoneSafely) {
    // Held by pointer so that the rows can be destroyed while the cell is still bound to one of
    // them. The SetData below then has to leave a row that no longer exists.
    auto rows = std::make_unique<std::vector<ScrollerRowData>>(Rows(3));
    Show(*rows);
    Frames(1);
    TonelumeCellView* cell = Cell(0);
    rows.reset();
    auto fresh = Rows(3);
    cell->SetData(0, &fresh[0], false);
    EXPECT_EQ(fresh[0].SelectionChanged.Count(), 1);
}

TEST_F(ListViewTest, CopiedRowsDoNotCarryTheirListeners) {
    auto rows = Rows(2);
    int heard = 0;
    rows[0].SelectionChanged.Add([&](bool) { ++heard; });
    // A copy takes the values but starts with no listeners, so changing it cannot recolour a cell
    // bound to the original.
    ScrollerRowData copy = rows[0];
    copy.SetSelected(true);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(copy.Selected());
    rows[0].SetSelected(true);
    // Setting the state a row already has raises no event, so heard stays at 1.
    rows[0].SetSelected(true);
    EXPECT_EQ(heard, 1);
}

TEST_F(ListViewTest, LabelLayoutFollowsSecondTextAndCentring) {
    auto rows = Rows(2);
    Show(rows);
    Frames(1);
    TonelumeCellView* cell = Cell(0);
    struct Case {
        bool secondary, center;
        TextAnchor anchor;
        float left, right;
    } cases[] = {{true, true, TextAnchor::LowerCenter, 10, -10},
                 {true, false, TextAnchor::LowerLeft, 20, 0},
                 {false, true, TextAnchor::MiddleCenter, 10, -10},
                 {false, false, TextAnchor::MiddleLeft, 20, 0}};
    // A second text moves the name to the lower part of its area. Centring insets the text by 10
    // on both sides, the right one written as -10, while left alignment uses 20 and 0.
    // alignToCenter is set first because SetData applies it.
    for (const Case& c : cases) {
        cell->alignToCenter = c.center;
        // Read before each SetData, which may move the left and right edges but must leave the
        // bottom where it was.
        const float bottom = cell->TextPanel->offsetMin().y;
        cell->SetData(0, &rows[0], c.secondary);
        EXPECT_EQ(cell->nameText->alignment, c.anchor);
        EXPECT_EQ(cell->secondaryText->gameObject()->activeSelf(), c.secondary);
        EXPECT_EQ(cell->TextPanel->offsetMin().x, c.left);
        EXPECT_EQ(cell->TextPanel->offsetMax().x, c.right);
        EXPECT_EQ(cell->TextPanel->offsetMin().y, bottom);
    }
    EXPECT_EQ(cell->nameText->text, "Row 0");
    EXPECT_EQ(cell->secondaryText->text, "Second 0");
}

TEST_F(ListViewTest, DesktopNamesAreDrawnAtFifteen) {
    auto rows = Rows(2);
    state->UseDesktopUI = false;
    Show(rows);
    Frames(1);
    EXPECT_NE(Cell(0)->nameText->fontSize, 15);
    state->UseDesktopUI = true;
    // The flag alone is not enough here: the reload fills the cells again. The cell is then looked
    // up anew, as row 0 may have received a different one.
    list->ReloadData(0);
    EXPECT_EQ(Cell(0)->nameText->fontSize, 15);
}

TEST_F(ListViewTest, CheckboxRowsShowTheirTickQuietlyAndTapsChangeOnlyTheRow) {
    controller->CellViewPrefab = "UI/TonelumeCellViewCheckbox";
    controller->CustomCellSize = 37;
    auto rows = Rows(3);
    rows[1].CheckboxOn = true;
    rows[1].ThirdText = "Notes";
    Show(rows);
    Frames(1);
    TonelumeCellView* cell = Cell(1);
    auto toggle = cell->Checkbox->GetComponent<Toggle>();
    int raised = 0;
    toggle->onValueChanged.AddListener([&](bool) { ++raised; });
    // Bound a second time, now with a listener attached, which would hear an event raised while
    // the cell is being filled. Such an event would look like a tap by the user.
    cell->SetData(1, &rows[1], false);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(raised, 0);
    // Follows the prefab's hierarchy, where the tick is the first child of the checkbox's first
    // child. Changing that nesting breaks this lookup.
    auto tick = cell->Checkbox->transform()->GetChild(0)->GetChild(0)->gameObject()->GetComponent<UIImage>();
    EXPECT_EQ(tick->fillAmount, 1);
    EXPECT_EQ(cell->thirdText->text, "Notes");
    es->Click(cell->Checkbox.Get());
    EXPECT_FALSE(rows[1].CheckboxOn);
    EXPECT_FALSE(rows[1].Selected()) << "the checkbox is not a row choice";
    EXPECT_EQ(controller->selectedIndex, -1);
}

TEST_F(ListViewTest, InputCellsEditTheSecondText) {
    controller->CellViewPrefab = "UI/TonelumeCellViewInput";
    auto rows = Rows(2);
    Show(rows);
    Frames(1);
    ASSERT_TRUE(Cell(1)->InputField);
    EXPECT_EQ(Cell(1)->InputField->text(), "Second 1");
}

class ListWindowTest : public ShellTest {
  protected:
    ModalWindowScrollSelection* Window() { return ui->ModalWindowScrollSelection.Get(); }
    // The window's controller points at this vector, as the _data check below shows, so as a
    // member it stays valid for the whole test body.
    std::vector<ScrollerRowData> rows = Rows(5);
};

TEST_F(ListWindowTest, InitialRowIsSelectedAfterTheFirstFrameWhenInsideTheRows) {
    // For five rows, 4 is the last valid index, 5 the first one outside and -1 stands for none.
    // The second pass also starts with row 4 still selected from the first and expects it to be
    // cleared.
    for (auto [initial, selected] : {std::pair{4, 4}, {5, -1}, {-1, -1}}) {
        ui->OpenModalScrollerWindow(rows, true, false, false, false, true, false, TextAnchor::MiddleCenter);
        ASSERT_TRUE(Window());
        // Set after opening but before the first frame, so a caller has that time to choose the
        // row.
        Window()->initialSelectedRow = initial;
        Frames(2);
        TonelumeScrollerController* c = Window()->modalWindowScrollerController.Get();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->_data, &rows);
        EXPECT_EQ(c->selectedIndex, selected) << initial;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].Selected(), i == selected);
    }
    EXPECT_FALSE(Window()->modalWindowScrollerTextPanel->activeSelf());
    EXPECT_FALSE(Window()->modalWindowScrollerButton2->gameObject()->activeSelf());
    EXPECT_TRUE(Window()->modalWindowScrollerOkButton->gameObject()->activeSelf());
}

TEST_F(ListWindowTest, OkReadsTheChosenRowAndClosingWithoutReopenLeavesTheSettingsHidden) {
    ui->CheckSettingsCanvasActive();
    ui->SettingsPanel = CreateUIObject("Settings", ui->SettingsCanvas.Get());
    ui->SettingsPanelOpen = true;
    ui->OpenModalScrollerWindow(rows, true, false, false, false, true, true, TextAnchor::MiddleCenter);
    EXPECT_FALSE(ui->SettingsPanel->activeSelf());
    std::string chosen;
    // Reads the choice before closing, while the window still exists. The index must be a real
    // row: -1 cast to size_t would be a huge number, so the test clicks row 2 before OK.
    Window()->modalWindowScrollerOkButton->onClick.AddListener([&] {
        auto* c = ui->ModalWindowScrollSelection->modalWindowScrollerController.Get();
        chosen = (*c->_data)[static_cast<std::size_t>(c->selectedIndex)].Name;
        ui->CloseModalScrollerWindow(false);
    });
    Settle();
    ListView* list = Window()->modalWindowScroller->GetComponent<ListView>().Get();
    es->Click(list->GetCellViewAtDataIndex(2)->gameObject());
    es->Click(Window()->modalWindowScrollerOkButton->gameObject());
    EXPECT_EQ(chosen, "Row 2");
    Settle();
    EXPECT_FALSE(ui->ModalWindowScrollSelectionPanel);
    EXPECT_FALSE(ui->SettingsPanel->activeSelf());
}

}  // namespace
