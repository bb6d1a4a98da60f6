/*
 * Paints TKitDrawGrid's cells and runs its fixed-cell buttons. Paint stores DefaultDrawing in
 * drawing_ and clears it while the base paints, so the base's per-cell calls reach DrawCell.
 * DrawCell fills the cell, runs FireDrawCell with DefaultDrawing briefly set back, then draws
 * edges and the focus rectangle. A left press on a fixed cell captures the mouse and starts
 * tracking; moves go to TrackButton, which repaints the cell when pressed_ flips. A release fires
 * OnFixedCellClick, and scrolling, resizing and capture loss end tracking through StopTracking.
 */
#include "widgets/KitGrids.h"

#include "widgets/VCLUtils.h"

TKitDrawGrid::TKitDrawGrid(TComponent* AOwner) : TDrawGrid(AOwner) {
    SetDefaultRowHeight(18);
    SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected |
               goColSizing);
}

void TKitDrawGrid::SetFixedButtons(bool Value) {
    if (fixedButtons_ == Value) return;
    fixedButtons_ = Value;
    Invalidate();
}

void TKitDrawGrid::DrawCellString(const TRect& Rect, const std::string& Text,
                                  TAlignment Alignment) {
    DrawCellTextVAligned(*Canvas(), false, false, vaCenter, Alignment, Rect, Text);
}

// Calls the base DrawCell, which runs OnDrawCell, by qualified name so it doesn't recurse into
// this class's DrawCell override.
void TKitDrawGrid::FireDrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

void TKitDrawGrid::Paint() {
    // The base paints the cells and lines; the fill, the edges and the focus are drawn here.
    drawing_ = DefaultDrawing();
    // The catch puts DefaultDrawing back when the base paint throws, so an exception can't leave
    // it stuck at false.
    SetDefaultDrawing(false);
    try {
        TDrawGrid::Paint();
    } catch (...) {
        SetDefaultDrawing(drawing_);
        throw;
    }
    SetDefaultDrawing(drawing_);

    const TGridOptions options = Options();
    if (!drawing_ || !Focused() || !(options & goRowSelect) || (options & goRangeSelect)) return;
    TCanvas& C = *Canvas();
    // Resets the canvas colours, since the last DrawCell may have left highlight colours on it.
    C.Font.SetColor(Font().Color());
    C.Brush.SetColor(Color());
    if (Row() < FixedRows()) return;
    // Spans the current row from the first scrollable column to the last column.
    TRect row = BoxRect(FixedCols(), Row(), ColCount() - 1, Row());
    // Matches the extra line width DrawCell fills for row-select cells, so the rectangle covers
    // exactly the filled area.
    if (!(options & goHorzLine)) row.Bottom += GridLineWidth();
    if (!IsRectEmpty(row)) C.DrawFocusRect(row);
}

void TKitDrawGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    TCanvas& C = *Canvas();
    const TGridOptions options = Options();
    const bool fixed = (AState & gdFixed) != 0;
    TRect rect = ARect;
    if (drawing_) {
        // Reloads the grid font for each cell, because an earlier cell or OnDrawCell may have
        // changed the canvas font.
        C.Font.Assign(Font());
        if (!fixed && (options & goRowSelect)) {
            if (!(options & goVertLine)) rect.Right += GridLineWidth();
            if (!(options & goHorzLine)) rect.Bottom += GridLineWidth();
        }
        // A selected cell is highlighted unless it is also focused and neither goRowSelect nor
        // goDrawFocusSelected is set.
        const bool highlight =
            (AState & gdSelected) &&
            (!(AState & gdFocused) || (options & (goRowSelect | goDrawFocusSelected)));
        if (highlight) {
            C.Brush.SetColor(clHighlight);
            C.Font.SetColor(clHighlightText);
        } else {
            C.Brush.SetColor(fixed ? FixedColor() : Color());
        }
        C.Brush.SetStyle(bsSolid);
        C.FillRect(rect);
    }

    const bool down =
        fixedButtons_ && drawing_ && fixed && pressed_ && pressedCell_ == TGridCoord{ACol, ARow};
    // A pressed button's content moves by GridLineWidth: with width 1 it moves 1 pixel right and
    // down, while the fill and edges keep the full rect.
    TRect content = rect;
    if (down) {
        content.Left += GridLineWidth();
        content.Top += GridLineWidth();
    }
    // The window's handler sees the grid's own setting.
    SetDefaultDrawing(drawing_);
    try {
        FireDrawCell(ACol, ARow, content, AState);
    } catch (...) {
        SetDefaultDrawing(false);
        throw;
    }
    // Puts DefaultDrawing back to false, so the rest of the paint reads false again, on both the
    // normal and the exception path.
    SetDefaultDrawing(false);

    if (drawing_ && fixed) {
        // after holds the right and bottom edges, before the left and top ones. An option that is
        // off leaves its pair undrawn.
        uint32_t after = 0, before = 0;
        if (options & goFixedVertLine) after |= BF_RIGHT, before |= BF_LEFT;
        if (options & goFixedHorzLine) after |= BF_BOTTOM, before |= BF_TOP;
        if (after) {
            TRect edge = rect;
            if (!(options & goFixedHorzLine)) edge.Bottom += GridLineWidth();
            const uint32_t look = down ? BDR_SUNKENINNER : BDR_RAISEDINNER;
            // Each DrawEdge gets a fresh copy of edge, so the first call can't shift the rectangle
            // used by the second.
            TRect r = edge;
            C.DrawEdge(r, look, after);
            r = edge;
            C.DrawEdge(r, look, before);
        }
    }
    // With goRowSelect, Paint draws the row-wide rectangle instead. With goEditing and
    // goAlwaysShowEditor both set, no rectangle is drawn.
    if (drawing_ && (AState & gdFocused) && !(options & goRowSelect) &&
        (options & (goEditing | goAlwaysShowEditor)) != (goEditing | goAlwaysShowEditor))
        C.DrawFocusRect(rect);
}

