#pragma once
// TStringGrid: a draw grid that keeps a string per cell and, with DefaultDrawing, writes it
// into the cell (2 pixels in from the left and top) before OnDrawCell runs. Cells outside
// the grid are dropped when the grid shrinks.

#include "platform/ui/DrawGrid.h"

#include <map>
#include <string>
#include <utility>

class TStringGrid : public TDrawGrid {
  public:
    using TDrawGrid::TDrawGrid;

    // A cell outside the grid raises EInvalidGridOperation.
    const std::string& Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string& Value);

  protected:
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;

  private:
    void CheckCell(int ACol, int ARow) const;

    std::map<std::pair<int, int>, std::string> cells_;
};
