/*
 * Implements a scrollable grid of cells with fixed header rows and columns, a cell selection,
 * mouse sizing of columns and rows, and its own vertical scroll bar. For each direction, Axis
 * works out cell positions from the width or height vector, the fixed count, the line width and
 * the first scrolled cell; painting, hit testing, invalidation and scrolling all use it. The
 * grid's state is current_ and anchor_, whose span is the selection; topLeft_, the first
 * scrollable column and row shown; and state_, the current mouse mode. Changes to sizes, options
 * or bounds go through KeepInside and MoveTopLeft, which clamp those cells, and then repaint.
 * Derived grids use SelectCell to veto moves, DrawCell to paint contents, and SizeChanged and
 * TopLeftChanged to follow changes.
 */
#include "platform/ui/CustomGrid.h"

#include <algorithm>

namespace {

// Width of the vertical scroll bar, taken from the right of the grid area; each arrow button is
// kScrollButton high and the thumb is never drawn shorter than kMinThumb.
constexpr int kScrollBarWidth = 16;
constexpr int kScrollButton = 16;
constexpr int kMinThumb = 8;

// Clamps each coordinate into [Min, Max]; taking the max keeps the upper bound from falling below
// the lower, as std::clamp requires, so a Max under Min pins the value at Min.
void Restrict(TGridCoord& C, int MinX, int MinY, int MaxX, int MaxY) {
    C.X = std::clamp(C.X, MinX, std::max(MinX, MaxX));
    C.Y = std::clamp(C.Y, MinY, std::max(MinY, MaxY));
}

// Inclusive on all four sides, matching the rectangles Selection builds.
bool InRange(const TGridRect& R, int X, int Y) {
    return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

} // namespace

// One direction of the grid as drawn: where its cells start and how far the grid reaches.
struct TCustomGrid::Axis {
    int Origin = 0; // where the first fixed cell starts
    int Extent = 0; // where the grid area ends (exclusive)
    int Line = 0;   // line space after each cell
    int Fixed = 0;  // fixed cells
    // Set from topLeft_, so a scrolled axis skips the cells between Fixed and First.
    int First = 0;  // first scrollable cell shown
    // Points at the grid's own colWidths_ or rowHeights_, so Count and Size always read the grid's
    // current sizes.
    const std::vector<int>* Sizes = nullptr;

