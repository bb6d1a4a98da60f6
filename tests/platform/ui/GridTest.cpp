// The grids: geometry, selection and scrolling by mouse and keys, column sizing, painting.

#include "platform/ui/Application.h"
#include "platform/ui/DrawGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct GridFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = nullptr;
    TDrawGrid* grid = nullptr;
    std::vector<std::string> events;

    // A shown form holding a 4 x 6 grid (one fixed row and column) of 30 x 20 cells with
    // 1-pixel lines, no border and no scroll bar, at (10, 10) of the form.
    void SetUp() override {
        form = new TForm(Application);
        form->SetName("GridForm");
        form->SetBorderStyle(bsSingle);
        form->SetClientSize(300, 240);
        grid = new TDrawGrid(form);
        grid->SetName("Grid");
        grid->SetParent(form);
        grid->SetBounds(10, 10, 200, 100);
        grid->SetBorderStyle(bsNone);
        grid->SetScrollBars(ssNone);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        grid->SetDefaultColWidth(30);
        grid->SetDefaultRowHeight(20);
        form->AfterConstruction();
        form->Show();
    }

    void Record() {
        grid->OnSelectCell = [this](TObject*, int c, int r, bool&) {
            events.push_back("select " + std::to_string(c) + "," + std::to_string(r));
        };
        grid->OnClick = [this](TObject*) { events.push_back("click"); };
        grid->OnDblClick = [this](TObject*) { events.push_back("dblclick"); };
        grid->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            events.push_back("down");
        };
        grid->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
            events.push_back("up");
        };
        grid->OnTopLeftChanged = [this](TObject*) {
            events.push_back("top " + std::to_string(grid->TopRow()));
        };
    }

    // A point inside a cell.
    TPoint Inside(int c, int r) const {
        const TRect cell = grid->CellRect(c, r);
        return TPoint{cell.Left + 3, cell.Top + 3};
    }
    void ClickCell(int c, int r, TShiftState shift = 0) {
        const TPoint p = Inside(c, r);
        driver.MouseDown(grid, p.X, p.Y, mbLeft, shift);
        driver.MouseUp(grid, p.X, p.Y, mbLeft, shift);
    }
    TColor FormPixel(int x, int y) {
        form->UpdateWindow();
        return form->BackBuffer()->ScanLine(y)[x];
    }
};

TEST_F(GridFixture, CellRectanglesAndMouseCoordinates) {
    EXPECT_EQ(grid->CellRect(0, 0), Rect(0, 0, 30, 20));
    EXPECT_EQ(grid->CellRect(1, 1), Rect(31, 21, 61, 41));
    grid->SetColWidths(1, 50);
    grid->SetRowHeights(2, 5);
    EXPECT_EQ(grid->CellRect(2, 2), Rect(82, 42, 112, 47));
    // Partly shown cells are cut at the grid's edge; rows below it are not shown at all.
    EXPECT_EQ(grid->CellRect(3, 3), Rect(113, 48, 143, 68));
    EXPECT_EQ(grid->CellRect(3, 4), Rect(113, 69, 143, 89));
    EXPECT_EQ(grid->CellRect(3, 5), Rect(113, 90, 143, 100));
    EXPECT_EQ(grid->CellRect(4, 0), TRect{});
    EXPECT_EQ(grid->CellRect(-1, 0), TRect{});

    struct Case {
        int x, y, col, row;
    } cases[] = {
        {0, 0, 0, 0},    {29, 19, 0, 0},   {30, 20, 0, 0}, // the line space goes with the cell
        {31, 21, 1, 1},  {81, 41, 1, 1},   {82, 42, 2, 2},    {143, 0, 3, 0},
        {144, 0, -1, 0}, {199, 99, -1, 5}, {200, 10, -1, -1}, {-1, 5, -1, -1},
    };
    for (const Case& c : cases) {
        const TGridCoord cell = grid->MouseCoord(c.x, c.y);
        EXPECT_EQ(cell, (TGridCoord{c.col, c.row})) << c.x << "," << c.y;
    }

    // Without any line option the cells touch; a border moves everything in.
    grid->SetOptions(0);
    grid->SetBorderStyle(bsSingle);
    EXPECT_EQ(grid->CellRect(1, 1), Rect(32, 22, 82, 42));
    EXPECT_EQ(grid->MouseCoord(1, 1), (TGridCoord{-1, -1}));
    EXPECT_EQ(grid->MouseCoord(2, 2), (TGridCoord{0, 0}));
    EXPECT_EQ(grid->BoxRect(1, 1, 2, 2), Rect(32, 22, 112, 47));
}

