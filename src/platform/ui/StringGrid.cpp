/*
 * Stores cell strings sparsely in a map keyed by column and row, range-checks every access, and
 * trims the map after the grid's size changes.
 */
#include "platform/ui/StringGrid.h"

#include <iterator>

namespace {

const std::string kEmpty;

} // namespace

void TStringGrid::CheckCell(int ACol, int ARow) const {
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        throw EInvalidGridOperation("Grid index out of range");
}

const std::string& TStringGrid::Cells(int ACol, int ARow) const {
    CheckCell(ACol, ARow);
    auto it = cells_.find({ACol, ARow});
    // Unset cells return a reference to one static empty string.
    return it == cells_.end() ? kEmpty : it->second;
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Value) {
    CheckCell(ACol, ARow);
    std::string& cell = cells_[{ACol, ARow}];
    // Setting a new cell to an empty string leaves an empty entry in the map and repaints nothing.
    if (cell == Value) return;
    cell = Value;
    InvalidateCell(ACol, ARow);
}

void TStringGrid::SizeChanged(int OldColCount, int OldRowCount) {
    TDrawGrid::SizeChanged(OldColCount, OldRowCount);
    // The base runs first, so ColCount and RowCount already give the new size here.
    for (auto it = cells_.begin(); it != cells_.end();)
        it = it->first.first >= ColCount() || it->first.second >= RowCount() ? cells_.erase(it)
                                                                             : std::next(it);
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    if (DefaultDrawing())
        Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}