    int Count() const { return int(Sizes->size()); }
    int Size(int I) const { return (*Sizes)[size_t(I)]; }
    int FixedBoundary() const {
        int p = Origin;
        for (int i = 0; i < Fixed && i < Count(); ++i)
            p += Size(i) + Line;
        return p;
    }
    // Where cell I starts, or -1 when it is a scrollable cell before First.
    int Start(int I) const {
        // Fixed cells are laid out from Origin whatever First is; scrollable cells start after the
        // fixed boundary and are counted from First.
        if (I < Fixed) {
            int p = Origin;
            for (int i = 0; i < I; ++i)
                p += Size(i) + Line;
            return p;
        }
        if (I < First) return -1;
        int p = FixedBoundary();
        for (int i = First; i < I; ++i)
            p += Size(i) + Line;
        return p;
    }
    // The cells drawn: the fixed ones, then from First while they start inside the area.
    std::vector<int> Shown() const {
        std::vector<int> cells;
        // A fixed cell is listed only if it starts before Extent; the scrollable loop stops at the
        // first cell that starts at or past Extent, so the last cell listed may be cut off by the
        // edge.
        int p = Origin;
        for (int i = 0; i < Fixed && i < Count(); ++i) {
            if (p < Extent) cells.push_back(i);
            p += Size(i) + Line;
        }
        for (int i = First; i < Count() && p < Extent; ++i) {
            cells.push_back(i);
            p += Size(i) + Line;
        }
        return cells;
    }
    // The last scrollable cell shown whole (First - 1 when none is).
    int LastFullVisible() const {
        int p = FixedBoundary();
        int last = First - 1;
        for (int i = First; i < Count(); ++i) {
            p += Size(i);
            if (p > Extent) break;
            last = i;
            p += Line;
        }
        return last;
    }
    // The cell whose area (with its line space) holds a position, or -1.
    int At(int Pos) const {
        // Positions before Origin, or at or past Extent, hit nothing; scrollable cells before
        // First are skipped, and a position past the last cell's line space also gives -1.
        if (Pos < Origin || Pos >= Extent) return -1;
        int p = Origin;
        for (int i = 0; i < Fixed && i < Count(); ++i) {
            p += Size(i) + Line;
            if (Pos < p) return i;
        }
        for (int i = First; i < Count(); ++i) {
            p += Size(i) + Line;
            if (Pos < p) return i;
        }
        return -1;
    }
    // The smallest first cell with which the last cells fill the area.
    int MaxFirst() const {
        const int room = Extent - FixedBoundary();
        int used = 0;
        int first = Count() - 1;
        for (int i = Count() - 1; i >= Fixed; --i) {
            used += Size(i) + (i == Count() - 1 ? 0 : Line);
            if (used > room) break;
            first = i;
        }
        return std::max(Fixed, first);
    }
    // The first cell with which cell I is the last one shown whole.
    int FirstShowingLast(int I) const {
        const int room = Extent - FixedBoundary();
        int used = Size(I);
        int first = I;
        for (int i = I - 1; i >= Fixed; --i) {
            used += Size(i) + Line;
            if (used > room) break;
            first = i;
        }
        return first;
    }
};

// Starts with five columns and five rows at the default sizes, resized to 320 x 120 at its current
// position.
TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
    ControlStyle = csCaptureMouse | csDoubleClicks;
    SetColor(clWindow);
    SetTabStop(true);
    colWidths_.assign(5, defaultColWidth_);
    rowHeights_.assign(5, defaultRowHeight_);
    SetBounds(Left(), Top(), 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

int TCustomGrid::BorderWidth() const {
    // A single border takes two pixels on each side, the room for the sunken edge Paint draws; no
    // border takes none.
    return borderStyle_ == bsSingle ? 2 : 0;
}

// The area cells may paint in: the client area inside the border, less the scroll bar's width on
// the right when the bar is shown. Paint clips to it, and MouseCoord ignores points outside it.
TRect TCustomGrid::GridRect() const {
    const int b = BorderWidth();
    TRect r{b, b, std::max(b, Width() - b), std::max(b, Height() - b)};
    if (VertScrollBarShown()) r.Right = std::max(r.Left, r.Right - kScrollBarWidth);
    return r;
}

TCustomGrid::Axis TCustomGrid::HorzAxis() const {
    const int b = BorderWidth();
    Axis a;
    a.Origin = b;
    // The columns' extent stops before the vertical scroll bar, so showing or hiding that bar
    // changes how many columns fit.
    a.Extent = std::max(b, Width() - b - (VertScrollBarShown() ? kScrollBarWidth : 0));
    // Line space is reserved when either kind of vertical line is on, even when only one of them
    // is painted.
    a.Line = (options_ & (goFixedVertLine | goVertLine)) ? gridLineWidth_ : 0;
    a.Fixed = fixedCols_;
    a.First = topLeft_.X;
    a.Sizes = &colWidths_;
    return a;
}

TCustomGrid::Axis TCustomGrid::VertAxis() const {
    const int b = BorderWidth();
    Axis a;
    a.Origin = b;
    a.Extent = std::max(b, Height() - b);
    a.Line = (options_ & (goFixedHorzLine | goHorzLine)) ? gridLineWidth_ : 0;
    a.Fixed = fixedRows_;
    a.First = topLeft_.Y;
    a.Sizes = &rowHeights_;
    return a;
}

bool TCustomGrid::VertScrollBarShown() const {
    if (scrollBars_ != ssVertical && scrollBars_ != ssBoth) return false;
    // The rows' room does not depend on the bar, so this asks the vertical axis alone.
    const int b = BorderWidth();
    Axis a;
    a.Origin = b;
    a.Extent = std::max(b, Height() - b);
    a.Line = (options_ & (goFixedHorzLine | goHorzLine)) ? gridLineWidth_ : 0;
    a.Fixed = fixedRows_;
    // MaxFirst never reads First, so the value here keeps the result independent of the current
    // top row.
    a.First = fixedRows_;
    a.Sizes = &rowHeights_;
    // The bar is shown only when the rows cannot all fit, that is when the last possible top row
    // lies past the first scrollable row.
    return a.MaxFirst() > fixedRows_;
}

TRect TCustomGrid::VertScrollBarRect() const {
    if (!VertScrollBarShown()) return TRect{};
    const int b = BorderWidth();
    const int right = std::max(b, Width() - b);
    // The bar sits inside the border against the right edge and runs the full height of the grid
    // area; when it is not shown the rect is empty, which callers check with IsRectEmpty or
    // PtInRect.
    return TRect{std::max(b, right - kScrollBarWidth), b, right, std::max(b, Height() - b)};
}

int TCustomGrid::MaxTopRow() const {
    // The largest top row that still leaves the grid area filled; MoveTopLeft and KeepInside keep
    // topLeft_.Y at or below it.
    return VertAxis().MaxFirst();
}

int TCustomGrid::MaxLeftCol() const {
    return HorzAxis().MaxFirst();
}

// Sizes

void TCustomGrid::ChangeSize(int NewColCount, int NewRowCount) {
    // Counts below 1 become 1. Fixed counts are not adjusted here, because SetColCount and
    // SetRowCount lower them first. New cells get the default sizes and dropped cells lose theirs;
    // the current, anchor and top-left cells are pulled back inside before SizeChanged is given
    // the old counts.
    NewColCount = std::max(1, NewColCount);
    NewRowCount = std::max(1, NewRowCount);
    const bool cols = NewColCount != ColCount();
    const bool rows = NewRowCount != RowCount();
    if (!cols && !rows) return;
    const int oldCols = ColCount(), oldRows = RowCount();
    colWidths_.resize(size_t(NewColCount), defaultColWidth_);
    rowHeights_.resize(size_t(NewRowCount), defaultRowHeight_);
    KeepInside();
    Invalidate();
    SizeChanged(oldCols, oldRows);
}

// Hook for derived grids, called after the size vectors change and given the counts from before
// the change; it does nothing here.
void TCustomGrid::SizeChanged(int, int) {}

// The current cell and the anchor may lie anywhere in the grid, fixed cells included, while the
// top-left cell is held between the fixed counts and the last position that keeps the area filled.
void TCustomGrid::KeepInside() {
    Restrict(current_, 0, 0, ColCount() - 1, RowCount() - 1);
    Restrict(anchor_, 0, 0, ColCount() - 1, RowCount() - 1);
    TGridCoord tl = topLeft_;
    Restrict(tl, fixedCols_, fixedRows_, MaxLeftCol(), MaxTopRow());
    MoveTopLeft(tl.X, tl.Y);
}

void TCustomGrid::SetColCount(int Value) {
    Value = std::max(1, Value);
    // Runs while ColCount still holds the old value, so Value - 1 passes SetFixedCols' range
    // check: with 5 columns, 2 of them fixed, and a new count of 2, the fixed columns drop to 1
    // before the resize.
    if (Value <= fixedCols_) SetFixedCols(Value - 1);
    ChangeSize(Value, RowCount());
}

void TCustomGrid::SetRowCount(int Value) {
    Value = std::max(1, Value);
    if (Value <= fixedRows_) SetFixedRows(Value - 1);
    ChangeSize(ColCount(), Value);
}

void TCustomGrid::SetFixedCols(int Value) {
    // At least one scrollable column must remain, so Value may run only from 0 to ColCount - 1;
    // anything else throws.
    if (Value < 0 || Value >= ColCount())
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    if (Value == fixedCols_) return;
    fixedCols_ = Value;
    // A new fixed count puts the current cell, the anchor and the left column on the first
    // scrollable column; in row-select mode the anchor then spans to the last column.
    current_.X = anchor_.X = topLeft_.X = Value;
    if (options_ & goRowSelect) anchor_.X = ColCount() - 1;
    Invalidate();
}

void TCustomGrid::SetFixedRows(int Value) {
    if (Value < 0 || Value >= RowCount())
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    if (Value == fixedRows_) return;
    fixedRows_ = Value;
    current_.Y = anchor_.Y = topLeft_.Y = Value;
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int Value) {
    Value = std::max(0, Value);
    // The default is stored in every case, for columns added later; the existing widths are all
    // overwritten with it, and the change is announced only when one of them differed.
    defaultColWidth_ = Value;
    if (std::all_of(colWidths_.begin(), colWidths_.end(), [&](int w) { return w == Value; }))
        return;
    std::fill(colWidths_.begin(), colWidths_.end(), Value);
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
    Value = std::max(0, Value);
    defaultRowHeight_ = Value;
    if (std::all_of(rowHeights_.begin(), rowHeights_.end(), [&](int h) { return h == Value; }))
        return;
    std::fill(rowHeights_.begin(), rowHeights_.end(), Value);
    RowHeightsChanged();
}

int TCustomGrid::ColWidths(int Index) const {
    // An index outside the grid reads as the default width rather than throwing.
    if (Index < 0 || Index >= ColCount()) return defaultColWidth_;
    return colWidths_[size_t(Index)];
}

void TCustomGrid::SetColWidths(int Index, int Value) {
    // Out-of-range indexes are ignored, negative widths become 0, and an unchanged width triggers
    // nothing.
    if (Index < 0 || Index >= ColCount()) return;
    Value = std::max(0, Value);
    if (colWidths_[size_t(Index)] == Value) return;
    colWidths_[size_t(Index)] = Value;
    ColWidthsChanged();
}

int TCustomGrid::RowHeights(int Index) const {
    if (Index < 0 || Index >= RowCount()) return defaultRowHeight_;
    return rowHeights_[size_t(Index)];
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
    if (Index < 0 || Index >= RowCount()) return;
    Value = std::max(0, Value);
    if (rowHeights_[size_t(Index)] == Value) return;
    rowHeights_[size_t(Index)] = Value;
    RowHeightsChanged();
}

void TCustomGrid::ColWidthsChanged() {
    // A width change alters how many columns fit, so the top-left cell is clamped again before the
    // repaint.
    KeepInside();
    Invalidate();
}

void TCustomGrid::RowHeightsChanged() {
    KeepInside();
    Invalidate();
}

void TCustomGrid::Resize() {
    // A new size changes the room for rows and columns and can show or hide the scroll bar, so
    // positions are clamped before the base class handles the resize.
    KeepInside();
    Invalidate();
    TCustomControl::Resize();
}

// Plain properties

void TCustomGrid::SetOptions(TGridOptions Value) {
    if (Value == options_) return;
    options_ = Value;
    // Row-select keeps the current column on the first scrollable one and stretches the anchor to
    // the last column of the same row, so the selection covers whole rows.
    if (options_ & goRowSelect) {
        current_.X = fixedCols_;
        anchor_ = TGridCoord{ColCount() - 1, current_.Y};
    }
    KeepInside();
    Invalidate();
}

void TCustomGrid::SetGridLineWidth(int Value) {
    Value = std::max(0, Value);
    if (Value == gridLineWidth_) return;
    gridLineWidth_ = Value;
    // The line width adds to each cell's pitch, so it changes how many cells fit.
    KeepInside();
    Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value) {
    if (Value == fixedColor_) return;
    fixedColor_ = Value;
    Invalidate();
}

void TCustomGrid::SetGridLineColor(TColor Value) {
    if (Value == gridLineColor_) return;
    gridLineColor_ = Value;
    Invalidate();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value) {
    if (Value == borderStyle_) return;
    borderStyle_ = Value;
    KeepInside();
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
    if (Value == scrollBars_) return;
    scrollBars_ = Value;
    // The scroll style decides whether the bar takes width from the columns.
    KeepInside();
    Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool Value) {
    if (Value == defaultDrawing_) return;
    defaultDrawing_ = Value;
    // Grids built on this one switch it off and on again while they paint.
    if (!Painting()) Invalidate();
}

void TCustomGrid::EnabledChanged() {
    Invalidate();
}

// Current cell, selection and scrolling

TGridRect TCustomGrid::Selection() const {
    // The rectangle spanned by current_ and anchor_, whichever corner each one is.
    return TGridRect{std::min(current_.X, anchor_.X), std::min(current_.Y, anchor_.Y),
                     std::max(current_.X, anchor_.X), std::max(current_.Y, anchor_.Y)};
}

void TCustomGrid::SetSelection(const TGridRect& Value) {
    // Any part outside the grid, or an inverted range, throws before anything changes.
    if (Value.Left < 0 || Value.Top < 0 || Value.Right >= ColCount() ||
        Value.Bottom >= RowCount() || Value.Left > Value.Right || Value.Top > Value.Bottom)
        throw EInvalidGridOperation("Grid index out of range");
    const TGridRect old = Selection();
    // The current cell becomes the top-left corner and the anchor the bottom-right, so Selection
    // gives Value back (widened to whole rows in row-select mode); only the top-left corner is
    // scrolled into view.
    current_ = TGridCoord{Value.Left, Value.Top};
    anchor_ = TGridCoord{Value.Right, Value.Bottom};
    if (options_ & goRowSelect) {
        current_.X = fixedCols_;
        anchor_.X = ColCount() - 1;
    }
    ClampInView(current_);
    SelectionMoved(old);
}

void TCustomGrid::SetCol(int Value) {
    // Goes through FocusCell with the anchor moved along, so setting Col drops any range selection
    // and raises Click; an out-of-range value throws from MoveCurrent.
    if (Value != current_.X) FocusCell(Value, current_.Y, true);
}

void TCustomGrid::SetRow(int Value) {
    if (Value != current_.Y) FocusCell(current_.X, Value, true);
}

void TCustomGrid::SetTopRow(int Value) {
    // MoveTopLeft clamps the row between the fixed rows and MaxTopRow, so an out-of-range value is
    // not an error.
    MoveTopLeft(topLeft_.X, Value);
}

void TCustomGrid::SetLeftCol(int Value) {
    MoveTopLeft(Value, topLeft_.Y);
}

int TCustomGrid::VisibleRowCount() const {
    const Axis v = VertAxis();
    // Counts the scrollable rows shown whole from the top row; a row cut off at the bottom does
    // not count, and the result is 0 when even the first row does not fit.
    return std::max(0, v.LastFullVisible() - v.First + 1);
}

int TCustomGrid::VisibleColCount() const {
    const Axis h = HorzAxis();
    return std::max(0, h.LastFullVisible() - h.First + 1);
}

// Hook that lets derived grids refuse a cell: returning false leaves the current cell, the anchor
// and the scroll position as they were.
bool TCustomGrid::SelectCell(int, int) {
    return true;
}

// Hook called after the top-left cell changes; it does nothing here.
void TCustomGrid::TopLeftChanged() {}

void TCustomGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show) {
    // Fixed cells pass this check, so calling code can place the current cell on them; the mouse
    // and keyboard paths filter them out before calling.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        throw EInvalidGridOperation("Grid index out of range");
    if (!SelectCell(ACol, ARow)) return;
    const TGridRect oldSel = Selection();
    const TGridCoord oldCurrent = current_;
    current_ = TGridCoord{ACol, ARow};
    // Without range selection the anchor always follows the current cell, so the selection stays
    // one cell, or one row in row-select mode.
    if (MoveAnchor || !(options_ & goRangeSelect)) {
        anchor_ = current_;
        if (options_ & goRowSelect) anchor_.X = ColCount() - 1;
    }
    // In row-select mode the current column is pinned to the first scrollable one, whatever ACol
    // was.
    if (options_ & goRowSelect) current_.X = fixedCols_;
    // Scrolling comes first, so SelectionMoved and InvalidateCell compute their rectangles against
    // the new top-left cell.
    if (Show) ClampInView(current_);
    SelectionMoved(oldSel);
    // The old and new current cells are repainted on their own as well, for the focus rectangle
    // that Paint draws on the current cell.
    InvalidateCell(oldCurrent.X, oldCurrent.Y);
    InvalidateCell(current_.X, current_.Y);
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
    // Click is raised after MoveCurrent returns, whether or not SelectCell allowed the move.
    MoveCurrent(ACol, ARow, MoveAnchor, true);
    Click();
}

void TCustomGrid::MoveAnchor(const TGridCoord& Cell) {
    // Without range selection there is no separate anchor, so the cell becomes the current cell
    // instead.
    if (!(options_ & goRangeSelect)) {
        MoveCurrent(Cell.X, Cell.Y, true, true);
        return;
    }
    const TGridRect oldSel = Selection();
    anchor_ = Cell;
    if (options_ & goRowSelect) anchor_.X = ColCount() - 1;
    // The current cell stays where it is and the view follows the anchor, so a drag or a
    // Shift-click brings the moving corner into sight; SelectCell is not consulted on this path.
    ClampInView(Cell);
    SelectionMoved(oldSel);
}

void TCustomGrid::SelectionMoved(const TGridRect& OldSel) {
    const TGridRect sel = Selection();
    // An unchanged rectangle repaints nothing; otherwise both the old and the new areas are
    // repainted, which covers the cells leaving and entering the selection.
    if (sel == OldSel) return;
    InvalidateRange(OldSel);
    InvalidateRange(sel);
}

void TCustomGrid::ClampInView(const TGridCoord& Cell) {
    const Axis h = HorzAxis(), v = VertAxis();
    TGridCoord tl = topLeft_;
    // Fixed rows and columns never scroll. A cell above or left of the top-left cell becomes the
    // new top-left; a cell past the last whole one becomes the last whole cell, through
    // FirstShowingLast.
    if (Cell.Y >= fixedRows_) {
        if (Cell.Y < tl.Y)
            tl.Y = Cell.Y;
        else if (Cell.Y > v.LastFullVisible())
            tl.Y = v.FirstShowingLast(Cell.Y);
    }
    // In row-select mode the view never scrolls sideways to follow the current cell, whose column
    // is pinned anyway.
    if (!(options_ & goRowSelect) && Cell.X >= fixedCols_) {
        if (Cell.X < tl.X)
            tl.X = Cell.X;
        else if (Cell.X > h.LastFullVisible())
            tl.X = h.FirstShowingLast(Cell.X);
    }
    MoveTopLeft(tl.X, tl.Y);
}

void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
    // Both coordinates are clamped first, so callers may pass any value, such as a page jump past
    // the end; only a real change repaints the whole control and calls TopLeftChanged.
    TGridCoord tl{ALeft, ATop};
    Restrict(tl, fixedCols_, fixedRows_, MaxLeftCol(), MaxTopRow());
    if (tl == topLeft_) return;
    topLeft_ = tl;
    Invalidate();
    TopLeftChanged();
}

