// The kit's owner-drawn grid: defaults, cell colours, the row focus rectangle, fixed buttons
// and the events.

#include "widgets/KitGrids.h"

#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Records what the window's handler is given for each cell.
class TRecordingGrid : public TKitDrawGrid {
  public:
    using TKitDrawGrid::TKitDrawGrid;
    // One drawing of a cell. It keeps the rectangle and state passed in, the grid's DefaultDrawing
    // setting at that moment, and the canvas font colour as it stood before the base handler ran.
    struct Call {
        TRect Rect;
        TGridDrawState State;
        bool DefaultDrawing;
        TColor FontColor;
    };
    // Keyed by (column, row). A later painting of the same cell overwrites its entry, so the map
    // holds only the last call; at() throws if a cell was never drawn.
    std::map<std::pair<int, int>, Call> Calls;

  protected:
    // The call is recorded before the base handler runs, so FontColor is the colour the grid set
    // up for the cell, not anything the handler changes.
    void FireDrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override {
        Calls[{ACol, ARow}] = Call{ARect, AState, DefaultDrawing(), Canvas()->Font.Color()};
        TKitDrawGrid::FireDrawCell(ACol, ARow, ARect, AState);
    }
};

struct KitGridFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = nullptr;
    TRecordingGrid* grid = nullptr;
    TEdit* other = nullptr;
    std::vector<std::string> events;

    // A 4 x 4 grid of 30 x 20 cells (one fixed row and column) at (10, 10), and an edit box
    // to take the focus away.
    void SetUp() override {
        // The form is owned by Application. AfterConstruction is called by hand once the grid and
        // the edit box are added, and the form is then shown.
        form = new TForm(Application);
        form->SetName("KitGridForm");
        form->SetClientSize(300, 200);
        grid = new TRecordingGrid(form);
        grid->SetName("Grid");
        grid->SetParent(form);
        grid->SetBounds(10, 10, 200, 100);
        // With no border and no scroll bars, the cell rectangles are in the same coordinates as
        // the grid's client area, which lies at (10, 10) on the form.
        grid->SetBorderStyle(bsNone);
        grid->SetScrollBars(ssNone);
        grid->SetColCount(4);
        grid->SetRowCount(4);
        grid->SetDefaultColWidth(30);
        grid->SetDefaultRowHeight(20);
        grid->SetColor(clWhite);
        grid->SetFixedColor(clSilver);
        other = new TEdit(form);
        other->SetName("Other");
        other->SetParent(form);
        other->SetBounds(10, 150, 100, 21);
        form->AfterConstruction();
        form->Show();
    }

    // Repaints and reads the form's back buffer shifted by the grid's (10, 10) offset, so x and y
    // are grid coordinates: Pixel(0, 0) reads form pixel (10, 10). Some tests call it only to
    // force a repaint.
    TColor Pixel(int x, int y) {
        form->UpdateWindow();
        return form->BackBuffer()->ScanLine(y + 10)[x + 10];
    }
    // Samples the middle pixel of the cell, away from the grid lines and the focus rectangle.
    TColor CellColor(int c, int r) {
        const TRect cell = grid->CellRect(c, r);
        return Pixel(cell.Left + cell.Width() / 2, cell.Top + cell.Height() / 2);
    }
    // The pixels of the grid's area that differ between two paintings.
    std::set<std::pair<int, int>> Changes(const TBitmap& before) {
        // Compares the 200 x 100 area that the grid covers, with the same 10-pixel offset in both
        // bitmaps.
        form->UpdateWindow();
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (form->BackBuffer()->ScanLine(y + 10)[x + 10] != before.ScanLine(y + 10)[x + 10])
                    out.insert({x, y});
        return out;
    }
    // Repaints first, so the copy shows the current focus and options.
    std::unique_ptr<TBitmap> Snapshot() {
        form->UpdateWindow();
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(*form->BackBuffer());
        return copy;
    }
    // Gives a point 5 pixels inside the cell's top-left corner, clear of its edges, for mouse
    // events.
    TPoint Inside(int c, int r) const {
        const TRect cell = grid->CellRect(c, r);
        return TPoint{cell.Left + 5, cell.Top + 5};
    }
};

TEST_F(KitGridFixture, Defaults) {
    // A separate grid on the stack, never given a parent, so only its defaults are read.
    TKitDrawGrid plain(form);
    EXPECT_EQ(plain.DefaultRowHeight(), 18);
    EXPECT_EQ(plain.Options(), goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                                   goDrawFocusSelected | goColSizing);
    EXPECT_FALSE(plain.FixedButtons());
}