TEST_F(GridFixture, SizesCountsAndFixedCells) {
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    grid->SetColCount(2);
    EXPECT_EQ(grid->ColWidths(1), 30);
    EXPECT_EQ(grid->ColWidths(5), 30); // outside: the default
    grid->SetColWidths(5, 99);         // ignored
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_THROW(grid->SetFixedRows(6), EInvalidGridOperation);
    // A row count at the fixed count lowers the fixed count.
    grid->SetFixedRows(3);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->TopRow(), 3);
    grid->SetRowCount(2);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->Row(), 1);
    grid->SetRowCount(0);
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->FixedRows(), 0);
    // A new default size reaches every column.
    grid->SetColWidths(0, 7);
    grid->SetDefaultColWidth(12);
    EXPECT_EQ(grid->ColWidths(0), 12);
    EXPECT_THROW(grid->SetRow(5), EInvalidGridOperation);
}

TEST_F(GridFixture, MouseSelectsAndEventsComeInOrder) {
    Record();
    ClickCell(2, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"select 2,3", "down", "click", "up"}));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_TRUE(grid->Focused());

    // A refused cell stays unselected; the release still clicks.
    events.clear();
    grid->OnSelectCell = [&](TObject*, int c, int r, bool& can) {
        events.push_back("refuse " + std::to_string(c) + "," + std::to_string(r));
        can = false;
    };
    ClickCell(1, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"refuse 1,2", "down", "click", "up"}));
    EXPECT_EQ(grid->Row(), 3);

    // Fixed cells are not selected; a double click keeps the selection of its first click.
    Record();
    events.clear();
    ClickCell(0, 2);
    ClickCell(2, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down", "up"}));
    events.clear();
    const TPoint p = Inside(2, 1);
    driver.MouseDown(grid, p.X, p.Y);
    driver.MouseUp(grid, p.X, p.Y);
    driver.MouseDown(grid, p.X, p.Y, mbLeft, ssDouble);
    driver.MouseUp(grid, p.X, p.Y);
    EXPECT_EQ(events, (std::vector<std::string>{"select 2,1", "down", "click", "up", "dblclick",
                                                "down", "up"}));
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(GridFixture, DraggingMovesTheCellOrTheRange) {
    TPoint a = Inside(1, 1), b = Inside(3, 2);
    grid->SetOptions(grid->Options() & ~goRangeSelect);
    driver.MouseDown(grid, a.X, a.Y);
    driver.MouseMove(grid, b.X, b.Y, ssLeft);
    driver.MouseUp(grid, b.X, b.Y);
    EXPECT_EQ(grid->Selection(), (TGridRect{3, 2, 3, 2}));

    grid->SetOptions(grid->Options() | goRangeSelect);
    driver.MouseDown(grid, a.X, a.Y);
    driver.MouseMove(grid, b.X, b.Y, ssLeft);
    driver.MouseUp(grid, b.X, b.Y);
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 3, 2}));
    EXPECT_EQ(grid->Col(), 1);
    // Shift extends from the anchor kept by the last press.
    ClickCell(2, 3, ssShift);
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 3}));
    // A press on a row shown in part scrolls it into view.
    const TPoint partly = Inside(2, 4);
    driver.MouseDown(grid, partly.X, partly.Y);
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_EQ(grid->Row(), 4);
    driver.MouseUp(grid, partly.X, partly.Y - 21);

    // Row select spans the whole row, from the first scrollable column.
    grid->SetOptions(goRowSelect | goVertLine | goHorzLine);
    ClickCell(2, 3);
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 3, 3, 3}));
    EXPECT_EQ(grid->Col(), 1);
}