// Geometry

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
    return BoxRect(ACol, ARow, ACol, ARow);
}

TRect TCustomGrid::BoxRect(int ALeft, int ATop, int ARight, int ABottom) const {
    // Inverted ranges and ranges outside the grid give an empty rectangle.
    if (ARight < ALeft || ABottom < ATop || ALeft < 0 || ATop < 0 || ARight >= ColCount() ||
        ABottom >= RowCount())
        return TRect{};
    const Axis h = HorzAxis(), v = VertAxis();
    // Each end: the first (last) of the range's cells that is shown.
    auto span = [](const Axis& a, int from, int to, int& lo, int& hi) {
        lo = hi = -1;
        const std::vector<int> shown = a.Shown();
        for (int i : shown) {
            if (i < from || i > to) continue;
            const int s = a.Start(i);
            if (lo < 0) lo = s;
            // Each shown cell in the range moves the end on, clipped to Extent, and cells scrolled
            // out of view add nothing. With one fixed column and First 3, columns 0 to 5 span from
            // column 0's start to column 5's end, while columns 1 to 2 are not shown and give an
            // empty rectangle.
            hi = std::min(s + a.Size(i), a.Extent);
        }
        return lo >= 0 && hi > lo;
    };
    int x0, x1, y0, y1;
    if (!span(h, ALeft, ARight, x0, x1) || !span(v, ATop, ABottom, y0, y1)) return TRect{};
    return TRect{x0, y0, x1, y1};
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
    const TRect area = GridRect();
    // Points outside the grid area, such as on the border or the scroll bar, give (-1, -1); inside
    // it either coordinate can still be -1 past the last cell.
    if (!PtInRect(area, TPoint{X, Y})) return TGridCoord{-1, -1};
    return TGridCoord{HorzAxis().At(X), VertAxis().At(Y)};
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
    const TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

// Invalidation

void TCustomGrid::InvalidateControlRect(const TRect& R) {
    // R is in control coordinates; the repaint is requested from the parent form in the form's
    // coordinates, clipped to the part of the form the control shows, and dropped when there is no
    // form.
    if (IsRectEmpty(R)) return;
    TForm* form = GetParentForm(this);
    if (!form) return;
    const TPoint o = FormOffset();
    const TRect r = IntersectRect(OffsetRect(R, o.X, o.Y), VisibleFormRect());
    if (!IsRectEmpty(r)) form->InvalidateRect(r);
}

void TCustomGrid::InvalidateRange(const TGridRect& Range) {
    // The rectangle comes from BoxRect, so parts of the range scrolled out of view are not
    // repainted.
    TRect r = BoxRect(Range.Left, Range.Top, Range.Right, Range.Bottom);
    // The line space and a focus rectangle drawn round the cells go with them.
    r.Right += gridLineWidth_;
    r.Bottom += gridLineWidth_;
    InvalidateControlRect(r);
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
    InvalidateRange(TGridRect{ACol, ARow, ACol, ARow});
}

void TCustomGrid::InvalidateRow(int ARow) {
    // Spans every column, fixed ones included.
    InvalidateRange(TGridRect{0, ARow, ColCount() - 1, ARow});
}

void TCustomGrid::InvalidateCol(int ACol) {
    InvalidateRange(TGridRect{ACol, 0, ACol, RowCount() - 1});
}

// Painting

void TCustomGrid::DrawCell(int, int, const TRect&, TGridDrawState) {}

void TCustomGrid::PaintLines(TCanvas& C, const Axis& H, const Axis& V) {
    const std::vector<int> cols = H.Shown(), rows = V.Shown();
    if (cols.empty() || rows.empty()) return;
    // Each shown cell gets a line of width Line just past its end, running across the whole drawn
    // area: right and bottom are the end of the last shown cell's line space, capped at Extent.
    const int right = std::min(H.Extent, H.Start(cols.back()) + H.Size(cols.back()) + H.Line);
    const int bottom = std::min(V.Extent, V.Start(rows.back()) + V.Size(rows.back()) + V.Line);
    const int fixedRight = H.FixedBoundary(), fixedBottom = V.FixedBoundary();
    C.Brush.SetStyle(bsSolid);
    auto fill = [&](TRect r, TColor color) {
        if (IsRectEmpty(r)) return;
        C.Brush.SetColor(color);
        C.FillRect(r);
    };
    // A line crossing the fixed cells is a fixed line; the rest of it an ordinary one.
    if (H.Line > 0)
        for (int c : cols) {
            const int x = H.Start(c) + H.Size(c);
            const TRect line{x, V.Origin, x + H.Line, bottom};
            // With goFixedVertLine on, a fixed column's line is black along its whole length and a
            // scrollable column's line is black across the fixed rows. With goVertLine on, a
            // scrollable column's line takes gridLineColor_ below the fixed rows. Line space that
            // neither flag covers is left unpainted.
            const bool fixedCol = c < fixedCols_;
            if (options_ & goFixedVertLine)
                fill(fixedCol ? line : TRect{x, V.Origin, x + H.Line, fixedBottom}, clBlack);
            if ((options_ & goVertLine) && !fixedCol)
                fill(TRect{x, fixedBottom, x + H.Line, bottom}, gridLineColor_);
        }
    if (V.Line > 0)
        for (int r : rows) {
            const int y = V.Start(r) + V.Size(r);
            const TRect line{H.Origin, y, right, y + V.Line};
            // Row lines follow the same rule with the horizontal flags, and their fixed part ends
            // at the fixed-column boundary.
            const bool fixedRow = r < fixedRows_;
            if (options_ & goFixedHorzLine)
                fill(fixedRow ? line : TRect{H.Origin, y, fixedRight, y + V.Line}, clBlack);
            if ((options_ & goHorzLine) && !fixedRow)
                fill(TRect{fixedRight, y, right, y + V.Line}, gridLineColor_);
        }
}

void TCustomGrid::Paint() {
    TCanvas& C = *Canvas();
    if (borderStyle_ == bsSingle) {
        TRect r = ClientRect();
        // The sunken edge fills the two-pixel border that BorderWidth reserves.
        C.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
    }
    const Axis H = HorzAxis(), V = VertAxis();
    const TRect area = GridRect();
    const bool focused = Focused();
    const TGridRect sel = Selection();
    const bool rowSelect = (options_ & goRowSelect) != 0;

    C.SaveState();
    // Clipping to the grid area keeps cells and lines off the border and the scroll bar; the bar
    // is painted after the clip is restored.
    C.IntersectClipRect(area);
    const std::vector<int> cols = H.Shown(), rows = V.Shown();
    for (int r : rows)
        for (int c : cols) {
            const TRect where = Bounds(H.Start(c), V.Start(r), H.Size(c), V.Size(r));
            TGridDrawState state = 0;
            // Fixed cells only ever get gdFixed, never focused or selected; gdFocused also needs
            // the control itself to have focus.
            const bool fixed = c < fixedCols_ || r < fixedRows_;
            if (fixed) {
                state = gdFixed;
            } else {
                if (focused && c == current_.X && r == current_.Y) state |= gdFocused;
                if (InRange(sel, c, r)) state |= gdSelected;
            }
            if (defaultDrawing_) {
                // The font is assigned again for each cell, so a highlight text colour set for one
                // cell does not carry over to the next.
                C.Font.Assign(Font());
                C.Brush.SetStyle(bsSolid);
                if (fixed) {
                    C.Brush.SetColor(fixedColor_);
                } else if ((state & gdSelected) &&
                           (!(state & gdFocused) ||
                            (options_ & (goDrawFocusSelected | goRowSelect)))) {
                    // A selected cell is highlighted, except the focused cell itself, which keeps
                    // Color unless goDrawFocusSelected or row-select is on.
                    C.Brush.SetColor(clHighlight);
                    C.Font.SetColor(clHighlightText);
                } else {
                    C.Brush.SetColor(Color());
                }
                C.FillRect(where);
            }
            // DrawCell is called for every shown cell whether or not default drawing is on; it
            // draws over the background, and the fixed edge and the focus rectangle are drawn over
            // its output.
            DrawCell(c, r, where, state);
            if (defaultDrawing_ && fixed) {
                TRect edge = where;
                C.DrawEdge(edge, BDR_RAISEDINNER, BF_RECT);
            }
            // The focus rectangle is left out in row-select mode and when goEditing and
            // goAlwaysShowEditor are both set; either flag alone still draws it.
            if (defaultDrawing_ && (state & gdFocused) && !rowSelect &&
                (options_ & (goEditing | goAlwaysShowEditor)) != (goEditing | goAlwaysShowEditor))
                C.DrawFocusRect(where);
        }
    PaintLines(C, H, V);
    // In row-select mode without range selection, the focus rectangle goes round the current row's
    // scrollable cells instead; it is drawn after the lines so they do not cover it.
    if (defaultDrawing_ && focused && rowSelect && !(options_ & goRangeSelect) &&
        current_.Y >= fixedRows_) {
        TRect row = BoxRect(fixedCols_, current_.Y, ColCount() - 1, current_.Y);
        if (!IsRectEmpty(row)) C.DrawFocusRect(row);
    }
    // While a column or row edge is being dragged, a one-pixel black line marks where the edge
    // would go.
    if (state_ == gsColSizing || state_ == gsRowSizing) {
        C.Brush.SetStyle(bsSolid);
        C.Brush.SetColor(clBlack);
        if (state_ == gsColSizing)
            C.FillRect(TRect{sizingPos_, area.Top, sizingPos_ + 1, area.Bottom});
        else
            C.FillRect(TRect{area.Left, sizingPos_, area.Right, sizingPos_ + 1});
    }
    C.RestoreState();
    PaintScrollBar(C);
}

TRect TCustomGrid::ThumbRect() const {
    const TRect sb = VertScrollBarRect();
    const int trackTop = sb.Top + kScrollButton, trackBottom = sb.Bottom - kScrollButton;
    const int track = trackBottom - trackTop;
    // The thumb's length is the page's share of page plus scrollable range, and its offset is the
    // top row's share of that range. With an 84-pixel track, range 2 and page 3, the thumb is 252
    // / 5 = 50 long; one row down from the top it starts 34 * 1 / 2 = 17 below the track's start.
    // The 64-bit products keep large tracks and ranges from overflowing.
    const int range = MaxTopRow() - fixedRows_;
    // There is no thumb when the bar is hidden, when nothing can scroll, or when the track is
    // shorter than the minimum thumb.
    if (IsRectEmpty(sb) || range <= 0 || track < kMinThumb) return TRect{};
    const int page = std::max(1, VisibleRowCount());
    const int length = std::clamp(int(int64_t(track) * page / (range + page)), kMinThumb, track);
    const int pos = int(int64_t(track - length) * (topLeft_.Y - fixedRows_) / range);
    return TRect{sb.Left, trackTop + pos, sb.Right, trackTop + pos + length};
}

void TCustomGrid::PaintScrollBar(TCanvas& C) {
    const TRect sb = VertScrollBarRect();
    if (IsRectEmpty(sb)) return;
    C.SaveState();
    C.Brush.SetStyle(bsSolid);
    C.Brush.SetColor(clScrollBar);
    C.FillRect(sb);
    // Each arrow button is a raised face with a small filled triangle, pointing up on the top
    // button and down on the bottom one.
    auto button = [&](TRect r, bool up) {
        C.Brush.SetColor(clBtnFace);
        C.FillRect(r);
        TRect e = r;
        C.DrawEdge(e, EDGE_RAISED, BF_RECT);
        const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
        C.Pen.SetColor(clBtnText);
        C.Brush.SetColor(clBtnText);
        const int d = up ? -1 : 1;
        const TPoint tri[3] = {{cx - 3, cy - d}, {cx + 3, cy - d}, {cx, cy + 2 * d}};
        C.Polygon(tri);
    };
    // The buttons are clipped to the bar, so on a bar shorter than two buttons they overlap.
    button(TRect{sb.Left, sb.Top, sb.Right, std::min(sb.Bottom, sb.Top + kScrollButton)}, true);
    button(TRect{sb.Left, std::max(sb.Top, sb.Bottom - kScrollButton), sb.Right, sb.Bottom}, false);
    const TRect thumb = ThumbRect();
    if (!IsRectEmpty(thumb)) {
        C.Brush.SetColor(clBtnFace);
        C.FillRect(thumb);
        TRect e = thumb;
        C.DrawEdge(e, EDGE_RAISED, BF_RECT);
    }
    C.RestoreState();
}

// Mouse

bool TCustomGrid::OnSizingEdge(int X, int Y) const {
    TGridState state = gsNormal;
    int index = 0, offset = 0;
    return SizingEdgeAt(X, Y, state, index, offset);
}

bool TCustomGrid::SizingEdgeAt(int X, int Y, TGridState& State, int& Index, int& Offset) const {
    const Axis h = HorzAxis(), v = VertAxis();
    // An edge is caught from 3 pixels before it to the end of a 7-pixel band (or the line).
    auto edge = [](const Axis& a, int pos, int& index, int& offset) {
        const int range = std::max(7, a.Line);
        const int back = a.Line < 7 ? (range - a.Line) / 2 : 0;
        int line = a.FixedBoundary();
        // Only scrollable cells from First whose end lies inside the area are caught, so fixed
        // cells are never sized with the mouse.
        for (int i = a.First; i < a.Count(); ++i) {
            line += a.Size(i);
            if (line > a.Extent) break;
            if (pos >= line - back && pos <= line - back + range) {
                index = i;
                offset = line - pos;
                return true;
            }
            line += a.Line;
        }
        return false;
    };
    // Column edges are caught only in the fixed rows to the right of the fixed columns, and row
    // edges only in the fixed columns below the fixed rows.
    if ((options_ & goColSizing) && X > h.FixedBoundary()) {
        if (Y >= v.FixedBoundary()) return false;
        if (edge(h, X, Index, Offset)) {
            State = gsColSizing;
            return true;
        }
    } else if ((options_ & goRowSizing) && Y > v.FixedBoundary()) {
        if (X >= h.FixedBoundary()) return false;
        if (edge(v, Y, Index, Offset)) {
            State = gsRowSizing;
            return true;
        }
    }
    return false;
}

void TCustomGrid::UpdateSizingCursor(int X, int Y) {
    TGridState st = gsNormal;
    int index = 0, offset = 0;
    if (!SizingEdgeAt(X, Y, st, index, offset)) st = gsNormal;
    // The split cursors show only while the pointer is over an edge that can be sized; anywhere
    // else the default cursor is set.
    SetCursor(st == gsColSizing ? crHSplit : st == gsRowSizing ? crVSplit : crDefault);
}

void TCustomGrid::TrackSelection(int X, int Y) {
    const TGridCoord cell = MouseCoord(X, Y);
    // The anchor follows the pointer only over scrollable cells; over fixed cells, outside the
    // area or past the last cell, the selection stays as it was.
    if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) MoveAnchor(cell);
}