void TKitDrawGrid::TopLeftChanged() {
    // Repaint the whole current row, so that its focus rectangle is drawn again, not shifted.
    if ((Options() & goRowSelect) && DefaultDrawing()) InvalidateRow(Row());
    TDrawGrid::TopLeftChanged();
    // Scrolling moves cells under the mouse, so any button press ends here without a click.
    StopTracking();
}

void TKitDrawGrid::ColWidthsChanged() {
    TDrawGrid::ColWidthsChanged();
    StopTracking();
    if (OnColumnSized) OnColumnSized(this);
}

void TKitDrawGrid::RowHeightsChanged() {
    TDrawGrid::RowHeightsChanged();
    StopTracking();
    if (OnRowSized) OnRowSized(this);
}

void TKitDrawGrid::DoEnter() {
    TDrawGrid::DoEnter();
    if (OnChangeFocus) OnChangeFocus(this);
}

void TKitDrawGrid::DoExit() {
    TDrawGrid::DoExit();
    if (OnChangeFocus) OnChangeFocus(this);
}

void TKitDrawGrid::CaptureLost() {
    // Lets the button up, with no click, before the base handles the lost capture.
    StopTracking();
    TDrawGrid::CaptureLost();
}

bool TKitDrawGrid::IsFixedCell(const TGridCoord& Cell) const {
    // Rejects coordinates outside the grid, such as the negative ones MouseCoord can return,
    // before checking the fixed range.
    return Cell.X >= 0 && Cell.Y >= 0 && Cell.X < ColCount() && Cell.Y < RowCount() &&
           (Cell.X < FixedCols() || Cell.Y < FixedRows());
}

void TKitDrawGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TGridCoord cell = MouseCoord(X, Y);
    // Sizing edges go to the base, so fixed lines can still be dragged to resize when FixedButtons
    // is on.
    if (!fixedButtons_ || Button != mbLeft || !IsFixedCell(cell) || OnSizingEdge(X, Y)) {
        TDrawGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (CanFocus()) SetFocus();
    // If the grid still lacks the focus after SetFocus, the press is dropped and capture is
    // released.
    if (!Focused()) {
        SetMouseCapture(false);
        return;
    }
    bool enabled = true;
    if (OnCheckButton) OnCheckButton(this, cell.X, cell.Y, enabled);
    if (!enabled) {
        DefaultBeep();
        return;
    }
    // Capturing the mouse means moves and the release still arrive after the mouse leaves the
    // grid.
    SetMouseCapture(true);
    tracking_ = true;
    pressedCell_ = cell;
    TrackButton(X, Y);
}

void TKitDrawGrid::MouseMove(TShiftState Shift, int X, int Y) {
    if (tracking_)
        TrackButton(X, Y);
    else
        TDrawGrid::MouseMove(Shift, X, Y);
}

void TKitDrawGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!tracking_) {
        TDrawGrid::MouseUp(Button, Shift, X, Y);
        return;
    }
    // Copied before StopTracking resets pressedCell_ to -1, -1.
    const TGridCoord cell = pressedCell_;
    StopTracking();
    // Clicks only if the release is inside the client area, over the same cell, and that cell is
    // still fixed.
    if (PtInRect(ClientRect(), TPoint{X, Y}) && MouseCoord(X, Y) == cell && IsFixedCell(cell) &&
        OnFixedCellClick)
        OnFixedCellClick(this, cell.X, cell.Y);
}

void TKitDrawGrid::TrackButton(int X, int Y) {
    // Reads false once tracking_ is off, and for any point outside the client area, such as (-1,
    // -1).
    const bool over =
        tracking_ && PtInRect(ClientRect(), TPoint{X, Y}) && MouseCoord(X, Y) == pressedCell_;
    if (over == pressed_) return;
    pressed_ = over;
    InvalidateCell(pressedCell_.X, pressedCell_.Y);
}

void TKitDrawGrid::StopTracking() {
    if (!tracking_) return;
    // Unpresses and repaints the cell while pressedCell_ still names it; resetting the coordinates
    // first would invalidate the wrong cell.
    TrackButton(-1, -1);
    tracking_ = false;
    pressedCell_ = TGridCoord{-1, -1};
    SetMouseCapture(false);
}