TEST_F(GridFixture, KeysMoveTheCellAndScroll) {
    Record();
    grid->SetFocus();
    grid->SetRowCount(20);
    // Rows 1..3 fit whole under the fixed row (21 + 3 x 21 = 84 <= 100).
    EXPECT_EQ(grid->VisibleRowCount(), 3);
    struct Step {
        uint16_t key;
        TShiftState shift;
        int col, row, top;
    } steps[] = {
        {VK_DOWN, 0, 1, 2, 1},      {VK_DOWN, 0, 1, 3, 1},      {VK_DOWN, 0, 1, 4, 2},
        {VK_RIGHT, 0, 2, 4, 2},     {VK_END, 0, 3, 4, 2},       {VK_HOME, 0, 1, 4, 2},
        {VK_NEXT, 0, 1, 7, 5},      {VK_PRIOR, 0, 1, 4, 2},     {VK_END, ssCtrl, 3, 19, 17},
        {VK_UP, ssCtrl, 3, 19, 16}, {VK_HOME, ssCtrl, 1, 1, 1}, {VK_UP, 0, 1, 1, 1},
        {VK_LEFT, 0, 1, 1, 1},
    };
    for (const Step& s : steps) {
        driver.PressKey(s.key, s.shift);
        EXPECT_EQ(grid->Col(), s.col) << s.key;
        EXPECT_EQ(grid->Row(), s.row) << s.key;
        EXPECT_EQ(grid->TopRow(), s.top) << s.key;
    }
    events.clear();
    driver.PressKey(VK_DOWN);
    driver.PressKey(VK_DOWN);
    driver.PressKey(VK_DOWN);
    EXPECT_EQ(events, (std::vector<std::string>{"select 1,2", "click", "select 1,3", "click",
                                                "select 1,4", "top 2", "click"}));

    // With row select Left and Right move by rows; Tab leaves the grid without goTabs.
    grid->SetOptions(goRowSelect | goVertLine | goHorzLine);
    driver.PressKey(VK_RIGHT);
    EXPECT_EQ(grid->Row(), 5);
    driver.PressKey(VK_LEFT);
    EXPECT_EQ(grid->Row(), 4);
    grid->SetOptions(goTabs);
    driver.PressKey(VK_TAB);
    EXPECT_EQ(grid->Col(), 2);
    driver.PressKey(VK_TAB, ssShift);
    driver.PressKey(VK_TAB, ssShift);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_TRUE(grid->Focused());

    // Columns past the right edge scroll into view: 5 of the 30-pixel columns (no lines) fit.
    grid->SetColCount(10);
    EXPECT_EQ(grid->VisibleColCount(), 5);
    driver.PressKey(VK_END);
    EXPECT_EQ(grid->Col(), 9);
    EXPECT_EQ(grid->LeftCol(), 5);
    driver.PressKey(VK_HOME);
    EXPECT_EQ(grid->LeftCol(), 1);
}

TEST_F(GridFixture, VerticalScrollBarScrollsByRowPageAndThumb) {
    Record();
    EXPECT_EQ(grid->VertScrollBarRect(), TRect{});
    grid->SetScrollBars(ssVertical);
    grid->SetRowCount(4);
    EXPECT_EQ(grid->VertScrollBarRect(), TRect{}); // the four rows fit
    grid->SetRowCount(30);
    const TRect bar = grid->VertScrollBarRect();
    ASSERT_EQ(bar, Rect(184, 0, 200, 100));
    EXPECT_EQ(grid->GridRect(), Rect(0, 0, 184, 100));
    EXPECT_EQ(grid->MouseCoord(190, 50), (TGridCoord{-1, -1}));

    auto press = [&](int y) {
        driver.MouseDown(grid, 190, y);
        driver.MouseUp(grid, 190, y);
    };
    press(95); // down arrow
    EXPECT_EQ(grid->TopRow(), 2);
    press(5); // up arrow
    press(5); // already at the top
    EXPECT_EQ(grid->TopRow(), 1);
    press(80); // below the thumb: a page
    EXPECT_EQ(grid->TopRow(), 4);
    // The scroll bar neither reports presses nor moves the cell.
    EXPECT_EQ(events, (std::vector<std::string>{"top 2", "top 1", "top 4"}));
    EXPECT_EQ(grid->Row(), 1);

    // Dragging the thumb to the bottom shows the last rows (27 is the last top row).
    events.clear();
    const TRect thumb = grid->VertScrollBarRect();
    const int y0 = 16 + 1 + (68 - 8) * 3 / 26;
    driver.MouseDown(grid, 190, y0);
    driver.MouseMove(grid, 190, 99, ssLeft);
    EXPECT_EQ(grid->TopRow(), 4); // without goThumbTracking the view waits for the release
    driver.MouseUp(grid, 190, 99);
    EXPECT_EQ(grid->TopRow(), 27);
    EXPECT_EQ(thumb, bar);
    grid->SetOptions(grid->Options() | goThumbTracking);
    driver.MouseDown(grid, 190, 16 + 68 - 8 + 1);
    driver.MouseMove(grid, 190, 16 + 1, ssLeft);
    EXPECT_EQ(grid->TopRow(), 1);
    driver.MouseUp(grid, 190, 16 + 1);
    EXPECT_EQ(events, (std::vector<std::string>{"top 27", "top 1"}));

    // Moving to a row below the view scrolls it into view; a taller grid needs fewer tops.
    grid->SetRow(29);
    EXPECT_EQ(grid->TopRow(), 27);
    grid->SetHeight(400);
    EXPECT_EQ(grid->TopRow(), 12);
}