int TCustomGrid::ThumbTopRow(int Y) const {
    const TRect sb = VertScrollBarRect();
    const TRect thumb = ThumbRect();
    // Inverts ThumbRect. The thumb's free travel is the track minus the thumb, the pointer minus
    // its grab offset gives the thumb's top, and that share of the travel picks a row, rounded to
    // the nearest. With 34 pixels of travel, range 2 and the thumb 17 down, (17 * 2 + 17) / 34 = 1
    // row past the fixed rows.
    const int track = sb.Height() - 2 * kScrollButton - thumb.Height();
    const int range = MaxTopRow() - fixedRows_;
    // With no travel, or nothing to scroll, the top row stays where it is.
    if (track <= 0 || range <= 0) return topLeft_.Y;
    const int pos = std::clamp(Y - thumbOffset_ - (sb.Top + kScrollButton), 0, track);
    return fixedRows_ + int((int64_t(pos) * range + track / 2) / track);
}

void TCustomGrid::ScrollBarPress(int Y) {
    const TRect sb = VertScrollBarRect();
    const TRect thumb = ThumbRect();
    // The arrows scroll one row, and the track on either side of the thumb scrolls a page of whole
    // visible rows (at least one); MoveTopLeft clamps both at the ends. A press on the thumb only
    // starts a drag and remembers where on the thumb it was caught; with no thumb, a press on the
    // track does nothing.
    const int page = std::max(1, VisibleRowCount());
    if (Y < sb.Top + kScrollButton)
        MoveTopLeft(topLeft_.X, topLeft_.Y - 1);
    else if (Y >= sb.Bottom - kScrollButton)
        MoveTopLeft(topLeft_.X, topLeft_.Y + 1);
    else if (!IsRectEmpty(thumb) && Y < thumb.Top)
        MoveTopLeft(topLeft_.X, topLeft_.Y - page);
    else if (!IsRectEmpty(thumb) && Y >= thumb.Bottom)
        MoveTopLeft(topLeft_.X, topLeft_.Y + page);
    else if (!IsRectEmpty(thumb)) {
        state_ = gsScrolling;
        thumbOffset_ = Y - thumb.Top;
        thumbTopRow_ = topLeft_.Y;
    }
}