TEST_F(KitGridFixture, CellColoursFollowSelectionFocusAndOptions) {
    const TColor highlight = ColorToRGB(clHighlight), white = clWhite, silver = clSilver;
    const TGridOptions lines = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
    // Each case gives the options, which control gets the focus, and the expected colours of the
    // current cell (1, 1) and of its row neighbour (2, 1). In the third case the current cell is
    // highlighted without goDrawFocusSelected because the grid does not have the focus.
    const struct {
        TGridOptions options;
        bool focused;
        TColor current, sameRow;
    } cases[] = {
        // The focused cell is highlighted only with goDrawFocusSelected or goRowSelect.
        {lines | goDrawFocusSelected, true, highlight, white},
        {lines, true, white, white},
        {lines, false, highlight, white},
        {lines | goRowSelect, true, highlight, highlight},
        {lines | goRowSelect, false, highlight, highlight},
    };
    for (const auto& c : cases) {
        grid->SetOptions(c.options);
        if (c.focused)
            grid->SetFocus();
        else
            other->SetFocus();
        // The options and the focus flag are streamed into the failure message so the failing case
        // can be told apart.
        EXPECT_EQ(CellColor(1, 1), c.current) << c.options << c.focused;
        EXPECT_EQ(CellColor(2, 1), c.sameRow) << c.options << c.focused;
        EXPECT_EQ(CellColor(2, 2), white);
        EXPECT_EQ(CellColor(0, 2), silver);
        EXPECT_EQ(CellColor(2, 0), silver);
        // The handler sees the grid's own drawing setting and the fill's font colour.
        const auto& call = grid->Calls.at({1, 1});
        // Looked up after CellColor has repainted, so the entry is from this case's painting.
        EXPECT_TRUE(call.DefaultDrawing);
        // A highlighted cell is handed to the handler with clHighlightText, and any other cell
        // with the grid's own font colour.
        EXPECT_EQ(call.FontColor, c.current == highlight ? clHighlightText : grid->Font().Color());
    }
    // Without default drawing the handler paints alone.
    grid->SetDefaultDrawing(false);
    grid->Calls.clear();
    grid->Invalidate();
    // Used only to force the repaint that refills Calls.
    Pixel(0, 0);
    EXPECT_FALSE(grid->Calls.at({1, 1}).DefaultDrawing);
}

TEST_F(KitGridFixture, SelectedRowsHaveNoGapsWhereNoLinesAreDrawn) {
    grid->SetFocus();
    const TRect cell = grid->CellRect(1, 1);
    // goVertLine off: the line space between the row's cells takes the highlight.
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goRowSelect);
    EXPECT_EQ(Pixel(cell.Right, cell.Top + 5), ColorToRGB(clHighlight));
    EXPECT_EQ(Pixel(cell.Left + 5, cell.Bottom), ColorToRGB(clHighlight));
    // Without line space, the handler's rectangle for the selected row grows by one pixel to the
    // right and downwards, over where the lines would have been.
    EXPECT_EQ(grid->Calls.at({1, 1}).Rect,
              (TRect{cell.Left, cell.Top, cell.Right + 1, cell.Bottom + 1}));
    // With the lines, they are drawn there, and the cells keep their own rectangles.
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
    EXPECT_EQ(Pixel(cell.Right, cell.Top + 5), ColorToRGB(grid->GridLineColor()));
    EXPECT_EQ(grid->Calls.at({1, 1}).Rect, cell);
}

TEST_F(KitGridFixture, OneFocusRectangleRoundTheCurrentRowOnlyWithFocus) {
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
    grid->SetRow(2);
    other->SetFocus();
    const auto unfocused = Snapshot();
    grid->SetFocus();
    const std::set<std::pair<int, int>> changed = Changes(*unfocused);
    const TRect row = grid->BoxRect(1, 2, 3, 2);
    ASSERT_FALSE(changed.empty());
    // Every pixel that changed when the grid took the focus has to lie on the outline of the row's
    // box rectangle for columns 1 to 3, and inside that rectangle.
    for (const auto& [x, y] : changed) {
        const bool onEdge =
            x == row.Left || x == row.Right - 1 || y == row.Top || y == row.Bottom - 1;
        EXPECT_TRUE(onEdge && x >= row.Left && x < row.Right && y >= row.Top && y < row.Bottom)
            << x << "," << y;
    }
    // Nothing marks the cells inside the row one by one.
    const TRect inner = grid->CellRect(2, 2);
    for (int y = inner.Top + 1; y < inner.Bottom - 1; ++y)
        EXPECT_FALSE(changed.count({inner.Left, y})) << y;

    // Without fixed rows the first row gets its rectangle too.
    grid->SetFixedRows(0);
    grid->SetRow(0);
    other->SetFocus();
    const auto before = Snapshot();
    grid->SetFocus();
    const TRect first = grid->BoxRect(1, 0, 3, 0);
    EXPECT_TRUE(Changes(*before).count({first.Left, first.Top + 2}) ||
                Changes(*before).count({first.Left, first.Top + 1}));

    // Without goRowSelect the focused cell alone gets one.
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine);
    // The fixed row is put back so that row 2 is again a plain row, and the changed pixels must
    // now stay within the current cell.
    grid->SetFixedRows(1);
    grid->SetRow(2);
    other->SetFocus();
    const auto single = Snapshot();
    grid->SetFocus();
    const TRect current = grid->CellRect(grid->Col(), 2);
    for (const auto& [x, y] : Changes(*single))
        EXPECT_TRUE(x >= current.Left && x < current.Right && y >= current.Top &&
                    y < current.Bottom)
            << x << "," << y;
}