TEST_F(GridFixture, ColumnsAreSizedByTheirEdgeInTheFixedRow) {
    int sized = 0;
    struct Sizing : TDrawGrid {
        using TDrawGrid::TDrawGrid;
        int* counter = nullptr;
        void ColWidthsChanged() override {
            TDrawGrid::ColWidthsChanged();
            ++*counter;
        }
    };
    auto* g = new Sizing(form);
    g->counter = &sized;
    g->SetParent(form);
    g->SetBounds(10, 120, 200, 100);
    g->SetBorderStyle(bsNone);
    g->SetDefaultColWidth(30);
    g->SetOptions(g->Options() | goColSizing);
    sized = 0;
    // Column 1's right edge is at x = 61; the edge band is 58..65.
    driver.MouseMove(g, 60, 5);
    EXPECT_EQ(g->Cursor(), crHSplit);
    driver.MouseMove(g, 45, 5);
    EXPECT_EQ(g->Cursor(), crDefault);
    driver.MouseMove(g, 60, 30); // not in the fixed row
    EXPECT_EQ(g->Cursor(), crDefault);

    driver.MouseDown(g, 60, 5);
    EXPECT_EQ(g->GridState(), gsColSizing);
    driver.MouseMove(g, 75, 5, ssLeft);
    EXPECT_EQ(g->ColWidths(1), 30); // taken on release
    driver.MouseUp(g, 75, 5);
    EXPECT_EQ(g->ColWidths(1), 45);
    EXPECT_EQ(sized, 1);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->Row(), 1);

    // The fixed column is not sized, and a column is never dragged to nothing.
    driver.MouseDown(g, 30, 5);
    EXPECT_EQ(g->GridState(), gsNormal);
    driver.MouseUp(g, 30, 5);
    driver.MouseDown(g, 76, 5);
    driver.MouseMove(g, 20, 5, ssLeft);
    driver.MouseUp(g, 20, 5);
    EXPECT_EQ(g->ColWidths(1), 45);
    EXPECT_EQ(sized, 1);
    // Rows likewise, by their bottom edge inside the fixed column.
    g->SetOptions(g->Options() | goRowSizing);
    // Row 1 spans 25..48 with its line at 49.
    driver.MouseDown(g, 5, 49);
    driver.MouseMove(g, 5, 55, ssLeft);
    driver.MouseUp(g, 5, 55);
    EXPECT_EQ(g->RowHeights(1), 30);
}

