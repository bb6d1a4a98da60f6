#pragma once
// TCustomGrid: a grid of cells in columns and rows, the first FixedCols columns and FixedRows
// rows fixed (they do not scroll and cannot be selected). Columns and rows have a default
// size and may each have their own. The current cell (Col, Row) and the selection move with
// the mouse and the keys; TopRow and LeftCol are the first scrollable row and column shown.
//
// Geometry: the grid is drawn inside the control's border (2 pixels for bsSingle), with the
// vertical scroll bar (when ScrollBars asks for one and the rows do not all fit) along the
// right edge. Every cell is followed by GridLineWidth pixels of line space on its right when
// goFixedVertLine or goVertLine is set, and below it when goFixedHorzLine or goHorzLine is
// set; the lines are drawn in that space where their option asks for them (fixed cells
// black, the others silver). CellRect and MouseCoord use the control's coordinates.
//
// Painting runs DrawCell for every visible cell in rows then columns. With DefaultDrawing
// the grid fills each cell first (FixedColor for fixed cells; clHighlight with
// clHighlightText for selected ones, except the focused cell unless goDrawFocusSelected or
// goRowSelect is set; Color otherwise), edges fixed cells raised, and draws a focus rectangle
// round the focused cell, or with goRowSelect round the whole current row.
//
// The mouse: a left press on a scrollable cell makes it current (asking SelectCell first),
// dragging moves it (or, with goRangeSelect, the selection's far corner), and the release
// runs Click; Shift with goRangeSelect extends the selection. With goColSizing a press on
// the right edge of a column inside the fixed rows drags that edge; with goRowSizing the
// bottom edge of a row inside the fixed columns; the new size is taken on release. A left
// double click runs DblClick instead. The grid takes the focus on a press and ignores the
// press when it cannot hold the focus. Presses on the scroll bar scroll by a row, a page or
// to where the thumb is dragged (live with goThumbTracking, else on release).
//
// The keys: arrows, Page Up / Page Down, Home / End (with Ctrl: first and last cell) and,
// with goTabs, Tab / Shift+Tab move the current cell, which runs Click; with goRowSelect
// Left and Right move by rows. Ctrl+Up / Ctrl+Down scroll without moving the cell, and so
// does the mouse wheel, a row a notch.
//
// goRowMoving, goColMoving, goEditing and goAlwaysShowEditor are kept for the controls built
// on the grid; the grid itself neither moves lines nor edits cells. No horizontal scroll bar
// is drawn: columns past the right edge are reached with the keys (LeftCol follows Col).

#include "platform/ui/CustomControl.h"
// TScrollStyle, shared with the edit boxes (and the editors of grids built on this one).
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"

#include <cstdint>
#include <vector>

TAV_EXCEPTION_CLASS(EInvalidGridOperation, EInvalidOperation);

enum TGridOption : uint16_t {
    goFixedVertLine = 0x1,
    goFixedHorzLine = 0x2,
    goVertLine = 0x4,
    goHorzLine = 0x8,
    goRangeSelect = 0x10,
    goDrawFocusSelected = 0x20,
    goRowSizing = 0x40,
    goColSizing = 0x80,
    goRowMoving = 0x100,
    goColMoving = 0x200,
    goEditing = 0x400,
    goTabs = 0x800,
    goRowSelect = 0x1000,
    goAlwaysShowEditor = 0x2000,
    goThumbTracking = 0x4000,
};
using TGridOptions = uint16_t;

enum TGridDrawStateFlag : uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = uint8_t;

enum TGridState : uint8_t { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsScrolling };

struct TGridCoord {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TGridCoord&) const = default;
};

// Cells Left..Right, Top..Bottom, all inclusive.
struct TGridRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

class TCustomGrid : public TCustomControl {
  public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;