void TCustomGrid::ScrollBarDrag(int Y) {
    thumbTopRow_ = ThumbTopRow(Y);
    // With goThumbTracking the grid scrolls as the thumb moves; without it, only thumbTopRow_
    // changes here and MouseUp applies it.
    if (options_ & goThumbTracking) MoveTopLeft(topLeft_.X, thumbTopRow_);
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The scroll bar is the frame's, not the grid's: it neither focuses nor reports presses.
    if (PtInRect(VertScrollBarRect(), TPoint{X, Y})) {
        if (Button == mbLeft) {
            // barPress_ marks the press as the bar's, so later moves and the release go to the bar
            // wherever the pointer is; a double-click sets it but does not scroll.
            barPress_ = true;
            if (!(Shift & ssDouble)) ScrollBarPress(Y);
        }
        return;
    }
    if (CanFocus()) SetFocus();
    // If focus cannot be taken, the press is dropped and mouse capture released, so nothing is
    // selected or sized.
    if (!Focused()) {
        SetMouseCapture(false);
        return;
    }
    // A double-click raises DblClick only; that press neither selects nor starts sizing.
    if (Button == mbLeft && (Shift & ssDouble)) {
        DblClick();
    } else if (Button == mbLeft) {
        TGridState st = gsNormal;
        int index = 0, offset = 0;
        if (SizingEdgeAt(X, Y, st, index, offset)) {
            state_ = st;
            sizingIndex_ = index;
            sizingOffset_ = offset;
            // sizingPos_ is the pointer plus its offset, which at the start is the edge itself;
            // Paint draws the sizing line there.
            sizingPos_ = (st == gsColSizing ? X : Y) + offset;
            Invalidate();
        } else {
            const TGridCoord cell = MouseCoord(X, Y);
            // Presses on fixed cells or outside the cells select nothing and leave state_ normal.
            // Shift extends from the current cell when range selection is on; otherwise the press
            // moves both the current cell and the anchor.
            if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
                if ((Shift & ssShift) && (options_ & goRangeSelect))
                    MoveAnchor(cell);
                else
                    MoveCurrent(cell.X, cell.Y, true, true);
                state_ = gsSelecting;
            }
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
    // While the bar holds the press, or whenever the pointer is over the bar, moves go to the bar
    // alone and the base class does not receive them, even in the middle of a cell selection.
    if (barPress_ || PtInRect(VertScrollBarRect(), TPoint{X, Y})) {
        if (state_ == gsScrolling) ScrollBarDrag(Y);
        return;
    }
    switch (state_) {
    case gsSelecting:
        TrackSelection(X, Y);
        break;
    case gsColSizing:
    case gsRowSizing:
        // The sizing line follows the pointer with the grab offset kept, and the whole control is
        // repainted for it.
        sizingPos_ = (state_ == gsColSizing ? X : Y) + sizingOffset_;
        Invalidate();
        break;
    case gsNormal:
        // With no drag under way, the cursor is kept in step with the edge under the pointer.
        UpdateSizingCursor(X, Y);
        break;
    case gsScrolling:
        break;
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TGridState st = state_;
    // The state is read before a left release clears it; a release of another button leaves a drag
    // running.
    if (Button == mbLeft) state_ = gsNormal;
    if (barPress_) {
        // A non-left release during a bar press is ignored, and barPress_ stays set.
        if (Button != mbLeft) return;
        barPress_ = false;
        if (st == gsScrolling) {
            // The drag's last row is applied here; when goThumbTracking is off, this is the only
            // scroll the drag makes.
            MoveTopLeft(topLeft_.X, thumbTopRow_);
            Invalidate();
        }
        return;
    }
    if (Button == mbLeft) switch (st) {
        case gsSelecting:
            // The release position extends the selection one last time before Click is raised.
            TrackSelection(X, Y);
            Click();
            break;
        case gsColSizing:
        case gsRowSizing: {
            sizingPos_ = (st == gsColSizing ? X : Y) + sizingOffset_;
            const Axis a = st == gsColSizing ? HorzAxis() : VertAxis();
            // The new size is the released edge position minus the cell's start: a column starting
            // at 100 and released with the edge at 130 becomes 30 wide. SetColWidths and
            // SetRowHeights then clamp the view again.
            const int size = sizingPos_ - a.Start(sizingIndex_);
            // A column (row) is never dragged down to nothing.
            if (size > 1) {
                if (st == gsColSizing)
                    SetColWidths(sizingIndex_, size);
                else
                    SetRowHeights(sizingIndex_, size);
            }
            Invalidate();
            break;
        }
        case gsScrolling:
        case gsNormal:
            break;
        }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomGrid::MouseWheel(TShiftState, int WheelDelta, const TPoint&) {
    // Wheel deltas count in whole WHEEL_DELTA notches, so one notch forward moves the top row up
    // by one and a delta smaller than a notch does nothing; the event is always reported as
    // handled.
    MoveTopLeft(topLeft_.X, topLeft_.Y - WheelDelta / WHEEL_DELTA);
    return true;
}

// Keys and focus

uint32_t TCustomGrid::DialogCode() const {
    // The grid always keeps the arrow keys; it keeps Tab only with goTabs, and otherwise Tab moves
    // focus between controls.
    return DLGC_WANTARROWS | ((options_ & goTabs) ? DLGC_WANTTAB : 0);
}

void TCustomGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
    // The base class runs first, and a handler that cleared Key stops the grid's own handling.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    const bool rowSelect = (options_ & goRowSelect) != 0;
    const int pageHeight = std::max(1, VisibleRowCount());
    const int pageWidth = std::max(1, VisibleColCount());
    // Keys work on copies of the current and top-left cells, which are clamped and applied at the
    // end, so overshooting the grid's edges is harmless.
    TGridCoord cur = current_, tl = topLeft_;
    bool known = true;
    if (Shift & ssCtrl) {
        switch (Key) {
        // With Ctrl, Up and Down scroll one row without moving the current cell, and Left and
        // Right move both the current cell and the view by a page of whole columns.
        case VK_UP:
            --tl.Y;
            break;
        case VK_DOWN:
            ++tl.Y;
            break;
        case VK_LEFT:
            if (!rowSelect) cur.X -= pageWidth, tl.X -= pageWidth;
            break;
        case VK_RIGHT:
            if (!rowSelect) cur.X += pageWidth, tl.X += pageWidth;
            break;
        case VK_PRIOR:
            // Ctrl+PgUp and Ctrl+PgDn move to the top row and to the last whole row on view
            // without scrolling; when no row is shown whole, the top row is used.
            cur.Y = topLeft_.Y;
            break;
        case VK_NEXT:
            cur.Y = std::max(topLeft_.Y, VertAxis().LastFullVisible());
            break;
        case VK_HOME:
            // Ctrl+Home and Ctrl+End go to the first scrollable cell and to the grid's last cell.
            cur = TGridCoord{fixedCols_, fixedRows_};
            break;
        case VK_END:
            cur = TGridCoord{ColCount() - 1, RowCount() - 1};
            break;
        default:
            known = false;
        }
    } else {
        switch (Key) {
        case VK_UP:
            --cur.Y;
            break;
        case VK_DOWN:
            ++cur.Y;
            break;
        case VK_LEFT:
            // In row-select mode Left and Right move between rows, since the column is pinned.
            if (rowSelect)
                --cur.Y;
            else
                --cur.X;
            break;
        case VK_RIGHT:
            if (rowSelect)
                ++cur.Y;
            else
                ++cur.X;
            break;
        case VK_NEXT:
            // PgDn moves both the current row and the top row by the visible row count: with 3
            // rows on view, current row 2 and top row 1 become 5 and 4, and the top row is then
            // clamped to MaxTopRow.
            cur.Y += pageHeight;
            tl.Y += pageHeight;
            break;
        case VK_PRIOR:
            cur.Y -= pageHeight;
            tl.Y -= pageHeight;
            break;
        case VK_HOME:
            // Home and End go to the ends of the current row, or to the ends of the column in
            // row-select mode.
            if (rowSelect)
                cur.Y = fixedRows_;
            else
                cur.X = fixedCols_;
            break;
        case VK_END:
            if (rowSelect)
                cur.Y = RowCount() - 1;
            else
                cur.X = ColCount() - 1;
            break;
        case VK_TAB:
            // Alt+Tab, or Tab without goTabs, is left alone for others to handle.
            if (!(options_ & goTabs) || (Shift & ssAlt)) {
                known = false;
                break;
            }
            // Tab runs through the cells row by row and wraps round at either end.
            if (rowSelect) {
                cur.Y += (Shift & ssShift) ? -1 : 1;
                if (cur.Y < fixedRows_) cur.Y = RowCount() - 1;
                if (cur.Y >= RowCount()) cur.Y = fixedRows_;
            } else if (Shift & ssShift) {
                // Shift+Tab steps back: from a row's first scrollable cell it goes to the last
                // cell of the row above, and from the first scrollable cell of the top row it goes
                // to the grid's last cell.
                if (--cur.X < fixedCols_) {
                    cur.X = ColCount() - 1;
                    if (--cur.Y < fixedRows_) cur.Y = RowCount() - 1;
                }
            } else if (++cur.X >= ColCount()) {
                cur.X = fixedCols_;
                if (++cur.Y >= RowCount()) cur.Y = fixedRows_;
            }
            break;
        default:
            known = false;
        }
    }
    if (!known) return;
    // The keys can reach only scrollable cells; in row-select mode the column is set back to the
    // pinned one.
    Restrict(cur, fixedCols_, fixedRows_, ColCount() - 1, RowCount() - 1);
    if (rowSelect) cur.X = current_.X;
    // The scroll is applied before the move, so the ClampInView call in FocusCell keeps a page
    // jump and scrolls further only if the new cell is still not whole on view. Shift keeps the
    // anchor, which extends the selection when range selection is on.
    if (!(tl == topLeft_)) MoveTopLeft(tl.X, tl.Y);
    if (!(cur == current_)) FocusCell(cur.X, cur.Y, !(Shift & ssShift));
}

void TCustomGrid::DoEnter() {
    // Focus changes how the current and selected cells are painted, so the whole control is
    // repainted.
    Invalidate();
    TCustomControl::DoEnter();
}

void TCustomGrid::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}