TEST_F(GridFixture, DefaultDrawingAndDrawCellStates) {
    std::vector<std::string> drawn;
    grid->OnDrawCell = [&](TObject*, int c, int r, const TRect& rect, TGridDrawState s) {
        if (r == 1 || r == 0)
            drawn.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + std::to_string(s) +
                            "@" + std::to_string(rect.Left));
    };
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
    grid->SetColor(clWhite);
    grid->SetFixedColor(clYellow);
    // The form focused the grid, its first control, when it was shown.
    ASSERT_TRUE(grid->Focused());
    form->UpdateWindow();
    EXPECT_EQ(drawn, (std::vector<std::string>{"0,0:4@0", "1,0:4@31", "2,0:4@62", "3,0:4@93",
                                               "0,1:4@0", "1,1:3@31", "2,1:1@62", "3,1:1@93"}));
    // The form offset is (10, 10). Selected rows are highlighted, fixed cells and lines kept,
    // and the row has one focus rectangle round all its scrollable cells.
    const TColor highlight = ColorToRGB(clHighlight);
    EXPECT_EQ(FormPixel(10 + 40, 10 + 30), highlight);
    EXPECT_NE(FormPixel(10 + 31, 10 + 21), highlight); // the focus frame's corner
    // Its dotted top edge, over column 2.
    EXPECT_TRUE(FormPixel(10 + 70, 10 + 21) != highlight ||
                FormPixel(10 + 71, 10 + 21) != highlight);
    EXPECT_EQ(FormPixel(10 + 5, 10 + 30), ColorToRGB(clYellow));
    EXPECT_EQ(FormPixel(10 + 40, 10 + 50), ColorToRGB(clWhite));
    EXPECT_EQ(FormPixel(10 + 30, 10 + 30), ColorToRGB(clBlack));  // fixed column's line
    EXPECT_EQ(FormPixel(10 + 61, 10 + 50), ColorToRGB(clSilver)); // ordinary line

    // Without the focus the row stays highlighted and loses its focus rectangle.
    drawn.clear();
    form->SetActiveControl(nullptr);
    form->UpdateWindow();
    EXPECT_EQ(drawn[5], "1,1:1@31");
    EXPECT_EQ(FormPixel(10 + 31, 10 + 21), highlight);

    // Without default drawing the grid leaves the cells to OnDrawCell.
    grid->OnDrawCell = [&](TObject*, int, int, const TRect& rect, TGridDrawState) {
        grid->Canvas()->Brush.SetColor(clLime);
        grid->Canvas()->FillRect(rect);
    };
    grid->SetDefaultDrawing(false);
    EXPECT_EQ(FormPixel(10 + 40, 10 + 30), ColorToRGB(clLime));
    EXPECT_EQ(FormPixel(10 + 31, 10 + 21), ColorToRGB(clLime));
}

TEST_F(GridFixture, ADisabledGridPaintsButIgnoresPresses) {
    Record();
    int drawn = 0;
    grid->OnDrawCell = [&](TObject*, int, int, const TRect&, TGridDrawState) { ++drawn; };
    grid->SetEnabled(false);
    form->UpdateWindow();
    EXPECT_EQ(drawn, 4 * 5); // rows 0..4 start inside the 100 pixels
    ClickCell(2, 2);
    driver.PressKey(VK_DOWN);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_FALSE(grid->Focused());
}

TEST_F(GridFixture, SwitchingDefaultDrawingWhilePaintingAsksForNoRepaint) {
    struct Toggling : TDrawGrid {
        using TDrawGrid::TDrawGrid;
        void Paint() override {
            const bool saved = DefaultDrawing();
            SetDefaultDrawing(false);
            TDrawGrid::Paint();
            SetDefaultDrawing(saved);
        }
    };
    auto* g = new Toggling(form);
    g->SetParent(form);
    g->SetBounds(10, 120, 100, 60);
    form->UpdateWindow();
    EXPECT_FALSE(form->HasInvalidArea());
    EXPECT_TRUE(g->DefaultDrawing());
    g->SetDefaultDrawing(false);
    EXPECT_TRUE(form->HasInvalidArea());
}

TEST_F(GridFixture, StringGridWritesItsCells) {
    auto* sg = new TStringGrid(form);
    sg->SetParent(form);
    sg->SetBounds(10, 120, 200, 100);
    sg->SetBorderStyle(bsNone);
    sg->SetColCount(3);
    sg->SetRowCount(3);
    sg->SetCells(2, 2, "WWW");
    EXPECT_EQ(sg->Cells(2, 2), "WWW");
    EXPECT_EQ(sg->Cells(0, 1), "");
    EXPECT_THROW(sg->SetCells(3, 0, "x"), EInvalidGridOperation);
    const TRect cell = sg->CellRect(2, 2);
    form->UpdateWindow();
    int dark = 0;
    for (int y = cell.Top; y < cell.Bottom; ++y)
        for (int x = cell.Left; x < cell.Right; ++x)
            dark += (form->BackBuffer()->ScanLine(120 + y)[10 + x] & 0xFFFFFF) < 0x404040;
    EXPECT_GT(dark, 10);
    // Shrinking drops the cells outside; growing again finds them empty.
    sg->SetColCount(2);
    sg->SetColCount(3);
    EXPECT_EQ(sg->Cells(2, 2), "");
}

} // namespace