    // At least 1; fewer than the fixed ones reduce the fixed ones. The current cell, the
    // selection and the top-left cell are kept inside.
    int ColCount() const { return int(colWidths_.size()); }
    void SetColCount(int Value);
    int RowCount() const { return int(rowHeights_.size()); }
    void SetRowCount(int Value);
    // Must stay below the column (row) count: raises EInvalidGridOperation otherwise.
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int Value);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int Value);

    // Setting a default size gives every column (row) that size.
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int Value);
    // An index outside the grid reads the default size and is ignored when written; sizes
    // below 0 count as 0.
    int ColWidths(int Index) const;
    void SetColWidths(int Index, int Value);
    int RowHeights(int Index) const;
    void SetRowHeights(int Index, int Value);

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions Value);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int Value);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor Value);
    // Colour of the lines between the scrollable cells.
    TColor GridLineColor() const { return gridLineColor_; }
    void SetGridLineColor(TColor Value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle Value);
    // Changing it while the grid paints does not ask for another painting.
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool Value);

    // The current cell. Setting it to another cell asks SelectCell, scrolls it into view and
    // runs Click; an index outside the scrollable cells raises EInvalidGridOperation.
    int Col() const { return current_.X; }
    void SetCol(int Value);
    int Row() const { return current_.Y; }
    void SetRow(int Value);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& Value);
    // The first scrollable row (column) shown; kept between the first scrollable one and the
    // last one.
    int TopRow() const { return topLeft_.Y; }
    void SetTopRow(int Value);
    int LeftCol() const { return topLeft_.X; }
    void SetLeftCol(int Value);
    // Scrollable rows (columns) shown whole from TopRow (LeftCol).
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // The cell's rectangle (without its line space), or an empty one when it is not shown.
    TRect CellRect(int ACol, int ARow) const;
    // The rectangle round the cells of a range, clipped to what is shown.
    TRect BoxRect(int ALeft, int ATop, int ARight, int ABottom) const;
    // The cell under a point; -1 for a coordinate beyond the cells.
    TGridCoord MouseCoord(int X, int Y) const;
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    // The area of the cells: the client area less the border and the scroll bar.
    TRect GridRect() const;
    // The vertical scroll bar's rectangle, empty when none is shown.
    TRect VertScrollBarRect() const;

    void InvalidateCell(int ACol, int ARow);
    void InvalidateRow(int ARow);
    void InvalidateCol(int ACol);
    void InvalidateGrid() { Invalidate(); }

    TGridState GridState() const { return state_; }

  protected:
    // Draws the content of one cell; the base draws nothing.
    virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
    // Whether the cell may become current; the base allows every cell.
    virtual bool SelectCell(int ACol, int ARow);
    // After TopRow or LeftCol changed (the grid is already invalidated).
    virtual void TopLeftChanged();
    // After column widths (row heights) changed, by a setter or by the mouse.
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    // After the column or row count changed.
    virtual void SizeChanged(int OldColCount, int OldRowCount);
    // Makes a cell current: asks SelectCell, moves the anchor too when MoveAnchor (always
    // without goRangeSelect), scrolls it into view when Show, invalidates what changed.
    void MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);
    // MoveCurrent with Show, then Click.
    void FocusCell(int ACol, int ARow, bool MoveAnchor);
    void MoveTopLeft(int ALeft, int ATop);
    // Whether a press at the point would start sizing a column or a row.
    bool OnSizingEdge(int X, int Y) const;

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool MouseWheel(TShiftState Shift, int WheelDelta, const TPoint& ScreenPos) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;
    uint32_t DialogCode() const override;
    void Resize() override;
    void EnabledChanged() override;

  private:
    struct Axis;
    Axis HorzAxis() const;
    Axis VertAxis() const;
    // Grid origin and extent along an axis, as drawn now.
    int BorderWidth() const;
    bool VertScrollBarShown() const;
    int MaxTopRow() const;
    int MaxLeftCol() const;
    void ClampInView(const TGridCoord& Cell);
    void MoveAnchor(const TGridCoord& Cell);
    void SelectionMoved(const TGridRect& OldSel);
    void InvalidateRange(const TGridRect& Range);
    void InvalidateControlRect(const TRect& R);
    void ChangeSize(int NewColCount, int NewRowCount);
    void KeepInside();
    void UpdateSizingCursor(int X, int Y);
    // The sizing edge under a point: sets index and the drag offset; false when none.
    bool SizingEdgeAt(int X, int Y, TGridState& State, int& Index, int& Offset) const;
    void TrackSelection(int X, int Y);
    // Scroll bar parts and dragging.
    void ScrollBarPress(int Y);
    void ScrollBarDrag(int Y);
    int ThumbTopRow(int Y) const;
    TRect ThumbRect() const;
    void PaintScrollBar(TCanvas& C);
    void PaintLines(TCanvas& C, const Axis& H, const Axis& V);

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    TGridOptions options_ =
        goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    int gridLineWidth_ = 1;
    TColor fixedColor_ = clBtnFace;
    TColor gridLineColor_ = clSilver;
    TBorderStyle borderStyle_ = bsSingle;
    TScrollStyle scrollBars_ = ssBoth;
    bool defaultDrawing_ = true;
    TGridCoord current_{1, 1};
    TGridCoord anchor_{1, 1};
    TGridCoord topLeft_{1, 1};
    TGridState state_ = gsNormal;
    int sizingIndex_ = -1;
    int sizingPos_ = 0;
    int sizingOffset_ = 0;
    // The left button went down on the scroll bar: its moves and release are the bar's.
    bool barPress_ = false;
    int thumbOffset_ = 0;
    int thumbTopRow_ = 0;
};
