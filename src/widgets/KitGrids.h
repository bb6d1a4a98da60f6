#pragma once
// TKitDrawGrid: the kit's owner-drawn grid. The window draws each cell's content in
// OnDrawCell; the grid fills the cell first and frames it afterwards:
// - the fill: Color, FixedColor for fixed cells, clHighlight with clHighlightText for
//   selected cells (the focused one only with goRowSelect or goDrawFocusSelected); with
//   goRowSelect a scrollable cell also covers the line space that goVertLine (goHorzLine)
//   leaves unpainted, so a selected row shows no gaps;
// - fixed cells get raised 3-D edges (sunken while pressed as a button);
// - the focused cell gets a focus rectangle, or, with goRowSelect (and no goRangeSelect),
//   the current row gets one rectangle across all its scrollable cells, and only while the
//   grid has the focus.
// DefaultDrawing reads false while the grid paints, except inside OnDrawCell.
//
// With FixedButtons the fixed cells are buttons: a left press asks OnCheckButton (a disabled
// button beeps), the cell looks pressed while the mouse stays over it, and a release over it
// runs OnFixedCellClick; losing the mouse (a modal window, another control taking it) lets the
// button up without a click. A double click on a fixed button is a press; elsewhere a left double
// click runs OnDblClick and changes no selection.
//
// The grid has no in-cell editor (goEditing edits nothing) and no placement store.

#include "platform/ui/DrawGrid.h"

#include <functional>
#include <string>

using TFixedCellClickEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;
using TFixedCellCheckEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, bool& Enabled)>;

class TKitDrawGrid : public TDrawGrid {
  public:
    // DefaultRowHeight 18; Options: fixed and scrollable lines both ways, goDrawFocusSelected
    // and goColSizing.
    explicit TKitDrawGrid(TComponent* AOwner);

    bool FixedButtons() const { return fixedButtons_; }
    void SetFixedButtons(bool Value);

    // Writes the text into the rectangle with the canvas's current font and brush, 2 pixels
    // in from the side it is aligned to and centred vertically.
    void DrawCellString(const TRect& Rect, const std::string& Text, TAlignment Alignment);

    // After the column widths (row heights) changed.
    TNotifyEvent OnColumnSized;
    TNotifyEvent OnRowSized;
    // After the grid got or lost the focus.
    TNotifyEvent OnChangeFocus;
    // Before a fixed cell is pressed as a button; Enabled comes in true.
    TFixedCellCheckEvent OnCheckButton;
    // A fixed button was released over itself.
    TFixedCellClickEvent OnFixedCellClick;

  protected:
    // Draws the content of a cell; the default runs OnDrawCell.
    virtual void FireDrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);

    void Paint() override;
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    void TopLeftChanged() override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoEnter() override;
    void DoExit() override;
    void CaptureLost() override;

  private:
    bool IsFixedCell(const TGridCoord& Cell) const;
    // Whether the mouse is over the pressed cell; repaints it when that changes.
    void TrackButton(int X, int Y);
    void StopTracking();

    bool fixedButtons_ = false;
    TGridCoord pressedCell_{-1, -1};
    // The mouse is over the pressed cell.
    bool pressed_ = false;
    // A fixed cell is being pressed.
    bool tracking_ = false;
    // DefaultDrawing as it was when painting began.
    bool drawing_ = false;
};