TEST_F(KitGridFixture, FixedButtons) {
    grid->SetFixedButtons(true);
    // Disables the buttons in column 3 only, so the press on (3, 0) later counts as a press on a
    // disabled button.
    grid->OnCheckButton = [this](TObject*, int c, int r, bool& enabled) {
        events.push_back("check " + std::to_string(c) + "," + std::to_string(r));
        enabled = c != 3;
    };
    grid->OnFixedCellClick = [this](TObject*, int c, int r) {
        events.push_back("click " + std::to_string(c) + "," + std::to_string(r));
    };
    grid->OnDblClick = [this](TObject*) { events.push_back("dblclick"); };
    const TRect cell = grid->CellRect(2, 0);
    const TPoint at = Inside(2, 0);

    // Pressed: the handler's rectangle moves in by the line width and the edges sink.
    driver.MouseDown(grid, at.X, at.Y);
    // CellColor is called only to repaint while the button is held, so that Calls holds the sunken
    // drawing.
    CellColor(2, 0);
    EXPECT_EQ(grid->Calls.at({2, 0}).Rect,
              (TRect{cell.Left + 1, cell.Top + 1, cell.Right, cell.Bottom}));
    EXPECT_EQ(Pixel(cell.Left, cell.Top), ColorToRGB(cl3DDkShadow));
    // Off the cell it rises again; back on it sinks.
    driver.MouseMove(grid, at.X + 30, at.Y);
    // 30 pixels to the right is the next 30-pixel-wide cell. Moving off and back on raises no new
    // check event.
    Pixel(0, 0);
    EXPECT_EQ(grid->Calls.at({2, 0}).Rect, cell);
    EXPECT_EQ(Pixel(cell.Left, cell.Top), ColorToRGB(clBtnHighlight));
    driver.MouseMove(grid, at.X, at.Y);
    driver.MouseUp(grid, at.X, at.Y);
    // Released elsewhere, or after another control took the mouse: no click.
    driver.MouseDown(grid, at.X, at.Y);
    // Released 40 pixels below the cell, outside the grid's 100-pixel height, so the expected list
    // gets a check without a click.
    driver.MouseUp(grid, at.X, at.Y + 40);
    driver.MouseDown(grid, at.X, at.Y);
    SetCaptureControl(other);
    EXPECT_EQ(Pixel(cell.Left, cell.Top), ColorToRGB(clBtnHighlight));
    SetCaptureControl(nullptr);
    driver.MouseUp(grid, at.X, at.Y);
    // A disabled button beeps; a double click on a fixed cell is a press.
    const int beeps = driver.Backend().Beeps();
    const TPoint disabled = Inside(3, 0);
    driver.MouseDown(grid, disabled.X, disabled.Y);
    driver.MouseUp(grid, disabled.X, disabled.Y);
    EXPECT_EQ(driver.Backend().Beeps(), beeps + 1);
    const TPoint side = Inside(0, 2);
    driver.MouseDown(grid, side.X, side.Y, mbLeft, ssDouble);
    driver.MouseUp(grid, side.X, side.Y);
    EXPECT_EQ(events, (std::vector<std::string>{"check 2,0", "click 2,0", "check 2,0", "check 2,0",
                                                "check 3,0", "check 0,2", "click 0,2"}));

    // Without fixed buttons a press on a fixed cell asks nothing.
    events.clear();
    // With fixed buttons off, the top-left pixel stays clBtnHighlight after the press, so the cell
    // does not sink.
    grid->SetFixedButtons(false);
    driver.MouseDown(grid, at.X, at.Y);
    driver.MouseUp(grid, at.X, at.Y);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Pixel(cell.Left, cell.Top), ColorToRGB(clBtnHighlight));
}

TEST_F(KitGridFixture, DoubleClickKeepsTheSelectionOfTheFirstClick) {
    grid->OnDblClick = [this](TObject*) {
        events.push_back("dblclick " + std::to_string(grid->Row()));
    };
    const TPoint at = Inside(2, 3);
    // The first click selects row 3. The double click then lands on row 2, but Row stays 3, and
    // the handler sees row 3 when it runs.
    driver.MouseDown(grid, at.X, at.Y);
    driver.MouseUp(grid, at.X, at.Y);
    const TPoint next = Inside(2, 2);
    driver.MouseDown(grid, next.X, next.Y, mbLeft, ssDouble);
    driver.MouseUp(grid, next.X, next.Y);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(events, std::vector<std::string>{"dblclick 3"});
}

TEST_F(KitGridFixture, SizeAndFocusEvents) {
    grid->OnColumnSized = [this](TObject*) { events.push_back("columns"); };
    grid->OnRowSized = [this](TObject*) { events.push_back("rows"); };
    grid->OnChangeFocus = [this](TObject*) {
        events.push_back(grid->Focused() ? "focus" : "no focus");
    };
    other->SetFocus();
    // Cleared after the focus has moved to Other, so only the events of the four calls below are
    // compared.
    events.clear();
    grid->SetColWidths(1, 40);
    grid->SetRowHeights(1, 30);
    grid->SetFocus();
    other->SetFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"columns", "rows", "focus", "no focus"}));
}

} // namespace
